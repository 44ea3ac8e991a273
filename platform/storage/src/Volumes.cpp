#include "Volumes.h"

#include <private/RootCalls.h>

#include "HostFiles.h"

#include <private/RootPath.h>

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>

namespace BPrivate {
namespace Storage {

namespace {

// The name of the volume's top folder: the first component of a platform
// path ("" for the root itself).
std::string
TopName(const std::string& platformPath)
{
	size_t start = platformPath.find_first_not_of('/');
	if (start == std::string::npos)
		return std::string();
	size_t end = platformPath.find('/', start);
	return platformPath.substr(start, end == std::string::npos
		? std::string::npos : end - start);
}


// Stable across processes and runs, so refs made by one program mean the
// same volume to another.
dev_t
DeviceForName(const std::string& name)
{
	if (name == "dev")
		return kDevicesDevice;
	if (name == "boot")
		return kBootDevice;
	uint32 hash = 2166136261u;
	for (unsigned char c : name) {
		hash ^= c;
		hash *= 16777619u;
	}
	return (dev_t)(16 + hash % (0x7fffffffu - 16));
}


// Whether a folder of that name at the top of the root is a volume.
bool
IsVolumeName(const std::string& name)
{
	// Hidden folders are the stand-in's own; the aliases' names lead to
	// the boot volume, never to a folder of that name.
	static const char* const kNotVolumes[] = {
		"etc", "tmp", "bin", "system", "var"
	};
	if (name.empty() || name[0] == '.')
		return false;
	for (const char* other : kNotVolumes) {
		if (name == other)
			return false;
	}
	return true;
}


// The root's descriptor, for a look at one of its top entries: a single
// name (no "/", never "." or "..") taken without following a link cannot
// lead anywhere else. -1 for any other name, or without a root.
int
RootForTopName(const std::string& name)
{
	std::string root;
	int rootFd;
	if (name.empty() || name == "." || name == ".."
		|| name.find('/') != std::string::npos
		|| RootFolderAndDescriptor(root, rootFd) != B_OK)
		return -1;
	return rootFd;
}


// Whether the folder of that name at the top of the root is a volume; st
// (when given) is then its stat.
bool
IsVolumeFolder(const std::string& name, struct stat* st = nullptr)
{
	if (!IsVolumeName(name))
		return false;
	int rootFd = RootForTopName(name);
	struct stat own;
	if (st == nullptr)
		st = &own;
	return rootFd >= 0
		&& fstatat(rootFd, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0
		&& S_ISDIR(st->st_mode);
}


std::vector<std::string>
TopFolders(const std::string& root)
{
	std::vector<std::string> names;
	DIR* dir = RootOpenDir(root);
	if (dir == nullptr)
		return names;
	while (struct dirent* entry = readdir(dir)) {
		if (IsVolumeFolder(entry->d_name))
			names.push_back(entry->d_name);
	}
	closedir(dir);
	std::sort(names.begin(), names.end());
	return names;
}


// Whether the volume whose top folder has that name and the stat st takes
// no changes.
bool
VolumeIsReadOnly(const std::string& name, const struct stat& st)
{
	if ((st.st_mode & 0222) == 0)
		return true;
	int rootFd = RootForTopName(name);
	if (rootFd < 0)
		return false;
	HostFd folder(openat(rootFd, name.c_str(),
		O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
	struct statvfs vfs;
	return folder.Get() >= 0 && fstatvfs(folder.Get(), &vfs) == 0
		&& (vfs.f_flag & ST_RDONLY) != 0;
}

}	// namespace


dev_t
VolumeOfPlatformPath(const std::string& platformPath)
{
	std::string top = TopName(platformPath);
	if (top.empty())
		return kRootDevice;
	// Plain files at the top of the root lie on the root file system.
	if (!IsVolumeFolder(top))
		return kRootDevice;
	return DeviceForName(top);
}


dev_t
VolumeOfPathThroughFolder(const std::string& platformPath)
{
	std::string top = TopName(platformPath);
	if (top.empty() || !IsVolumeName(top))
		return kRootDevice;
	return DeviceForName(top);
}


dev_t
VolumeOfHostPath(const std::string& hostPath)
{
	std::string platform;
	if (PlatformPathOf(hostPath, platform) != B_OK)
		return -1;
	return VolumeOfPlatformPath(platform);
}


status_t
GetVolumeInfo(dev_t device, VolumeInfo& info)
{
	const std::string root = RootFolder();
	std::string name;
	if (device == kRootDevice) {
		info.device = kRootDevice;
		info.name = "rootfs";
		info.mountPoint.assign(1, '/');
		info.hostFolder = root;
		info.readOnly = false;
		info.knowsAttributes = true;
		info.knowsMime = false;
		info.knowsQueries = false;
		return B_OK;
	}
	if (device == kDevicesDevice)
		name = "dev";
	else if (device == kBootDevice)
		name = "boot";
	else {
		bool found = false;
		for (const std::string& folder : TopFolders(root)) {
			if (DeviceForName(folder) == device) {
				name = folder;
				found = true;
				break;
			}
		}
		if (!found)
			return B_BAD_VALUE;
	}
	struct stat st;
	if (!IsVolumeFolder(name, &st))
		return B_BAD_VALUE;

	info.device = device;
	info.name = device == kDevicesDevice ? "devfs" : name;
	info.mountPoint = "/" + name;
	info.hostFolder = root + "/" + name;
	info.readOnly = device != kDevicesDevice && VolumeIsReadOnly(name, st);
	info.knowsAttributes = true;
	info.knowsMime = device != kDevicesDevice;
	info.knowsQueries = device != kDevicesDevice;
	return B_OK;
}


std::vector<dev_t>
ListVolumes()
{
	std::vector<dev_t> devices;
	std::vector<std::string> folders = TopFolders(RootFolder());
	if (std::find(folders.begin(), folders.end(), "boot") != folders.end())
		devices.push_back(kBootDevice);
	for (const std::string& folder : folders) {
		if (folder != "boot" && folder != "dev")
			devices.push_back(DeviceForName(folder));
	}
	return devices;
}


status_t
CheckWritable(const std::string& hostPath)
{
	std::string platform;
	if (PlatformPathOf(hostPath, platform) != B_OK)
		return B_BAD_VALUE;
	// The root file system and the devices take changes; one look at the
	// top folder says whether it is a volume and whether that takes them.
	const std::string top = TopName(platform);
	struct stat st;
	if (top == "dev" || !IsVolumeFolder(top, &st))
		return B_OK;
	return VolumeIsReadOnly(top, st) ? B_READ_ONLY_DEVICE : B_OK;
}

}	// namespace Storage
}	// namespace BPrivate
