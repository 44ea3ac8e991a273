/*
 * Names an entry by its folder and leaf, and examines, renames, moves and removes what is found
 * under that name, if anything. An entry is held in one of two forms: a complete fRef, or, after
 * _SetToPlain(), the parent folder's descriptor in fFolder with just the leaf name in fRef. _Ref()
 * and _HostPath() hide the difference from the other methods, while Exists() and GetStat() use the
 * descriptor directly. Rename() and MoveTo() both end in _MoveToHost(), which leaves a moved entry
 * in the complete form.
 */
#include <Entry.h>

#include <private/RootCalls.h>

#include <Directory.h>
#include <Path.h>

#include "EntryRefs.h"
#include "HostFiles.h"
#include "NodeAttributes.h"
#include "NodeStat.h"
#include "Volumes.h"

#include <private/RootPath.h>

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

using namespace BPrivate;
using namespace BPrivate::Storage;


status_t
get_ref_for_path(const char* path, entry_ref* ref)
{
	if (path == nullptr || ref == nullptr)
		return B_BAD_VALUE;
	// A temporary entry does the resolving, so ref stays untouched when the path cannot be
	// resolved.
	BEntry entry(path);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	return entry.GetRef(ref);
}


BEntry::BEntry()
	:
	fStatus(B_NO_INIT)
{
}


BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(dir, path, traverse);
}


BEntry::BEntry(const entry_ref* ref, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(ref, traverse);
}


BEntry::BEntry(const char* path, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}


// Copies share the held folder instead of duplicating its descriptor; it lives until the last
// entry using it lets go.
BEntry::BEntry(const BEntry& entry)
	:
	fRef(entry.fRef),
	fStatus(entry.fStatus),
	fFolder(entry.fFolder)
{
}


BEntry::~BEntry()
{
}


status_t
BEntry::InitCheck() const
{
	return fStatus;
}


status_t
BEntry::_SetToHost(const std::string& hostPath, bool traverse)
{
	// The entry takes the complete form here, so the held folder must go: _Ref() would otherwise
	// pair it with the new name.
	fFolder.reset();
	std::string host = hostPath;
	if (traverse) {
		struct stat st;
		// Only a link that exists is followed; a missing leaf goes on to MakeRef() unchanged. If
		// following fails, fRef keeps its old value, but fStatus bars its use.
		if (RootStat(hostPath, &st, false) == 0 && S_ISLNK(st.st_mode)) {
			status_t status = FollowLeaf(hostPath, host);
			if (status != B_OK)
				return fStatus = status;
		}
	}
	return fStatus = MakeRef(host, fRef);
}


status_t
BEntry::SetTo(const char* path, bool traverse)
{
	Unset();
	if (path == nullptr)
		return fStatus = B_BAD_VALUE;
	if (_SetToPlain(path, traverse))
		return fStatus = B_OK;
	std::string host;
	status_t status = ResolvePath(path, traverse, host);
	if (status != B_OK)
		return fStatus = status;
	// ResolvePath() has already treated a link at the leaf as traverse asks, so none is followed
	// here.
	return _SetToHost(host, false);
}


// The common case in one walk: an absolute path below a top folder that
// meets no link on its way (nor at its leaf, with traverse). The folder's
// descriptor is kept for what is asked of the entry later, the ref made by
// it only when one is asked for. False for anything else, which SetTo
// resolves the long way.
bool
BEntry::_SetToPlain(const char* path, bool traverse)
{
	// "/boot/home/file" splits into "/boot/home" and "file". A path without a slash gives a null
	// pointer here, but fails the first test below before that pointer is used. In "/boot" the
	// only slash is the first character, which means the folder is the root.
	const char* slash = strrchr(path, '/');
	if (path[0] != '/' || slash == path)
		return false;
	const char* leaf = slash + 1;
	// A trailing slash leaves an empty leaf, and "." and ".." name no entry of this folder, so
	// these need the long way.
	size_t length = strlen(leaf);
	if (length == 0 || length > NAME_MAX || strcmp(leaf, ".") == 0
		|| strcmp(leaf, "..") == 0)
		return false;
	std::string folderPlatform;
	HostFd folder(OpenPlainPath(std::string_view(path, slash - path),
		O_PATH | O_DIRECTORY, nullptr, &folderPlatform));
	// The folder may still turn out to be the root, as the folder part of "/./boot" is "/.". Such
	// entries must not be held by folder: GetStat() reports the folder's device for the entry, and
	// a folder at the top can be a volume of its own.
	if (folder.Get() < 0 || folderPlatform == "/")
		return false;
	// A missing leaf is an entry still. A link to follow at the leaf is
	// left to the long way, and so is any other trouble with it then.
	struct stat st;
	if (traverse) {
		if (fstatat(folder.Get(), leaf, &st, AT_SYMLINK_NOFOLLOW) == 0) {
			if (S_ISLNK(st.st_mode))
				return false;
		} else if (errno != ENOENT)
			return false;
	}
	// Hold() may give no folder; the complete ref is then made at once, while the descriptor is
	// still open.
	std::shared_ptr<HeldFolder> held = HeldFolder::Hold(folder.Get(),
		folderPlatform);
	if (held == nullptr)
		return MakeRefInFolder(folder.Get(), folderPlatform, leaf, fRef) == B_OK;
	// The descriptor now belongs to held. Giving it up before anything else can fail keeps it from
	// being closed twice.
	folder.Release();
	if (fRef.set_name(leaf) != B_OK)
		return false;
	fFolder = std::move(held);
	return true;
}


