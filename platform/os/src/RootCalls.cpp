#include <private/RootCalls.h>

#include <private/FileDescriptor.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string_view>
#include <vector>

namespace BPrivate {

namespace {

const unsigned long long kResolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
// The stand-in's private folder is only ever named by the stand-in itself,
// by its plain path: no link is followed on the way, the leaf included.
const unsigned long long kPrivateResolve = RESOLVE_BENEATH
	| RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;

// The private folder's name in the root; it has no platform path.
const char kPrivateName[] = ".vornix";

// Link hops followed when a file is made through a dangling link.
const int kMaxCreateLinks = 40;

// A rename racing a ".." lookup makes the kernel give up with EAGAIN
// rather than risk leaving the root; it is tried again a few times.
const int kRaceRetries = 32;


int
Openat2(int folder, const char* path, int flags, mode_t mode,
	unsigned long long resolve = kResolve)
{
	struct open_how how = {};
	how.flags = (unsigned long long)(flags | O_CLOEXEC);
	how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
	how.resolve = resolve;
	for (int tries = 0;; tries++) {
		long fd = syscall(SYS_openat2, folder, path, &how, sizeof(how));
		if (fd >= 0 || errno != EAGAIN || tries >= kRaceRetries)
			return (int)fd;
	}
}


bool
KernelResolves()
{
	// 1 yes, 0 no, -1 not asked yet.
	static std::atomic<int> sAnswer(-1);
	int answer = sAnswer.load(std::memory_order_relaxed);
	if (answer >= 0)
		return answer == 1;

	int fd = Openat2(AT_FDCWD, "/", O_PATH, 0);
	bool resolves = fd >= 0 || errno != ENOSYS;
	if (fd >= 0)
		close(fd);
	int expected = -1;
	if (sAnswer.compare_exchange_strong(expected, resolves ? 1 : 0)
		&& !resolves) {
		fprintf(stderr, "vornix: this kernel has no openat2(); paths in the "
			"system root are checked one component at a time instead, which "
			"a program swapping folders for links can outrun\n");
	}
	return resolves;
}


// Where the kernel resolves: the root's descriptor and the path below it
// ("." for the root itself). False, with errno set, for a path outside.
bool
BelowRoot(const std::string& hostPath, std::string& root, int& rootFd,
	std::string& below)
{
	if (RootFolderAndDescriptor(root, rootFd) != B_OK) {
		errno = ENOENT;
		return false;
	}
	size_t length = root == "/" ? 0 : root.size();
	if (hostPath.compare(0, length, root, 0, length) != 0
		|| (hostPath.size() > length && hostPath[length] != '/')) {
		errno = EXDEV;
		return false;
	}
	size_t start = hostPath.find_first_not_of('/', length);
	below = start == std::string::npos ? "." : hostPath.substr(start);
	return true;
}


// Whether a path below the root names the private folder by its text.
bool
NamesPrivateFolder(const std::string& below)
{
	size_t length = sizeof(kPrivateName) - 1;
	return below.compare(0, length, kPrivateName) == 0
		&& (below.size() == length || below[length] == '/');
}


bool
HasDotDot(const std::string& below)
{
	size_t start = 0;
	while (start <= below.size()) {
		size_t end = below.find('/', start);
		if (end == std::string::npos)
			end = below.size();
		if (below.compare(start, end - start, "..") == 0)
			return true;
		start = end + 1;
	}
	return false;
}


std::string
ProcPath(int fd)
{
	return "/proc/self/fd/" + std::to_string(fd);
}


// Whether an open descriptor is the private folder or lies in it, by the
// name the kernel keeps for it; with folderIsRoot, whether it is the root
// itself. Nothing the kernel cannot name passes.
bool
InPrivateFolder(int fd, const std::string& root, bool* folderIsRoot = nullptr)
{
	char buffer[PATH_MAX + 1];
	ssize_t length = readlink(ProcPath(fd).c_str(), buffer, sizeof(buffer));
	if (length <= 0)
		return true;
	std::string_view path(buffer, (size_t)length);
	std::string base = root == "/" ? std::string() : root;
	if (folderIsRoot != nullptr)
		*folderIsRoot = path == (root == "/" ? "/" : root);
	std::string folder = base + "/" + kPrivateName;
	return path.compare(0, folder.size(), folder) == 0
		&& (path.size() == folder.size() || path[folder.size()] == '/');
}


// Opens a path below the root as openat2 does beneath it. What lies in the
// private folder is refused unless the path names it by its text: a link
// or ".." met on the way (a folder swapped for a link whose text is
// "/.vornix/...", say) never leads there.
int
ResolveBelowRoot(const std::string& root, int rootFd, const std::string& below,
	int flags, mode_t mode)
{
	if (NamesPrivateFolder(below)) {
		if (HasDotDot(below)) {
			errno = EPERM;
			return -1;
		}
		return Openat2(rootFd, below.c_str(), flags | O_NOFOLLOW, mode,
			kPrivateResolve);
	}
	// Emptied only once it is known to lie elsewhere.
	int fd = Openat2(rootFd, below.c_str(), flags & ~O_TRUNC, mode);
	if (fd < 0)
		return -1;
	if (InPrivateFolder(fd, root)) {
		close(fd);
		errno = EPERM;
		return -1;
	}
	struct stat st;
	if ((flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY
		&& fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
		&& ftruncate(fd, 0) != 0) {
		int error = errno;
		close(fd);
		errno = error;
		return -1;
	}
	return fd;
}


// The folder of a path's leaf below the root (O_PATH), checked as
// ResolveBelowRoot checks, and the leaf's name; the private folder itself
// is no leaf of the root either.
int
FolderBelowRoot(const std::string& root, int rootFd, std::string below,
	std::string& leaf)
{
	while (below.size() > 1 && below.back() == '/')
		below.pop_back();
	size_t slash = below.rfind('/');
	std::string folder = slash == std::string::npos ? "."
		: below.substr(0, slash);
	leaf = slash == std::string::npos ? below : below.substr(slash + 1);
	if (leaf == "..") {
		// The *at() calls would take ".." above the root: the kernel
		// resolves the whole path as the folder instead.
		folder = below;
		leaf.assign(1, '.');
	}
	if (NamesPrivateFolder(below)) {
		if (HasDotDot(below)) {
			errno = EPERM;
			return -1;
		}
		return Openat2(rootFd, folder.c_str(), O_PATH | O_DIRECTORY, 0,
			kPrivateResolve);
	}
	int fd = Openat2(rootFd, folder.c_str(), O_PATH | O_DIRECTORY, 0);
	if (fd < 0)
		return -1;
	bool isRoot = false;
	if (InPrivateFolder(fd, root, &isRoot) || (isRoot && leaf == kPrivateName)) {
		close(fd);
		errno = EPERM;
		return -1;
	}
	return fd;
}


// Opens a path below the root, as openat2 does beneath it. A file is made
// only in a folder that was checked first: the new name never appears in
// the private folder, even for a moment.
int
OpenBelowRoot(const std::string& hostPath, int flags, mode_t mode)
{
	std::string root;
	int rootFd;
	std::string below;
	if (!BelowRoot(hostPath, root, rootFd, below))
		return -1;
	if ((flags & O_CREAT) == 0 || NamesPrivateFolder(below))
		return ResolveBelowRoot(root, rootFd, below, flags, mode);

	for (int links = 0;; links++) {
		if ((flags & (O_EXCL | O_NOFOLLOW)) == 0) {
			// An existing file, links followed.
			int fd = ResolveBelowRoot(root, rootFd, below, flags & ~O_CREAT,
				mode);
			if (fd >= 0 || errno != ENOENT)
				return fd;
		}
		std::string leaf;
		FileDescriptor folder(FolderBelowRoot(root, rootFd, below, leaf));
		if (!folder.IsValid())
			return -1;
		int fd = openat(folder.Get(), leaf.c_str(),
			flags | O_NOFOLLOW | O_CLOEXEC, mode);
		if (fd >= 0 || errno != ELOOP || (flags & O_NOFOLLOW) != 0)
			return fd;
		// A link that leads nowhere yet: the file is made where it points.
		std::string target;
		if (links >= kMaxCreateLinks) {
			errno = ELOOP;
			return -1;
		}
		std::vector<char> text(PATH_MAX + 1);
		ssize_t length = readlinkat(folder.Get(), leaf.c_str(), text.data(),
			text.size());
		if (length <= 0 || (size_t)length >= text.size()) {
			errno = length < 0 ? errno : ELOOP;
			return -1;
		}
		target.assign(text.data(), (size_t)length);
		if (target[0] == '/') {
			size_t start = target.find_first_not_of('/');
			below = start == std::string::npos ? "." : target.substr(start);
		} else {
			size_t slash = below.rfind('/');
			below = (slash == std::string::npos ? std::string()
				: below.substr(0, slash + 1)) + target;
		}
		if (NamesPrivateFolder(below)) {
			// Only by a link's text: never the stand-in's own name.
			errno = EPERM;
			return -1;
		}
	}
}

}	// namespace


bool
RootResolvedByKernel()
{
	return KernelResolves();
}


int
RootOpen(const std::string& hostPath, int flags, mode_t mode)
{
	if (!KernelResolves())
		return open(hostPath.c_str(), flags | O_CLOEXEC, mode);
	return OpenBelowRoot(hostPath, flags, mode);
}


int
RootOpenFolderOf(const std::string& hostPath, std::string& leaf)
{
	if (!KernelResolves()) {
		size_t slash = hostPath.rfind('/');
		std::string folder = slash == std::string::npos ? "."
			: slash == 0 ? "/" : hostPath.substr(0, slash);
		leaf = slash == std::string::npos ? hostPath
			: hostPath.substr(slash + 1);
		if (leaf.empty())
			leaf.assign(1, '.');
		return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	}

	std::string root;
	int rootFd;
	std::string below;
	if (!BelowRoot(hostPath, root, rootFd, below))
		return -1;
	return FolderBelowRoot(root, rootFd, below, leaf);
}


int
RootStat(const std::string& hostPath, struct stat* st, bool follow)
{
	if (!KernelResolves()) {
		return follow ? stat(hostPath.c_str(), st)
			: lstat(hostPath.c_str(), st);
	}
	FileDescriptor fd(OpenBelowRoot(hostPath,
		O_PATH | (follow ? 0 : O_NOFOLLOW), 0));
	if (!fd.IsValid())
		return -1;
	return fstat(fd.Get(), st);
}


int
RootMkdir(const std::string& hostPath, mode_t mode)
{
	std::string leaf;
	FileDescriptor folder(RootOpenFolderOf(hostPath, leaf));
	if (!folder.IsValid())
		return -1;
	return mkdirat(folder.Get(), leaf.c_str(), mode);
}


int
RootMakeFolders(const std::string& hostPath, mode_t mode)
{
	std::string root;
	int rootFd;
	if (RootFolderAndDescriptor(root, rootFd) != B_OK) {
		errno = ENOENT;
		return -1;
	}
	size_t start = root == "/" ? 0 : root.size();
	if (hostPath.compare(0, start, root, 0, start) != 0) {
		errno = EXDEV;
		return -1;
	}
	while (start != std::string::npos && start < hostPath.size()) {
		size_t slash = hostPath.find('/', start + 1);
		if (slash != start + 1) {
			std::string folder = hostPath.substr(0, slash);
			if (RootMkdir(folder, mode) != 0 && errno != EEXIST)
				return -1;
		}
		start = slash;
	}
	struct stat st;
	if (RootStat(hostPath, &st, true) != 0)
		return -1;
	if (!S_ISDIR(st.st_mode)) {
		errno = ENOTDIR;
		return -1;
	}
	return 0;
}


int
RootRemove(const std::string& hostPath, bool isFolder)
{
	std::string leaf;
	FileDescriptor folder(RootOpenFolderOf(hostPath, leaf));
	if (!folder.IsValid())
		return -1;
	return unlinkat(folder.Get(), leaf.c_str(), isFolder ? AT_REMOVEDIR : 0);
}


int
RootRename(const std::string& from, const std::string& to, unsigned int flags)
{
	std::string fromLeaf, toLeaf;
	FileDescriptor fromFolder(RootOpenFolderOf(from, fromLeaf));
	if (!fromFolder.IsValid())
		return -1;
	FileDescriptor toFolder(RootOpenFolderOf(to, toLeaf));
	if (!toFolder.IsValid())
		return -1;
	return renameat2(fromFolder.Get(), fromLeaf.c_str(), toFolder.Get(),
		toLeaf.c_str(), flags);
}


int
RootSymlink(const char* target, const std::string& hostPath)
{
	std::string leaf;
	FileDescriptor folder(RootOpenFolderOf(hostPath, leaf));
	if (!folder.IsValid())
		return -1;
	return symlinkat(target, folder.Get(), leaf.c_str());
}


int
RootReadLink(const std::string& hostPath, std::string& target)
{
	std::string leaf;
	FileDescriptor folder(RootOpenFolderOf(hostPath, leaf));
	if (!folder.IsValid())
		return -1;
	std::vector<char> buffer(256);
	while (true) {
		ssize_t length = readlinkat(folder.Get(), leaf.c_str(), buffer.data(),
			buffer.size());
		if (length < 0)
			return -1;
		if ((size_t)length < buffer.size()) {
			target.assign(buffer.data(), length);
			return 0;
		}
		buffer.resize(buffer.size() * 2);
	}
}


int
RootAccess(const std::string& hostPath, int mode)
{
	if (!KernelResolves())
		return access(hostPath.c_str(), mode);
	FileDescriptor fd(OpenBelowRoot(hostPath, O_PATH, 0));
	if (!fd.IsValid())
		return -1;
	return access(ProcPath(fd.Get()).c_str(), mode);
}


int
RootChmod(const std::string& hostPath, mode_t mode)
{
	if (!KernelResolves())
		return chmod(hostPath.c_str(), mode);
	FileDescriptor fd(OpenBelowRoot(hostPath, O_PATH, 0));
	if (!fd.IsValid())
		return -1;
	return chmod(ProcPath(fd.Get()).c_str(), mode);
}


int
RootSetTimes(const std::string& hostPath, const struct timespec times[2],
	int flags)
{
	if ((flags & AT_SYMLINK_NOFOLLOW) != 0 || !KernelResolves()) {
		// The leaf is not followed: its folder, found beneath the root,
		// names it.
		std::string leaf;
		FileDescriptor folder(RootOpenFolderOf(hostPath, leaf));
		if (!folder.IsValid())
			return -1;
		return utimensat(folder.Get(), leaf.c_str(), times, flags);
	}
	FileDescriptor fd(OpenBelowRoot(hostPath, O_PATH, 0));
	if (!fd.IsValid())
		return -1;
	return utimensat(AT_FDCWD, ProcPath(fd.Get()).c_str(), times, 0);
}


int
RootStatx(const std::string& hostPath, int flags, unsigned int mask,
	struct statx* result)
{
	if (!KernelResolves())
		return statx(AT_FDCWD, hostPath.c_str(), flags, mask, result);
	FileDescriptor fd(OpenBelowRoot(hostPath,
		O_PATH | ((flags & AT_SYMLINK_NOFOLLOW) != 0 ? O_NOFOLLOW : 0), 0));
	if (!fd.IsValid())
		return -1;
	return statx(fd.Get(), "", (flags & ~AT_SYMLINK_NOFOLLOW) | AT_EMPTY_PATH,
		mask, result);
}


int
RootStatvfs(const std::string& hostPath, struct statvfs* result)
{
	if (!KernelResolves())
		return statvfs(hostPath.c_str(), result);
	FileDescriptor fd(OpenBelowRoot(hostPath, O_PATH, 0));
	if (!fd.IsValid())
		return -1;
	return fstatvfs(fd.Get(), result);
}


DIR*
RootOpenDir(const std::string& hostPath)
{
	int fd = RootOpen(hostPath, O_RDONLY | O_DIRECTORY);
	if (fd < 0)
		return nullptr;
	DIR* dir = fdopendir(fd);
	if (dir == nullptr) {
		int error = errno;
		close(fd);
		errno = error;
	}
	return dir;
}

}	// namespace BPrivate
