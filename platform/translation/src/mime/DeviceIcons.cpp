// The icons of devices and volumes: the generic disk icon, for every
// device the root holds and every mounted volume.
#include <Entry.h>
#include <Mime.h>
#include <Volume.h>
#include <VolumeRoster.h>
#include <fs_info.h>

#include "GenericIcons.h"
#include "IconAttributes.h"

#include <string.h>

using namespace BPrivate;

namespace {

// A device is a node under "/dev", or the device a mounted volume names.
bool
DeviceExists(const char* device)
{
	if (strncmp(device, "/dev/", 5) != 0)
		return false;
	BEntry entry(device);
	if (entry.InitCheck() == B_OK && entry.Exists())
		return true;

	BVolumeRoster roster;
	BVolume volume;
	while (roster.GetNextVolume(&volume) == B_OK) {
		fs_info info;
		if (fs_stat_dev(volume.Device(), &info) == B_OK
			&& strcmp(info.device_name, device) == 0)
			return true;
	}
	return false;
}

}	// namespace


status_t
get_device_icon(const char* device, void* bits, int32 size)
{
	if (device == NULL || bits == NULL
		|| (size != B_MINI_ICON && size != B_LARGE_ICON))
		return B_BAD_VALUE;
	if (!DeviceExists(device))
		return B_ENTRY_NOT_FOUND;
	std::vector<uint8> indices = DrawGenericIcon(kGenericVolumeIcon,
		(icon_size)size);
	memcpy(bits, indices.data(), indices.size());
	return B_OK;
}


status_t
BVolume::GetIcon(BBitmap* icon, icon_size size) const
{
	if (InitCheck() != B_OK)
		return B_NO_INIT;
	status_t status = CheckIconBitmap(icon, size, false);
	if (status != B_OK)
		return status;
	return FillIconBitmap(icon, DrawGenericIcon(kGenericVolumeIcon, size),
		size);
}
