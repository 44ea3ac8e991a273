#include "FileOperations.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <fs_attr.h>
#include <OS.h>
#include <Path.h>
#include <private/PrivateFiles.h>

#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>


bool
FileExists(const char* f)
{
	if (f == NULL)
		return false;

	BEntry entry(f, true);
	if (entry.InitCheck() != B_OK)
		return false;
	BFile file(&entry, B_READ_ONLY);
	return file.InitCheck() == B_OK;
}


BMessage*
UnflattenMessage(const char* f)
{
	BMessage* message = new BMessage();
	if (f == NULL)
		return message;

	BEntry entry(f, false);
	BFile file(&entry, B_READ_ONLY);
	if (file.InitCheck() != B_OK || message->Unflatten(&file) != B_OK)
		message->MakeEmpty();
	return message;
}


bool
FlattenMessage(BMessage* msg, const char* f)
{
	if (msg == NULL || f == NULL)
		return false;

	return ReplaceFile(f, [msg](BFile& file) {
		return msg->Flatten(&file);
	}) == B_OK;
}


// The new file of a replacement is named "." + leaf + kSavingMark + a
// number of its own, in the folder of path.
static const char* const kSavingMark = ".saving-";


static status_t
SplitPath(const char* path, BString& folder, BString& leaf)
{
	if (path == NULL)
		return B_BAD_VALUE;
	folder = path;
	int32 slash = folder.FindLast('/');
	if (slash < 0)
		return B_BAD_VALUE;
	folder.CopyInto(leaf, slash + 1, folder.Length() - slash - 1);
	folder.Truncate(slash + 1);
	// Names a folder, never a file to replace.
	if (leaf == "" || leaf == "." || leaf == "..")
		return B_BAD_VALUE;
	return B_OK;
}


// The attributes of the file at path (not of a link there) onto file, so
// that a replacement keeps what others stored on the old one.
static status_t
CopyAttributes(const char* path, BFile& file)
{
	BEntry entry(path, false);
	if (entry.InitCheck() != B_OK || !entry.Exists() || !entry.IsFile())
		return B_OK;
	BNode old(&entry);
	if (old.InitCheck() != B_OK)
		return B_OK;

	char name[B_ATTR_NAME_LENGTH];
	std::vector<char> value;
	while (old.GetNextAttrName(name) == B_OK) {
		attr_info info;
		status_t status = old.GetAttrInfo(name, &info);
		if (status != B_OK)
			return status;
		value.resize(info.size > 0 ? info.size : 1);
		ssize_t read = old.ReadAttr(name, info.type, 0, value.data(),
			info.size);
		if (read < 0)
			return (status_t)read;
		ssize_t written = file.WriteAttr(name, info.type, 0, value.data(),
			read);
		if (written < 0)
			return (status_t)written;
		if (written != read)
			return B_ERROR;
	}
	return B_OK;
}


// The process's umask, read without changing it (which umask() would do,
// for every thread at once).
static mode_t
CurrentUmask()
{
	FILE* status = fopen("/proc/self/status", "re");
	if (status == NULL)
		return 022;
	mode_t mask = 022;
	char line[128];
	while (fgets(line, sizeof(line), status) != NULL) {
		unsigned int value;
		if (sscanf(line, "Umask: %o", &value) == 1) {
			mask = (mode_t)(value & 0777);
			break;
		}
	}
	fclose(status);
	return mask;
}


// Whether a new file of a replacement, by its name after the mark
// ("<program>-<thread>-<number>", as ReplaceFile names them), was left by a
// program that runs no more (killed in the middle of a save). One that
// still runs may be writing its own.
static bool
LeftByAGoneProgram(const char* rest)
{
	char* end;
	long program = strtol(rest, &end, 10);
	if (end == rest || *end != '-' || program <= 0
		|| program == (long)getpid())
		return false;
	long thread = strtol(end + 1, &end, 10);
	if (thread <= 0 || *end != '-')
		return false;
	const char* number = end + 1;
	strtol(number, &end, 10);
	if (end == number || *end != '\0')
		return false;
	return kill((pid_t)program, 0) != 0 && errno == ESRCH;
}


