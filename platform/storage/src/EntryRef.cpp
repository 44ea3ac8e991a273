// entry_ref, and finding a ref's entry again on Linux.
#include "EntryRefs.h"

#include <private/RootCalls.h>

#include "HostFiles.h"
#include "Volumes.h"

#include <private/RootPath.h>

#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <utility>

namespace {

// The copy is made with strdup, so it must be released with free. A null result means either a
// null text or no memory; a caller that has to tell the two apart checks the text itself, as
// set_name does.
char*
CopyText(const char* text)
{
	return text != nullptr ? strdup(text) : nullptr;
}

}	// namespace


entry_ref::entry_ref()
	:
	device((dev_t)-1),
	directory((ino_t)-1),
	name(nullptr),
	fDirectoryPath(nullptr)
{
}


// The folder's path stays null here. Until SetDirectoryPath notes one, FolderByNode gets no hint
// for this ref and turns to the cache, then to a search of the volume.
entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
	:
	device(device),
	directory(directory),
	name(CopyText(name)),
	fDirectoryPath(nullptr)
{
}


entry_ref::entry_ref(const entry_ref& ref)
	:
	device(ref.device),
	directory(ref.directory),
	name(CopyText(ref.name)),
	fDirectoryPath(CopyText(ref.fDirectoryPath))
{
}


// Both strings belong to the ref and are released with free, so whatever is put into name directly
// must come from malloc or strdup.
entry_ref::~entry_ref()
{
	free(name);
	free(fDirectoryPath);
}


// The copy is made before the old name is freed: without memory the ref keeps its old name, and
// newName may point into the present one. Null takes the name away.
status_t
entry_ref::set_name(const char* newName)
{
	char* copy = nullptr;
	if (newName != nullptr) {
		copy = strdup(newName);
		if (copy == nullptr)
			return B_NO_MEMORY;
	}
	free(name);
	name = copy;
	return B_OK;
}


// A missing name equals only another missing name. The noted folder path is left out, so two refs
// to one entry stay equal when only one of them carries a path.
bool
entry_ref::operator==(const entry_ref& ref) const
{
	if (device != ref.device || directory != ref.directory)
		return false;
	if (name == nullptr || ref.name == nullptr)
		return name == ref.name;
	return strcmp(name, ref.name) == 0;
}


bool
entry_ref::operator!=(const entry_ref& ref) const
{
	return !(*this == ref);
}


// Both strings are copied before the old ones are freed. A name that could not be copied shows
// only as a null name, which is why RefInFolder looks at it after assigning.
entry_ref&
entry_ref::operator=(const entry_ref& ref)
{
	if (this == &ref)
		return *this;
	char* newName = CopyText(ref.name);
	char* newPath = CopyText(ref.fDirectoryPath);
	free(name);
	free(fDirectoryPath);
	device = ref.device;
	directory = ref.directory;
	name = newName;
	fDirectoryPath = newPath;
	return *this;
}


// Orders by device, then folder, then name, with a missing name before any other. Two missing
// names give false both ways, so the order agrees with operator== and refs can serve as keys in
// sorted containers.
bool
operator<(const entry_ref& a, const entry_ref& b)
{
	if (a.device != b.device)
		return a.device < b.device;
	if (a.directory != b.directory)
		return a.directory < b.directory;
	if (a.name == nullptr || b.name == nullptr)
		return a.name == nullptr && b.name != nullptr;
	return strcmp(a.name, b.name) < 0;
}


namespace BPrivate {

// Replaces only the hint, which takes no part in comparing refs. On B_NO_MEMORY the former path
// stays.
status_t
EntryRefAccess::SetDirectoryPath(entry_ref& ref, const char* path)
{
	char* copy = nullptr;
	if (path != nullptr) {
		copy = strdup(path);
		if (copy == nullptr)
			return B_NO_MEMORY;
	}
	free(ref.fDirectoryPath);
	ref.fDirectoryPath = copy;
	return B_OK;
}


namespace Storage {

namespace {

// Folders met lately, by node: where to look first for a ref's folder that
// carries no path or whose path went stale.
class FolderCache {
public:
	// A full cache is emptied whole instead of dropping single entries: with 4096 folders held,
	// the next Put leaves just its own. That costs later lookups a search at worst, never a wrong
	// answer, since FolderByNode checks each path it gets from here.
	void Put(dev_t device, ino_t node, const std::string& platformPath)
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (fPaths.size() >= kMaxEntries)
			fPaths.clear();
		fPaths[{device, node}] = platformPath;
	}

