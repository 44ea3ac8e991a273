/*
 * Represents a mounted volume by its device number and a status. SetTo() accepts a device only if
 * GetVolumeInfo() knows it; the questions about names, sizes and most abilities look the volume up
 * again, so they reflect its present state and can fail later even though SetTo() succeeded.
 * Copies take over both fields without a new lookup.
 */
#include <Volume.h>

#include <private/RootCalls.h>

#include <Directory.h>

#include "Volumes.h"

#include <stdio.h>
#include <sys/statvfs.h>

using namespace BPrivate::Storage;


BVolume::BVolume()
	:
	fDevice((dev_t)-1),
	fStatus(B_NO_INIT)
{
}


BVolume::BVolume(dev_t device)
	:
	BVolume()
{
	// A failure stays in fStatus, where InitCheck() finds it.
	SetTo(device);
}


BVolume::BVolume(const BVolume& volume)
	:
	fDevice(volume.fDevice),
	fStatus(volume.fStatus)
{
}


BVolume::~BVolume()
{
}


status_t
BVolume::InitCheck() const
{
	return fStatus;
}


status_t
BVolume::SetTo(dev_t device)
{
	VolumeInfo info;
	fStatus = GetVolumeInfo(device, info);
	// Keeps the two fields in step: whenever the status is not B_OK, the device is -1.
	fDevice = fStatus == B_OK ? device : (dev_t)-1;
	return fStatus;
}


void
BVolume::Unset()
{
	fDevice = (dev_t)-1;
	fStatus = B_NO_INIT;
}


dev_t
BVolume::Device() const
{
	return fDevice;
}


status_t
BVolume::GetRootDirectory(BDirectory* directory) const
{
	if (directory == nullptr)
		return B_BAD_VALUE;
	VolumeInfo info;
	// An unset volume is answered without a lookup. For a set one the lookup can still fail, if
	// its folder has gone since SetTo().
	status_t status = fStatus == B_OK ? GetVolumeInfo(fDevice, info) : B_NO_INIT;
	if (status != B_OK)
		return status;
	return directory->SetTo(info.mountPoint.c_str());
}


status_t
BVolume::GetName(char* name) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	VolumeInfo info;
	status_t status = fStatus == B_OK ? GetVolumeInfo(fDevice, info) : B_NO_INIT;
	if (status != B_OK)
		return status;
	// The caller's buffer must hold B_FILE_NAME_LENGTH bytes; a longer name is cut and still
	// terminated.
	snprintf(name, B_FILE_NAME_LENGTH, "%s", info.name.c_str());
	return B_OK;
}


off_t
BVolume::Capacity() const
{
	VolumeInfo info;
	struct statvfs vfs;
	if (fStatus != B_OK || GetVolumeInfo(fDevice, info) != B_OK
		|| BPrivate::RootStatvfs(info.hostFolder, &vfs) != 0)
		return B_NO_INIT;
	// statvfs counts blocks in units of f_frsize: 1000 blocks of 4096 bytes make 4096000. The cast
	// comes before the multiplication, so the count is converted first.
	return (off_t)vfs.f_blocks * vfs.f_frsize;
}


off_t
BVolume::FreeBytes() const
{
	VolumeInfo info;
	struct statvfs vfs;
	if (fStatus != B_OK || GetVolumeInfo(fDevice, info) != B_OK
		|| BPrivate::RootStatvfs(info.hostFolder, &vfs) != 0)
		return B_NO_INIT;
	// f_bavail counts the blocks open to unprivileged users, which can be fewer than all the free
	// ones.
	return (off_t)vfs.f_bavail * vfs.f_frsize;
}


bool
BVolume::IsRemovable() const
{
	return false;
}


bool
BVolume::IsReadOnly() const
{
	VolumeInfo info;
	// False also stands for an unset volume or a failed lookup, so it does not prove that the
	// volume can be written.
	return fStatus == B_OK && GetVolumeInfo(fDevice, info) == B_OK
		&& info.readOnly;
}


bool
BVolume::IsPersistent() const
{
	return fStatus == B_OK && fDevice != (dev_t)kDevicesDevice;
}


bool
BVolume::IsShared() const
{
	return false;
}


bool
BVolume::KnowsMime() const
{
	VolumeInfo info;
	return fStatus == B_OK && GetVolumeInfo(fDevice, info) == B_OK
		&& info.knowsMime;
}


bool
BVolume::KnowsAttr() const
{
	VolumeInfo info;
	return fStatus == B_OK && GetVolumeInfo(fDevice, info) == B_OK
		&& info.knowsAttributes;
}


bool
BVolume::KnowsQuery() const
{
	VolumeInfo info;
	return fStatus == B_OK && GetVolumeInfo(fDevice, info) == B_OK
		&& info.knowsQueries;
}


bool
BVolume::operator==(const BVolume& volume) const
{
	// Two unset volumes are equal, whatever error each holds; a set and an unset one differ.
	if (fStatus != B_OK || volume.fStatus != B_OK)
		return fStatus != B_OK && volume.fStatus != B_OK;
	return fDevice == volume.fDevice;
}


bool
BVolume::operator!=(const BVolume& volume) const
{
	return !(*this == volume);
}


BVolume&
BVolume::operator=(const BVolume& volume)
{
	fDevice = volume.fDevice;
	fStatus = volume.fStatus;
	return *this;
}
