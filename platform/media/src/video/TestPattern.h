// The test picture: colour bars over the upper three quarters, below them
// a marker that moves one step a frame and the frame number as a row of
// 24 cells (white = 1, most significant bit first).
#ifndef _MEDIA_TEST_PATTERN_H
#define _MEDIA_TEST_PATTERN_H

#include "Pixels.h"

namespace BPrivate {
namespace media {

struct PatternSettings {
	float brightness = 100.0f;	// percent of full level for the bars
	bool showCounter = true;
};

// The seven bars, left to right.
extern const Rgb kBarColors[7];
const int32 kCounterBits = 24;

// The RGB colour of (x, y) in frame number frame of a width x height
// picture.
Rgb PatternPixel(uint32 x, uint32 y, uint32 width, uint32 height,
	uint32 frame, const PatternSettings& settings);

// Paints the whole frame in the given space.
void PaintPattern(color_space space, uint8* bits, uint32 bytesPerRow,
	uint32 width, uint32 height, uint32 frame,
	const PatternSettings& settings);

// The geometry, for readers of the picture.
uint32 MarkerSize(uint32 width, uint32 height);
uint32 MarkerLeft(uint32 width, uint32 height, uint32 frame);
// The frame number read back from the cells (-1 when unreadable).
int32 ReadCounter(color_space space, const uint8* bits, uint32 bytesPerRow,
	uint32 width, uint32 height);

}	// namespace media
}	// namespace BPrivate

#endif
