#include "Pixels.h"

#include <string.h>

#include <algorithm>

namespace BPrivate {
namespace media {

namespace {

uint8
clamp(int32 value)
{
	return value < 0 ? 0 : value > 255 ? 255 : (uint8)value;
}


// The part of a conversion from YCbCr (ITU-R BT.601, studio range, in
// 1/256 steps) that comes from the colour alone, rounding included: the
// two pixels of a 4:2:2 pair share it.
struct Chroma {
	int32 red;
	int32 green;
	int32 blue;
};


inline Chroma
ChromaOf(uint8 cb, uint8 cr)
{
	int32 d = (int32)cb - 128;
	int32 e = (int32)cr - 128;
	Chroma chroma = { 409 * e + 128, -100 * d - 208 * e + 128,
		516 * d + 128 };
	return chroma;
}


inline Rgb
WithLuma(uint8 y, const Chroma& chroma)
{
	int32 c = 298 * ((int32)y - 16);
	Rgb result = { clamp((c + chroma.red) >> 8),
		clamp((c + chroma.green) >> 8), clamp((c + chroma.blue) >> 8) };
	return result;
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
	return WithLuma(y, ChromaOf(cb, cr));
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


namespace {

uint32
Word(uint8 blue, uint8 green, uint8 red)
{
	uint8 bytes[4] = { blue, green, red, 255 };
	uint32 word;
	memcpy(&word, bytes, 4);
	return word;
}


}


namespace {

// One 4:2:2 pair to two words, in plain arithmetic the compiler does for
// many pairs at a time.
inline void
PairToWords(const uint8* pair, uint32* words)
{
	int32 d = (int32)pair[1] - 128;
	int32 e = (int32)pair[3] - 128;
	int32 red = 409 * e + 128;
	int32 green = -100 * d - 208 * e + 128;
	int32 blue = 516 * d + 128;
	for (int32 i = 0; i < 2; i++) {
		int32 c = 298 * ((int32)pair[i * 2] - 16);
		uint32 r = (uint32)std::clamp((c + red) >> 8, 0, 255);
		uint32 g = (uint32)std::clamp((c + green) >> 8, 0, 255);
		uint32 b = (uint32)std::clamp((c + blue) >> 8, 0, 255);
		words[i] = b | g << 8 | r << 16 | 0xff000000u;
	}
}


inline uint32
ToWord(int32 c, int32 red, int32 green, int32 blue)
{
	uint32 r = (uint32)std::clamp((c + red) >> 8, 0, 255);
	uint32 g = (uint32)std::clamp((c + green) >> 8, 0, 255);
	uint32 b = (uint32)std::clamp((c + blue) >> 8, 0, 255);
	return b | g << 8 | r << 16 | 0xff000000u;
}


__attribute__((target_clones("avx2", "default"))) void
PairsToWords(const uint8* __restrict pairs, uint32 count,
	uint32* __restrict words)
{
	for (uint32 i = 0; i < count; i++) {
		int32 y0 = pairs[i * 4];
		int32 d = (int32)pairs[i * 4 + 1] - 128;
		int32 y1 = pairs[i * 4 + 2];
		int32 e = (int32)pairs[i * 4 + 3] - 128;
		int32 red = 409 * e + 128;
		int32 green = -100 * d - 208 * e + 128;
		int32 blue = 516 * d + 128;
		words[i * 2] = ToWord(298 * (y0 - 16), red, green, blue);
		words[i * 2 + 1] = ToWord(298 * (y1 - 16), red, green, blue);
	}
}

}	// namespace


void
ReadRow(color_space space, const uint8* bits, uint32 bytesPerRow, uint32 y,
	uint32 from, uint32 to, uint32* pixels)
{
	const uint8* row = bits + (size_t)y * bytesPerRow;
	if (space != B_YCbCr422) {
		for (uint32 x = from; x <= to; x++) {
			const uint8* pixel = row + x * 4;
			*pixels++ = Word(pixel[0], pixel[1], pixel[2]);
		}
		return;
	}
	// The two pixels of a pair share their colour. A pair cut by either
	// end gives only the pixel inside.
	uint32 words[2];
	uint32 x = from;
	if ((x & 1) != 0) {
		PairToWords(row + (x / 2) * 4, words);
		*pixels++ = words[1];
		x++;
	}
	uint32 pairs = x <= to ? (to - x + 1) / 2 : 0;
	PairsToWords(row + (x / 2) * 4, pairs, pixels);
	pixels += pairs * 2;
	x += pairs * 2;
	if (x <= to) {
		PairToWords(row + (x / 2) * 4, words);
		*pixels = words[0];
	}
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
