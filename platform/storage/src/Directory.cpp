/*
 * Opens folders as nodes, walks and searches what they hold, and makes folders, files and links in
 * them. The SetTo() overloads turn their argument into a Linux path with its links followed and
 * end in _Open(), though a text path that meets no link is opened directly. Paths relative to a
 * folder first pass through _Resolve(). GetNextEntry() and GetNextRef() share one position in a
 * list of names that _NextName() takes at its first call; Rewind(), Unset() and assignment from
 * another folder drop that list.
 */
#include <Directory.h>

#include <private/RootCalls.h>

#include <Entry.h>
#include <File.h>
#include <SymLink.h>

#include "EntryRefs.h"
#include "HostFiles.h"
#include "NodeAttributes.h"
#include "Volumes.h"

#include <private/RootPath.h>

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

using namespace BPrivate;
using namespace BPrivate::Storage;

namespace {

// Whatever is neither folder nor link counts as a file, so devices, pipes and sockets match
// B_FILE_NODE. The result is a single bit, to be tested against a mask of flavors.
int32
FlavorOf(mode_t mode)
{
	if (S_ISDIR(mode))
		return B_DIRECTORY_NODE;
	if (S_ISLNK(mode))
		return B_SYMLINK_NODE;
	return B_FILE_NODE;
}


// Makes the folder at a Linux path in the root, and those above it.
status_t
MakeFolders(const std::string& host, mode_t mode)
{
	struct stat st;
	// An existing folder ends the recursion. A link still at this path is not followed and gives
	// B_FILE_EXISTS, even if it leads to a folder.
	if (RootStat(host, &st, false) == 0)
		return S_ISDIR(st.st_mode) ? B_OK : (status_t)B_FILE_EXISTS;
	if (errno != ENOENT)
		return ErrnoStatus();

	std::string platform;
	status_t status = PlatformPathOf(host, platform);
	if (status != B_OK)
		return status;
	// Nothing lies above the root, so the climb has to stop here.
	if (platform == "/")
		return B_ENTRY_NOT_FOUND;

	std::string folder, leaf;
	SplitLeaf(host, folder, leaf);
	// Parents come first: for "a/b/c" with only "a" present, the calls climb to "a", which returns
	// B_OK, then "b" and "c" are made on the way back. Folders already made stay when a later one
	// fails.
	status = MakeFolders(folder, mode);
	if (status != B_OK)
		return status;
	status = CheckWritable(folder);
	if (status != B_OK)
		return status;
	if (RootMkdir(host, mode) != 0) {
		// Another process may have made the folder since the stat above. A folder found there now
		// is a success too, but it is not reported to NodeCreated() as a new one.
		if (errno == EEXIST && RootStat(host, &st, false) == 0
			&& S_ISDIR(st.st_mode))
			return B_OK;
		return ErrnoStatus();
	}
	// O_PATH gives a descriptor without needing read permission on the node. The folder exists by
	// now, so failing to open it does not fail the call.
	HostFd fd(RootOpen(host, O_PATH | O_NOFOLLOW | O_CLOEXEC));
	if (fd.Get() >= 0)
		NodeCreated(fd.Get());
	return B_OK;
}


// The Linux path for a new entry, in a folder on a writable volume.
status_t
NewEntryPath(const std::string& platform, std::string& host)
{
	status_t status = ToHostPath(platform.c_str(), host, false);
	if (status != B_OK)
		return status;
	// Only the folder is examined. Whether the leaf is taken is left to the call that makes the
	// entry, which tests and creates in one step, so no other process can come between.
	std::string folder, leaf;
	SplitLeaf(host, folder, leaf);
	struct stat st;
	if (RootStat(folder, &st, true) != 0)
		return ErrnoStatus();
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	return CheckWritable(folder);
}

}	// namespace


