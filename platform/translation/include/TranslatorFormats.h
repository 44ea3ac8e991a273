// The formats of the built-in translators and the header of the bitmap
// stream format ('bits').
//
// A 'bits' stream is a 32-byte header followed by the pixel rows, top to
// bottom, each rowBytes long. Every header field is stored big-endian:
//   uint32 magic ('bits'), float left, top, right, bottom,
//   uint32 rowBytes, uint32 colors (a color_space), uint32 dataSize.
#ifndef _TRANSLATOR_FORMATS_H
#define _TRANSLATOR_FORMATS_H

#include <GraphicsDefs.h>
#include <Rect.h>
#include <TranslationDefs.h>

enum {
	B_PNG_FORMAT = 'PNG ',
	B_JPEG_FORMAT = 'JPEG',
	B_GIF_FORMAT = 'GIF ',
	B_BMP_FORMAT = 'BMP '
};

struct TranslatorBitmap {
	uint32		magic;
	BRect		bounds;
	uint32		rowBytes;
	color_space	colors;
	uint32		dataSize;
};

#define B_TRANSLATOR_BITMAP_HEADER_SIZE 32

#endif
