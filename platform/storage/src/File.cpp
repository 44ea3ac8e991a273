/*
 * Opens files and reads, writes, positions and resizes them through a Linux descriptor kept by the
 * BNode base. Every SetTo first lets go of the former file, and those taking a ref, an entry or a
 * folder turn it into a platform path for the SetTo that takes a path. That one tries a direct
 * open for plain reading, and otherwise resolves the path and calls _OpenHost; both ways end in
 * _Adopt, which hands the descriptor to the node and notes the open mode. The mode later decides
 * what IsReadable, IsWritable and SetSize answer. Failures to open are kept as the node's status.
 */
#include <File.h>

#include <private/RootCalls.h>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include "HostFiles.h"
#include "NodeAttributes.h"
#include "Volumes.h"

#include <private/RootPath.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace BPrivate;
using namespace BPrivate::Storage;

namespace {

// The access is a value in the low two bits, not a set of flags, so it is masked out and compared
// whole. OpenFlags refuses a value that is none of the three modes.
const uint32 kAccessMask = 0x0003;


bool
HasWriteAccess(uint32 openMode)
{
	uint32 access = openMode & kAccessMask;
	return access == B_WRITE_ONLY || access == B_READ_WRITE;
}


// The Linux open flags for an open mode; links are never followed at the
// leaf, which is resolved before.
status_t
OpenFlags(uint32 openMode, int& flags)
{
	flags = O_CLOEXEC | O_NOFOLLOW;
	uint32 access = openMode & kAccessMask;
	if (access == B_READ_ONLY)
		flags |= O_RDONLY;
	else if (access == B_WRITE_ONLY)
		flags |= O_WRONLY;
	else if (access == B_READ_WRITE)
		flags |= O_RDWR;
	else
		return B_BAD_VALUE;
	if ((openMode & B_ERASE_FILE) != 0) {
		// Linux would truncate even a file opened for reading only.
		if (!HasWriteAccess(openMode))
			return B_BAD_VALUE;
		flags |= O_TRUNC;
	}
	// With O_APPEND Linux moves to the end before each write, so Write adds to the end even after
	// a Seek elsewhere.
	if ((openMode & B_OPEN_AT_END) != 0)
		flags |= O_APPEND;
	return B_OK;
}

}	// namespace


BFile::BFile()
	:
	fMode(0)
{
}


BFile::BFile(const BFile& file)
	:
	BNode(file),
	BPositionIO(),
	fMode(file.fMode)
{
}


// A constructor can't return the status of SetTo; as SetTo also records a failure in the node, the
// caller learns of it from InitCheck. The other opening constructors work the same way.
BFile::BFile(const entry_ref* ref, uint32 openMode)
	:
	fMode(0)
{
	SetTo(ref, openMode);
}


BFile::BFile(const BEntry* entry, uint32 openMode)
	:
	fMode(0)
{
	SetTo(entry, openMode);
}


BFile::BFile(const char* path, uint32 openMode)
	:
	fMode(0)
{
	SetTo(path, openMode);
}


BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
	:
	fMode(0)
{
	SetTo(dir, path, openMode);
}


BFile::~BFile()
{
}


status_t
BFile::_OpenHost(const std::string& hostPath, uint32 openMode, bool* created)
{
	*created = false;
	int flags;
	status_t status = OpenFlags(openMode, flags);
	if (status != B_OK)
		return status;

	// The folder is asked and not the file, which may not exist yet. B_CREATE_FILE needs this even
	// with read access, since it may add an entry.
	if (HasWriteAccess(openMode) || (openMode & B_CREATE_FILE) != 0) {
		std::string folder, leaf;
		SplitLeaf(hostPath, folder, leaf);
		status = CheckWritable(folder);
		if (status != B_OK)
			return status;
	}

	int fd = -1;
	if ((openMode & B_CREATE_FILE) != 0) {
		// Made here or already there: only a node made here starts without
		// attributes.
		for (int attempt = 0; fd < 0 && attempt < 8; attempt++) {
			// O_EXCL makes the kernel tell whether this call made the file. If it exists, it is
			// opened without O_CREAT; if it is removed between the two calls, that open gives
			// ENOENT and the next round tries to create it again. After eight such rounds the
			// result is B_BUSY.
			fd = RootOpen(hostPath, flags | O_CREAT | O_EXCL, 0666);
			if (fd >= 0) {
				*created = true;
				break;
			}
			if (errno != EEXIST)
				return ErrnoStatus();
			if ((openMode & B_FAIL_IF_EXISTS) != 0)
				return B_FILE_EXISTS;
			fd = RootOpen(hostPath, flags);
			if (fd < 0 && errno != ENOENT)
				return ErrnoStatus();
		}
		if (fd < 0)
			return B_BUSY;
	} else {
		fd = RootOpen(hostPath, flags);
		if (fd < 0)
			return ErrnoStatus();
	}
	return _Adopt(fd, openMode, *created);
}


// The file's descriptor fd (taken over) becomes the object's, unless it is
// a folder's.
status_t
BFile::_Adopt(int fd, uint32 openMode, bool created)
{
	HostFd owned(fd);
	struct stat st;
	if (fstat(fd, &st) != 0)
		return ErrnoStatus();
	// Linux opens a folder for reading without complaint, so the type has to be checked after the
	// open.
	if (S_ISDIR(st.st_mode))
		return B_IS_A_DIRECTORY;
	if (created)
		NodeCreated(fd);
	// Descriptor and mode are set only after all checks, so a refused file leaves the object as
	// Unset left it.
	_SetFd(owned.Release());
	fMode = openMode;
	return B_OK;
}


