// Decoders and the PNG encoder over memory. Each decoder answers
// B_NO_TRANSLATOR when the bytes are not its format at all, and
// B_ILLEGAL_DATA when they are but cannot be read to the end (damaged or
// cut short); on any error the buffer is left empty.
#ifndef _VX_CODECS_H
#define _VX_CODECS_H

#include "ImageBuffer.h"

#include <stddef.h>

namespace BPrivate {

bool LooksLikePNG(const uint8* data, size_t size);
bool LooksLikeJPEG(const uint8* data, size_t size);
bool LooksLikeGIF(const uint8* data, size_t size);
bool LooksLikeBMP(const uint8* data, size_t size);

status_t DecodePNG(const uint8* data, size_t size, ImageBuffer& image);
status_t DecodeJPEG(const uint8* data, size_t size, ImageBuffer& image);
status_t DecodeGIF(const uint8* data, size_t size, ImageBuffer& image);
status_t DecodeBMP(const uint8* data, size_t size, ImageBuffer& image);

// Where a decoder that can write its rows in place puts them: asked once,
// when the picture's size and whether it has alpha are known, for the
// memory of its rows (4 bytes a pixel, each row bytesPerRow apart). The
// target keeps the memory; after a failed decode it is given back with
// Discard().
class ImageTarget {
public:
	virtual				~ImageTarget() {}
	virtual	status_t	Allocate(uint32 width, uint32 height, bool hasAlpha,
							uint8** bits, size_t* bytesPerRow) = 0;
	virtual	void		Discard() = 0;
};

// PNG decoded straight into the target's memory; DecodePNG() is this with
// an ImageBuffer as the target. Any size the target is asked for passed
// ImageSizeAllowed().
status_t DecodePNGInto(const uint8* data, size_t size, ImageTarget& target);

// The layouts the PNG writer takes.
enum PixelLayout {
	kLayoutBGRA,	// 4 bytes a pixel, alpha kept
	kLayoutBGRX,	// 4 bytes a pixel, the fourth ignored (opaque)
	kLayoutIndexed	// 1 byte a pixel into a 256-colour map
};

struct PixelSource {
	uint32			width = 0;
	uint32			height = 0;
	size_t			bytesPerRow = 0;
	PixelLayout		layout = kLayoutBGRA;
	const uint8*	bits = nullptr;
	// For kLayoutIndexed: 256 entries of R, G, B; the transparent index (or
	// -1 for none) is written with alpha 0.
	const uint8*	palette = nullptr;
	int				transparentIndex = -1;
};

status_t EncodePNG(const PixelSource& source, std::vector<uint8>& output);

}

#endif
