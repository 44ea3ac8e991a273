#include "NodeAttributes.h"

#include "HostFiles.h"
#include "Volumes.h"

#include <StorageDefs.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>

namespace BPrivate {
namespace Storage {

namespace {

const char* const kXattrPrefix = "user.";
const size_t kXattrPrefixLength = 5;
const size_t kMaxXattrName = 255;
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
	fTakesXattrs(false)
{
}


status_t
NodeAttributes::SetTo(int fd)
{
	if (fd < 0)
		return B_FILE_ERROR;
	std::string host, platform;
	status_t status = HostPathOfFd(fd, host);
	if (status != B_OK)
		return status;
	if (PlatformPathOf(host, platform) != B_OK)
		return B_BAD_VALUE;

	mode_t mode;
	status = KeyOfFd(fd, fKey, &mode);
	if (status != B_OK)
		return status;
	fFd = fd;
	fProcPath = FdPath(fd);
	fTakesXattrs = S_ISREG(mode) || S_ISDIR(mode);
	return B_OK;
}


status_t
NodeAttributes::CheckName(const char* name)
{
	if (name == nullptr || name[0] == '\0')
		return B_BAD_VALUE;
	if (strlen(name) >= B_ATTR_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	return B_OK;
}


bool
NodeAttributes::_UsesXattr(const char* name) const
{
	return fTakesXattrs && kXattrPrefixLength + strlen(name) <= kMaxXattrName;
}


status_t
NodeAttributes::_CheckWritable() const
{
	std::string host;
	status_t status = HostPathOfFd(fFd, host);
	if (status != B_OK)
		return status;
	return CheckWritable(host);
}


status_t
NodeAttributes::_XattrGet(const char* name, std::string& raw)
{
	if (!_UsesXattr(name))
		return B_ENTRY_NOT_FOUND;
	std::string xname = std::string(kXattrPrefix) + name;
	for (;;) {
		ssize_t size = getxattr(fProcPath.c_str(), xname.c_str(), nullptr, 0);
		if (size >= 0) {
			raw.resize(size);
			size = getxattr(fProcPath.c_str(), xname.c_str(), raw.data(),
				raw.size());
			if (size >= 0) {
				raw.resize(size);
				return B_OK;
			}
			// It grew in between: ask again.
			if (errno == ERANGE)
				continue;
		}
		if (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP)
			return B_ENTRY_NOT_FOUND;
		return ErrnoStatus();
	}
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


status_t
NodeAttributes::_Store(const char* name, type_code type, const void* data,
	size_t size)
{
	SideStore side(fKey);
	if (_UsesXattr(name) && size + kTypeSize <= kMaxXattrValue) {
		std::string xname = std::string(kXattrPrefix) + name;
		std::string raw(kTypeSize + size, '\0');
		for (size_t i = 0; i < kTypeSize; i++)
			raw[i] = (char)(type >> (8 * i));
		if (size > 0)
			memcpy(raw.data() + kTypeSize, data, size);
		if (setxattr(fProcPath.c_str(), xname.c_str(), raw.data(), raw.size(),
				0) == 0) {
			side.Remove(name);
			return B_OK;
		}
		if (!IsOverflow(errno))
			return ErrnoStatus();
	}

	status_t status = side.Replace(name, type, data, size);
	if (status != B_OK)
		return status;
	if (_UsesXattr(name)) {
		std::string xname = std::string(kXattrPrefix) + name;
		removexattr(fProcPath.c_str(), xname.c_str());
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
	if (offset < 0 || (buffer == nullptr && size > 0) || size > SSIZE_MAX
		|| (uint64)offset + size > (uint64)INT64_MAX)
		return B_BAD_VALUE;
	status = _CheckWritable();
	if (status != B_OK)
		return status;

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
		if (status != B_ENTRY_NOT_FOUND)
			return status;
	} else if (status == B_OK) {
		type_code oldType;
		const char* data;
		size_t length;
		SplitRaw(raw, &oldType, &data, &length);
		value.assign(data, length);
	} else
		return status;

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

	bool found = false;
	if (_UsesXattr(name)) {
		std::string xname = std::string(kXattrPrefix) + name;
		if (removexattr(fProcPath.c_str(), xname.c_str()) == 0)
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
	if (strcmp(oldName, newName) == 0)
		return B_OK;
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
			ssize_t size = listxattr(fProcPath.c_str(), nullptr, 0);
			if (size < 0) {
				if (errno == ENOTSUP || errno == EOPNOTSUPP)
					break;
				return ErrnoStatus();
			}
			list.resize(size);
			size = listxattr(fProcPath.c_str(), list.data(), list.size());
			if (size >= 0) {
				list.resize(size);
				break;
			}
			if (errno != ERANGE)
				return ErrnoStatus();
		}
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
	std::sort(names.begin(), names.end());
	names.erase(std::unique(names.begin(), names.end()), names.end());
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
