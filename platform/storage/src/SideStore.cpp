/*
 * Keeps attributes as small files, in one folder per node, and finds the folder from the node's
 * device and inode. A SideStore touches the disk only when a method is called: _Prepare first
 * proves that the folder belongs to this node, then _OpenAttribute opens a file and checks its
 * header, and the public methods work on the value behind it. Whole values and the identity file
 * go through WriteReplacing, while WriteAt edits a file in place. Only Replace creates a node's
 * folder.
 */
#include "SideStore.h"

#include <private/RootCalls.h>

#include "HostFiles.h"

#include <fs_attr.h>
#include <private/RootPath.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace BPrivate {
namespace Storage {

namespace {

// Must match the folder that the root mapping keeps out of platform paths.
const char* const kStoreFolder = "/.vornix/attributes";
// The leading dot keeps this file apart from attributes, since EncodeName never yields a name that
// starts with a dot and List skips such names.
const char* const kIdentityFile = ".node";
// Two 32-bit fields: the type at byte 0 and the name length at byte 4. The name follows at byte 8.
const size_t kHeaderSize = 8;
// Longer encoded names are hashed, to stay within Linux's name limit.
const size_t kMaxEncodedName = 200;

// Atomic, so that threads of one process writing at the same time get different temporary names.
std::atomic<uint32> sTempCounter(0);


// Stores the lowest byte first on any processor: 0x01020304 becomes 04 03 02 01. GetUint32
// reverses it.
void
PutUint32(uint8* to, uint32 value)
{
	for (int i = 0; i < 4; i++)
		to[i] = (uint8)(value >> (8 * i));
}


uint32
GetUint32(const uint8* from)
{
	return (uint32)from[0] | (uint32)from[1] << 8 | (uint32)from[2] << 16
		| (uint32)from[3] << 24;
}


// File names of long attributes depend on this result, so a change to the constants or to the
// order of the two steps would make attributes already stored under hashed names impossible to
// find.
uint64
Fnv64(const char* text, uint64 seed)
{
	uint64 hash = seed;
	for (const unsigned char* c = (const unsigned char*)text; *c; c++) {
		hash ^= *c;
		hash *= 1099511628211ull;
	}
	return hash;
}


// Makes a file name from an attribute name: "a/b" becomes "a%2fb", and a dot in first place
// becomes "%2e". Encoding the slash keeps the file inside the node's folder, and encoding "%"
// itself keeps different names apart.
std::string
EncodeName(const char* name)
{
	static const char* const kHex = "0123456789abcdef";
	std::string encoded;
	for (const unsigned char* c = (const unsigned char*)name; *c; c++) {
		bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')
			|| (*c >= '0' && *c <= '9') || strchr(":_-,+=@", *c) != nullptr
			|| (*c == '.' && c != (const unsigned char*)name);
		if (plain)
			encoded += (char)*c;
		else {
			encoded += '%';
			encoded += kHex[*c >> 4];
			encoded += kHex[*c & 0xf];
		}
	}
	if (encoded.size() <= kMaxEncodedName)
		return encoded;

	// "#" is never left plain above, so a hashed name cannot equal an encoded one. Two different
	// long names could still share a hash, which is why _OpenAttribute compares the full name in
	// the file.
	char hashed[40];
	snprintf(hashed, sizeof(hashed), "#%016llx%016llx",
		(unsigned long long)Fnv64(name, 14695981039346656037ull),
		(unsigned long long)Fnv64(name, 0x9e3779b97f4a7c15ull));
	return hashed;
}


// The text is compared byte for byte with the stored identity, so its format must stay stable. 5
// seconds and 7 nanoseconds give "birth 5.000000007"; the padding gives each time a single
// spelling.
std::string
IdentityText(const NodeKey& key)
{
	if (!key.hasBirth)
		return "nobirth\n";
	char text[64];
	snprintf(text, sizeof(text), "birth %lld.%09u\n",
		(long long)key.birthSeconds, key.birthNanoseconds);
	return text;
}


status_t
WriteAll(int fd, const void* data, size_t size, off_t offset)
{
	const uint8* bytes = (const uint8*)data;
	// pwrite may take fewer bytes than asked, so the loop moves on by what was written. Size 0
	// succeeds without a call.
	while (size > 0) {
		ssize_t written = pwrite(fd, bytes, size, offset);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return ErrnoStatus();
		}
		bytes += written;
		size -= written;
		offset += written;
	}
	return B_OK;
}


// Reads exactly size bytes, or fails.
status_t
ReadExactly(int fd, void* data, size_t size, off_t offset)
{
	uint8* bytes = (uint8*)data;
	while (size > 0) {
		ssize_t got = pread(fd, bytes, size, offset);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return ErrnoStatus();
		}
		// The file ended before size bytes were read, as with a cut-off header.
		if (got == 0)
			return B_IO_ERROR;
		bytes += got;
		size -= got;
		offset += got;
	}
	return B_OK;
}