status_t
BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	Unset();
	if (ref == nullptr)
		return fStatus = B_BAD_VALUE;
	std::string host;
	status_t status = RefToHostPath(*ref, host);
	if (status != B_OK)
		return fStatus = status;
	return _SetToHost(host, traverse);
}


status_t
BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
	Unset();
	if (dir == nullptr)
		return fStatus = B_BAD_VALUE;
	// No path means the folder itself. GetEntry() can fail before it reaches this entry, so its
	// result is stored here as well.
	if (path == nullptr)
		return fStatus = dir->GetEntry(this);
	std::string platform;
	status_t status = dir->_Resolve(path, platform);
	if (status != B_OK)
		return fStatus = status;
	return SetTo(platform.c_str(), traverse);
}


void
BEntry::Unset()
{
	fRef = entry_ref();
	fStatus = B_NO_INIT;
	fFolder.reset();
}


status_t
BEntry::_Ref(entry_ref& ref) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	// In the held form fRef has only a name; the folder supplies the rest of the ref.
	if (fFolder != nullptr)
		return fFolder->MakeRef(fRef.name, ref);
	ref = fRef;
	// A set entry has a name, so a null one after the copy means that copying it ran out of
	// memory.
	return ref.name != nullptr ? B_OK : B_NO_MEMORY;
}


status_t
BEntry::_HostPath(std::string& path) const
{
	if (fFolder == nullptr)
		return fStatus == B_OK ? RefToHostPath(fRef, path) : B_NO_INIT;
	entry_ref ref;
	status_t status = _Ref(ref);
	return status == B_OK ? RefToHostPath(ref, path) : status;
}


bool
BEntry::Exists() const
{
	// True for a broken link, since the link itself is looked at. With a held folder the question
	// goes to its descriptor, so it still reaches the same folder after that has been renamed.
	struct stat st;
	if (fStatus == B_OK && fFolder != nullptr)
		return fstatat(fFolder->Get(), fRef.name, &st, AT_SYMLINK_NOFOLLOW) == 0;
	std::string host;
	return _HostPath(host) == B_OK && RootStat(host, &st, false) == 0;
}


status_t
BEntry::GetStat(struct stat* st) const
{
	if (fStatus == B_OK && fFolder != nullptr) {
		// The folder lies below a volume's top folder: the entry is on the
		// folder's volume.
		if (st == nullptr)
			return B_BAD_VALUE;
		if (fstatat(fFolder->Get(), fRef.name, st, AT_SYMLINK_NOFOLLOW) != 0)
			return ErrnoStatus();
		// Linux fills in the device of its own file system, which several volumes may share, so
		// the platform's device replaces it.
		st->st_dev = fFolder->Device();
		return B_OK;
	}
	std::string host;
	status_t status = _HostPath(host);
	if (status != B_OK)
		return status;
	return StatHost(host, st);
}


status_t
BEntry::_SetStat(const struct stat& st, uint32 what)
{
	std::string host;
	status_t status = _HostPath(host);
	if (status != B_OK)
		return status;
	int rawFd;
	status = OpenNodePath(host, &rawFd);
	if (status != B_OK)
		return status;
	// Wrapped only after success, as a failed OpenNodePath() need not have set rawFd. The wrapper
	// closes the node on return.
	HostFd fd(rawFd);
	return SetStatFd(fd.Get(), st, what);
}


