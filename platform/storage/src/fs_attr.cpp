// The C calls on attributes: POSIX-style results, errno set on failure.
#include <fs_attr.h>

#include <private/RootCalls.h>

#include <StorageDefs.h>

#include "HostFiles.h"
#include "NodeAttributes.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <new>

using namespace BPrivate::Storage;

namespace {

int
ErrnoForStatus(status_t status)
{
	// A status without a case of its own comes out as EIO, so a caller that must tell a further
	// error apart needs a new case here.
	switch (status) {
		case B_ENTRY_NOT_FOUND: return ENOENT;
		case B_BAD_VALUE: return EINVAL;
		case B_NAME_TOO_LONG: return ENAMETOOLONG;
		case B_NO_MEMORY: return ENOMEM;
		case B_FILE_ERROR: return EBADF;
		case B_PERMISSION_DENIED: return EACCES;
		case B_NOT_ALLOWED: return EPERM;
		case B_READ_ONLY_DEVICE: return EROFS;
		case B_DEVICE_FULL: return ENOSPC;
		case B_NOT_A_DIRECTORY: return ENOTDIR;
		case B_LINK_LIMIT: return ELOOP;
		case B_NO_MORE_FDS: return EMFILE;
		case B_BUSY: return EBUSY;
		case B_INTERRUPTED: return EINTR;
		default: return EIO;
	}
}


// Returns -1 so that the calls with integer results can return it directly; those that return a
// pointer call it for errno alone and then return nullptr.
int
Fail(status_t status)
{
	errno = ErrnoForStatus(status);
	return -1;
}


// What a DIR* of the attribute listings points to.
struct AttrDir {
	static const uint32 kMagic = 0x41545244;	// 'ATRD'

	// Set when the listing is opened, compared by CheckDir() and cleared just before the object is
	// deleted.
	uint32						magic;
	// Owned by the listing and closed in fs_close_attr_dir().
	int							fd;
	std::vector<std::string>	names;
	size_t						next;
	// False until the first read and again after a rewind; the next read then takes the names
	// anew.
	bool						listed;
	// What fs_read_attr_dir() returns a pointer to: the next read of the same listing overwrites
	// it and closing frees it.
	struct dirent				entry;
};


// Undoes the cast made in OpenAttrDir(). Null or a wrong magic gives nullptr, which most callers
// report as B_BAD_VALUE.
AttrDir*
CheckDir(DIR* dir)
{
	AttrDir* attrDir = reinterpret_cast<AttrDir*>(dir);
	if (attrDir == nullptr || attrDir->magic != AttrDir::kMagic)
		return nullptr;
	return attrDir;
}


DIR*
OpenAttrDir(int ownedFd)
{
	HostFd fd(ownedFd);
	NodeAttributes attributes;
	// Only a trial, so that an unusable descriptor fails at opening; the names are not read until
	// fs_read_attr_dir().
	status_t status = attributes.SetTo(fd.Get());
	if (status != B_OK) {
		Fail(status);
		return nullptr;
	}
	AttrDir* dir = new(std::nothrow) AttrDir();
	if (dir == nullptr) {
		Fail(B_NO_MEMORY);
		return nullptr;
	}
	dir->magic = AttrDir::kMagic;
	// From here the descriptor belongs to the AttrDir, which is why this comes after the last step
	// that can fail.
	dir->fd = fd.Release();
	dir->next = 0;
	dir->listed = false;
	return reinterpret_cast<DIR*>(dir);
}

}	// namespace


ssize_t
fs_read_attr(int fd, const char* attribute, uint32, off_t pos, void* buffer,
	size_t readBytes)
{
	NodeAttributes attributes;
	status_t status = attributes.SetTo(fd);
	if (status != B_OK)
		return Fail(status);
	ssize_t result = attributes.Read(attribute, pos, buffer, readBytes);
	// A negative result is a status and becomes -1 with errno set; zero or more is the number of
	// bytes read.
	return result < 0 ? Fail(result) : result;
}


ssize_t
fs_write_attr(int fd, const char* attribute, uint32 type, off_t pos,
	const void* buffer, size_t writeBytes)
{
	NodeAttributes attributes;
	status_t status = attributes.SetTo(fd);
	if (status != B_OK)
		return Fail(status);
	ssize_t result = attributes.Write(attribute, type, pos, buffer,
		writeBytes);
	return result < 0 ? Fail(result) : result;
}


int
fs_remove_attr(int fd, const char* attribute)
{
	NodeAttributes attributes;
	status_t status = attributes.SetTo(fd);
	if (status == B_OK)
		status = attributes.Remove(attribute);
	return status == B_OK ? 0 : Fail(status);
}


int
fs_stat_attr(int fd, const char* attribute, struct attr_info* attrInfo)
{
	NodeAttributes attributes;
	status_t status = attributes.SetTo(fd);
	if (status == B_OK)
		status = attributes.GetInfo(attribute, attrInfo);
	return status == B_OK ? 0 : Fail(status);
}


DIR*
fs_open_attr_dir(const char* path)
{
	std::string host;
	status_t status = ResolvePath(path, true, host);
	if (status != B_OK) {
		Fail(status);
		return nullptr;
	}
	// O_PATH asks for no read permission on the node itself, and O_NOFOLLOW keeps a link at the
	// end of the resolved path from being followed.
	int fd = BPrivate::RootOpen(host, O_PATH | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
		return nullptr;
	return OpenAttrDir(fd);
}


DIR*
fs_fopen_attr_dir(int fd)
{
	// The listing gets a descriptor of its own, so closing it leaves the caller's fd open.
	int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
	if (copy < 0)
		return nullptr;
	return OpenAttrDir(copy);
}


int
fs_close_attr_dir(DIR* dir)
{
	AttrDir* attrDir = CheckDir(dir);
	if (attrDir == nullptr)
		return Fail(B_BAD_VALUE);
	close(attrDir->fd);
	attrDir->magic = 0;
	delete attrDir;
	return 0;
}


struct dirent*
fs_read_attr_dir(DIR* dir)
{
	AttrDir* attrDir = CheckDir(dir);
	if (attrDir == nullptr) {
		Fail(B_BAD_VALUE);
		return nullptr;
	}
	// If the listing fails, the flag stays false and the next call tries again.
	if (!attrDir->listed) {
		NodeAttributes attributes;
		status_t status = attributes.SetTo(attrDir->fd);
		if (status == B_OK)
			status = attributes.List(attrDir->names);
		if (status != B_OK) {
			Fail(status);
			return nullptr;
		}
		attrDir->next = 0;
		attrDir->listed = true;
	}
	// The end of the listing leaves errno as it was, as readdir does.
	if (attrDir->next >= attrDir->names.size())
		return nullptr;

	const std::string& name = attrDir->names[attrDir->next++];
	struct dirent& entry = attrDir->entry;
	memset(&entry, 0, sizeof(entry));
	// A name too long for d_name is cut; the byte kept free is already zero from the memset and
	// ends the string.
	size_t length = std::min(name.size(), sizeof(entry.d_name) - 1);
	memcpy(entry.d_name, name.data(), length);
	entry.d_reclen = sizeof(entry);
	entry.d_type = DT_UNKNOWN;
	return &entry;
}


void
fs_rewind_attr_dir(DIR* dir)
{
	// Dropping the names makes the next read list the attributes as they are then. An invalid
	// listing is ignored, as there is no result to report it in.
	if (AttrDir* attrDir = CheckDir(dir)) {
		attrDir->names.clear();
		attrDir->next = 0;
		attrDir->listed = false;
	}
}
