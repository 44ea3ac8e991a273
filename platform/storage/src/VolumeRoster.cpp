/*
 * Walks through the mounted volumes by an index into ListVolumes(), which is called anew for each
 * step, and finds the boot volume by its fixed device number.
 */
#include <VolumeRoster.h>

#include "Volumes.h"

using namespace BPrivate::Storage;


BVolumeRoster::BVolumeRoster()
	:
	fCookie(0)
{
}


BVolumeRoster::~BVolumeRoster()
{
}


status_t
BVolumeRoster::GetNextVolume(BVolume* volume)
{
	if (volume == nullptr)
		return B_BAD_VALUE;
	std::vector<dev_t> devices = ListVolumes();
	while (fCookie >= 0 && (size_t)fCookie < devices.size()) {
		// The cookie moves on even when SetTo() fails, so a volume that vanished after the listing
		// is skipped.
		if (volume->SetTo(devices[fCookie++]) == B_OK)
			return B_OK;
	}
	return B_BAD_VALUE;
}


void
BVolumeRoster::Rewind()
{
	fCookie = 0;
}


status_t
BVolumeRoster::GetBootVolume(BVolume* volume)
{
	if (volume == nullptr)
		return B_BAD_VALUE;
	return volume->SetTo(kBootDevice);
}
