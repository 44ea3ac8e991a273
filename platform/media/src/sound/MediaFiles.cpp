/*
 * Keeps the list of named sound events and the file chosen for each, as lines of text in a
 * settings file. RewindRefs() loads a snapshot that GetNextRef() walks, while GetRefFor() reads
 * the file afresh. SetRefFor() and RemoveItem() hold a RegistryLock from before they read the list
 * until the new one has been renamed into place. Taking the lock after reading would let another
 * program's change be lost.
 */
#include <MediaFiles.h>

#include <Directory.h>
#include <File.h>
#include <Path.h>

#include <private/FileDescriptor.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>

namespace {

const char* const kFolder = "/boot/home/config/settings/Media";
const char* const kRegistry = "/boot/home/config/settings/Media/SoundEvents";
const char* const kTemporary
	= "/boot/home/config/settings/Media/SoundEvents.new";
const char* const kLockFile = "/boot/home/config/settings/Media/SoundEvents.lock";


// Held while a change reads, edits and replaces the list: programs that
// change it at once (several installsound runs, say) take turns, so none
// writes back a list without another's change. Readers need no lock, as
// the list is replaced whole.
class RegistryLock {
public:
	RegistryLock()
		:
		fStatus(B_OK)
	{
		// The lock file lives in this folder, so the folder has to be made first. One that exists
		// already is no failure.
		fStatus = create_directory(kFolder, 0755);
		if (fStatus == B_FILE_EXISTS)
			fStatus = B_OK;
		std::string path;
		if (fStatus == B_OK)
			fStatus = BPrivate::ToHostPath(kLockFile, path, false);
		if (fStatus != B_OK)
			return;
		// Made beneath the root, whatever its folders have become since
		// they were looked at; a link at the lock's place is not followed.
		fFile.Reset(BPrivate::RootOpen(path, O_RDWR | O_CREAT | O_NOFOLLOW,
			0644));
		if (!fFile.IsValid()) {
			fStatus = __vx_status_from_errno(errno);
			return;
		}
		// Blocks until the present holder lets go. A signal can break off the wait with EINTR, in
		// which case it is simply taken up again.
		while (flock(fFile.Get(), LOCK_EX) != 0) {
			if (errno != EINTR) {
				fStatus = __vx_status_from_errno(errno);
				return;
			}
		}
	}

	// The lock goes with the descriptor.
	status_t InitCheck() const { return fStatus; }

private:
	BPrivate::FileDescriptor fFile;
	status_t fStatus;
};


// A tab ends the name and a newline ends the line in the registry. A name such as "a\tb" would be
// read back as item "a" with a path starting with "b", so both characters are refused, as is an
// empty name.
bool
valid_item(const char* item)
{
	return item != NULL && item[0] != '\0' && strchr(item, '\t') == NULL
		&& strchr(item, '\n') == NULL;
}


bool
is_sounds(const char* type)
{
	return type != NULL && strcmp(type, BMediaFiles::B_SOUNDS) == 0;
}


// A registry that does not exist yet reads as an empty list with B_OK. On any error the list is
// left empty, as lines are taken apart only after the whole file has been read.
status_t
read_registry(std::vector<std::pair<std::string, std::string>>* _items)
{
	_items->clear();
	BFile file(kRegistry, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_OK)
		return status;
	std::string text;
	char buffer[4096];
	ssize_t read;
	while ((read = file.Read(buffer, sizeof(buffer))) > 0)
		text.append(buffer, read);
	if (read < 0)
		return (status_t)read;

	// "Beep\t/boot/beep.wav\nStartup\t\n" gives Beep with its path and Startup with an empty one,
	// which means no file is chosen. A last line without a newline still counts.
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(start, end - start);
		start = end + 1;
		if (line.empty())
			continue;
		// Only the first tab divides the line, so a path may hold tabs itself.
		size_t tab = line.find('\t');
		if (tab == std::string::npos)
			_items->emplace_back(line, "");
		else
			_items->emplace_back(line.substr(0, tab), line.substr(tab + 1));
	}
	return B_OK;
}


// Written beside and renamed over, so a reader never sees half a list.
status_t
write_registry(const std::vector<std::pair<std::string, std::string>>& items)
{
	status_t status = create_directory(kFolder, 0755);
	if (status != B_OK && status != B_FILE_EXISTS)
		return status;
	std::string text;
	for (const auto& item : items)
		text += item.first + "\t" + item.second + "\n";
	{
		// The inner block closes the file before it is renamed. Each early return in it leaves the
		// old registry in place.
		BFile file(kTemporary, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		status = file.InitCheck();
		if (status != B_OK)
			return status;
		ssize_t written = file.Write(text.data(), text.size());
		if (written < 0)
			return (status_t)written;
		if ((size_t)written != text.size())
			return B_IO_ERROR;
	}
	BEntry entry(kTemporary);
	return entry.Rename(kRegistry, true);
}

}	// namespace