// Works on one level only, which is enough because the store puts nothing but files in a node's
// folder. Failures are not reported, and a missing folder is simply left at that.
void
RemoveFolder(const std::string& folder)
{
	DIR* dir = RootOpenDir(folder);
	if (dir == nullptr)
		return;
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			unlinkat(dirfd(dir), entry->d_name, 0);
	}
	closedir(dir);
	RootRemove(folder, true);
}


// Writes a file in the folder under a temporary name, then renames it into
// place, so readers see the old or the new bytes, never a part.
status_t
WriteReplacing(const std::string& folder, const std::string& name,
	const void* head, size_t headSize, const void* data, size_t size)
{
	// Process ID and counter keep writers apart, and O_EXCL refuses a name already in use. The
	// leading dot hides a leftover file from List.
	char temp[64];
	snprintf(temp, sizeof(temp), "/.tmp-%d-%u", (int)getpid(),
		(unsigned)sTempCounter.fetch_add(1));
	std::string tempPath = folder + temp;
	HostFd fd(RootOpen(tempPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
		0600));
	if (fd.Get() < 0)
		return ErrnoStatus();
	// The head goes at 0 and the data right behind it at headSize. The rename comes only after
	// both are written, and any failure removes the temporary file.
	status_t status = WriteAll(fd.Get(), head, headSize, 0);
	if (status == B_OK && size > 0)
		status = WriteAll(fd.Get(), data, size, headSize);
	if (status == B_OK && RootRename(tempPath, folder + "/" + name) != 0)
		status = ErrnoStatus();
	if (status != B_OK)
		RootRemove(tempPath, false);
	return status;
}


status_t
KeyFromStatx(const struct statx& stx, NodeKey& key, mode_t* mode)
{
	// makedev packs the two numbers into the same form as st_dev, so the folder name made from a
	// key agrees with the one MayHold makes from stat values.
	key.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
	key.inode = stx.stx_ino;
	key.hasBirth = (stx.stx_mask & STATX_BTIME) != 0;
	// Without a birth time both fields are zero, so they never carry values that statx did not
	// fill in.
	key.birthSeconds = key.hasBirth ? stx.stx_btime.tv_sec : 0;
	key.birthNanoseconds = key.hasBirth ? stx.stx_btime.tv_nsec : 0;
	if (mode != nullptr)
		*mode = stx.stx_mode;
	return B_OK;
}

// A node's folder in the store, by its Linux device and inode.
std::string
NodeFolderName(dev_t device, ino_t inode)
{
	// Both numbers are written in hexadecimal: device 0x801 and inode 255 give "801-ff".
	char name[64];
	snprintf(name, sizeof(name), "%llx-%llx", (unsigned long long)device,
		(unsigned long long)inode);
	return name;
}

}	// namespace


status_t
KeyOfFd(int fd, NodeKey& key, mode_t* mode)
{
	struct statx stx;
	if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT,
			STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
		return ErrnoStatus();
	return KeyFromStatx(stx, key, mode);
}


