/*
 * Turns platform paths and open descriptors into Linux paths and lists folders, reporting failed
 * calls as status codes taken from errno. ResolvePath maps a platform path to its host entry first
 * and hands a link at the leaf to FollowLeaf only when asked to traverse. HostPathOfFd goes the
 * other way, from a descriptor to a path, by reading the link that FdPath names. Errno must be
 * turned into a status before another call can change it.
 */
#include "HostFiles.h"

#include <private/RootCalls.h>

#include <private/RootPath.h>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace BPrivate {
namespace Storage {

HostFd::~HostFd()
{
	if (fFd >= 0)
		close(fFd);
}


int
HostFd::Release()
{
	int fd = fFd;
	// With -1 left behind the destructor closes nothing; the caller now owns the descriptor.
	fFd = -1;
	return fd;
}


void
HostFd::Reset(int fd)
{
	if (fFd >= 0)
		close(fFd);
	fFd = fd;
}


std::string
FdPath(int fd)
{
	return "/proc/self/fd/" + std::to_string(fd);
}


status_t
HostPathOfFd(int fd, std::string& path)
{
	if (fd < 0)
		return B_FILE_ERROR;
	std::string link = FdPath(fd);
	std::vector<char> buffer(PATH_MAX);
	ssize_t length;
	// readlink cuts a long target short without an error, so a result that fills the buffer may be
	// incomplete and is read again with twice the room.
	while ((length = readlink(link.c_str(), buffer.data(), buffer.size()))
			== (ssize_t)buffer.size())
		buffer.resize(buffer.size() * 2);
	if (length < 0)
		return ErrnoStatus();
	path.assign(buffer.data(), length);
	// A descriptor without a path, such as a pipe, reads as "pipe:[123]" and is turned away here.
	if (path.empty() || path[0] != '/')
		return B_ENTRY_NOT_FOUND;
	return B_OK;
}


void
SplitLeaf(const std::string& path, std::string& folder, std::string& leaf)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos) {
		folder.assign(1, '.');
		leaf = path;
		return;
	}
	// "/a/b" gives "/a" and "b"; "/a" gives "/" and "a", where a plain substr would leave the
	// folder empty.
	folder = slash == 0 ? "/" : path.substr(0, slash);
	leaf = path.substr(slash + 1);
}


status_t
PlatformPathOf(const std::string& hostPath, std::string& platform)
{
	return ToPlatformPath(hostPath.c_str(), platform);
}


status_t
ResolvePath(const char* platformPath, bool traverse, std::string& hostPath)
{
	std::string entry;
	status_t status = ToHostPath(platformPath, entry, false);
	if (status != B_OK)
		return status;

	struct stat st;
	if (RootStat(entry, &st, false) != 0) {
		if (errno != ENOENT)
			return ErrnoStatus();
		// A missing leaf is an entry still, in a folder that exists.
		std::string folder, leaf;
		SplitLeaf(entry, folder, leaf);
		struct stat folderStat;
		if (RootStat(folder, &folderStat, true) != 0)
			return ErrnoStatus();
		if (!S_ISDIR(folderStat.st_mode))
			return B_NOT_A_DIRECTORY;
		hostPath = entry;
		return B_OK;
	}

	if (!traverse || !S_ISLNK(st.st_mode)) {
		hostPath = entry;
		return B_OK;
	}
	return FollowLeaf(entry, hostPath);
}


status_t
FollowLeaf(const std::string& hostPath, std::string& target)
{
	struct stat st;
	if (RootStat(hostPath, &st, false) != 0)
		return ErrnoStatus();
	if (!S_ISLNK(st.st_mode)) {
		target = hostPath;
		return B_OK;
	}

	// ToHostPath takes platform paths, so the host path is mapped back before the link is walked.
	std::string platform;
	status_t status = PlatformPathOf(hostPath, platform);
	if (status != B_OK)
		return status;
	std::string followed;
	status = ToHostPath(platform.c_str(), followed, true);
	if (status != B_OK)
		return status;
	// A link whose target is missing leads nowhere.
	if (RootStat(followed, &st, false) != 0)
		return ErrnoStatus();
	target = followed;
	return B_OK;
}


// The names in a folder (without "." and "..", and without the stand-in's
// own folder at the top of the root), in the folder's order: by name.
status_t
ListNames(int folderFd, std::vector<std::string>& names)
{
	names.clear();
	// A new open gives a readable descriptor with its own position, even if folderFd is path-only,
	// and closedir() then closes this one and not the caller's.
	int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return ErrnoStatus();
	DIR* dir = fdopendir(fd);
	if (dir == nullptr) {
		// Taken before close(), which may change errno.
		status_t status = ErrnoStatus();
		close(fd);
		return status;
	}
	std::string host;
	bool atRoot = HostPathOfFd(folderFd, host) == B_OK
		&& host == RootFolder();
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
			continue;
		if (atRoot && IsPrivateName(host, entry->d_name))
			continue;
		names.push_back(entry->d_name);
	}
	closedir(dir);
	std::sort(names.begin(), names.end());
	return B_OK;
}


bool
IsPrivateName(const std::string& folderHost, const char* name)
{
	std::string platform;
	// A name is private when its host path has no platform path.
	return PlatformPathOf(folderHost + "/" + name, platform) != B_OK;
}

}	// namespace Storage
}	// namespace BPrivate
