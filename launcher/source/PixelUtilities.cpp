// Reading one pixel of a bitmap, and alpha fades over 32-bit pixel buffers.
#include "Utilities.h"

#include "PixelReader.h"

#include <math.h>

namespace {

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
	// A colour space the reader does not know leaves opaque black.
	rgb_color color;
	ReadPixel(point, bitmap, &color);
	return color;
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
