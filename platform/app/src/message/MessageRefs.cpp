// entry_ref values. A ref is flattened with its numbers and, so that
// another program can find the entry again, its platform path:
//
//    0  8  device (int64, little-endian)
//    8  8  directory (int64)
//   16  4  length n of the name (0 for a ref without a name)
//   20  n  the name (no NUL inside, not terminated)
//    +  4  length m of the entry's platform path (0 when unknown)
//    +  m  the path
//
// Reading a ref back looks the path up again; when that fails (the folder
// is gone) the ref keeps the numbers and the name, as refs of vanished
// entries do.
#include <Message.h>

#include <Entry.h>
#include <Path.h>

#include <string.h>

#include <string>
#include <vector>

#include "LittleEndian.h"
#include "MessageFormat.h"

using namespace BPrivate;

static const size_t kRefFixedSize = 24;


namespace BPrivate {

bool
IsValidFlatRef(const uint8* data, size_t size)
{
	if (size < kRefFixedSize)
		return false;
	uint32 nameLength = GetLE32(data + 16);
	if (nameLength > size - kRefFixedSize
		|| memchr(data + 20, '\0', nameLength) != NULL)
		return false;
	const uint8* rest = data + 20 + nameLength;
	uint32 pathLength = GetLE32(rest);
	return pathLength == size - kRefFixedSize - nameLength
		&& memchr(rest + 4, '\0', pathLength) == NULL;
}

}


static status_t
EncodeRef(const entry_ref* ref, std::vector<uint8>& out)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	std::string path;
	if (ref->name != NULL) {
		BPath resolved(ref);
		if (resolved.InitCheck() == B_OK)
			path = resolved.Path();
	}
	size_t nameLength = ref->name != NULL ? strlen(ref->name) : 0;
	out.resize(kRefFixedSize + nameLength + path.size());
	uint8* bytes = out.data();
	PutLE64(bytes, (uint64)(int64)ref->device);
	PutLE64(bytes + 8, (uint64)(int64)ref->directory);
	PutLE32(bytes + 16, (uint32)nameLength);
	// An empty ref has no name to copy.
	if (nameLength > 0)
		memcpy(bytes + 20, ref->name, nameLength);
	PutLE32(bytes + 20 + nameLength, (uint32)path.size());
	memcpy(bytes + 24 + nameLength, path.data(), path.size());
	return B_OK;
}


static status_t
DecodeRef(const uint8* data, size_t size, entry_ref* ref)
{
	if (!IsValidFlatRef(data, size))
		return B_BAD_VALUE;
	uint32 nameLength = GetLE32(data + 16);
	std::string name((const char*)data + 20, nameLength);
	uint32 pathLength = GetLE32(data + 20 + nameLength);
	std::string path((const char*)data + 24 + nameLength, pathLength);

	if (!path.empty() && get_ref_for_path(path.c_str(), ref) == B_OK)
		return B_OK;
	*ref = entry_ref((dev_t)(int64)GetLE64(data), (ino_t)(int64)GetLE64(data + 8),
		nameLength > 0 ? name.c_str() : NULL);
	return B_OK;
}


status_t
BMessage::AddRef(const char* name, const entry_ref* ref)
{
	std::vector<uint8> bytes;
	status_t status = EncodeRef(ref, bytes);
	if (status != B_OK)
		return status;
	return AddData(name, B_REF_TYPE, bytes.data(), bytes.size(), false);
}


status_t
BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	if (ref == NULL)
		return B_OK;
	return DecodeRef((const uint8*)data, size, ref);
}


status_t
BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}


status_t
BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	std::vector<uint8> bytes;
	status_t status = EncodeRef(ref, bytes);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_REF_TYPE, index, bytes.data(), bytes.size());
}


status_t
BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}
