/*
 * Presents a bitmap as a stream of bytes: the 32 encoded header bytes held in fHeader, then rows
 * of fRowBytes each, which reads and writes map onto the bitmap's own rows. A writer has to
 * deliver the header before any pixels, because completing it creates the bitmap and fixes
 * fRowBytes and fSize. A bitmap can also be given whole, and the header is then derived from it.
 * ReadAt and WriteAt take an explicit position and leave fPosition alone; once the bitmap is
 * detached, both refuse.
 */
#include <BitmapStream.h>

#include <Bitmap.h>

#include "BitsHeader.h"

#include <stdio.h>
#include <string.h>

#include <new>

static const off_t kHeaderSize = B_TRANSLATOR_BITMAP_HEADER_SIZE;


BBitmapStream::BBitmapStream(BBitmap* bitmap)
	:
	fBitmap(NULL),
	fHeaderValid(0),
	fRowBytes(0),
	fPosition(0),
	fSize(0),
	fDetached(false)
{
	memset(fHeader, 0, sizeof(fHeader));
	// Ownership passes to the stream either way: a bitmap that failed to initialise is deleted
	// here and the stream starts empty.
	if (bitmap != NULL && bitmap->InitCheck() == B_OK)
		_SetBitmap(bitmap);
	else
		delete bitmap;
}


BBitmapStream::~BBitmapStream()
{
	delete fBitmap;
}


void
BBitmapStream::_SetBitmap(BBitmap* bitmap)
{
	// Overwrites fBitmap without freeing it, so the caller must make sure the stream holds none.
	fBitmap = bitmap;
	TranslatorBitmap header;
	header.magic = B_TRANSLATOR_BITMAP;
	header.bounds = bitmap->Bounds();
	header.rowBytes = bitmap->BytesPerRow();
	header.colors = bitmap->ColorSpace();
	header.dataSize = bitmap->BitsLength();
	BPrivate::EncodeBitsHeader(header, fHeader);
	fHeaderValid = kHeaderSize;
	fRowBytes = header.rowBytes;
	fSize = kHeaderSize + header.dataSize;
}


bool
BBitmapStream::_TakeFilledBitmap(BBitmap* bitmap)
{
	// A partly written header also rules this out, even while position and size are still 0.
	if (bitmap == NULL || bitmap->InitCheck() != B_OK || fBitmap != NULL
		|| fHeaderValid != 0 || fPosition != 0 || fDetached) {
		return false;
	}
	_SetBitmap(bitmap);
	// Where a writer of the same bytes would have left it.
	fPosition = fSize;
	return true;
}


// Called once the whole header was written: makes the bitmap it describes.
status_t
BBitmapStream::_HeaderComplete()
{
	TranslatorBitmap header;
	BPrivate::DecodeBitsHeader(fHeader, header);
	uint32 width, height;
	status_t status = BPrivate::CheckBitsHeader(header, &width, &height);
	if (status != B_OK)
		return status;
	BBitmap* bitmap = new(std::nothrow) BBitmap(header.bounds, header.colors);
	if (bitmap == NULL)
		return B_NO_MEMORY;
	if (bitmap->InitCheck() != B_OK) {
		status = bitmap->InitCheck();
		delete bitmap;
		return status;
	}
	// The old bitmap goes only after its replacement has initialised.
	delete fBitmap;
	fBitmap = bitmap;
	// The stream keeps the writer's row length; rows are mapped onto the
	// bitmap's own as they arrive.
	fRowBytes = header.rowBytes;
	// Counts the rows described, not dataSize, which may be larger; the cast keeps the product
	// from wrapping at 32 bits.
	fSize = kHeaderSize + (off_t)header.rowBytes * height;
	return B_OK;
}


