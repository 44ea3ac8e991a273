// The encoded video of the system's encoded source: each frame a header
// (magic 'vxRL', width, height, frame number; 32-bit little-endian) and
// then, row by row, runs of one colour (16-bit count, bytes B, G, R) that
// never cross a row.
#ifndef _MEDIA_RUN_LENGTH_CODEC_H
#define _MEDIA_RUN_LENGTH_CODEC_H

#include "Pixels.h"

#include <vector>

namespace BPrivate {
namespace media {

const uint32 kRunLengthEncoding = 'vxRL';
const uint32 kMaxCodedSide = 4096;

// The largest frame of that size.
size_t MaxEncodedSize(uint32 width, uint32 height);

// Encodes an RGB32 frame; the encoded size, or 0 when it does not fit.
size_t EncodeFrame(const uint8* bits, uint32 bytesPerRow, uint32 width,
	uint32 height, uint32 frame, uint8* out, size_t capacity);

struct DecodedFrame {
	uint32 width = 0;
	uint32 height = 0;
	uint32 frame = 0;
	std::vector<Rgb> pixels;
};

// Checks everything it reads: B_BAD_VALUE for a frame that is not well
// formed.
status_t DecodeFrame(const uint8* data, size_t size, DecodedFrame* _frame);

// Scales the decoded picture (nearest pixel) into a frame of the space.
void DrawFrame(const DecodedFrame& frame, color_space space, uint8* bits,
	uint32 bytesPerRow, uint32 width, uint32 height);

}	// namespace media
}	// namespace BPrivate

#endif