status_t
BEntry::_GetCreationTime(time_t* ctime) const
{
	std::string host;
	status_t status = _HostPath(host);
	if (status != B_OK)
		return status;
	int rawFd;
	status = OpenNodePath(host, &rawFd);
	if (status != B_OK)
		return status;
	HostFd fd(rawFd);
	return CreationTimeFd(fd.Get(), ctime);
}


status_t
BEntry::GetRef(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	return _Ref(*ref);
}


status_t
BEntry::GetPath(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	entry_ref ref;
	status_t status = _Ref(ref);
	return status == B_OK ? path->SetTo(&ref) : status;
}


status_t
BEntry::GetParent(BEntry* entry) const
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	std::string host, platform;
	status_t status = _HostPath(host);
	if (status == B_OK)
		status = PlatformPathOf(host, platform);
	if (status != B_OK)
		return status;
	if (platform == "/")
		return B_ENTRY_NOT_FOUND;

	std::string folder, leaf;
	SplitLeaf(host, folder, leaf);
	// Built in a local entry so that the caller's stays untouched on failure, and so that it may
	// be this very object.
	BEntry parent;
	status = parent._SetToHost(folder, false);
	if (status != B_OK)
		return status;
	*entry = parent;
	return B_OK;
}


status_t
BEntry::GetParent(BDirectory* dir) const
{
	if (dir == nullptr)
		return B_BAD_VALUE;
	BEntry parent;
	status_t status = GetParent(&parent);
	if (status != B_OK)
		return status;
	return dir->SetTo(&parent);
}


status_t
BEntry::GetName(char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	// The buffer must have room for B_FILE_NAME_LENGTH bytes, terminating NUL included; a longer
	// name is cut. Both forms of an entry carry the leaf name, so no lookup is needed.
	snprintf(buffer, B_FILE_NAME_LENGTH, "%s", fRef.name);
	return B_OK;
}


status_t
BEntry::Rename(const char* path, bool clobber)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;

	std::string target = path;
	// A relative path counts from the entry's own folder, not the working directory: "b/new" for
	// "/boot/a/old" gives "/boot/a/b/new".
	if (path[0] != '/') {
		std::string host, folder, leaf, platform;
		status_t status = _HostPath(host);
		if (status != B_OK)
			return status;
		SplitLeaf(host, folder, leaf);
		status = PlatformPathOf(folder, platform);
		if (status != B_OK)
			return status;
		target = (platform == "/" ? "" : platform) + "/" + path;
	}
	std::string targetHost;
	status_t status = ToHostPath(target.c_str(), targetHost, false);
	if (status != B_OK)
		return status;
	return _MoveToHost(targetHost, clobber);
}


