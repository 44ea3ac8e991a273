/*
 * Moves icon data between memory and node attributes, raw or zlib-packed, and builds the attribute
 * names. A packed attribute is a four-byte little-endian length followed by the zlib stream;
 * WritePackedOrRaw produces it, and ReadWholeAttribute followed by Unpack turns it back into data.
 * Both readers check a length before allocating for it. On success they hand over a buffer the
 * caller must free with delete[]; on failure the output arguments are left untouched.
 */
#include "icon/IconAttributes.h"

#include "icon/SizeClass.h"
#include "scaling/ScalingStages.h"

#include <Bitmap.h>
#include <Node.h>
#include <RealIcon.h>

#include <zlib.h>

#include <new>


namespace BPrivate {

BString
AttributeName(const char* prefix, const char* kind, const char* name)
{
	BString attribute(prefix);
	attribute << ":" << kind << ":" << name;
	return attribute;
}


BString
BitmapAttributeName(const char* prefix, uint32 size, const char* name)
{
	BString kind(LetterForSize(size));
	kind << "32";
	return AttributeName(prefix, kind.String(), name);
}


status_t
WriteAttribute(BNode& node, const char* name, type_code type,
	const void* data, size_t length)
{
	ssize_t written = node.WriteAttr(name, type, 0, data, length);
	if (written < 0)
		return (status_t)written;
	return (size_t)written == length ? B_OK : B_ERROR;
}


status_t
ReadWholeAttribute(const BNode& node, const char* name, off_t limit,
	uint8** _data, size_t* _length)
{
	attr_info info;
	status_t status = node.GetAttrInfo(name, &info);
	if (status != B_OK)
		return status;
	if (info.size < 0 || info.size > limit)
		return B_BAD_VALUE;

	size_t length = (size_t)info.size;
	// An empty attribute still gets a one-byte buffer, so success with length 0 also returns
	// memory to free.
	uint8* data = new(std::nothrow) uint8[length > 0 ? length : 1];
	if (data == NULL)
		return B_NO_MEMORY;
	ssize_t bytesRead = node.ReadAttr(name, info.type, 0, data, length);
	if (bytesRead < 0 || (size_t)bytesRead != length) {
		delete[] data;
		return B_IO_ERROR;
	}
	*_data = data;
	*_length = length;
	return B_OK;
}


status_t
WritePackedOrRaw(BNode& node, const char* name, const uint8* data,
	size_t length, bool& packed)
{
	if (packed) {
		uLong capacity = compressBound(length);
		if (capacity < length + 10000)
			capacity = length + 10000;
		uint8* buffer = new(std::nothrow) uint8[4 + capacity];
		if (buffer != NULL) {
			uLongf packedLength = capacity;
			int result = compress2(buffer + 4, &packedLength, data, length, 3);
			// Only the stream is compared, not its header, so a packed attribute can be up to four
			// bytes longer than the data. Readers must allow for that in their limit.
			if (result == Z_OK && packedLength <= length) {
				WriteUInt32LE(buffer, (uint32)length);
				status_t status = WriteAttribute(node, name, kPackedType,
					buffer, 4 + packedLength);
				delete[] buffer;
				return status;
			}
			delete[] buffer;
		}
	}

	// Reached when packing was not asked for, memory ran out, compression failed or the stream
	// grew. A failed write of packed data is returned above and not retried raw.
	packed = false;
	return WriteAttribute(node, name, kRawType, data, length);
}


status_t
Unpack(const uint8* packed, size_t packedLength, size_t minLength,
	size_t maxLength, uint8** _data, size_t* _length)
{
	if (packedLength < 4)
		return B_BAD_VALUE;
	uint32 length = ReadUInt32LE(packed);
	if (length < minLength || length > maxLength)
		return B_BAD_VALUE;
	// Stops a tiny attribute from claiming a huge buffer: a 100-byte stream may claim at most 100
	// * 1032 + 64 = 103264 bytes.
	if (length > MaxUnpackedSize(packedLength - 4))
		return B_BAD_VALUE;

	uint8* data = new(std::nothrow) uint8[length > 0 ? length : 1];
	if (data == NULL)
		return B_NO_MEMORY;
	uLongf unpackedLength = length;
	int result = uncompress(data, &unpackedLength, packed + 4,
		packedLength - 4);
	if (result != Z_OK || unpackedLength != length) {
		delete[] data;
		return B_BAD_VALUE;
	}
	*_data = data;
	*_length = length;
	return B_OK;
}


status_t
PrepareRendering(const RealIcon* icon, const BBitmap* target, uint32* _width,
	uint32* _height)
{
	// Loading comes first, so its error is the one returned even when the target is unfit as well.
	status_t status = icon->Preload();
	if (status != B_OK)
		return status;
	if (target == NULL || !target->IsValid()
		|| target->ColorSpace() != B_RGBA32
		|| !BitmapPixelSize(target, _width, _height))
		return B_BAD_VALUE;
	return B_OK;
}

}	// namespace BPrivate