status_t
KeyOfPath(const std::string& hostPath, NodeKey& key, mode_t* mode)
{
	struct statx stx;
	if (RootStatx(hostPath, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
			STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
		return ErrnoStatus();
	return KeyFromStatx(stx, key, mode);
}


// Only works out the folder's path. Whether the folder exists and belongs to the node is left to
// _Prepare.
SideStore::SideStore(const NodeKey& key)
	:
	fKey(key),
	fChecked(false)
{
	fFolder = RootFolder() + kStoreFolder + "/"
		+ NodeFolderName(key.device, key.inode);
}


int
SideStore::OpenStoreFolder()
{
	return RootOpen(RootFolder() + kStoreFolder, O_PATH | O_DIRECTORY);
}


bool
SideStore::MayHold(int storeFd, dev_t device, ino_t inode)
{
	if (storeFd < 0)
		return false;
	struct stat st;
	// Only ENOENT counts as a no; any other error answers true, so that attributes are not
	// overlooked. The birth time is not compared, so true may also stand for a deleted node's
	// folder.
	return fstatat(storeFd, NodeFolderName(device, inode).c_str(), &st,
		AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}


// Goes by device and inode alone, without comparing birth times, so it removes whatever folder
// stands under that name.
void
SideStore::Forget(const NodeKey& key)
{
	SideStore store(key);
	RemoveFolder(store.fFolder);
}


std::string
SideStore::_FileFor(const char* name) const
{
	return fFolder + "/" + EncodeName(name);
}


status_t
SideStore::_Prepare(bool create)
{
	// One successful check holds for the life of this object; failures are not remembered, so the
	// next call looks again.
	if (fChecked)
		return B_OK;

	const std::string identity = IdentityText(fKey);
	const std::string identityPath = fFolder + "/" + kIdentityFile;
	struct stat st;
	if (RootStat(fFolder, &st, true) == 0) {
		// Larger than any identity text, so a file with extra bytes shows up as a different
		// length. If the file cannot be opened, length stays -1 and does not match either. On a
		// mismatch the folder is removed even when create is false, so a mere lookup can delete.
		char found[64];
		ssize_t length = -1;
		HostFd fd(RootOpen(identityPath, O_RDONLY | O_CLOEXEC));
		if (fd.Get() >= 0)
			length = read(fd.Get(), found, sizeof(found));
		if (length == (ssize_t)identity.size()
			&& memcmp(found, identity.data(), length) == 0) {
			fChecked = true;
			return B_OK;
		}
		// A deleted node's attributes, its inode now reused.
		RemoveFolder(fFolder);
	}

	if (!create)
		return B_ENTRY_NOT_FOUND;

	if (RootMakeFolders(fFolder, 0700) != 0)
		return ErrnoStatus();
	// The identity is written before any attribute, because a folder without it would be taken for
	// a deleted node's and removed by the next check.
	status_t status = WriteReplacing(fFolder, kIdentityFile, identity.data(),
		identity.size(), nullptr, 0);
	if (status != B_OK)
		return status;
	fChecked = true;
	return B_OK;
}


status_t
SideStore::_OpenAttribute(const char* name, bool writable, int* _fd,
	type_code* type, off_t* valueStart, off_t* size)
{
	status_t status = _Prepare(false);
	if (status != B_OK)
		return status;

	// On success the caller owns the descriptor in *_fd and must close it; on every failure HostFd
	// closes it here.
	HostFd fd(RootOpen(_FileFor(name),
		(writable ? O_RDWR : O_RDONLY) | O_CLOEXEC));
	if (fd.Get() < 0)
		return ErrnoStatus();

	uint8 header[kHeaderSize];
	status = ReadExactly(fd.Get(), header, sizeof(header), 0);
	if (status != B_OK)
		return status;
	// Comparing lengths first means that the buffer for the stored name is never longer than the
	// name asked for, whatever the file claims.
	uint32 nameLength = GetUint32(header + 4);
	if (nameLength != strlen(name))
		return B_ENTRY_NOT_FOUND;
	std::string stored(nameLength, '\0');
	status = ReadExactly(fd.Get(), stored.data(), nameLength, kHeaderSize);
	if (status != B_OK)
		return status;
	if (stored != name)
		return B_ENTRY_NOT_FOUND;

	// The value is the rest of the file: with a 4-byte name in a 20-byte file it starts at 12 and
	// has 8 bytes.
	struct stat st;
	if (fstat(fd.Get(), &st) != 0)
		return ErrnoStatus();
	*type = GetUint32(header);
	*valueStart = kHeaderSize + nameLength;
	*size = st.st_size - *valueStart;
	if (*size < 0)
		return B_IO_ERROR;
	*_fd = fd.Release();
	return B_OK;
}


status_t
SideStore::GetInfo(const char* name, attr_info* info)
{
	int fd;
	type_code type;
	off_t start, size;
	status_t status = _OpenAttribute(name, false, &fd, &type, &start, &size);
	if (status != B_OK)
		return status;
	close(fd);
	info->type = type;
	info->size = size;
	return B_OK;
}


ssize_t
SideStore::ReadAt(const char* name, off_t offset, void* buffer, size_t size)
{
	int rawFd;
	type_code type;
	off_t start, length;
	status_t status = _OpenAttribute(name, false, &rawFd, &type, &start,
		&length);
	if (status != B_OK)
		return status;
	HostFd fd(rawFd);
	// Reading at or past the end gives 0 bytes and no error. Otherwise the count is cut to what is
	// left: 100 bytes asked at offset 6 of a 10-byte value read 4.
	if (offset >= length)
		return 0;
	size_t count = (size_t)std::min<off_t>(size, length - offset);
	status = ReadExactly(fd.Get(), buffer, count, start + offset);
	return status == B_OK ? (ssize_t)count : status;
}


status_t
SideStore::ReadAll(const char* name, type_code* type, std::string* value)
{
	int rawFd;
	off_t start, length;
	status_t status = _OpenAttribute(name, false, &rawFd, type, &start,
		&length);
	if (status != B_OK)
		return status;
	HostFd fd(rawFd);
	// Takes memory for the whole value, with no limit of its own.
	value->assign(length, '\0');
	return ReadExactly(fd.Get(), value->data(), length, start);
}


status_t
SideStore::Replace(const char* name, type_code type, const void* data,
	size_t size)
{
	status_t status = _Prepare(true);
	if (status != B_OK)
		return status;

	size_t nameLength = strlen(name);
	// The head is the header plus the name without a terminating zero, so "abc" makes 11 bytes and
	// the value starts at 11.
	std::string head(kHeaderSize + nameLength, '\0');
	PutUint32((uint8*)head.data(), type);
	PutUint32((uint8*)head.data() + 4, nameLength);
	memcpy(head.data() + kHeaderSize, name, nameLength);
	return WriteReplacing(fFolder, EncodeName(name), head.data(), head.size(),
		data, size);
}


// Needs an existing attribute and never shortens it. Unlike Replace it changes the live file, so a
// reader may meet a value partly written.
status_t
SideStore::WriteAt(const char* name, type_code type, off_t offset,
	const void* data, size_t size)
{
	int rawFd;
	type_code oldType;
	off_t start, length;
	status_t status = _OpenAttribute(name, true, &rawFd, &oldType, &start,
		&length);
	if (status != B_OK)
		return status;
	HostFd fd(rawFd);
	// Past the old end, the file system fills the gap with zeros.
	status = WriteAll(fd.Get(), data, size, start + offset);
	if (status != B_OK)
		return status;
	// Only the first four bytes are rewritten, leaving the name length intact. Coming last, the
	// new type is not set when writing the value fails.
	uint8 typeBytes[4];
	PutUint32(typeBytes, type);
	return WriteAll(fd.Get(), typeBytes, sizeof(typeBytes), 0);
}


status_t
SideStore::Remove(const char* name)
{
	int fd;
	type_code type;
	off_t start, size;
	// Opening first proves that the file holds this very name, so another attribute with the same
	// hashed file name is not removed by mistake.
	status_t status = _OpenAttribute(name, false, &fd, &type, &start, &size);
	if (status != B_OK)
		return status;
	close(fd);
	if (RootRemove(_FileFor(name), false) != 0)
		return ErrnoStatus();
	return B_OK;
}


// Answers from the folder and its identity, without looking at the attribute files.
bool
SideStore::Exists()
{
	return _Prepare(false) == B_OK;
}


status_t
SideStore::List(std::vector<std::string>& names)
{
	status_t status = _Prepare(false);
	// A node without a folder has no attributes, which is a success. Names are added to whatever
	// the caller's vector already holds.
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_OK)
		return status;

	DIR* dir = RootOpenDir(fFolder);
	if (dir == nullptr)
		return errno == ENOENT ? B_OK : ErrnoStatus();
	while (struct dirent* entry = readdir(dir)) {
		if (entry->d_name[0] == '.')
			continue;
		// Only the store's own files: a link or a pipe planted here is
		// never followed or waited on.
		HostFd fd(openat(dirfd(dir), entry->d_name,
			O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
		if (fd.Get() < 0)
			continue;
		// The name is taken from the file's content, since a hashed file name cannot be turned
		// back.
		uint8 header[kHeaderSize];
		if (ReadExactly(fd.Get(), header, sizeof(header), 0) != B_OK)
			continue;
		uint32 nameLength = GetUint32(header + 4);
		// The limit keeps a damaged length field from causing a huge allocation. Such files are
		// passed over and the listing goes on.
		if (nameLength == 0 || nameLength >= 4096)
			continue;
		std::string name(nameLength, '\0');
		if (ReadExactly(fd.Get(), name.data(), nameLength, kHeaderSize) != B_OK)
			continue;
		names.push_back(std::move(name));
	}
	closedir(dir);
	return B_OK;
}

}	// namespace Storage
}	// namespace BPrivate
