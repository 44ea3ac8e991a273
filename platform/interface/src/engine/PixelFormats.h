// Reading and writing single pixels of every colour space a bitmap can hold.
#ifndef _VX_ENGINE_PIXEL_FORMATS_H
#define _VX_ENGINE_PIXEL_FORMATS_H

#include <GraphicsDefs.h>

namespace BPrivate {

// Bits per pixel of a space (0 when the stand-in keeps no pixels of it).
int32 BitsPerPixel(color_space space);
// Row length the platform gives a bitmap of that width: rows padded to 4 bytes.
int32 DefaultBytesPerRow(color_space space, int32 width);
// Whether ReadPixel understands the space.
bool CanRead(color_space space);
bool CanWrite(color_space space);

// The colour of pixel x of a row; B_CMAP8 index 255 gives alpha 0, spaces
// without alpha give 255.
rgb_color ReadPixel(color_space space, const uint8* row, int32 x);
void WritePixel(color_space space, uint8* row, int32 x, rgb_color color);

// Whether a source pixel is the transparent magic value of its space:
// B_CMAP8 index 255, or the transparent colour's RGB in the others.
bool IsTransparentPixel(color_space space, const uint8* row, int32 x);

inline bool
IsTransparentColor(rgb_color c)
{
	return c.red == 0x77 && c.green == 0x74 && c.blue == 0x77;
}

uint8 IndexForColor(rgb_color color);
// The same in a given map (used while the system map is being built).
uint8 IndexForColorIn(const color_map* map, rgb_color color);

}

#endif
