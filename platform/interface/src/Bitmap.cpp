/*
 * Holds a block of pixels in memory and copies pixel data into it, converting between color spaces
 * where they differ. Every constructor goes through _Init, which checks the geometry, picks heap
 * or overlay memory and leaves the outcome in fInitStatus; the import methods look at that status
 * before touching fBits. SetBits copies bytes directly when the color space matches and otherwise
 * hands over to ImportBits, which works pixel by pixel. A heap block belongs to the bitmap itself,
 * while overlay memory is held through fOverlay.
 */
#include <Bitmap.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "engine/PixelFormats.h"
#include "overlay/OverlayBuffer.h"

using namespace BPrivate;

namespace {

// A bitmap larger than this is refused rather than half-made.
const int64 kMaxBitmapBytes = (int64)1 << 30;

}


BBitmap::BBitmap(BRect bounds, uint32 flags, color_space space,
	int32 bytesPerRow, screen_id)
{
	_Init(bounds, flags, space, bytesPerRow);
}


BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews,
	bool needsContiguous)
{
	_Init(bounds, (acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0)
		| (needsContiguous ? B_BITMAP_IS_CONTIGUOUS : 0), space,
		B_ANY_BYTES_PER_ROW);
}


BBitmap::BBitmap(const BBitmap* source, bool acceptsViews, bool needsContiguous)
{
	if (source == NULL || source->InitCheck() != B_OK) {
		// A missing or failed source still runs _Init, with an invalid rect, so that every field
		// is set and InitCheck() reports B_BAD_VALUE.
		_Init(BRect(), 0, B_NO_COLOR_SPACE, B_ANY_BYTES_PER_ROW);
		return;
	}
	// Taking over the source's row length gives both bitmaps the same row layout, which lets the
	// pixels be copied as one block.
	_Init(source->Bounds(), (acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0)
		| (needsContiguous ? B_BITMAP_IS_CONTIGUOUS : 0), source->ColorSpace(),
		source->BytesPerRow());
	if (fInitStatus == B_OK)
		memcpy(fBits, source->Bits(), fBitsLength);
}


void
BBitmap::_Init(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow)
{
	fBits = NULL;
	fBitsLength = 0;
	fBytesPerRow = 0;
	fBounds = bounds;
	fSpace = space;
	fFlags = flags;
	fWindow = NULL;
	fInitStatus = B_NO_INIT;

	if (!bounds.IsValid() || BitsPerPixel(space) == 0) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	// The test asks for all bits of the flag constant. This branch returns before the views step,
	// so an overlay bitmap gets no window.
	if ((flags & B_BITMAP_WILL_OVERLAY) == B_BITMAP_WILL_OVERLAY) {
		// The overlay engine's memory, where a producer writes its frames.
		fInitStatus = OverlayBuffer::Allocate(space,
			(uint32)bounds.IntegerWidth() + 1, (uint32)bounds.IntegerHeight() + 1,
			bytesPerRow, (flags & B_BITMAP_CLEAR_TO_WHITE) != 0, &fOverlay);
		if (fInitStatus != B_OK) {
			fOverlay.reset();
			return;
		}
		fBits = fOverlay->Bits();
		fBytesPerRow = fOverlay->BytesPerRow();
		fBitsLength = fOverlay->Length();
		return;
	}
	// BRect edges are inclusive: a rect from 0 to 9 is 10 pixels wide.
	int64 width = bounds.IntegerWidth() + 1;
	int64 height = bounds.IntegerHeight() + 1;
	// The width is clamped for this call only, since the real width is tested right after it.
	int32 minimumRow = DefaultBytesPerRow(space, (int32)std::min<int64>(width,
		INT32_MAX / 8));
	if (width > INT32_MAX / 8 || minimumRow <= 0) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	if (bytesPerRow == B_ANY_BYTES_PER_ROW)
		bytesPerRow = minimumRow;
	else if (bytesPerRow < minimumRow) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	// Multiplied in 64 bits so that a huge size is caught here. Lengths up to the limit of 2^30
	// also fit the int32 fBitsLength.
	int64 length = (int64)bytesPerRow * height;
	if (length > kMaxBitmapBytes) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	// The memory comes zeroed, so a bitmap that is not cleared to white starts with all bytes 0.
	fBits = (uint8*)calloc(1, (size_t)length);
	if (fBits == NULL) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fBytesPerRow = bytesPerRow;
	fBitsLength = (int32)length;
	if ((flags & B_BITMAP_CLEAR_TO_WHITE) != 0 && CanWrite(space)) {
		const rgb_color white = {255, 255, 255, 255};
		for (int64 y = 0; y < height; y++) {
			for (int64 x = 0; x < width; x++)
				WritePixel(space, fBits + y * bytesPerRow, (int32)x, white);
		}
	}
	fInitStatus = B_OK;

	if ((flags & B_BITMAP_ACCEPTS_VIEWS) != 0) {
		status_t status = _InitViews();
		if (status != B_OK) {
			// With fBits back to NULL the destructor's free() does nothing.
			free(fBits);
			fBits = NULL;
			fBitsLength = 0;
			fInitStatus = status;
		}
	}
}


