#include "OverlayEngine.h"

#include <InterfaceDefs.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "../video/Pixels.h"

namespace BPrivate {
namespace media {

namespace {

// Unlikely in a picture of its own, and dark where nothing shows yet.
const rgb_color kKeyColor = { 0x10, 0x00, 0x10, 0xff };


struct AreaSet {
	std::mutex lock;
	std::set<area_id> areas;
};


AreaSet&
overlay_areas()
{
	static AreaSet* set = new AreaSet;
	return *set;
}


bool
is_overlay_space(color_space space)
{
	return space == B_YCbCr422 || space == B_RGB32 || space == B_RGBA32;
}


uint32
row_bytes(color_space space, uint32 width)
{
	return RowBytesFor(space == B_RGBA32 ? B_RGB32 : space, width);
}


Rgb
read(const OverlaySource& overlay, uint32 x, uint32 y)
{
	return ReadPixel(overlay.space == B_RGBA32 ? B_RGB32 : overlay.space,
		overlay.bits, overlay.bytesPerRow, x, y);
}


uint8
mix(uint8 a, uint8 b, float t)
{
	return (uint8)(a + (b - a) * t + 0.5f);
}


Rgb
mix(Rgb a, Rgb b, float t)
{
	Rgb result = { mix(a.red, b.red, t), mix(a.green, b.green, t),
		mix(a.blue, b.blue, t) };
	return result;
}

}	// namespace


bool
OverlaySupported(color_space space, uint32 width, uint32 height)
{
	return is_overlay_space(space) && width >= 1 && height >= 1
		&& width <= kMaxOverlaySide && height <= kMaxOverlaySide;
}


status_t
AllocateOverlay(color_space space, uint32 width, uint32 height,
	int32 bytesPerRow, bool clearToWhite, OverlayMemory* _memory)
{
	if (_memory == NULL)
		return B_BAD_VALUE;
	if (!OverlaySupported(space, width, height))
		return B_UNSUPPORTED;
	int32 minimum = (int32)row_bytes(space, width);
	if (bytesPerRow < 0)
		bytesPerRow = minimum;
	if (bytesPerRow < minimum)
		return B_BAD_VALUE;

	size_t length = (size_t)bytesPerRow * height;
	size_t size = (length + B_PAGE_SIZE - 1) & ~(size_t)(B_PAGE_SIZE - 1);
	void* address = NULL;
	area_id area = create_area("overlay bitmap", &address, B_ANY_ADDRESS, size,
		B_FULL_LOCK, B_READ_AREA | B_WRITE_AREA);
	if (area < 0)
		return area;

	if (clearToWhite) {
		uint8 white[4];
		if (space == B_YCbCr422) {
			YCbCr color = RgbToYCbCr(Rgb{ 255, 255, 255 });
			white[0] = color.y;
			white[1] = color.cb;
			white[2] = color.y;
			white[3] = color.cr;
		} else
			memset(white, 0xff, sizeof(white));
		for (uint32 y = 0; y < height; y++) {
			uint8* row = (uint8*)address + (size_t)y * bytesPerRow;
			for (int32 x = 0; x + 4 <= minimum; x += 4)
				memcpy(row + x, white, 4);
		}
	}

	{
		std::lock_guard<std::mutex> locker(overlay_areas().lock);
		overlay_areas().areas.insert(area);
	}
	_memory->area = area;
	_memory->bits = address;
	_memory->bytesPerRow = bytesPerRow;
	_memory->length = (int32)length;
	return B_OK;
}


void
FreeOverlay(OverlayMemory* memory)
{
	if (memory == NULL || memory->area < 0)
		return;
	{
		std::lock_guard<std::mutex> locker(overlay_areas().lock);
		overlay_areas().areas.erase(memory->area);
	}
	delete_area(memory->area);
	*memory = OverlayMemory();
}


bool
IsOverlayArea(area_id area)
{
	std::lock_guard<std::mutex> locker(overlay_areas().lock);
	return overlay_areas().areas.count(area) != 0;
}


rgb_color
OverlayKeyColor()
{
	return kKeyColor;
}


void
ComposeOverlay(uint8* target, int32 targetBytesPerRow, int32 targetWidth,
	int32 targetHeight, BRect destination, BRect clip,
	const OverlaySource& overlay, rgb_color key, uint32 options)
{
	if (target == NULL || overlay.bits == NULL || overlay.width == 0
		|| overlay.height == 0 || !destination.IsValid() || !clip.IsValid()
		|| !is_overlay_space(overlay.space))
		return;

	// The source part, kept inside the bitmap.
	float sourceLeft = std::max(0.0f, overlay.source.left);
	float sourceTop = std::max(0.0f, overlay.source.top);
	float sourceRight = std::min((float)overlay.width - 1,
		overlay.source.right);
	float sourceBottom = std::min((float)overlay.height - 1,
		overlay.source.bottom);
	if (!overlay.source.IsValid() || sourceRight < sourceLeft
		|| sourceBottom < sourceTop) {
		sourceLeft = sourceTop = 0;
		sourceRight = overlay.width - 1;
		sourceBottom = overlay.height - 1;
	}
	float sourceWidth = sourceRight - sourceLeft + 1;
	float sourceHeight = sourceBottom - sourceTop + 1;
	float destinationWidth = destination.Width() + 1;
	float destinationHeight = destination.Height() + 1;
	bool filterX = (options & B_OVERLAY_FILTER_HORIZONTAL) != 0;
	bool filterY = (options & B_OVERLAY_FILTER_VERTICAL) != 0;

	int32 left = std::max({ 0, (int32)ceilf(clip.left),
		(int32)ceilf(destination.left) });
	int32 top = std::max({ 0, (int32)ceilf(clip.top),
		(int32)ceilf(destination.top) });
	int32 right = std::min({ targetWidth - 1, (int32)floorf(clip.right),
		(int32)floorf(destination.right) });
	int32 bottom = std::min({ targetHeight - 1, (int32)floorf(clip.bottom),
		(int32)floorf(destination.bottom) });

	for (int32 y = top; y <= bottom; y++) {
		uint8* row = target + (size_t)y * targetBytesPerRow;
		// The centre of the target pixel in source pixels.
		float sy = sourceTop + ((y - destination.top) + 0.5f)
			* sourceHeight / destinationHeight - 0.5f;
		sy = std::clamp(sy, sourceTop, sourceBottom);
		uint32 y0 = (uint32)sy;
		uint32 y1 = std::min((uint32)sourceBottom, y0 + 1);
		float ty = filterY ? sy - y0 : 0;
		if (!filterY)
			y0 = y1 = (uint32)(sy + 0.5f);

		for (int32 x = left; x <= right; x++) {
			uint8* pixel = row + x * 4;
			if (pixel[0] != key.blue || pixel[1] != key.green
				|| pixel[2] != key.red)
				continue;
			float sx = sourceLeft + ((x - destination.left) + 0.5f)
				* sourceWidth / destinationWidth - 0.5f;
			sx = std::clamp(sx, sourceLeft, sourceRight);
			uint32 x0 = (uint32)sx;
			uint32 x1 = std::min((uint32)sourceRight, x0 + 1);
			float tx = filterX ? sx - x0 : 0;
			if (!filterX)
				x0 = x1 = (uint32)(sx + 0.5f);

			Rgb color = mix(mix(read(overlay, x0, y0), read(overlay, x1, y0),
				tx), mix(read(overlay, x0, y1), read(overlay, x1, y1), tx), ty);
			pixel[0] = color.blue;
			pixel[1] = color.green;
			pixel[2] = color.red;
			pixel[3] = 255;
		}
	}
}

}	// namespace media
}	// namespace BPrivate