status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	if (path == nullptr) {
		_SetStatus(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	// A file opened for reading by a path that meets no link opens in one
	// walk; writing asks first whether the volume takes changes.
	int flags;
	// Invalid flags also skip this shortcut; _OpenHost then works them out again and returns the
	// error.
	if (!HasWriteAccess(openMode) && (openMode & B_CREATE_FILE) == 0
		&& OpenFlags(openMode, flags) == B_OK) {
		// A failure here is not reported yet: the path may just contain a link, so the full way
		// below decides. Once the open succeeds, though, the verdict of _Adopt is final.
		int fd = OpenPlainPath(path, flags);
		if (fd >= 0) {
			status_t status = _Adopt(fd, openMode, false);
			if (status != B_OK)
				_SetStatus(status);
			return status;
		}
	}
	// A link at the leaf leads to its target, which may be made here.
	std::string host;
	status_t status = ToHostPath(path, host, true);
	bool created;
	if (status == B_OK)
		status = _OpenHost(host, openMode, &created);
	if (status != B_OK)
		_SetStatus(status);
	return status;
}


status_t
BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	// Letting go first means that a failed SetTo leaves no file open, rather than the former one.
	Unset();
	BPath path(ref);
	status_t status = path.InitCheck();
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return SetTo(path.Path(), openMode);
}


status_t
BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	Unset();
	if (entry == nullptr) {
		_SetStatus(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	BPath path(entry);
	status_t status = path.InitCheck();
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return SetTo(path.Path(), openMode);
}


status_t
BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
	Unset();
	if (dir == nullptr || path == nullptr) {
		_SetStatus(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	std::string platform;
	status_t status = dir->_Resolve(path, platform);
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return SetTo(platform.c_str(), openMode);
}


void
BFile::Unset()
{
	BNode::Unset();
	fMode = 0;
}


bool
BFile::IsReadable() const
{
	// The mode is 0 after Unset as well, so it says nothing by itself and InitCheck has to confirm
	// that a file is open.
	uint32 access = fMode & kAccessMask;
	return InitCheck() == B_OK
		&& (access == B_READ_ONLY || access == B_READ_WRITE);
}


bool
BFile::IsWritable() const
{
	return InitCheck() == B_OK && HasWriteAccess(fMode);
}


// Goes on until size bytes are read or the file ends: asked for 10000 bytes with 6000 left, it
// gets 6000, then 0, and returns 6000. An error after some bytes returns their count, so a short
// result alone does not prove the end of the file.
ssize_t
BFile::Read(void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	size_t done = 0;
	while (done < size) {
		ssize_t got = read(_Fd(), (char*)buffer + done, size - done);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return done > 0 ? (ssize_t)done : ErrnoStatus();
		}
		if (got == 0)
			break;
		done += got;
	}
	return done;
}


// Works as Read does, but pread leaves the file position alone; each round therefore adds the
// bytes done to the offset.
ssize_t
BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0)
		return B_BAD_VALUE;
	size_t done = 0;
	while (done < size) {
		ssize_t got = pread(_Fd(), (char*)buffer + done, size - done,
			position + done);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return done > 0 ? (ssize_t)done : ErrnoStatus();
		}
		if (got == 0)
			break;
		done += got;
	}
	return done;
}


// A short write is continued with the rest. If an error follows, the bytes already written are
// returned as a count, so callers must compare the result with size.
ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	size_t done = 0;
	while (done < size) {
		ssize_t put = write(_Fd(), (const char*)buffer + done, size - done);
		if (put < 0) {
			if (errno == EINTR)
				continue;
			return done > 0 ? (ssize_t)done : ErrnoStatus();
		}
		done += put;
	}
	return done;
}


ssize_t
BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (position < 0)
		return B_BAD_VALUE;
	size_t done = 0;
	while (done < size) {
		ssize_t put = pwrite(_Fd(), (const char*)buffer + done, size - done,
			position + done);
		if (put < 0) {
			if (errno == EINTR)
				continue;
			return done > 0 ? (ssize_t)done : ErrnoStatus();
		}
		done += put;
	}
	return done;
}


off_t
BFile::Seek(off_t position, uint32 seekMode)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	int whence;
	// Only these three modes are passed on; others that Linux knows, such as SEEK_DATA, are
	// refused.
	switch (seekMode) {
		case SEEK_SET: whence = SEEK_SET; break;
		case SEEK_CUR: whence = SEEK_CUR; break;
		case SEEK_END: whence = SEEK_END; break;
		default: return B_BAD_VALUE;
	}
	off_t result = lseek(_Fd(), position, whence);
	return result >= 0 ? result : (off_t)ErrnoStatus();
}


off_t
BFile::Position() const
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	// Moving by 0 from the current place reports the position without changing it.
	off_t result = lseek(_Fd(), 0, SEEK_CUR);
	return result >= 0 ? result : (off_t)ErrnoStatus();
}


status_t
BFile::SetSize(off_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (size < 0)
		return B_BAD_VALUE;
	// Checked here so that a file open for reading only gives B_NOT_ALLOWED instead of the error
	// ftruncate would set. The file position is not moved by a change of size.
	if (!HasWriteAccess(fMode))
		return B_NOT_ALLOWED;
	if (ftruncate(_Fd(), size) != 0)
		return ErrnoStatus();
	return B_OK;
}


status_t
BFile::GetSize(off_t* size) const
{
	return BNode::GetSize(size);
}


BFile&
BFile::operator=(const BFile& file)
{
	if (this != &file) {
		BNode::operator=(file);
		// A source that is not open passes on no mode.
		fMode = file.InitCheck() == B_OK ? file.fMode : 0;
	}
	return *this;
}
