// A decoded picture in plain memory: rows of B, G, R, A bytes, top to
// bottom, without padding. Every decoder fills one of these, so the
// translators and the fuzz target share one checked path.
#ifndef _VX_IMAGE_BUFFER_H
#define _VX_IMAGE_BUFFER_H

#include <SupportDefs.h>

#include <vector>

namespace BPrivate {

// Pictures larger than this are refused before any pixel memory is taken:
// a few header bytes must not be able to ask for gigabytes.
static const uint32 kMaxImageDimension = 32768;
static const uint64 kMaxImagePixels = (uint64)1 << 26;

struct ImageBuffer {
	uint32				width = 0;
	uint32				height = 0;
	// Whether any pixel may be less than opaque; decides between B_RGBA32
	// and B_RGB32 for the bitmap made from it.
	bool				hasAlpha = false;
	std::vector<uint8>	pixels;

	// Sizes the buffer for width x height pixels, all transparent black.
	status_t			Allocate(uint64 width, uint64 height);
	void				Clear();

	uint8*				Row(uint32 y) { return pixels.data() + (size_t)y * width * 4; }
	const uint8*		Row(uint32 y) const { return pixels.data() + (size_t)y * width * 4; }
};

// Whether a picture of this size may be decoded at all.
bool ImageSizeAllowed(uint64 width, uint64 height);

// Lowers the pixel limit below kMaxImagePixels; the fuzz target does, so
// that every input decodes quickly. 0 restores the default.
void SetMaxImagePixels(uint64 pixels);

}

#endif
