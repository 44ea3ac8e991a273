// A legacy picture of palette indices, stored as P:M:N (16 pixels) or
// P:L:N (32 pixels), the attributes the platform itself uses.
#include <RealIcon.h>

#include <Icon.h>

#include "icon/IconAttributes.h"
#include "scaling/ScalingStages.h"

#include <Bitmap.h>
#include <DataIO.h>

#include <new>
#include <string.h>


namespace BPrivate {

// Any size other than 16 gives "L", so a caller that must tell 32 from the rest has to check the
// size itself, as WriteTo does.
static const char*
legacy_kind(uint32 size)
{
	return size == 16 ? "M" : "L";
}


Bitmap8RealIcon::Bitmap8RealIcon(BIcon* owner, uint32 size)
	:
	RealIcon(owner),
	fSize(size),
	fBits(NULL)
{
}


// A bitmap that fails the checks leaves fSize at 0 and fBits NULL, and Preload then answers
// B_ERROR.
Bitmap8RealIcon::Bitmap8RealIcon(BIcon* owner, const BBitmap* bitmap)
	:
	RealIcon(owner),
	fSize(0),
	fBits(NULL)
{
	uint32 width, height;
	if (bitmap == NULL || !bitmap->IsValid()
		|| bitmap->ColorSpace() != B_CMAP8
		|| !BitmapPixelSize(bitmap, &width, &height) || width != height)
		return;

	fSize = width;
	fBits = new(std::nothrow) uint8[(size_t)fSize * fSize];
	if (fBits == NULL)
		return;
	// B_CMAP8 rows are padded to four bytes; the picture's are not.
	const uint8* source = (const uint8*)bitmap->Bits();
	for (uint32 y = 0; y < fSize; y++) {
		memcpy(fBits + (size_t)y * fSize,
			source + (size_t)y * bitmap->BytesPerRow(), fSize);
	}
}


Bitmap8RealIcon::~Bitmap8RealIcon()
{
	delete[] fBits;
}


// Loads the picture on first use and keeps it, so later calls return at once. Pixels copied from a
// bitmap count as loaded and the node is not touched.
status_t
Bitmap8RealIcon::Preload() const
{
	if (fBits != NULL)
		return B_OK;
	if (fSize == 0 || fSize > kMaxStoredIconSize)
		return B_ERROR;

	BNode& node = fOwner->SourceNode();
	BString attribute = AttributeName(fOwner->DataPrefix(),
		legacy_kind(fSize), fOwner->IconName());
	attr_info info;
	// One byte per pixel: 256 bytes for 16 pixels, 1024 for 32. A shorter attribute is refused
	// before anything is allocated, while of a longer one just the first bytes are read.
	size_t expected = (size_t)fSize * fSize;
	if (node.GetAttrInfo(attribute.String(), &info) != B_OK
		|| info.size < (off_t)expected)
		return B_ERROR;

	uint8* bits = new(std::nothrow) uint8[expected];
	if (bits == NULL)
		return B_NO_MEMORY;
	ssize_t bytesRead = node.ReadAttr(attribute.String(), info.type, 0, bits,
		expected);
	if (bytesRead < 0 || (size_t)bytesRead != expected) {
		delete[] bits;
		return B_ERROR;
	}
	// Set only after a full read, so a failed load leaves fBits NULL and the next call tries
	// again.
	fBits = bits;
	return B_OK;
}


status_t
Bitmap8RealIcon::RenderBitmap(BBitmap* target) const
{
	status_t status = Preload();
	if (status != B_OK)
		return status;
	if (target == NULL || !target->IsValid()
		|| target->ColorSpace() != B_RGBA32)
		return B_BAD_VALUE;
	// BRect edges are inclusive, so 16 pixels span 0 to 15.
	ConvertOldIcon(fBits, BRect(0, 0, fSize - 1, fSize - 1), B_CMAP8, target);
	return B_OK;
}


status_t
Bitmap8RealIcon::WriteTo(BNode& node, const char* prefix, const char* name)
{
	// The legacy attributes hold 16 and 32 pixels only; a picture of
	// another size would be read back as one of those.
	if (prefix == NULL || name == NULL || (fSize != 16 && fSize != 32))
		return B_BAD_VALUE;
	// The pixels come from the owner's node under the owner's names; prefix and name apply to the
	// destination alone.
	status_t status = Preload();
	if (status != B_OK)
		return status;

	BString attribute = AttributeName(prefix, legacy_kind(fSize), name);
	return WriteAttribute(node, attribute.String(),
		fSize == 32 ? kLargeIconType : kMiniIconType, fBits,
		(size_t)fSize * fSize);
}


// Seven bytes: slot, kind, a zero where BitmapRealIcon keeps its packed flag, and the size in
// little-endian order. Size 32 ends the record with 32, 0, 0, 0.
void
Bitmap8RealIcon::WriteHeader(BMallocIO& buffer, uint8 slot)
{
	uint8 record[7];
	record[0] = slot;
	record[1] = '8';
	record[2] = 0;
	WriteUInt32LE(record + 3, fSize);
	buffer.Write(record, sizeof(record));
}


void
Bitmap8RealIcon::RemoveAttrs()
{
	BString attribute = AttributeName(fOwner->DataPrefix(),
		legacy_kind(fSize), fOwner->IconName());
	fOwner->SourceNode().RemoveAttr(attribute.String());
}

}	// namespace BPrivate
