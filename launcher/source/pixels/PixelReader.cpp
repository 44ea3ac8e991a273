#include "PixelReader.h"

#include <Bitmap.h>
#include <Screen.h>

namespace {

rgb_color
Color(uint32 red, uint32 green, uint32 blue, uint32 alpha)
{
	// Shifted channels keep their low eight bits, nothing more.
	rgb_color color = { (uint8)red, (uint8)green, (uint8)blue, (uint8)alpha };
	return color;
}

}	// namespace


namespace U {

bool
ReadPixel(BPoint point, const BBitmap* bitmap, rgb_color* color)
{
	*color = Color(0, 0, 0, 255);
	if (bitmap == NULL || bitmap->Bits() == NULL)
		return true;
	BRect bounds = bitmap->Bounds();
	if (!bounds.Contains(point))
		return true;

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
			*color = Color(p[2], p[1], p[0], p[3]);
			return true;
		}
		case B_RGB24:
		{
			const uint8* p = bits + row + x * 3;
			*color = Color(p[2], p[1], p[0], 255);
			return true;
		}
		case B_RGB16:
		{
			const uint8* p = bits + row + x * 2;
			*color = Color(p[1] & 0xf8, (p[1] << 5) | ((p[0] & 0xe0) >> 3),
				p[0] << 3, 255);
			return true;
		}
		case B_RGB15:
		case B_RGBA15:
		{
			const uint8* p = bits + row + x * 2;
			*color = Color((p[1] & 0x7c) << 1,
				(p[1] << 6) | ((p[0] & 0xe0) >> 2), p[0] << 3, 255);
			return true;
		}
		case B_GRAY8:
		{
			uint8 gray = bits[row + x];
			*color = Color(gray, gray, gray, 255);
			return true;
		}
		case B_CMAP8:
			*color = BScreen(B_MAIN_SCREEN_ID).ColorForIndex(bits[row + x]);
			return true;
		default:
			return false;
	}
}

}	// namespace U