// The mode goes to each folder made on the way, not just the last, so one without write and search
// permission for the owner can keep the levels below from being made. A folder that already exists
// is a success.
status_t
create_directory(const char* path, mode_t mode)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;
	std::string host;
	status_t status = ToHostPath(path, host, true);
	if (status != B_OK)
		return status;
	return MakeFolders(host, mode);
}


// fListed is kept apart from fNames so that an empty folder, once listed, is not listed again at
// each call.
BDirectory::BDirectory()
	:
	fNext(0),
	fListed(false)
{
}


// The copy takes over the node but not the listing: its first GetNextEntry() starts at the first
// entry, however far dir has come.
BDirectory::BDirectory(const BDirectory& dir)
	:
	BNode(dir),
	fNext(0),
	fListed(false)
{
}


// Delegating to the default constructor sets the listing fields before SetTo() runs. A failure of
// SetTo() is left for InitCheck() to tell.
BDirectory::BDirectory(const entry_ref* ref)
	:
	BDirectory()
{
	SetTo(ref);
}


BDirectory::BDirectory(const node_ref* nref)
	:
	BDirectory()
{
	SetTo(nref);
}


BDirectory::BDirectory(const BEntry* entry)
	:
	BDirectory()
{
	SetTo(entry);
}


BDirectory::BDirectory(const char* path)
	:
	BDirectory()
{
	SetTo(path);
}


BDirectory::BDirectory(const BDirectory* dir, const char* path)
	:
	BDirectory()
{
	SetTo(dir, path);
}


BDirectory::~BDirectory()
{
}


// Expects a path whose links have been followed already, since O_NOFOLLOW refuses a link at the
// leaf; ELOOP is passed on as B_NOT_A_DIRECTORY.
status_t
BDirectory::_Open(const std::string& hostPath)
{
	int fd = RootOpen(hostPath,
		O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0) {
		status_t status = errno == ELOOP ? B_NOT_A_DIRECTORY : ErrnoStatus();
		_SetStatus(status);
		return status;
	}
	_SetFd(fd);
	return B_OK;
}


