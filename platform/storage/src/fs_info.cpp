/*
 * Fills an fs_info from two sources: the volume table gives the name and the abilities, and
 * statvfs on the volume's Linux folder gives the sizes. Everything that can fail runs before the
 * first write to the caller's record, so an error leaves it unchanged.
 */
#include <fs_info.h>

#include <private/RootCalls.h>

#include "Volumes.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace BPrivate::Storage;


status_t
fs_stat_dev(dev_t device, fs_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	VolumeInfo volume;
	status_t status = GetVolumeInfo(device, volume);
	if (status != B_OK)
		return status;

	struct stat st;
	struct statvfs vfs;
	if (BPrivate::RootStat(volume.hostFolder, &st, true) != 0
		|| BPrivate::RootStatvfs(volume.hostFolder, &vfs) != 0)
		return B_BAD_VALUE;

	// Clears the names as well, so device_name stays empty for the root and device file systems,
	// which skip it below.
	memset(info, 0, sizeof(*info));
	info->dev = device;
	info->root = st.st_ino;
	info->flags = 0;
	if (volume.readOnly)
		info->flags |= B_FS_IS_READONLY;
	if (device != (dev_t)kDevicesDevice)
		info->flags |= B_FS_IS_PERSISTENT;
	if (volume.knowsAttributes)
		info->flags |= B_FS_HAS_ATTR;
	if (volume.knowsMime)
		info->flags |= B_FS_HAS_MIME;
	if (volume.knowsQueries)
		info->flags |= B_FS_HAS_QUERY;
	// The block counts below are in units of f_frsize, so that is the block size to report with
	// them.
	info->block_size = vfs.f_frsize;
	info->io_size = 65536;
	info->total_blocks = vfs.f_blocks;
	info->free_blocks = vfs.f_bavail;
	info->total_nodes = vfs.f_files;
	info->free_nodes = vfs.f_ffree;

	// The volumes are folders of the root: virtual disks, as the platform
	// would name them. The system file systems have no device.
	if (device != (dev_t)kRootDevice && device != (dev_t)kDevicesDevice) {
		// A volume "cd" gets "/dev/disk/virtual/cd/raw".
		snprintf(info->device_name, sizeof(info->device_name),
			"/dev/disk/virtual/%s/raw", volume.name.c_str());
		snprintf(info->fsh_name, sizeof(info->fsh_name), "vornixfs");
	} else
		snprintf(info->fsh_name, sizeof(info->fsh_name), "%s",
			volume.name.c_str());
	snprintf(info->volume_name, sizeof(info->volume_name), "%s",
		volume.name.c_str());
	return B_OK;
}
