// Reading and writing the 32-byte header of a 'bits' stream, and the
// checks that make a header safe to build a bitmap from.
#ifndef _VX_BITS_HEADER_H
#define _VX_BITS_HEADER_H

#include <TranslatorFormats.h>

namespace BPrivate {

void EncodeBitsHeader(const TranslatorBitmap& header,
	uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE]);
void DecodeBitsHeader(const uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE],
	TranslatorBitmap& header);

// The smallest row, in bytes, of width pixels in the space; 0 when the
// space is not one a bitmap can hold.
uint32 MinimumRowBytes(uint32 space, uint32 width);

// B_OK when the header describes a picture a bitmap can hold, with rows and
// data large enough; width and height come back in pixels.
status_t CheckBitsHeader(const TranslatorBitmap& header, uint32* width,
	uint32* height);

}

#endif
