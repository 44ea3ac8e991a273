// A 32-bit picture of one square size, stored as P:<letter>32:N.
#include <RealIcon.h>

#include <BitmapScaling.h>
#include <Icon.h>

#include "icon/IconAttributes.h"
#include "scaling/ScalingStages.h"

#include <Bitmap.h>
#include <DataIO.h>

#include <new>
#include <string.h>


namespace BPrivate {

static size_t
picture_length(uint32 size)
{
	return (size_t)size * size * 4;
}


BitmapRealIcon::BitmapRealIcon(BIcon* owner, uint32 size, bool packed)
	:
	RealIcon(owner),
	fSize(size),
	fPacked(packed),
	fBits(NULL)
{
}


// The bitmap is copied, so the caller keeps it. When it is unfit, fSize stays 0 and fBits NULL,
// which Preload reports as B_BAD_VALUE.
BitmapRealIcon::BitmapRealIcon(BIcon* owner, const BBitmap* bitmap,
	bool packed)
	:
	RealIcon(owner),
	fSize(0),
	fPacked(packed),
	fBits(NULL)
{
	uint32 width, height;
	if (bitmap == NULL || !bitmap->IsValid()
		|| bitmap->ColorSpace() != B_RGBA32
		|| !BitmapPixelSize(bitmap, &width, &height) || width != height)
		return;

	fSize = width;
	fBits = new(std::nothrow) uint8[picture_length(fSize)];
	if (fBits == NULL)
		return;
	// Row by row: the bitmap's rows may be longer than the picture's.
	const uint8* source = (const uint8*)bitmap->Bits();
	for (uint32 y = 0; y < fSize; y++) {
		memcpy(fBits + (size_t)y * fSize * 4,
			source + (size_t)y * bitmap->BytesPerRow(), (size_t)fSize * 4);
	}
}


BitmapRealIcon::~BitmapRealIcon()
{
	delete[] fBits;
}


// Reads the last five bytes of the record WriteHeader produces, so the cursor must already be past
// the slot and kind bytes. It moves on even when the allocation fails and NULL is returned. The
// size is taken unchecked; Preload rejects 0 and anything above kMaxStoredIconSize before it
// allocates.
BitmapRealIcon*
BitmapRealIcon::New(uint8** cursor, BIcon* owner)
{
	uint8* tail = *cursor;
	bool packed = tail[0] == 1;
	uint32 size = ReadUInt32LE(tail + 1);
	*cursor += 5;
	return new(std::nothrow) BitmapRealIcon(owner, size, packed);
}


status_t
BitmapRealIcon::Preload() const
{
	if (fBits != NULL)
		return B_OK;
	if (fSize == 0 || fSize > kMaxStoredIconSize)
		return B_BAD_VALUE;

	BNode& node = fOwner->SourceNode();
	BString attribute = BitmapAttributeName(fOwner->DataPrefix(), fSize,
		fOwner->IconName());
	attr_info info;
	status_t status = node.GetAttrInfo(attribute.String(), &info);
	if (status != B_OK)
		return status;

	size_t expected = picture_length(fSize);
	if (fPacked) {
		uint8* packed;
		size_t packedLength;
		// The limit covers the pixels, the four-byte length header and 4096 bytes to spare: for 16
		// pixels, 1024 + 4096 + 4 = 5124.
		status = ReadWholeAttribute(node, attribute.String(),
			(off_t)expected + 4096 + 4, &packed, &packedLength);
		if (status != B_OK)
			return status;
		uint8* bits;
		size_t length;
		// Minimum and maximum are the same, so a header claiming any other length than this size
		// needs is refused.
		status = Unpack(packed, packedLength, expected, expected, &bits,
			&length);
		delete[] packed;
		if (status != B_OK)
			return status;
		fBits = bits;
		return B_OK;
	}

	// A raw picture must hold every pixel; extra bytes are not read.
	if (info.size < (off_t)expected)
		return B_BAD_VALUE;
	uint8* bits = new(std::nothrow) uint8[expected];
	if (bits == NULL)
		return B_NO_MEMORY;
	ssize_t bytesRead = node.ReadAttr(attribute.String(), info.type, 0, bits,
		expected);
	if (bytesRead < 0 || (size_t)bytesRead != expected) {
		delete[] bits;
		return B_IO_ERROR;
	}
	// Stored last, so every failure above leaves the icon unloaded and a later call can try again.
	fBits = bits;
	return B_OK;
}


status_t
BitmapRealIcon::RenderBitmap(BBitmap* target) const
{
	uint32 width, height;
	status_t status = PrepareRendering(this, target, &width, &height);
	if (status != B_OK)
		return status;

	// At the picture's own size the pixels are copied unchanged, row by row because the target's
	// rows may be longer. Any other size, including one that is not square, goes through
	// ScaleBitmap.
	if (width == fSize && height == fSize) {
		uint8* bits = (uint8*)target->Bits();
		for (uint32 y = 0; y < fSize; y++) {
			memcpy(bits + (size_t)y * target->BytesPerRow(),
				fBits + (size_t)y * fSize * 4, (size_t)fSize * 4);
		}
		return B_OK;
	}
	return ScaleBitmap(fBits, fSize, fSize, fSize * 4, B_RGBA32,
		target->Bits(), width, height, target->BytesPerRow(), B_RGBA32);
}


// A picture built from a bitmap passes Preload without a size check, because its pixels are
// already there. The limit is therefore tested again here: one of 2048 pixels can be drawn but not
// stored.
status_t
BitmapRealIcon::WriteTo(BNode& node, const char* prefix, const char* name)
{
	if (prefix == NULL || name == NULL || Preload() != B_OK)
		return B_ERROR;
	// Only what the reader accepts is stored.
	if (fSize == 0 || fSize > kMaxStoredIconSize)
		return B_BAD_VALUE;
	BString attribute = BitmapAttributeName(prefix, fSize, name);
	// fPacked is passed by reference and becomes false when the data ends up raw. A header written
	// before this call could announce packing the attribute does not have.
	return WritePackedOrRaw(node, attribute.String(), fBits,
		picture_length(fSize), fPacked);
}


void
BitmapRealIcon::WriteHeader(BMallocIO& buffer, uint8 slot)
{
	uint8 record[7];
	record[0] = slot;
	record[1] = 'B';
	record[2] = fPacked ? 1 : 0;
	WriteUInt32LE(record + 3, fSize);
	buffer.Write(record, sizeof(record));
}


// Removes the attribute under the owner's names and ignores the result, so a missing one goes
// unreported. Pixels already loaded stay in memory.
void
BitmapRealIcon::RemoveAttrs()
{
	BString attribute = BitmapAttributeName(fOwner->DataPrefix(), fSize,
		fOwner->IconName());
	fOwner->SourceNode().RemoveAttr(attribute.String());
}

}	// namespace BPrivate
