/*
 * Holds a window's pixels, either in pages it maps itself or in memory handed to it, and collects
 * the region changed since the display last took it. Drawing goes through GetSurface and is
 * reported with MarkDirty; TakeDirty hands the region over and empties it. None of these methods
 * takes the lock, so callers hold it around them.
 */
#include "WindowBuffer.h"

#include <string.h>
#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace BPrivate {

static const int32 kMaxDirtyRects = 16;

WindowBuffer::WindowBuffer(int32 width, int32 height)
	:
	fOwn(nullptr, Pages{0}),
	fBits(nullptr),
	fWidth(0),
	fHeight(0),
	fBytesPerRow(0)
{
	// fBits is still null here, so Resize has nothing to keep and fills everything white.
	Resize(width, height, {255, 255, 255, 255});
}


// fOwn stays empty, so the destructor doesn't unmap these pixels.
WindowBuffer::WindowBuffer(uint8* bits, int32 width, int32 height,
	int32 bytesPerRow)
	:
	fOwn(nullptr, Pages{0}),
	fBits(bits),
	fWidth(width),
	fHeight(height),
	fBytesPerRow(bytesPerRow)
{
}


Surface
WindowBuffer::GetSurface() const
{
	Surface surface;
	surface.bits = fBits;
	surface.width = fWidth;
	surface.height = fHeight;
	surface.bytesPerRow = fBytesPerRow;
	return surface;
}


void
WindowBuffer::Pages::operator()(uint8* bits) const
{
	munmap(bits, size);
}


void
WindowBuffer::Resize(int32 width, int32 height, rgb_color fill)
{
	// A mapping can't have length zero, so an empty size becomes one pixel.
	width = std::max(width, 1);
	height = std::max(height, 1);
	size_t bytesPerRow = (size_t)width * 4;
	size_t size = bytesPerRow * height;
	// Populated in one go rather than a page fault at a time.
	void* mapped = mmap(NULL, size, PROT_READ | PROT_WRITE,
		MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
	// Nothing has been changed yet, so the old pixels remain valid after the throw.
	if (mapped == MAP_FAILED)
		throw std::bad_alloc();
	std::unique_ptr<uint8, Pages> pixels((uint8*)mapped, Pages{size});
	uint8 pixel[4] = {fill.blue, fill.green, fill.red, 255};
	uint32 value;
	memcpy(&value, pixel, sizeof(value));
	// Keep what was drawn where it still fits; the rest takes the fill.
	int32 keptRows = fBits != nullptr ? std::min(height, fHeight) : 0;
	int32 keptColumns = fBits != nullptr ? std::min(width, fWidth) : 0;
	for (int32 y = 0; y < height; y++) {
		uint8* row = pixels.get() + (size_t)y * bytesPerRow;
		// Growing from 100 to 150 columns copies 100 and fills 50 in kept rows; new rows are
		// filled whole.
		int32 kept = y < keptRows ? keptColumns : 0;
		if (kept > 0)
			memcpy(row, fBits + (size_t)y * fBytesPerRow, (size_t)kept * 4);
		std::fill((uint32*)row + kept, (uint32*)row + width, value);
	}
	// This unmaps the old pages, so it must follow the copying. A Surface obtained earlier points
	// to the old pixels and has to be fetched again.
	fOwn = std::move(pixels);
	fBits = fOwn.get();
	fWidth = width;
	fHeight = height;
	fBytesPerRow = (int32)bytesPerRow;
	fDirty.Set(clipping_rect{0, 0, width - 1, height - 1});
}


void
WindowBuffer::MarkDirty(const BRegion& region)
{
	// The parts that changed, for the display to send only those; past a
	// few rectangles, one around them all costs less to send.
	if (region.CountRects() == 0)
		return;
	fDirty.Include(&region);
	// A seventeenth rectangle collapses the region to its frame, which may include unchanged
	// pixels.
	if (fDirty.CountRects() > kMaxDirtyRects)
		fDirty.Set(fDirty.Frame());
}


BRegion
WindowBuffer::TakeDirty()
{
	BRegion dirty = fDirty;
	fDirty.MakeEmpty();
	return dirty;
}


rgb_color
WindowBuffer::PixelAt(int32 x, int32 y) const
{
	// Outside the buffer the answer is all zero, alpha included.
	if (x < 0 || y < 0 || x >= fWidth || y >= fHeight)
		return {0, 0, 0, 0};
	const uint8* p = fBits + (size_t)y * fBytesPerRow + x * 4;
	return {p[2], p[1], p[0], p[3]};
}


void
WindowBuffer::SetShape(std::shared_ptr<const Mask> shape)
{
	fShape = shape;
}

}
