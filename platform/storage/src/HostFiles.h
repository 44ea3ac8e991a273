// Small helpers over Linux file calls shared by the storage kit.
#ifndef _VX_HOST_FILES_H
#define _VX_HOST_FILES_H

#include <SupportDefs.h>

#include <errno.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace BPrivate {
namespace Storage {

inline status_t
ErrnoStatus()
{
	return __vx_status_from_errno(errno);
}

// A descriptor closed when it goes out of scope.
class HostFd {
public:
								HostFd(int fd = -1) : fFd(fd) {}
								~HostFd();
								HostFd(const HostFd&) = delete;
			HostFd&				operator=(const HostFd&) = delete;

			int					Get() const { return fFd; }
			int					Release();
			void				Reset(int fd);

private:
			int					fFd;
};

// "/proc/self/fd/<fd>": names the node of any descriptor (O_PATH ones
// included) for calls that only take a path.
std::string FdPath(int fd);

// The Linux path a descriptor's node has now.
status_t HostPathOfFd(int fd, std::string& path);

// Splits a Linux path at its last "/"; the root folder of the system keeps
// the name "." in its own folder.
void SplitLeaf(const std::string& path, std::string& folder,
	std::string& leaf);

// The platform path of a Linux path in the root.
status_t PlatformPathOf(const std::string& hostPath, std::string& platform);

// Resolves a platform path; a link at the leaf is kept when traverse is
// false. With traverse, a broken link is B_ENTRY_NOT_FOUND.
status_t ResolvePath(const char* platformPath, bool traverse,
	std::string& hostPath);

// A leaf that is a link turned into its final target (inside the root).
status_t FollowLeaf(const std::string& hostPath, std::string& target);

// The names in a folder (without "." and "..", and without the stand-in's
// own folder at the top of the root), in the folder's order: by name.
status_t ListNames(int folderFd, std::vector<std::string>& names);

// Whether a platform path names the stand-in's own data (never listed).
bool IsPrivateName(const std::string& folderHost, const char* name);

}	// namespace Storage
}	// namespace BPrivate

#endif