status_t
BDirectory::SetTo(const entry_ref* ref)
{
	Unset();
	if (ref == nullptr) {
		_SetStatus(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	std::string host, target;
	// A ref may name a link itself, so the link is followed here before _Open(), which would
	// refuse it.
	status_t status = RefToHostPath(*ref, host);
	if (status == B_OK)
		status = FollowLeaf(host, target);
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return _Open(target);
}


status_t
BDirectory::SetTo(const node_ref* nref)
{
	Unset();
	if (nref == nullptr) {
		_SetStatus(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	std::string host;
	status_t status = FolderByNode(nref->device, nref->node, nullptr, host);
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return _Open(host);
}


status_t
BDirectory::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == nullptr) {
		_SetStatus(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	std::string host, target;
	status_t status = entry->_HostPath(host);
	if (status == B_OK)
		status = FollowLeaf(host, target);
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return _Open(target);
}


status_t
BDirectory::SetTo(const char* path)
{
	Unset();
	// A path that meets no link opens in one walk.
	int fd = path != nullptr
		? OpenPlainPath(path, O_RDONLY | O_DIRECTORY) : -1;
	if (fd >= 0) {
		_SetFd(fd);
		return B_OK;
	}
	// The quick open gives no reason for failing, so the status comes from this longer way, which
	// also follows links.
	std::string host;
	status_t status = ResolvePath(path, true, host);
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return _Open(host);
}


status_t
BDirectory::SetTo(const BDirectory* dir, const char* path)
{
	if (dir == nullptr || path == nullptr) {
		Unset();
		_SetStatus(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	// Resolved before Unset() because dir may be this very object: unsetting first would lose the
	// folder that the path starts from.
	std::string platform;
	status_t status = dir->_Resolve(path, platform);
	if (status != B_OK) {
		Unset();
		_SetStatus(status);
		return status;
	}
	return SetTo(platform.c_str());
}


void
BDirectory::Unset()
{
	BNode::Unset();
	// The names belong to the folder just given up; if kept, they would be looked up in the next
	// one opened.
	fNames.clear();
	fNext = 0;
	fListed = false;
}


// Turns a path as seen from this folder into a platform path: "a/b" in "/boot/home" gives
// "/boot/home/a/b". An absolute path passes through unchanged and needs no open folder. The text
// is only joined, so ".." and links are left for the caller to resolve. For the root the folder
// part is dropped, giving "/etc" rather than "//etc".
status_t
BDirectory::_Resolve(const char* path, std::string& platformPath) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (path[0] == '/') {
		platformPath = path;
		return B_OK;
	}
	std::string host, folder;
	status_t status = _HostPath(host);
	if (status == B_OK)
		status = PlatformPathOf(host, folder);
	if (status != B_OK)
		return status;
	platformPath = (folder == "/" ? "" : folder) + "/" + path;
	return B_OK;
}


status_t
BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	std::string host;
	status_t status = _HostPath(host);
	if (status != B_OK)
		return status;
	return entry->_SetToHost(host, false);
}


// True for "/" and for a folder directly below it that has a volume of its own. The search for a
// slash starts at 1 to skip the leading one: "/boot" has no other, while "/boot/home" does and is
// refused.
bool
BDirectory::IsRootDirectory() const
{
	std::string host, platform;
	if (_HostPath(host) != B_OK || PlatformPathOf(host, platform) != B_OK)
		return false;
	if (platform == "/")
		return true;
	// A folder at the top of the root is the root of its volume.
	return platform.find('/', 1) == std::string::npos
		&& VolumeOfPlatformPath(platform) != kRootDevice;
}


status_t
BDirectory::FindEntry(const char* path, BEntry* entry, bool traverse) const
{
	if (path == nullptr || entry == nullptr)
		return B_BAD_VALUE;
	status_t status = entry->SetTo(this, path, traverse);
	if (status != B_OK)
		return status;
	// A BEntry may name something that does not exist, so a successful SetTo() is not enough here.
	// The entry is left unset when nothing is found.
	if (!entry->Exists()) {
		entry->Unset();
		return B_ENTRY_NOT_FOUND;
	}
	return B_OK;
}


bool
BDirectory::Contains(const char* path, int32 nodeFlags) const
{
	if (path == nullptr || InitCheck() != B_OK)
		return false;
	// A path that cannot be resolved leaves the entry without B_OK, which the other Contains()
	// answers with false.
	BEntry entry;
	if (path[0] == '/')
		entry.SetTo(path);
	else
		entry.SetTo(this, path);
	return Contains(&entry, nodeFlags);
}


bool
BDirectory::Contains(const BEntry* entry, int32 nodeFlags) const
{
	if (entry == nullptr || entry->InitCheck() != B_OK)
		return false;
	std::string folder, host;
	if (_HostPath(folder) != B_OK || entry->_HostPath(host) != B_OK)
		return false;
	struct stat st;
	if (RootStat(host, &st, false) != 0 || (FlavorOf(st.st_mode) & nodeFlags) == 0)
		return false;
	// Containment holds at any depth and goes by the text of the paths. With folder "/a/b",
	// "/a/b/c/d" passes; "/a/bcd" fails at the slash test and "/a/b" itself at the size test,
	// which also keeps the index in range.
	return host.size() > folder.size() + 1
		&& host.compare(0, folder.size(), folder) == 0
		&& host[folder.size()] == '/';
}


status_t
BDirectory::_NextName(std::string& name)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	// The names are read in one go, so entries made later do not show until Rewind(). A failed
	// listing leaves fListed false, and the next call tries again.
	if (!fListed) {
		status_t status = ListNames(_Fd(), fNames);
		if (status != B_OK)
			return status;
		fNext = 0;
		fListed = true;
	}
	while (fNext < fNames.size()) {
		const std::string& next = fNames[fNext++];
		// Entries removed since the listing are passed over.
		struct stat st;
		// Asked without following links, so a broken link still counts as present.
		if (fstatat(_Fd(), next.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
			name = next;
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}


status_t
BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	std::string name, folder;
	status_t status = _NextName(name);
	if (status == B_OK)
		status = _HostPath(folder);
	if (status != B_OK) {
		// The end of the listing comes here too, so the caller's entry does not keep the previous
		// match.
		entry->Unset();
		return status;
	}
	std::string host = folder + "/" + name;
	status = entry->_SetToHost(host, traverse);
	if (status != B_OK && traverse) {
		// A broken link is still an entry of the folder: it is given as
		// the link itself.
		status = entry->_SetToHost(host, false);
	}
	return status;
}


status_t
BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	std::string name, folder;
	status_t status = _NextName(name);
	if (status == B_OK)
		status = _HostPath(folder);
	if (status != B_OK)
		return status;
	return MakeRef(folder + "/" + name, *ref);
}


status_t
BDirectory::Rewind()
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	fNames.clear();
	fNext = 0;
	fListed = false;
	return B_OK;
}


int32
BDirectory::CountEntries() const
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	// A listing of its own leaves the position of GetNextEntry() alone, and may differ from the
	// names being walked. A failure is returned as a status in place of the count.
	std::vector<std::string> names;
	status_t status = ListNames(_Fd(), names);
	if (status != B_OK)
		return status;
	return (int32)names.size();
}


status_t
BDirectory::CreateDirectory(const char* path, BDirectory* dir)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	std::string platform, host;
	status_t status = _Resolve(path, platform);
	if (status == B_OK)
		status = NewEntryPath(platform, host);
	if (status != B_OK)
		return status;
	// Makes one level only, and unlike create_directory() fails when the name is taken.
	if (RootMkdir(host, 0777) != 0)
		return ErrnoStatus();
	HostFd fd(RootOpen(host, O_PATH | O_NOFOLLOW | O_CLOEXEC));
	if (fd.Get() >= 0)
		NodeCreated(fd.Get());
	if (dir != nullptr)
		return dir->_Open(host);
	return B_OK;
}


status_t
BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	std::string platform;
	status_t status = _Resolve(path, platform);
	if (status != B_OK)
		return status;
	// An existing file is emptied unless failIfExists is set: the mode is 0x0602 without it and
	// 0x0302 with it.
	uint32 mode = B_READ_WRITE | B_CREATE_FILE
		| (failIfExists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
	// SetTo() is what makes the file, so a caller passing no file gets a temporary one, closed on
	// return.
	BFile created;
	BFile* target = file != nullptr ? file : &created;
	return target->SetTo(platform.c_str(), mode);
}


// linkToPath is handed on as given, with no check here that it leads anywhere.
status_t
BDirectory::CreateSymLink(const char* path, const char* linkToPath,
	BSymLink* link)
{
	if (path == nullptr || linkToPath == nullptr)
		return B_BAD_VALUE;
	std::string platform, host;
	status_t status = _Resolve(path, platform);
	if (status == B_OK)
		status = NewEntryPath(platform, host);
	if (status != B_OK)
		return status;
	// symlink() never replaces an existing entry.
	if (RootSymlink(linkToPath, host) != 0)
		return ErrnoStatus();
	HostFd fd(RootOpen(host, O_PATH | O_NOFOLLOW | O_CLOEXEC));
	if (fd.Get() >= 0)
		NodeCreated(fd.Get());
	if (link != nullptr)
		return link->_OpenHost(host);
	return B_OK;
}


BDirectory&
BDirectory::operator=(const BDirectory& dir)
{
	if (this != &dir) {
		BNode::operator=(dir);
		// As with the copy constructor, the walk starts afresh; assigning a folder to itself keeps
		// its position.
		fNames.clear();
		fNext = 0;
		fListed = false;
	}
	return *this;
}
