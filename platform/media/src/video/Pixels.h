// Pixel formats the video nodes and the overlay speak: 32-bit RGB (bytes
// B, G, R, A) and 4:2:2 YCbCr (bytes Y0, Cb, Y1, Cr for two pixels), with
// the studio-range conversion between them.
#ifndef _MEDIA_PIXELS_H
#define _MEDIA_PIXELS_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

namespace BPrivate {
namespace media {

struct Rgb {
	uint8 red;
	uint8 green;
	uint8 blue;
};

struct YCbCr {
	uint8 y;
	uint8 cb;
	uint8 cr;
};

YCbCr RgbToYCbCr(Rgb color);
Rgb YCbCrToRgb(uint8 y, uint8 cb, uint8 cr);

// Whether the video nodes make and take this space.
bool IsVideoSpace(color_space space);
// The bytes of one row of width pixels; 0 for a space not taken.
uint32 RowBytesFor(color_space space, uint32 width);

// Reads the pixel at (x, y) of a frame in RGB32 or YCbCr422.
Rgb ReadPixel(color_space space, const uint8* bits, uint32 bytesPerRow,
	uint32 x, uint32 y);

// Reads pixels from to to (inclusive) of row y of a frame in RGB32 or
// YCbCr422 as 32-bit words of bytes B, G, R, 255 in memory order.
void ReadRow(color_space space, const uint8* bits, uint32 bytesPerRow,
	uint32 y, uint32 from, uint32 to, uint32* pixels);

// Whether the row loops of the video nodes and the overlay use the
// processor's vector instructions (AVX2): on where it has them. Both ways
// give the same pixels.
bool VectorRowsAvailable();
void UseVectorRows(bool use);
bool UsingVectorRows();

// Where the processor also has 512-bit vectors (AVX-512 BW), the row
// loops use them while vector rows are used, unless turned off; again the
// pixels are the same.
bool WideVectorRowsAvailable();
void UseWideVectorRows(bool use);
bool UsingWideVectorRows();

// Writes one row of RGB pixels in the given space.
void WriteRow(color_space space, const Rgb* pixels, uint32 width,
	uint8* row);

}	// namespace media
}	// namespace BPrivate

#endif