status_t
BEntry::MoveTo(BDirectory* dir, const char* path, bool clobber)
{
	if (dir == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (dir->InitCheck() != B_OK)
		return dir->InitCheck();
	// Without a path the entry keeps its leaf name in the new folder. An absolute path makes
	// _Resolve() set dir aside.
	const char* name = path != nullptr ? path : fRef.name;
	std::string platform;
	status_t status = dir->_Resolve(name, platform);
	if (status != B_OK)
		return status;
	std::string targetHost;
	status = ToHostPath(platform.c_str(), targetHost, false);
	if (status != B_OK)
		return status;
	return _MoveToHost(targetHost, clobber);
}


status_t
BEntry::_MoveToHost(const std::string& target, bool clobber)
{
	std::string source;
	status_t status = _HostPath(source);
	if (status != B_OK)
		return status;
	struct stat st;
	// An entry may name nothing, so the source is checked before anything is compared or moved.
	if (RootStat(source, &st, false) != 0)
		return ErrnoStatus();
	// Moving an entry onto itself succeeds with nothing done. Without clobber, RENAME_NOREPLACE
	// would otherwise report the name as taken.
	if (target == source)
		return B_OK;

	std::string targetFolder, targetLeaf;
	// The target need not exist yet, so its kind of place and its volume are judged by its folder.
	SplitLeaf(target, targetFolder, targetLeaf);
	struct stat folderStat;
	if (RootStat(targetFolder, &folderStat, true) != 0)
		return ErrnoStatus();
	if (!S_ISDIR(folderStat.st_mode))
		return B_NOT_A_DIRECTORY;

	// A move stays on its volume, as on the platform (volumes here may
	// share one Linux file system).
	if (VolumeOfHostPath(source) != VolumeOfHostPath(targetFolder))
		return B_CROSS_DEVICE_LINK;
	status = CheckWritable(source);
	if (status == B_OK)
		status = CheckWritable(targetFolder);
	if (status != B_OK)
		return status;

	if (clobber) {
		// The node a clobbering move replaces loses its attributes with
		// its last name.
		NodeKey replaced;
		struct stat targetStat;
		// The key is taken before the rename, after which the path leads to the moved node. A file
		// with a link count of 1 loses its last name here; one with 2 lives on under the other
		// name and keeps its attributes. Folders are let through whatever their count, as theirs
		// does not tell how many names they have.
		bool forget = RootStat(target, &targetStat, false) == 0
			&& (S_ISDIR(targetStat.st_mode) || targetStat.st_nlink <= 1)
			&& KeyOfPath(target, replaced) == B_OK;
		if (RootRename(source, target) != 0)
			return ErrnoStatus();
		// Only after the rename has succeeded, since a failed one leaves the target and its
		// attributes in place.
		if (forget)
			NodeRemoved(replaced);
	} else if (RootRename(source, target, RENAME_NOREPLACE) != 0) {
		if (errno != EINVAL)
			return ErrnoStatus();
		// A file system without the flag: check, then rename.
		struct stat targetStat;
		// Links are not followed, so a broken link also counts as a taken name.
		if (RootStat(target, &targetStat, false) == 0)
			return B_FILE_EXISTS;
		if (RootRename(source, target) != 0)
			return ErrnoStatus();
	}

	entry_ref moved;
	status = MakeRef(target, moved);
	if (status != B_OK)
		return status;
	// The new ref and the dropping of the held folder belong together: that folder is the old
	// parent and would be paired with the new name.
	fRef = moved;
	fFolder.reset();
	return B_OK;
}


status_t
BEntry::Remove()
{
	std::string host;
	status_t status = _HostPath(host);
	if (status != B_OK)
		return status;
	struct stat st;
	// Looks at the link itself, so removing a link leaves its target alone.
	if (RootStat(host, &st, false) != 0)
		return ErrnoStatus();
	std::string platform;
	// The root cannot be removed, and a path with no platform counterpart is refused in the same
	// way.
	if (PlatformPathOf(host, platform) != B_OK || platform == "/")
		return B_NOT_ALLOWED;
	status = CheckWritable(host);
	if (status != B_OK)
		return status;

	NodeKey key;
	// Worked out while the node can still be found by its path, with the same rule as for a
	// replaced target in _MoveToHost().
	bool forget = (S_ISDIR(st.st_mode) || st.st_nlink <= 1)
		&& KeyOfPath(host, key) == B_OK;
	// The kind is passed along because Linux removes folders differently from other entries.
	int result = RootRemove(host, S_ISDIR(st.st_mode));
	if (result != 0)
		return ErrnoStatus();
	if (forget)
		NodeRemoved(key);
	// The entry keeps its name after the removal: GetName() still answers, while Exists() turns
	// false.
	return B_OK;
}


bool
BEntry::operator==(const BEntry& item) const
{
	// Two entries without B_OK are equal, whatever their failures; one without it never equals one
	// with it.
	if (fStatus != B_OK || item.fStatus != B_OK)
		return fStatus != B_OK && item.fStatus != B_OK;
	// Sharing one held folder makes the names enough. Otherwise complete refs are compared, so the
	// same entry held in two different forms still matches.
	if (fFolder != nullptr && fFolder == item.fFolder)
		return strcmp(fRef.name, item.fRef.name) == 0;
	entry_ref ref, itemRef;
	return _Ref(ref) == B_OK && item._Ref(itemRef) == B_OK && ref == itemRef;
}


bool
BEntry::operator!=(const BEntry& item) const
{
	return !(*this == item);
}


BEntry&
BEntry::operator=(const BEntry& item)
{
	if (this != &item) {
		fRef = item.fRef;
		fStatus = item.fStatus;
		// The held folder has to come along, since in that form fRef alone does not say where the
		// entry is.
		fFolder = item.fFolder;
	}
	return *this;
}