BBitmap::~BBitmap()
{
	// The window draws into fBits, so it has to go before the pixels are freed.
	_DeleteViews();
	// Overlay memory goes back to the engine with its last user.
	if (fOverlay == nullptr)
		free(fBits);
}


status_t
BBitmap::InitCheck() const
{
	return fInitStatus;
}


bool
BBitmap::IsValid() const
{
	return fInitStatus == B_OK;
}


BRect
BBitmap::Bounds() const
{
	return fBounds;
}


void*
BBitmap::Bits() const
{
	return fBits;
}


int32
BBitmap::BitsLength() const
{
	return fBitsLength;
}


int32
BBitmap::BytesPerRow() const
{
	return fBytesPerRow;
}


color_space
BBitmap::ColorSpace() const
{
	return fSpace;
}


uint32
BBitmap::Flags() const
{
	return fFlags;
}


void
BBitmap::SetBits(const void* data, int32 length, int32 offset,
	color_space space)
{
	if (fInitStatus != B_OK || data == NULL || length <= 0 || offset < 0
		|| offset >= fBitsLength) {
		return;
	}
	if (space == fSpace) {
		// Clipped to what is left after the offset: 200 bytes at offset 300 of a 400-byte bitmap
		// copy only 100.
		memcpy(fBits + offset, data, std::min(length, fBitsLength - offset));
		return;
	}
	ImportBits(data, length, B_ANY_BYTES_PER_ROW, offset, space);
}


// Reads the source as rows of this bitmap's width and writes from the pixel at offset onward,
// wrapping at each row's end. Running out of source data ends the copy early, still with B_OK.
status_t
BBitmap::ImportBits(const void* data, int32 length, int32 bytesPerRow,
	int32 offset, color_space space)
{
	if (fInitStatus != B_OK)
		return fInitStatus;
	if (data == NULL || length < 0 || offset < 0 || offset > fBitsLength)
		return B_BAD_VALUE;
	if (!CanRead(space) || !CanWrite(fSpace))
		return B_BAD_VALUE;
	int32 width = fBounds.IntegerWidth() + 1;
	int32 height = fBounds.IntegerHeight() + 1;
	if (bytesPerRow == B_ANY_BYTES_PER_ROW)
		bytesPerRow = DefaultBytesPerRow(space, width);
	if (bytesPerRow <= 0)
		return B_BAD_VALUE;
	int32 sourceBits = BitsPerPixel(space);
	int32 targetBits = BitsPerPixel(fSpace);
	// The first target pixel the offset names.
	int32 startRow = offset / fBytesPerRow;
	// With 32-bit pixels and 40 bytes per row, offset 48 is row 1, byte 8, so column 64 / 32 = 2.
	int32 startColumn = (int32)((int64)(offset % fBytesPerRow) * 8 / targetBits);
	// An offset into the padding behind a row means the start of the next row.
	if (startColumn >= width) {
		startRow++;
		startColumn = 0;
	}
	const uint8* source = (const uint8*)data;
	int64 index = 0;
	for (int32 y = startRow; y < height; y++) {
		int32 sourceRow = (int32)(index / width);
		for (int32 x = (y == startRow ? startColumn : 0); x < width; x++) {
			int32 sourceColumn = (int32)(index % width);
			// The bit just past this pixel, rounded up to whole bytes below. With 8-bit pixels and
			// 12 bytes per row, row 1, column 2 ends at bit 120, so the source needs 15 bytes.
			int64 endBit = (int64)sourceRow * bytesPerRow * 8
				+ (int64)(sourceColumn + 1) * sourceBits;
			if ((endBit + 7) / 8 > length)
				return B_OK;
			const uint8* row = source + (int64)sourceRow * bytesPerRow;
			WritePixel(fSpace, fBits + (int64)y * fBytesPerRow, x,
				ReadPixel(space, row, sourceColumn));
			index++;
			// The source row can end in the middle of a target row when the copy began at a later
			// column, so it is worked out again after each pixel.
			sourceRow = (int32)(index / width);
		}
	}
	return B_OK;
}


// Only the sizes have to match; position and color space may differ.
status_t
BBitmap::ImportBits(const BBitmap* source)
{
	if (source == NULL || source->InitCheck() != B_OK)
		return B_BAD_VALUE;
	if (source->Bounds().IntegerWidth() != fBounds.IntegerWidth()
		|| source->Bounds().IntegerHeight() != fBounds.IntegerHeight()) {
		return B_BAD_VALUE;
	}
	return ImportBits(source->Bits(), source->BitsLength(),
		source->BytesPerRow(), 0, source->ColorSpace());
}


status_t
BBitmap::LockBits(uint32*)
{
	// Only overlay bitmaps are locked; their memory never moves here.
	return fOverlay != nullptr ? B_OK : B_ERROR;
}


// Nothing to undo, as LockBits takes no lock.
void
BBitmap::UnlockBits()
{
}
