// Linux file calls on paths inside the system root, resolved by the kernel
// beneath a descriptor of the root (openat2 with RESOLVE_IN_ROOT and
// RESOLVE_NO_MAGICLINKS). A path worked out earlier may meet a folder that
// another program has swapped for a link since: the kernel still keeps
// every step inside the root ("/" and ".." stop at it, links' absolute
// targets start at it), so nothing outside is read or written. Nor is
// the stand-in's private folder ("<root>/.vornix") reached that way: what a
// link or ".." leads into it is refused (EPERM), and a file is made only
// in a folder checked first. A path whose own text names the private
// folder (PrivatePath() of PrivateFiles.h) is resolved without following
// any link, its leaf included.
//
// Each call takes a Linux path below RootFolder() (as ToHostPath gives) and
// answers as the Linux call of the same job does: -1 (or nullptr) with
// errno set on failure. A path outside the root fails with EXDEV. Where the
// kernel has no openat2 the path goes to the Linux call as it is (said once
// on standard error).
#ifndef _VX_ROOT_CALLS_H
#define _VX_ROOT_CALLS_H

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

struct statx;
struct statvfs;

namespace BPrivate {

// open(); O_CLOEXEC is always added. O_NOFOLLOW leaves a link at the leaf.
int RootOpen(const std::string& hostPath, int flags, mode_t mode = 0);

// stat() or, without follow, lstat().
int RootStat(const std::string& hostPath, struct stat* st, bool follow);

int RootMkdir(const std::string& hostPath, mode_t mode);
// mkdir() of the folder and of those missing above it, below the root.
int RootMakeFolders(const std::string& hostPath, mode_t mode);
// unlink(), or rmdir() for a folder.
int RootRemove(const std::string& hostPath, bool folder);
// renameat2(); flags as it takes them (0, RENAME_NOREPLACE, ...).
int RootRename(const std::string& from, const std::string& to,
	unsigned int flags = 0);
int RootSymlink(const char* target, const std::string& hostPath);
// readlink() of the link at the leaf, into target.
int RootReadLink(const std::string& hostPath, std::string& target);
// access() of the leaf (followed).
int RootAccess(const std::string& hostPath, int mode);
// chmod() of the leaf (followed).
int RootChmod(const std::string& hostPath, mode_t mode);
// utimensat() of the leaf; flags may hold AT_SYMLINK_NOFOLLOW.
int RootSetTimes(const std::string& hostPath, const struct timespec times[2],
	int flags);
// statx() of the leaf; flags as statx takes them (AT_SYMLINK_NOFOLLOW, ...).
int RootStatx(const std::string& hostPath, int flags, unsigned int mask,
	struct statx* result);
// statvfs().
int RootStatvfs(const std::string& hostPath, struct statvfs* result);
// opendir().
DIR* RootOpenDir(const std::string& hostPath);

// The descriptor of the folder holding a path's leaf, and the leaf's name,
// for the *at() calls; for the root itself, the root and ".". The
// descriptor is the caller's (O_PATH; -1 with errno set on failure).
int RootOpenFolderOf(const std::string& hostPath, std::string& leaf);

// Whether paths are resolved by the kernel (false: it lacks openat2).
bool RootResolvedByKernel();

}	// namespace BPrivate

#endif