const char BMediaFiles::B_SOUNDS[] = "Sounds";


BMediaFiles::BMediaFiles()
	:
	fNextItem(0),
	fNextType(0)
{
}


BMediaFiles::~BMediaFiles()
{
}


status_t
BMediaFiles::RewindTypes()
{
	fNextType = 0;
	return B_OK;
}


// There is one type, so the first call after RewindTypes() gives it and the next ends the walk.
status_t
BMediaFiles::GetNextType(BString* _type)
{
	if (_type == NULL)
		return B_BAD_VALUE;
	if (fNextType > 0)
		return B_ENTRY_NOT_FOUND;
	fNextType++;
	_type->SetTo(B_SOUNDS);
	return B_OK;
}


// Has to be called before GetNextRef(). Later changes to the registry are not seen until the next
// call. The old snapshot is dropped first, so after an error there is nothing to walk.
status_t
BMediaFiles::RewindRefs(const char* type)
{
	fNextItem = 0;
	fItems.clear();
	if (type == NULL)
		return B_BAD_VALUE;
	// Other types have no entries here.
	if (!is_sounds(type))
		return B_OK;
	return read_registry(&fItems);
}


status_t
BMediaFiles::GetNextRef(BString* _item, entry_ref* _ref)
{
	if (_item == NULL)
		return B_BAD_VALUE;
	if (fNextItem >= (int32)fItems.size())
		return B_ENTRY_NOT_FOUND;
	const auto& item = fItems[fNextItem++];
	_item->SetTo(item.first.c_str());
	if (_ref != NULL) {
		*_ref = entry_ref();
		// An item without a file is still returned, with an unset ref. The result of GetRef() does
		// not end the walk either.
		if (!item.second.empty()) {
			BEntry entry(item.second.c_str());
			entry.GetRef(_ref);
		}
	}
	return B_OK;
}


// A listed item without a file gives B_OK and an unset ref; a name that is not listed gives
// B_ENTRY_NOT_FOUND.
status_t
BMediaFiles::GetRefFor(const char* type, const char* item, entry_ref* _ref)
{
	if (!is_sounds(type) || !valid_item(item) || _ref == NULL)
		return B_BAD_VALUE;
	std::vector<std::pair<std::string, std::string>> items;
	status_t status = read_registry(&items);
	if (status != B_OK)
		return status;
	for (const auto& entry : items) {
		if (entry.first != item)
			continue;
		*_ref = entry_ref();
		if (entry.second.empty())
			return B_OK;
		return BEntry(entry.second.c_str()).GetRef(_ref);
	}
	return B_ENTRY_NOT_FOUND;
}


// A NULL ref keeps the item but leaves it without a file; RemoveItem() is what drops it. An item
// not yet listed is added at the end.
status_t
BMediaFiles::SetRefFor(const char* type, const char* item,
	const entry_ref* ref)
{
	if (!is_sounds(type) || !valid_item(item))
		return B_BAD_VALUE;
	std::string path;
	if (ref != NULL) {
		BPath file(ref);
		if (file.InitCheck() != B_OK)
			return file.InitCheck();
		path = file.Path();
		// A newline in the path would split the entry in two when read back.
		if (path.find('\n') != std::string::npos)
			return B_BAD_VALUE;
	}
	RegistryLock lock;
	if (lock.InitCheck() != B_OK)
		return lock.InitCheck();
	std::vector<std::pair<std::string, std::string>> items;
	status_t status = read_registry(&items);
	if (status != B_OK)
		return status;
	bool found = false;
	for (auto& entry : items) {
		if (entry.first == item) {
			entry.second = path;
			found = true;
		}
	}
	if (!found)
		items.emplace_back(item, path);
	return write_registry(items);
}


status_t
BMediaFiles::RemoveItem(const char* type, const char* item)
{
	if (!is_sounds(type) || !valid_item(item))
		return B_BAD_VALUE;
	RegistryLock lock;
	if (lock.InitCheck() != B_OK)
		return lock.InitCheck();
	std::vector<std::pair<std::string, std::string>> items;
	status_t status = read_registry(&items);
	if (status != B_OK)
		return status;
	size_t before = items.size();
	// Removes every entry with this name. An unchanged size means there was none, and the file is
	// then not rewritten.
	std::erase_if(items, [&](const auto& entry) { return entry.first == item; });
	if (items.size() == before)
		return B_ENTRY_NOT_FOUND;
	return write_registry(items);
}
