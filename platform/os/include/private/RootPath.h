// The system root: where the platform's absolute paths live on Linux.
// Only the stand-in turns platform paths into Linux paths, through here.
#ifndef _VX_ROOT_PATH_H
#define _VX_ROOT_PATH_H

#include <SupportDefs.h>

#include <string>
#include <string_view>

namespace BPrivate {

// The Linux folder of the system root: $VORNIX_ROOT, else the per-user
// default ($XDG_DATA_HOME/vornix/root or ~/.local/share/vornix/root).
std::string RootFolder();

// The root's Linux folder and a descriptor of it (O_PATH), both kept for as
// long as the environment names the same root; B_ENTRY_NOT_FOUND (and -1)
// while the folder does not exist.
status_t RootFolderAndDescriptor(std::string& root, int& fd);

// Turns a platform path ("/boot/home/x", "/etc/WMUS", "/tmp/a") into the
// Linux path inside the root. Aliases are applied, ".." and symbolic links
// never lead outside the root. With traverseLeaf false a link at the leaf is
// left as it is (the result names the link itself).
status_t ToHostPath(const char* platformPath, std::string& hostPath,
	bool traverseLeaf = true);

// The quick way for the common case: opens an absolute platform path that
// holds no ".." and meets no link on its way (its leaf included, unless
// flags hold O_NOFOLLOW), the root's aliases aside, in one walk the kernel
// does beneath the root. flags are open()'s (O_PATH for a descriptor that
// only names the node; O_CLOEXEC is added). The descriptor is the
// caller's; hostPath (when given) is the path's Linux path and
// canonicalPath its platform path with the aliases replaced ("/etc/x" is
// "/boot/beos/etc/x") and no "." or repeated "/" left. -1 for any other
// path and on any failure: ToHostPath then takes the long way.
int OpenPlainPath(std::string_view platformPath, int flags,
	std::string* hostPath = nullptr, std::string* canonicalPath = nullptr);

// The platform path of a Linux path inside the root.
status_t ToPlatformPath(const char* hostPath, std::string& platformPath);

}

#endif
