/*
 * Stores each typed attribute of a node in one of two places and hides which one from the caller.
 * Reads try the extended attribute through _XattrGet and turn to SideStore only on
 * B_ENTRY_NOT_FOUND, while writes end in _Store, which picks the place and then removes the copy
 * in the other. SetTo must succeed first, because it fills in the key and the /proc path that the
 * other methods use. ReadAttributeAt is a shortcut for folder walks that sets up a NodeAttributes
 * only when a single call does not settle the matter. NodeCreated and NodeRemoved tie side store
 * data to the life of its node.
 */
#include "NodeAttributes.h"

#include "HostFiles.h"
#include "Volumes.h"

#include <StorageDefs.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <fcntl.h>
#include <string.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>

namespace BPrivate {
namespace Storage {

namespace {

const char* const kXattrPrefix = "user.";
// Must match the length of kXattrPrefix, since names are both compared and cut with it.
const size_t kXattrPrefixLength = 5;
// Linux counts the prefix in a name's length, so 255 - 5 = 250 bytes are left for the attribute's
// own name.
const size_t kMaxXattrName = 255;
// The type counts here as well: the largest value kept in an extended attribute is 65536 - 4 =
// 65532 bytes.
const size_t kMaxXattrValue = 65536;
const size_t kTypeSize = 4;


bool
IsOverflow(int error)
{
	// The file system's limits (per value, per node) or no support at all:
	// the side store takes over.
	return error == ENOSPC || error == E2BIG || error == ERANGE
		|| error == ENOTSUP || error == EOPNOTSUPP;
}


// The data pointer points into raw, so raw must stay alive and unchanged while it is used.
void
SplitRaw(const std::string& raw, type_code* type, const char** data,
	size_t* size)
{
	if (raw.size() < kTypeSize) {
		// Set by another program, without a type.
		*type = B_RAW_TYPE;
		*data = raw.data();
		*size = raw.size();
		return;
	}
	// Read as unsigned bytes, so that a byte of 0x80 or more does not spread its sign over the
	// higher ones. The bytes 01 02 00 00 give type 0x0201 on any processor.
	const uint8* bytes = (const uint8*)raw.data();
	*type = (uint32)bytes[0] | (uint32)bytes[1] << 8 | (uint32)bytes[2] << 16
		| (uint32)bytes[3] << 24;
	*data = raw.data() + kTypeSize;
	*size = raw.size() - kTypeSize;
}

}	// namespace


NodeAttributes::NodeAttributes()
	:
	fFd(-1),
	fXattrFd(-1),
	fTakesXattrs(false),
	fWritable(B_OK),
	fWritableKnown(false),
	fSideStoreKnownEmpty(false)
{
}


NodeAttributes::~NodeAttributes()
{
	if (fXattrFd >= 0)
		close(fXattrFd);
}


status_t
NodeAttributes::SetTo(int fd, bool holdReadable)
{
	if (fd < 0)
		return B_FILE_ERROR;
	std::string host, platform;
	status_t status = HostPathOfFd(fd, host);
	if (status != B_OK)
		return status;
	// A node outside the root has no platform path and is refused.
	if (PlatformPathOf(host, platform) != B_OK)
		return B_BAD_VALUE;

	mode_t mode;
	status = KeyOfFd(fd, fKey, &mode);
	if (status != B_OK)
		return status;
	fFd = fd;
	// This path also works for an O_PATH descriptor, on which fgetxattr() and its kin fail with
	// EBADF.
	fProcPath = FdPath(fd);
	// Linux allows "user." attributes on regular files and folders only; other nodes use the side
	// store for everything.
	fTakesXattrs = S_ISREG(mode) || S_ISDIR(mode);
	if (fXattrFd >= 0)
		close(fXattrFd);
	fXattrFd = -1;
	// Opening a file or folder for reading has no effect on it; one that
	// this user may not read keeps the calls through /proc.
	if (holdReadable && fTakesXattrs) {
		// A failed open is no error: fXattrFd is then -1, which sends the calls through fProcPath.
		fXattrFd = open(fProcPath.c_str(),
			O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	}
	// Both answers belonged to the former node.
	fWritableKnown = false;
	fSideStoreKnownEmpty = false;
	return B_OK;
}


ssize_t
NodeAttributes::_GetXattr(const char* xname, void* buffer, size_t size) const
{
	if (fXattrFd >= 0)
		return fgetxattr(fXattrFd, xname, buffer, size);
	return getxattr(fProcPath.c_str(), xname, buffer, size);
}


int
NodeAttributes::_SetXattr(const char* xname, const void* data,
	size_t size) const
{
	if (fXattrFd >= 0)
		return fsetxattr(fXattrFd, xname, data, size, 0);
	return setxattr(fProcPath.c_str(), xname, data, size, 0);
}


int
NodeAttributes::_RemoveXattr(const char* xname) const
{
	if (fXattrFd >= 0)
		return fremovexattr(fXattrFd, xname);
	return removexattr(fProcPath.c_str(), xname);
}


ssize_t
NodeAttributes::_ListXattrs(char* buffer, size_t size) const
{
	if (fXattrFd >= 0)
		return flistxattr(fXattrFd, buffer, size);
	return listxattr(fProcPath.c_str(), buffer, size);
}


status_t
NodeAttributes::CheckName(const char* name)
{
	if (name == nullptr || name[0] == '\0')
		return B_BAD_VALUE;
	// A name that passes fits, with its terminator, in a buffer of B_ATTR_NAME_LENGTH bytes.
	if (strlen(name) >= B_ATTR_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	return B_OK;
}


bool
NodeAttributes::_UsesXattr(const char* name) const
{
	// A name of 250 bytes just fits (5 + 250 = 255); one of 251 goes to the side store.
	return fTakesXattrs && kXattrPrefixLength + strlen(name) <= kMaxXattrName;
}


status_t
NodeAttributes::_CheckWritable()
{
	if (fWritableKnown)
		return fWritable;
	std::string host;
	status_t status = HostPathOfFd(fFd, host);
	if (status != B_OK)
		return status;
	// The answer is kept, good or bad, until the next SetTo. A failed path lookup above is not
	// kept and is tried again.
	fWritable = CheckWritable(host);
	fWritableKnown = true;
	return fWritable;
}


// B_ENTRY_NOT_FOUND tells callers to look in the side store; with another error they must stop, as
// the value may exist but be unreadable.
status_t
NodeAttributes::_XattrGet(const char* name, std::string& raw)
{
	if (!_UsesXattr(name))
		return B_ENTRY_NOT_FOUND;
	std::string xname = std::string(kXattrPrefix) + name;
	// Most values fit here, and take one call.
	char first[4096 + kTypeSize];
	ssize_t size = _GetXattr(xname.c_str(), first, sizeof(first));
	if (size >= 0) {
		raw.assign(first, size);
		return B_OK;
	}
	// ERANGE means the buffer was too small. A raw value of 10000 bytes fails the first try with
	// 4100, the call without a buffer then reports 10000, and the next one fetches it. If asking
	// for the size fails, the break leaves errno for the checks below.
	while (errno == ERANGE) {
		size = _GetXattr(xname.c_str(), nullptr, 0);
		if (size < 0)
			break;
		raw.resize(size);
		size = _GetXattr(xname.c_str(), raw.data(), raw.size());
		if (size >= 0) {
			raw.resize(size);
			return B_OK;
		}
		// It grew in between: ask again.
	}
	if (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP)
		return B_ENTRY_NOT_FOUND;
	return ErrnoStatus();
}


status_t
NodeAttributes::_ReadAll(const char* name, type_code* type,
	std::string* value)
{
	std::string raw;
	status_t status = _XattrGet(name, raw);
	if (status == B_OK) {
		const char* data;
		size_t size;
		SplitRaw(raw, type, &data, &size);
		value->assign(data, size);
		return B_OK;
	}
	if (status != B_ENTRY_NOT_FOUND)
		return status;
	return SideStore(fKey).ReadAll(name, type, value);
}


status_t
NodeAttributes::GetInfo(const char* name, attr_info* info)
{
	status_t status = CheckName(name);
	if (status != B_OK)
		return status;
	if (info == nullptr)
		return B_BAD_VALUE;

	// The type is stored inside the value, so even type and size alone take a full read.
	std::string raw;
	status = _XattrGet(name, raw);
	if (status == B_OK) {
		type_code type;
		const char* data;
		size_t size;
		SplitRaw(raw, &type, &data, &size);
		info->type = type;
		info->size = size;
		return B_OK;
	}
	if (status != B_ENTRY_NOT_FOUND)
		return status;
	return SideStore(fKey).GetInfo(name, info);
}


ssize_t
NodeAttributes::Read(const char* name, off_t offset, void* buffer,
	size_t size)
{
	status_t status = CheckName(name);
	if (status != B_OK)
		return status;
	if (offset < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;

	std::string raw;
	status = _XattrGet(name, raw);
	if (status == B_OK) {
		type_code type;
		const char* data;
		size_t length;
		SplitRaw(raw, &type, &data, &length);
		// Reading at or past the end gives 0 bytes and no error. Before the end the count is cut
		// to what is left: 5 bytes asked at offset 8 of a 10-byte value give 2.
		if ((uint64)offset >= length)
			return 0;
		size_t count = std::min(size, length - (size_t)offset);
		memcpy(buffer, data + offset, count);
		return count;
	}
	if (status != B_ENTRY_NOT_FOUND)
		return status;
	return SideStore(fKey).ReadAt(name, offset, buffer, size);
}


// Replaces the whole value. The name must have passed CheckName and the volume _CheckWritable, as
// neither is checked again here.
status_t
NodeAttributes::_Store(const char* name, type_code type, const void* data,
	size_t size)
{
	SideStore side(fKey);
	if (_UsesXattr(name) && size + kTypeSize <= kMaxXattrValue) {
		std::string xname = std::string(kXattrPrefix) + name;
		std::string raw(kTypeSize + size, '\0');
		// Low byte first, the order SplitRaw expects: 0x0201 is written as 01 02 00 00.
		for (size_t i = 0; i < kTypeSize; i++)
			raw[i] = (char)(type >> (8 * i));
		if (size > 0)
			memcpy(raw.data() + kTypeSize, data, size);
		if (_SetXattr(xname.c_str(), raw.data(), raw.size()) == 0) {
			// A value of that name in the side store goes. A node seen
			// once without one has none but what this adds; another
			// program's meanwhile stays behind the new value, which reads
			// find first.
			if (!fSideStoreKnownEmpty) {
				side.Remove(name);
				fSideStoreKnownEmpty = !side.Exists();
			}
			return B_OK;
		}
		// Only a lack of room or support leads on to the side store; other errors, such as a
		// denied permission, go to the caller.
		if (!IsOverflow(errno))
			return ErrnoStatus();
	}

	// The side store is about to receive a value, so later writes must look there again.
	fSideStoreKnownEmpty = false;
	status_t status = side.Replace(name, type, data, size);
	if (status != B_OK)
		return status;
	// Reads try the extended attribute first, so an old one would hide the new value. It goes only
	// after Replace succeeded; a failure there leaves it in place.
	if (_UsesXattr(name)) {
		std::string xname = std::string(kXattrPrefix) + name;
		_RemoveXattr(xname.c_str());
	}
	return B_OK;
}


ssize_t
NodeAttributes::Write(const char* name, type_code type, off_t offset,
	const void* buffer, size_t size)
{
	status_t status = CheckName(name);
	if (status != B_OK)
		return status;
	// The size is returned as ssize_t, hence the SSIZE_MAX limit. With both terms below 2^63 the
	// unsigned sum cannot wrap.
	if (offset < 0 || (buffer == nullptr && size > 0) || size > SSIZE_MAX
		|| (uint64)offset + size > (uint64)INT64_MAX)
		return B_BAD_VALUE;
	status = _CheckWritable();
	if (status != B_OK)
		return status;

	// Writing 3 bytes at offset 0 over a 10-byte value leaves 3 bytes, not 10.
	if (offset == 0) {
		status = _Store(name, type, buffer, size);
		return status == B_OK ? (ssize_t)size : status;
	}

	// Into an existing value: one kept in the side store is written in
	// place; a value in an extended attribute is patched and stored again
	// (maybe moving to the side store as it grows).
	std::string raw;
	std::string value;
	status = _XattrGet(name, raw);
	if (status == B_ENTRY_NOT_FOUND) {
		attr_info info;
		SideStore side(fKey);
		status = side.GetInfo(name, &info);
		if (status == B_OK) {
			status = side.WriteAt(name, type, offset, buffer, size);
			return status == B_OK ? (ssize_t)size : status;
		}
		// When neither place has the name, value stays empty and the gap is filled with zeros: 2
		// bytes at offset 4 make a 6-byte value.
		if (status != B_ENTRY_NOT_FOUND)
			return status;
	} else if (status == B_OK) {
		// The old type is dropped; the one passed to Write is stored with the patched value.
		type_code oldType;
		const char* data;
		size_t length;
		SplitRaw(raw, &oldType, &data, &length);
		value.assign(data, length);
	} else
		return status;

	// Grows but never shrinks: 5 bytes at offset 8 turn 10 bytes into 13, while 3 bytes at offset
	// 2 keep all 10.
	if (value.size() < (uint64)offset + size)
		value.resize(offset + size, '\0');
	if (size > 0)
		memcpy(value.data() + offset, buffer, size);
	status = _Store(name, type, value.data(), value.size());
	return status == B_OK ? (ssize_t)size : status;
}


status_t
NodeAttributes::Remove(const char* name)
{
	status_t status = CheckName(name);
	if (status != B_OK)
		return status;
	status = _CheckWritable();
	if (status != B_OK)
		return status;

	// Both places are cleared even if the first had the name, because a copy left in the side
	// store would show up again once the extended attribute is gone.
	bool found = false;
	if (_UsesXattr(name)) {
		std::string xname = std::string(kXattrPrefix) + name;
		if (_RemoveXattr(xname.c_str()) == 0)
			found = true;
		else if (errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP)
			return ErrnoStatus();
	}
	status = SideStore(fKey).Remove(name);
	if (status == B_OK)
		found = true;
	else if (status != B_ENTRY_NOT_FOUND)
		return status;
	return found ? B_OK : (status_t)B_ENTRY_NOT_FOUND;
}


status_t
NodeAttributes::Rename(const char* oldName, const char* newName)
{
	status_t status = CheckName(oldName);
	if (status == B_OK)
		status = CheckName(newName);
	if (status != B_OK)
		return status;
	status = _CheckWritable();
	if (status != B_OK)
		return status;

	type_code type;
	std::string value;
	status = _ReadAll(oldName, &type, &value);
	if (status != B_OK)
		return status;
	// Without this check the Remove below would delete the value just stored. It comes after the
	// read, so renaming a missing attribute to itself still fails.
	if (strcmp(oldName, newName) == 0)
		return B_OK;
	// Stored under the new name before the old one goes, so a failure in between leaves two copies
	// instead of none.
	status = _Store(newName, type, value.data(), value.size());
	if (status != B_OK)
		return status;
	return Remove(oldName);
}


status_t
NodeAttributes::List(std::vector<std::string>& names)
{
	names.clear();
	if (fTakesXattrs) {
		std::string list;
		for (;;) {
			// The first call only asks for the size. If the list grows before the second, that one
			// fails with ERANGE and the loop asks again.
			ssize_t size = _ListXattrs(nullptr, 0);
			if (size < 0) {
				// A file system without extended attributes counts as an empty list, and the side
				// store is still asked.
				if (errno == ENOTSUP || errno == EOPNOTSUPP)
					break;
				return ErrnoStatus();
			}
			list.resize(size);
			size = _ListXattrs(list.data(), list.size());
			if (size >= 0) {
				list.resize(size);
				break;
			}
			if (errno != ERANGE)
				return ErrnoStatus();
		}
		// The names come one after another, each ended by a zero. Those outside "user." are
		// skipped: "user.a" gives "a", and "security.x" gives nothing.
		for (size_t start = 0; start < list.size();) {
			size_t end = list.find('\0', start);
			if (end == std::string::npos)
				end = list.size();
			if (end - start > kXattrPrefixLength
				&& list.compare(start, kXattrPrefixLength, kXattrPrefix) == 0)
				names.push_back(list.substr(start + kXattrPrefixLength,
					end - start - kXattrPrefixLength));
			start = end + 1;
		}
	}

	status_t status = SideStore(fKey).List(names);
	if (status != B_OK)
		return status;
	// unique() drops only neighbours, so sorting must come first; it also gives the order callers
	// are promised.
	std::sort(names.begin(), names.end());
	names.erase(std::unique(names.begin(), names.end()), names.end());
	return B_OK;
}


status_t
ReadAttributeAt(int folderFd, const char* leaf, const struct stat& st,
	int storeFd, const char* name, size_t maxSize, type_code* type,
	std::string* value)
{
	status_t status = NodeAttributes::CheckName(name);
	if (status != B_OK)
		return status;
	if ((S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
		&& kXattrPrefixLength + strlen(name) <= kMaxXattrName) {
		// Going through the open folder's /proc path names the leaf without a lookup of the
		// folder's full path, and lgetxattr() does not follow a link there.
		std::string path = FdPath(folderFd) + "/" + leaf;
		std::string xname = std::string(kXattrPrefix) + name;
		// Walks mostly meet short texts; the kernel clears what it is
		// offered, so the first try is small, and larger values are read
		// by the node below.
		char raw[256 + kTypeSize];
		ssize_t size = lgetxattr(path.c_str(), xname.c_str(), raw,
			sizeof(raw));
		if (size >= 0) {
			const std::string whole(raw, size);
			const char* data;
			size_t length;
			SplitRaw(whole, type, &data, &length);
			if (length > maxSize)
				return B_BAD_VALUE;
			value->assign(data, length);
			return B_OK;
		}
		// A larger value is read below, by the node.
		if (errno != ERANGE && errno != ENODATA && errno != ENOTSUP
			&& errno != EOPNOTSUPP)
			return ErrnoStatus();
		// ERANGE proves that the value exists, so the side store need not be asked. Otherwise
		// MayHold can rule the node out without opening it.
		if (errno != ERANGE
			&& !SideStore::MayHold(storeFd, st.st_dev, st.st_ino))
			return B_ENTRY_NOT_FOUND;
	} else if (!SideStore::MayHold(storeFd, st.st_dev, st.st_ino))
		return B_ENTRY_NOT_FOUND;

	// O_PATH with O_NOFOLLOW opens a link itself, and needs no read permission on the node.
	HostFd node(openat(folderFd, leaf, O_PATH | O_NOFOLLOW | O_CLOEXEC));
	if (node.Get() < 0)
		return ErrnoStatus();
	NodeAttributes attributes;
	status = attributes.SetTo(node.Get());
	attr_info info;
	if (status == B_OK)
		status = attributes.GetInfo(name, &info);
	if (status != B_OK)
		return status;
	// Checked before the string is made, so an oversized value costs no memory.
	if (info.size < 0 || (uint64)info.size > maxSize)
		return B_BAD_VALUE;
	std::string read(info.size, '\0');
	ssize_t got = attributes.Read(name, 0, read.data(), read.size());
	if (got < 0)
		return (status_t)got;
	// The value may have become shorter since GetInfo, so the string is cut to what was read.
	read.resize(got);
	*type = info.type;
	*value = std::move(read);
	return B_OK;
}


void
NodeCreated(int fd)
{
	// With birth times the side store tells a new node from an old one by
	// itself; without, a deleted node's attributes must go now.
	NodeKey key;
	if (KeyOfFd(fd, key) == B_OK && !key.hasBirth)
		SideStore::Forget(key);
}


void
NodeRemoved(const NodeKey& key)
{
	SideStore::Forget(key);
}

}	// namespace Storage
}	// namespace BPrivate
