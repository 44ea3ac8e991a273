#include "WindowBuffer.h"

#include <string.h>

#include <algorithm>

namespace BPrivate {

static const int32 kMaxDirtyRects = 16;

WindowBuffer::WindowBuffer(int32 width, int32 height)
	:
	fBits(nullptr),
	fWidth(0),
	fHeight(0),
	fBytesPerRow(0)
{
	Resize(width, height, {255, 255, 255, 255});
}


WindowBuffer::WindowBuffer(uint8* bits, int32 width, int32 height,
	int32 bytesPerRow)
	:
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
WindowBuffer::Resize(int32 width, int32 height, rgb_color fill)
{
	width = std::max(width, 1);
	height = std::max(height, 1);
	std::vector<uint8> pixels((size_t)width * height * 4);
	for (size_t i = 0; i < pixels.size(); i += 4) {
		pixels[i] = fill.blue;
		pixels[i + 1] = fill.green;
		pixels[i + 2] = fill.red;
		pixels[i + 3] = 255;
	}
	// Keep what was drawn where it still fits.
	if (fBits != nullptr) {
		int32 rows = std::min(height, fHeight);
		int32 bytes = std::min(width, fWidth) * 4;
		for (int32 y = 0; y < rows; y++)
			memcpy(&pixels[(size_t)y * width * 4], fBits + (size_t)y * fBytesPerRow, bytes);
	}
	fOwn.swap(pixels);
	fBits = fOwn.data();
	fWidth = width;
	fHeight = height;
	fBytesPerRow = width * 4;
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