ssize_t
BBitmapStream::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fDetached || buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (fBitmap == NULL || position >= fSize)
		return 0;
	if ((off_t)size > fSize - position)
		size = fSize - position;
	uint8* out = (uint8*)buffer;
	size_t done = 0;
	if (position < kHeaderSize) {
		size_t count = kHeaderSize - position;
		if (count > size)
			count = size;
		memcpy(out, fHeader + position, count);
		done = count;
	}
	while (done < size) {
		// With fRowBytes 10, position 57 is pixel offset 25: row 2, column 5, leaving 5 bytes to
		// take from this row.
		off_t offset = position + done - kHeaderSize;
		uint32 row = offset / fRowBytes;
		uint32 column = offset % fRowBytes;
		size_t count = fRowBytes - column;
		if (count > size - done)
			count = size - done;
		int32 bitmapRow = fBitmap->BytesPerRow();
		const uint8* bits = (const uint8*)fBitmap->Bits();
		// The writer's rows may be longer than the bitmap's; the surplus was not stored and reads
		// as 0.
		for (size_t i = 0; i < count; i++) {
			out[done + i] = column + i < (uint32)bitmapRow
				? bits[(size_t)row * bitmapRow + column + i] : 0;
		}
		done += count;
	}
	return (ssize_t)done;
}


ssize_t
BBitmapStream::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fDetached || buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	const uint8* in = (const uint8*)buffer;
	size_t done = 0;
	if (position < kHeaderSize) {
		// The header must come first and whole, in order.
		if (position > fHeaderValid)
			return B_BAD_VALUE;
		size_t count = kHeaderSize - position;
		if (count > size)
			count = size;
		// Writing identical header bytes again keeps the bitmap and its pixels; a difference, or
		// having no bitmap yet, builds a new one.
		bool changes = memcmp(fHeader + position, in, count) != 0
			|| fBitmap == NULL;
		memcpy(fHeader + position, in, count);
		if (position + count > fHeaderValid)
			fHeaderValid = position + count;
		done = count;
		if (fHeaderValid == kHeaderSize && changes) {
			status_t status = _HeaderComplete();
			if (status != B_OK) {
				fHeaderValid = 0;
				return status;
			}
		}
	}
	if (done < size && fBitmap == NULL)
		return B_BAD_VALUE;
	while (done < size) {
		off_t offset = position + done - kHeaderSize;
		// Bytes past the last row are left out and the returned count is short; if nothing fitted,
		// the result is B_BAD_VALUE.
		if (position + (off_t)done >= fSize)
			break;
		uint32 row = offset / fRowBytes;
		uint32 column = offset % fRowBytes;
		size_t count = fRowBytes - column;
		if (count > size - done)
			count = size - done;
		int32 bitmapRow = fBitmap->BytesPerRow();
		if (column < (uint32)bitmapRow) {
			size_t copy = count;
			if (column + copy > (size_t)bitmapRow)
				copy = bitmapRow - column;
			memcpy((uint8*)fBitmap->Bits() + (size_t)row * bitmapRow + column,
				in + done, copy);
		}
		// Counts dropped padding too, so the writer sees its whole row accepted.
		done += count;
	}
	if (done == 0)
		return B_BAD_VALUE;
	return (ssize_t)done;
}


off_t
BBitmapStream::Seek(off_t position, uint32 seekMode)
{
	off_t target;
	switch (seekMode) {
		case SEEK_SET:
			target = position;
			break;
		case SEEK_CUR:
			target = fPosition + position;
			break;
		case SEEK_END:
			target = fSize + position;
			break;
		default:
			return B_BAD_VALUE;
	}
	// As in a file, the position may lie past the end; reads there give
	// nothing and writes fail.
	if (target < 0)
		return B_BAD_VALUE;
	fPosition = target;
	return fPosition;
}


off_t
BBitmapStream::Position() const
{
	return fPosition;
}


off_t
BBitmapStream::Size() const
{
	return fSize;
}


status_t
BBitmapStream::SetSize(off_t size)
{
	// The size follows from the header; only that size is accepted.
	if (size < 0 || size > fSize)
		return B_BAD_VALUE;
	// While a bitmap is held, shrinking is B_NOT_ALLOWED and growing was already refused above.
	return size == fSize || fBitmap == NULL ? B_OK : B_NOT_ALLOWED;
}


status_t
BBitmapStream::DetachBitmap(BBitmap** bitmap)
{
	if (bitmap == NULL)
		return B_BAD_VALUE;
	if (fBitmap == NULL || fDetached)
		return B_ERROR;
	*bitmap = fBitmap;
	// Cleared so that the destructor leaves the caller's bitmap alone; fDetached then stops a
	// later header from starting another one.
	fBitmap = NULL;
	fDetached = true;
	return B_OK;
}