// Removes the new files that replacements of path left beside it: all of
// them, or only those of this user that programs gone left (onlyStale).
static void
RemoveReplacements(const char* path, bool onlyStale)
{
	BString folderPath;
	BString leaf;
	if (SplitPath(path, folderPath, leaf) != B_OK)
		return;
	BString prefix(".");
	prefix << leaf << kSavingMark;

	// Listed first and removed after, so that the listing never runs over
	// a folder that changes under it.
	BDirectory folder(folderPath.String());
	std::vector<BString> found;
	BEntry entry;
	while (folder.GetNextEntry(&entry, false) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		if (entry.GetName(name) != B_OK
			|| strncmp(name, prefix.String(), prefix.Length()) != 0)
			continue;
		struct stat st;
		if (onlyStale && (!LeftByAGoneProgram(name + prefix.Length())
				|| entry.GetStat(&st) != B_OK || !S_ISREG(st.st_mode)
				|| st.st_uid != geteuid()))
			continue;
		found.push_back(name);
	}
	for (const BString& name : found) {
		BEntry leftover(&folder, name.String(), false);
		leftover.Remove();
	}
}


status_t
ReplaceFile(const char* path,
	const std::function<status_t(BFile& file)>& write, mode_t mode)
{
	BString folder;
	BString leaf;
	status_t status = SplitPath(path, folder, leaf);
	if (status != B_OK)
		return status;

	// Never more open than the file it replaces, so a file its owner made
	// private stays private; a new file is as open as the umask lets one
	// be. Its owner can always read and write it.
	BEntry existing(path, false);
	mode_t existingMode;
	if (existing.InitCheck() == B_OK && existing.Exists()
		&& existing.GetPermissions(&existingMode) == B_OK) {
		mode &= existingMode | S_IRUSR | S_IWUSR;
	} else
		mode &= ~CurrentUmask();
	mode |= S_IRUSR | S_IWUSR;

	RemoveReplacements(path, true);

	// A name of its own for each attempt, made exclusively, so that writers
	// in several threads or programs never share a new file.
	static vint32 sCounter = 0;
	BString temporary;
	status = B_FILE_EXISTS;
	for (int32 attempt = 0; attempt < 100 && status == B_FILE_EXISTS;
			attempt++) {
		temporary = folder;
		temporary << "." << leaf << kSavingMark << (int32)getpid() << "-"
			<< (int32)find_thread(NULL) << "-" << atomic_add(&sCounter, 1);
		status = BPrivate::CreatePrivateFile(temporary.String(), mode);
	}
	if (status != B_OK)
		return status;

	BFile file(temporary.String(), B_WRITE_ONLY);
	status = file.InitCheck();
	// Exactly the old file's permissions, whatever the umask took off.
	if (status == B_OK)
		status = file.SetPermissions(mode);
	if (status == B_OK)
		status = write(file);
	if (status == B_OK)
		status = CopyAttributes(path, file);
	if (status == B_OK)
		status = file.Sync();
	file.Unset();

	BEntry entry(temporary.String(), false);
	if (status == B_OK)
		status = entry.Rename(path, true);
	if (status != B_OK)
		entry.Remove();
	return status;
}


void
RemoveUnfinishedReplacements(const char* path)
{
	RemoveReplacements(path, false);
}


BString
GetSettingsValue(BString path, BString valForWhat, BString notate)
{
	BString text = ReadFile(path.String());
	if (text.Length() == 0)
		return BString();

	int32 key = text.FindFirst(valForWhat);
	if (key < 0)
		return BString();

	int32 start = text.FindFirst(notate, key);
	if (start < 0)
		return BString();

	int32 end = text.FindFirst(notate, start + 1);
	if (end <= start)
		return BString();

	BString value;
	text.CopyInto(value, start + 1, end - start - 1);
	return value;
}


BString
ReadFile(const char* f)
{
	if (f == NULL)
		return BString("ERROR0");

	BFile file(f, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return BString("ERROR0");

	off_t size = 0;
	if (file.GetSize(&size) != B_OK || size <= 0)
		return BString("ERROR1");

	if (size >= INT32_MAX)
		return BString("ERROR2");

	// Read through the string's own buffer, so NUL bytes in the file stay.
	BString content;
	char* buffer = content.LockBuffer((int32)size);
	if (buffer == NULL)
		return BString("ERROR2");
	ssize_t bytesRead = file.ReadAt(0, buffer, size);
	content.UnlockBuffer(bytesRead > 0 ? (int32)bytesRead : 0);
	if (bytesRead <= 0)
		return BString("ERROR2");
	return content;
}


status_t
WriteFile(BString data, const char* f)
{
	if (f == NULL)
		return B_ERROR;

	status_t status = ReplaceFile(f, [&data](BFile& file) -> status_t {
		const char* bytes = data.String();
		ssize_t left = data.Length();
		while (left > 0) {
			ssize_t written = file.Write(bytes, left);
			if (written <= 0)
				return written < 0 ? (status_t)written : B_ERROR;
			bytes += written;
			left -= written;
		}
		return B_OK;
	});
	// An empty text empties the file, but is no success.
	if (status != B_OK || data.Length() == 0)
		return B_ERROR;
	return B_OK;
}
