/*
 * Computes a test picture pixel by pixel from the frame number, and reads that number back out of
 * a painted frame. PatternPixel decides the colour, PaintPattern collects a row of them and has
 * WriteRow convert it, and ReadCounter samples the counter cells. They share the split made by
 * bars_height, so painter and reader agree on where each band lies.
 */
#include "TestPattern.h"

#include <vector>

namespace BPrivate {
namespace media {

// The header's extern declaration gives this const array external linkage.
const Rgb kBarColors[7] = {
	{ 255, 255, 255 },	// white
	{ 255, 255, 0 },	// yellow
	{ 0, 255, 255 },	// cyan
	{ 0, 255, 0 },		// green
	{ 255, 0, 255 },	// magenta
	{ 255, 0, 0 },		// red
	{ 0, 0, 255 }		// blue
};

namespace {

const Rgb kBlack = { 0, 0, 0 };
const Rgb kWhite = { 255, 255, 255 };


uint32
bars_height(uint32 height)
{
	return height * 3 / 4;
}

}	// namespace


uint32
MarkerSize(uint32 width, uint32 height)
{
	// At height 480 the bars take 360 rows, and marker and counter 60 each.
	uint32 band = (height - bars_height(height)) / 2;
	uint32 size = band > 0 ? band : 1;
	return size < width ? size : width;
}


uint32
MarkerLeft(uint32 width, uint32 height, uint32 frame)
{
	uint32 size = MarkerSize(width, height);
	// The number of places where the marker fits whole. For 640 x 480 that is 581 with a step of
	// 10, so frame 60 lands at 600 % 581 = 19.
	uint32 travel = width - size + 1;
	uint32 step = width / 64 > 0 ? width / 64 : 1;
	return (uint32)(((uint64)frame * step) % travel);
}


Rgb
PatternPixel(uint32 x, uint32 y, uint32 width, uint32 height, uint32 frame,
	const PatternSettings& settings)
{
	uint32 bars = bars_height(height);
	if (y < bars) {
		Rgb color = kBarColors[(uint64)x * 7 / width];
		float level = settings.brightness / 100.0f;
		// Adding 0.5 makes the cast round: 255 at 50 percent gives 128.
		color.red = (uint8)(color.red * level + 0.5f);
		color.green = (uint8)(color.green * level + 0.5f);
		color.blue = (uint8)(color.blue * level + 0.5f);
		return color;
	}
	uint32 band = (height - bars) / 2;
	// In a picture too low for two bands, the marker takes all rows below the bars.
	if (y < bars + band || band == 0) {
		uint32 left = MarkerLeft(width, height, frame);
		uint32 size = MarkerSize(width, height);
		return x >= left && x < left + size ? kWhite : kBlack;
	}
	if (!settings.showCounter)
		return kBlack;
	uint32 cell = (uint64)x * kCounterBits / width;
	// Cell 0, at the left, shows bit 23. Higher bits of the frame number are not shown.
	uint32 bit = kCounterBits - 1 - cell;
	return ((frame >> bit) & 1) != 0 ? kWhite : kBlack;
}


void
PaintPattern(color_space space, uint8* bits, uint32 bytesPerRow,
	uint32 width, uint32 height, uint32 frame,
	const PatternSettings& settings)
{
	std::vector<Rgb> row(width);
	for (uint32 y = 0; y < height; y++) {
		for (uint32 x = 0; x < width; x++)
			row[x] = PatternPixel(x, y, width, height, frame, settings);
		WriteRow(space, row.data(), width, bits + (size_t)y * bytesPerRow);
	}
}


int32
ReadCounter(color_space space, const uint8* bits, uint32 bytesPerRow,
	uint32 width, uint32 height)
{
	uint32 bars = bars_height(height);
	uint32 band = (height - bars) / 2;
	// Below 24 pixels of width some cells would have no pixel of their own.
	if (band == 0 || width < (uint32)kCounterBits)
		return -1;
	uint32 y = bars + band + (height - bars - band) / 2;
	int32 value = 0;
	for (int32 cell = 0; cell < kCounterBits; cell++) {
		// The middle of the cell: for width 640, cell 0 is read at x = 13 and cell 23 at 626.
		uint32 x = (uint32)(((uint64)cell * 2 + 1) * width / (2 * kCounterBits));
		Rgb color = ReadPixel(space, bits, bytesPerRow, x, y);
		value = (value << 1) | (color.green > 128 ? 1 : 0);
	}
	return value;
}

}	// namespace media
}	// namespace BPrivate
