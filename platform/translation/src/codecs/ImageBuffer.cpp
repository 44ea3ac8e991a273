/*
 * Keeps the process-wide pixel limit and the size check that Allocate() makes before taking
 * memory, so a changed limit applies to the next allocation.
 */
#include "ImageBuffer.h"

#include <atomic>
#include <new>

namespace BPrivate {

static std::atomic<uint64> sMaxImagePixels(kMaxImagePixels);


void
SetMaxImagePixels(uint64 pixels)
{
	sMaxImagePixels = pixels == 0 || pixels > kMaxImagePixels
		? kMaxImagePixels : pixels;
}


bool
ImageSizeAllowed(uint64 width, uint64 height)
{
	// The sides are tested first, so the product is at most 32768 * 32768 = 2^30 and cannot wrap.
	return width > 0 && height > 0 && width <= kMaxImageDimension
		&& height <= kMaxImageDimension && width * height <= sMaxImagePixels;
}


status_t
ImageBuffer::Allocate(uint64 newWidth, uint64 newHeight)
{
	if (!ImageSizeAllowed(newWidth, newHeight))
		return B_ILLEGAL_DATA;
	try {
		pixels.assign((size_t)(newWidth * newHeight * 4), 0);
	} catch (const std::bad_alloc&) {
		Clear();
		return B_NO_MEMORY;
	}
	width = (uint32)newWidth;
	height = (uint32)newHeight;
	hasAlpha = false;
	return B_OK;
}


void
ImageBuffer::Clear()
{
	width = 0;
	height = 0;
	hasAlpha = false;
	pixels.clear();
	pixels.shrink_to_fit();
}

}
