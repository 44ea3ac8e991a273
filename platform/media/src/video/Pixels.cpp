#include "Pixels.h"

namespace BPrivate {
namespace media {

namespace {

uint8
clamp(int32 value)
{
	return value < 0 ? 0 : value > 255 ? 255 : (uint8)value;
}

}	// namespace


YCbCr
RgbToYCbCr(Rgb color)
{
	// ITU-R BT.601, studio range, in 1/256 steps.
	int32 r = color.red;
	int32 g = color.green;
	int32 b = color.blue;
	YCbCr result;
	result.y = clamp(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
	result.cb = clamp(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
	result.cr = clamp(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
	return result;
}


Rgb
YCbCrToRgb(uint8 y, uint8 cb, uint8 cr)
{
	int32 c = (int32)y - 16;
	int32 d = (int32)cb - 128;
	int32 e = (int32)cr - 128;
	Rgb result;
	result.red = clamp((298 * c + 409 * e + 128) >> 8);
	result.green = clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
	result.blue = clamp((298 * c + 516 * d + 128) >> 8);
	return result;
}


bool
IsVideoSpace(color_space space)
{
	return space == B_RGB32 || space == B_YCbCr422;
}


uint32
RowBytesFor(color_space space, uint32 width)
{
	if (space == B_RGB32)
		return width * 4;
	if (space == B_YCbCr422)
		return ((width + 1) / 2) * 4;
	return 0;
}


Rgb
ReadPixel(color_space space, const uint8* bits, uint32 bytesPerRow, uint32 x,
	uint32 y)
{
	const uint8* row = bits + (size_t)y * bytesPerRow;
	if (space == B_YCbCr422) {
		const uint8* pair = row + (x / 2) * 4;
		return YCbCrToRgb((x & 1) == 0 ? pair[0] : pair[2], pair[1], pair[3]);
	}
	const uint8* pixel = row + x * 4;
	Rgb result = { pixel[2], pixel[1], pixel[0] };
	return result;
}


void
WriteRow(color_space space, const Rgb* pixels, uint32 width, uint8* row)
{
	if (space == B_RGB32) {
		for (uint32 x = 0; x < width; x++) {
			row[x * 4] = pixels[x].blue;
			row[x * 4 + 1] = pixels[x].green;
			row[x * 4 + 2] = pixels[x].red;
			row[x * 4 + 3] = 255;
		}
		return;
	}
	for (uint32 x = 0; x < width; x += 2) {
		YCbCr first = RgbToYCbCr(pixels[x]);
		YCbCr second = x + 1 < width ? RgbToYCbCr(pixels[x + 1]) : first;
		uint8* pair = row + (x / 2) * 4;
		pair[0] = first.y;
		// The pair shares the mean of its colour.
		pair[1] = (uint8)(((uint32)first.cb + second.cb + 1) / 2);
		pair[2] = second.y;
		pair[3] = (uint8)(((uint32)first.cr + second.cr + 1) / 2);
	}
}

}	// namespace media
}	// namespace BPrivate
