/*
 * Converts the 'bits' header between its 32 big-endian bytes and a TranslatorBitmap, and decides
 * whether a decoded header may be used. Decoding accepts any bytes, so CheckBitsHeader has to
 * follow before bounds or rowBytes size anything. MinimumRowBytes serves both steps: its switch is
 * the list of supported colour spaces.
 */
#include "BitsHeader.h"

#include "codecs/ImageBuffer.h"

#include <math.h>
#include <string.h>

namespace BPrivate {

namespace {

void
Put32(uint8* p, uint32 value)
{
	p[0] = (uint8)(value >> 24);
	p[1] = (uint8)(value >> 16);
	p[2] = (uint8)(value >> 8);
	p[3] = (uint8)value;
}


uint32
Get32(const uint8* p)
{
	return ((uint32)p[0] << 24) | ((uint32)p[1] << 16) | ((uint32)p[2] << 8)
		| p[3];
}


void
PutFloat(uint8* p, float value)
{
	// Copying the bits and storing them through Put32 gives the same byte order on any host.
	uint32 bits;
	memcpy(&bits, &value, 4);
	Put32(p, bits);
}


float
GetFloat(const uint8* p)
{
	uint32 bits = Get32(p);
	float value;
	memcpy(&value, &bits, 4);
	return value;
}


// A bounds coordinate must be a whole number of a sane size.
bool
IsCoordinate(float value)
{
	return isfinite(value) && value == floorf(value) && fabsf(value) < 1e9f;
}

}


void
EncodeBitsHeader(const TranslatorBitmap& header,
	uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE])
{
	Put32(bytes, header.magic);
	PutFloat(bytes + 4, header.bounds.left);
	PutFloat(bytes + 8, header.bounds.top);
	PutFloat(bytes + 12, header.bounds.right);
	PutFloat(bytes + 16, header.bounds.bottom);
	Put32(bytes + 20, header.rowBytes);
	Put32(bytes + 24, (uint32)header.colors);
	Put32(bytes + 28, header.dataSize);
}


void
DecodeBitsHeader(const uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE],
	TranslatorBitmap& header)
{
	header.magic = Get32(bytes);
	header.bounds.left = GetFloat(bytes + 4);
	header.bounds.top = GetFloat(bytes + 8);
	header.bounds.right = GetFloat(bytes + 12);
	header.bounds.bottom = GetFloat(bytes + 16);
	header.rowBytes = Get32(bytes + 20);
	// Only the spaces we know become a color_space: any other number is
	// no value of the enumeration.
	uint32 colors = Get32(bytes + 24);
	// Width 1 only probes whether the space is known, since each listed space needs at least one
	// byte. B_NO_COLOR_SPACE is not listed, so CheckBitsHeader refuses it later.
	header.colors = MinimumRowBytes(colors, 1) != 0
		? (color_space)colors : B_NO_COLOR_SPACE;
	header.dataSize = Get32(bytes + 28);
}


uint32
MinimumRowBytes(uint32 space, uint32 width)
{
	switch (space) {
		case B_RGB32:
		case B_RGBA32:
		case B_RGB32_BIG:
		case B_RGBA32_BIG:
			return width * 4;
		case B_RGB24:
		case B_RGB24_BIG:
			return width * 3;
		case B_RGB16:
		case B_RGB15:
		case B_RGBA15:
		case B_RGB16_BIG:
		case B_RGB15_BIG:
		case B_RGBA15_BIG:
			return width * 2;
		case B_CMAP8:
		case B_GRAY8:
			return width;
		case B_GRAY1:
			// One bit per pixel, rounded up to whole bytes: 10 pixels need 2.
			return (width + 7) / 8;
		default:
			return 0;
	}
}


status_t
CheckBitsHeader(const TranslatorBitmap& header, uint32* width,
	uint32* height)
{
	if (header.magic != B_TRANSLATOR_BITMAP)
		return B_NO_TRANSLATOR;
	const BRect& bounds = header.bounds;
	if (!IsCoordinate(bounds.left) || !IsCoordinate(bounds.top)
		|| !IsCoordinate(bounds.right) || !IsCoordinate(bounds.bottom)
		|| bounds.right < bounds.left || bounds.bottom < bounds.top)
		return B_ILLEGAL_DATA;
	// Bounds are inclusive, so left 0 and right 639 make 640 pixels. The limits are tested on the
	// doubles before anything is narrowed to uint32.
	double w = (double)bounds.right - bounds.left + 1;
	double h = (double)bounds.bottom - bounds.top + 1;
	if (w > kMaxImageDimension || h > kMaxImageDimension
		|| !ImageSizeAllowed((uint64)w, (uint64)h))
		return B_ILLEGAL_DATA;
	uint32 minimum = MinimumRowBytes(header.colors, (uint32)w);
	// Rows may carry up to 1024 bytes of padding: 100 pixels of B_RGB32 allow a rowBytes from 400
	// to 1424.
	if (minimum == 0 || header.rowBytes < minimum
		|| header.rowBytes > minimum + 1024)
		return B_ILLEGAL_DATA;
	// dataSize may exceed what the rows need, but not fall short of it.
	if ((uint64)header.rowBytes * (uint64)h > header.dataSize)
		return B_ILLEGAL_DATA;
	*width = (uint32)w;
	*height = (uint32)h;
	return B_OK;
}

}