	// The path is copied out under the lock, as another thread's Put may clear the map right
	// after. It is the path the folder had when it was stored, not necessarily the present one.
	bool Get(dev_t device, ino_t node, std::string& platformPath)
	{
		std::lock_guard<std::mutex> lock(fLock);
		auto found = fPaths.find({device, node});
		if (found == fPaths.end())
			return false;
		platformPath = found->second;
		return true;
	}

private:
	static const size_t kMaxEntries = 4096;

	std::mutex fLock;
	std::map<std::pair<dev_t, ino_t>, std::string> fPaths;
};

FolderCache sFolderCache;


// Whether the platform path names the folder (device, node) now.
bool
FolderMatches(const std::string& platformPath, dev_t device, ino_t node,
	std::string& hostPath)
{
	std::string host;
	if (ToHostPath(platformPath.c_str(), host, true) != B_OK)
		return false;
	struct stat st;
	// The path may lead to another folder by now, or to a plain file, so the node's number is
	// compared again.
	if (RootStat(host, &st, true) != 0 || !S_ISDIR(st.st_mode)
		|| st.st_ino != node)
		return false;
	// Node numbers are unique only within one file system, so an equal number on another volume is
	// no match.
	if (VolumeOfHostPath(host) != device)
		return false;
	hostPath = host;
	return true;
}


// Looks through the volume's folders (links not followed) for the node.
bool
SearchVolume(dev_t device, ino_t node, std::string& hostPath)
{
	VolumeInfo volume;
	if (GetVolumeInfo(device, volume) != B_OK)
		return false;

	// The queue makes the search go level by level, so folders near the top are found before deep
	// ones are opened. A folder that vanishes or cannot be opened meanwhile is passed over and
	// does not end the search.
	std::deque<std::string> pending;
	pending.push_back(volume.hostFolder);
	while (!pending.empty()) {
		std::string folder = std::move(pending.front());
		pending.pop_front();
		struct stat st;
		if (RootStat(folder, &st, false) != 0 || !S_ISDIR(st.st_mode))
			continue;
		if (st.st_ino == node) {
			hostPath = folder;
			return true;
		}
		// The root file system holds only its top folder; the volumes
		// below it are searched as volumes of their own.
		if (device == kRootDevice)
			break;
		DIR* dir = RootOpenDir(folder);
		if (dir == nullptr)
			continue;
		while (struct dirent* entry = readdir(dir)) {
			if (strcmp(entry->d_name, ".") == 0
				|| strcmp(entry->d_name, "..") == 0)
				continue;
			// Some file systems don't report the type in the listing. Such entries are queued too,
			// and the RootStat above sorts out those that are no folders when their turn comes.
			if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
				continue;
			pending.push_back(folder + "/" + entry->d_name);
		}
		closedir(dir);
	}
	return false;
}


// The ref of the entry leaf in the folder (device, node), whose platform
// path is noted in it and among the folders met lately.
status_t
RefInFolder(dev_t device, ino_t folder, const std::string& folderPlatform,
	const char* leaf, entry_ref& ref)
{
	entry_ref made(device, folder, leaf);
	if (made.name == nullptr)
		return B_NO_MEMORY;
	status_t status = EntryRefAccess::SetDirectoryPath(made,
		folderPlatform.c_str());
	if (status != B_OK)
		return status;
	// Noting the folder here spares FolderByNode a search when a ref to it comes without its path,
	// such as one built from device, node and name alone.
	sFolderCache.Put(made.device, made.directory, folderPlatform);
	ref = made;
	return ref.name != nullptr ? B_OK : B_NO_MEMORY;
}

}	// namespace


std::atomic<int> HeldFolder::sHeld(0);


// The ref holds the node of the folder and the name of the leaf: for an entry b in folder a it
// gets a's node number and "b". Only the folder is looked at by RootStat, so the leaf need not
// exist.
status_t
MakeRef(const std::string& hostPath, entry_ref& ref)
{
	std::string platform;
	status_t status = PlatformPathOf(hostPath, platform);
	if (status != B_OK)
		return status;

	std::string folderHost, leaf, folderPlatform;
	if (platform == "/") {
		// The root folder is "." in itself.
		folderHost = RootFolder();
		// (Assigned as a character: gcc 12 at -O3 warns wrongly of an
		// overlapping copy for a one-letter literal.)
		folderPlatform.assign(1, '/');
		leaf.assign(1, '.');
	} else {
		SplitLeaf(hostPath, folderHost, leaf);
		status = PlatformPathOf(folderHost, folderPlatform);
		if (status != B_OK)
			return status;
	}

	struct stat st;
	if (RootStat(folderHost, &st, true) != 0)
		return ErrnoStatus();
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	return RefInFolder(VolumeOfPlatformPath(folderPlatform), st.st_ino,
		folderPlatform, leaf.c_str(), ref);
}


// The node is asked of the descriptor and not of the path, so it is that of the folder really
// open, even if the path leads elsewhere by now.
status_t
MakeRefInFolder(int folderFd, const std::string& folderPlatform,
	const char* leaf, entry_ref& ref)
{
	struct stat st;
	if (fstat(folderFd, &st) != 0)
		return ErrnoStatus();
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	return RefInFolder(VolumeOfPathThroughFolder(folderPlatform), st.st_ino,
		folderPlatform, leaf, ref);
}


std::shared_ptr<HeldFolder>
HeldFolder::Hold(int fd, std::string platformPath)
{
	// fetch_add gives the count before this call: at 127 the folder becomes the 128th and is let
	// in, at 128 it is turned away and the count taken back. Counting first keeps two threads from
	// both taking the last place.
	if (sHeld.fetch_add(1, std::memory_order_relaxed) >= kMaxHeld) {
		sHeld.fetch_sub(1, std::memory_order_relaxed);
		return nullptr;
	}
	try {
		return std::make_shared<HeldFolder>(Key(), fd,
			std::move(platformPath));
	} catch (const std::bad_alloc&) {
		// No HeldFolder came to be, so no destructor will lower the count.
		sHeld.fetch_sub(1, std::memory_order_relaxed);
		return nullptr;
	}
}


// The device is worked out from the parameter before the parameter is moved away. This rests on
// fDevice being declared ahead of fPlatformPath, as members are set in the order of their
// declaration.
HeldFolder::HeldFolder(Key, int fd, std::string platformPath)
	:
	fFd(fd),
	fDevice(VolumeOfPathThroughFolder(platformPath)),
	fPlatformPath(std::move(platformPath)),
	fNode((ino_t)-1)
{
}


HeldFolder::~HeldFolder()
{
	close(fFd);
	sHeld.fetch_sub(1, std::memory_order_relaxed);
}


status_t
HeldFolder::MakeRef(const char* leaf, entry_ref& ref) const
{
	// The descriptor keeps the folder's node, so its number stays the
	// same however the folder is moved, replaced or removed meanwhile.
	ino_t node = fNode.load(std::memory_order_relaxed);
	// -1 means not asked yet. Threads arriving together may each call fstat, but they store the
	// same number, so no lock is needed.
	if (node == (ino_t)-1) {
		struct stat st;
		if (fstat(fFd, &st) != 0)
			return ErrnoStatus();
		node = st.st_ino;
		fNode.store(node, std::memory_order_relaxed);
	}
	return RefInFolder(fDevice, node, fPlatformPath, leaf, ref);
}


// Tries the cheap ways first: the hint, then the cache, then a walk through the volume. The first
// two are only guesses and count once FolderMatches confirms them.
status_t
FolderByNode(dev_t device, ino_t node, const char* hint, std::string& hostPath)
{
	if (hint != nullptr && FolderMatches(hint, device, node, hostPath))
		return B_OK;

	std::string cached;
	if (sFolderCache.Get(device, node, cached)
		&& FolderMatches(cached, device, node, hostPath))
		return B_OK;

	if (SearchVolume(device, node, hostPath)) {
		std::string platform;
		// If the platform path can't be told, the folder is still found; it is just not
		// remembered.
		if (PlatformPathOf(hostPath, platform) == B_OK)
			sFolderCache.Put(device, node, platform);
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}


status_t
RefToHostPath(const entry_ref& ref, std::string& hostPath)
{
	// The name must be a single step below the folder: a slash or ".." would lead out of it. "."
	// is let through because MakeRef gives the root folder that name.
	if (ref.name == nullptr || ref.name[0] == '\0'
		|| strchr(ref.name, '/') != nullptr || strcmp(ref.name, "..") == 0)
		return B_BAD_VALUE;

	std::string folder;
	status_t status = FolderByNode(ref.device, ref.directory,
		EntryRefAccess::DirectoryPath(ref), folder);
	if (status != B_OK)
		return status;

	std::string path = strcmp(ref.name, ".") == 0
		? folder : folder + "/" + ref.name;
	// The stand-in's own folder has no entry on the platform.
	std::string platform;
	if (PlatformPathOf(path, platform) != B_OK)
		return B_ENTRY_NOT_FOUND;
	hostPath = path;
	return B_OK;
}

}	// namespace Storage
}	// namespace BPrivate
