// Reading one pixel of a bitmap, and alpha fades over 32-bit pixel buffers.
#include "Utilities.h"

#include <Bitmap.h>
#include <Screen.h>

#include <math.h>

namespace {

const rgb_color kOpaqueBlack = { 0, 0, 0, 255 };


rgb_color
Color(uint32 red, uint32 green, uint32 blue, uint32 alpha)
{
	// Shifted channels keep their low eight bits, nothing more.
	rgb_color color = { (uint8)red, (uint8)green, (uint8)blue, (uint8)alpha };
	return color;
}


inline void
FadeWord(uint32& word, double factor)
{
	uint32 alpha = word >> 24;
	if (alpha == 0)
		return;
	uint32 faded = (uint32)(int64)trunc(alpha * factor) & 0xff;
	word = (word & 0x00ffffff) | (faded << 24);
}

}	// namespace


namespace U {

rgb_color
ColorAt(BPoint point, BBitmap* bitmap)
{
	if (bitmap == NULL || bitmap->Bits() == NULL)
		return kOpaqueBlack;
	BRect bounds = bitmap->Bounds();
	if (!bounds.Contains(point))
		return kOpaqueBlack;

	// Measured from the bitmap's own corner, so that a bitmap whose bounds
	// do not start at the origin is read inside its bits.
	uint64 x = (uint64)(point.x - bounds.left);
	uint64 y = (uint64)(point.y - bounds.top);
	const uint8* bits = (const uint8*)bitmap->Bits();
	uint64 row = y * (uint64)bitmap->BytesPerRow();

	switch (bitmap->ColorSpace()) {
		case B_RGB32:
		case B_RGBA32:
		{
			const uint8* p = bits + row + x * 4;
			return Color(p[2], p[1], p[0], p[3]);
		}
		case B_RGB24:
		{
			const uint8* p = bits + row + x * 3;
			return Color(p[2], p[1], p[0], 255);
		}
		case B_RGB16:
		{
			const uint8* p = bits + row + x * 2;
			return Color(p[1] & 0xf8, (p[1] << 5) | ((p[0] & 0xe0) >> 3),
				p[0] << 3, 255);
		}
		case B_RGB15:
		case B_RGBA15:
		{
			const uint8* p = bits + row + x * 2;
			return Color((p[1] & 0x7c) << 1,
				(p[1] << 6) | ((p[0] & 0xe0) >> 2), p[0] << 3, 255);
		}
		case B_GRAY8:
		{
			uint8 gray = bits[row + x];
			return Color(gray, gray, gray, 255);
		}
		case B_CMAP8:
			return BScreen(B_MAIN_SCREEN_ID).ColorForIndex(bits[row + x]);
		default:
			return kOpaqueBlack;
	}
}


void
FadeRGBA32Vertical(uint32* pixels, int32 width, int32 height, int32 from,
	int32 to)
{
	if (pixels == NULL || width < 0 || height < 0 || from < 0 || to < 0)
		return;
	double step = 1.0 / (double)(to - from);

	int32 first;
	int32 last;
	double factor;
	if (from <= to) {
		first = 0;
		last = to - from;
		factor = 0;
	} else {
		first = height - (from - to);
		last = height;
		factor = 1;
	}
	for (int32 y = first; y <= last; y++) {
		// A band reaching above the buffer fades only the rows it has.
		if (y >= 0) {
			uint32* row = pixels + (int64)y * width;
			for (int32 x = 0; x < width; x++)
				FadeWord(row[x], factor);
		}
		// Accumulated, as the fade has always stepped.
		factor += step;
	}
}


void
FadeRGBA32Horizontal(uint32* pixels, int32 width, int32 height, int32 from,
	int32 to)
{
	if (pixels == NULL || width < 0 || height < 0 || from < 0 || to < 0)
		return;
	double step = 1.0 / (double)(to - from);
	int32 first = from < to ? from : to;
	int32 last = from < to ? to : from;

	for (int32 y = 0; y < height; y++) {
		uint32* row = pixels + (int64)y * width;
		double factor = step > 0 ? 0 : 1;
		for (int32 x = first; x <= last; x++) {
			FadeWord(row[x], factor);
			factor += step;
		}
	}
}

}	// namespace U
