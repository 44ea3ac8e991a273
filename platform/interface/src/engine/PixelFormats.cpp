/*
 * Converts one pixel at a time between rgb_color and the packed bytes of a bitmap row. The caller
 * gives the start of the row and a pixel index; the byte or bit offset is worked out here from the
 * colour space, with no check against the row's length. Narrow channels are widened when read and
 * cut when written, so a round trip can lose low bits. B_CMAP8 goes through the system colour
 * table in both directions.
 */
#include "PixelFormats.h"

namespace BPrivate {

int32
BitsPerPixel(color_space space)
{
	switch (space) {
		case B_RGB32: case B_RGBA32: case B_RGB32_BIG: case B_RGBA32_BIG:
			return 32;
		case B_RGB24: case B_RGB24_BIG:
			return 24;
		case B_RGB16: case B_RGB15: case B_RGBA15: case B_RGB16_BIG:
		case B_RGB15_BIG: case B_RGBA15_BIG:
		case B_YCbCr422: case B_YUV422:
			return 16;
		case B_YCbCr444: case B_YUV444:
			return 24;
		// Spaces that share chroma between pixels report an average, so a single pixel need not
		// start on a byte boundary.
		case B_YCbCr411: case B_YUV411: case B_YCbCr420: case B_YUV420:
			return 12;
		case B_YUV9:
			return 9;
		case B_YUV12:
			return 12;
		case B_CMAP8: case B_GRAY8:
			return 8;
		case B_GRAY1:
			return 1;
		default:
			return 0;
	}
}


int32
DefaultBytesPerRow(color_space space, int32 width)
{
	int32 bits = BitsPerPixel(space);
	if (bits == 0 || width <= 0)
		return 0;
	// The product is taken in 64 bits so a wide row cannot overflow before rounding. Five pixels
	// of 24 bits make 120 bits, which round up to four 32-bit words, or 16 bytes.
	int64 rowBits = (int64)bits * width;
	return (int32)(((rowBits + 31) / 32) * 4);
}


bool
CanRead(color_space space)
{
	switch (space) {
		case B_RGB32: case B_RGBA32: case B_RGB32_BIG: case B_RGBA32_BIG:
		case B_RGB24: case B_RGB24_BIG: case B_RGB16: case B_RGB16_BIG:
		case B_RGB15: case B_RGBA15: case B_RGB15_BIG: case B_RGBA15_BIG:
		case B_CMAP8: case B_GRAY8: case B_GRAY1: case B_YCbCr422:
			return true;
		default:
			return false;
	}
}


bool
CanWrite(color_space space)
{
	// Storing one B_YCbCr422 pixel would also change the chroma of the neighbour in its chunk;
	// WritePixel has no case for it.
	return CanRead(space) && space != B_YCbCr422;
}


// Repeats the top bits in the empty low ones so the full range is reached: 31 gives 248 | 7 = 255,
// and 0 stays 0. The input must not exceed 31.
static uint8
Expand5(uint32 v)
{
	return (uint8)((v << 3) | (v >> 2));
}


// As Expand5, for values up to 63: 63 gives 252 | 3 = 255.
static uint8
Expand6(uint32 v)
{
	return (uint8)((v << 2) | (v >> 4));
}


static uint8
Clamp(int v)
{
	return (uint8)(v < 0 ? 0 : (v > 255 ? 255 : v));
}


rgb_color
ReadPixel(color_space space, const uint8* row, int32 x)
{
	switch (space) {
		case B_RGB32:
		{
			const uint8* p = row + x * 4;
			return {p[2], p[1], p[0], 255};
		}
		case B_RGBA32:
		{
			const uint8* p = row + x * 4;
			return {p[2], p[1], p[0], p[3]};
		}
		case B_RGB32_BIG:
		{
			const uint8* p = row + x * 4;
			return {p[1], p[2], p[3], 255};
		}
		case B_RGBA32_BIG:
		{
			const uint8* p = row + x * 4;
			return {p[1], p[2], p[3], p[0]};
		}
		case B_RGB24:
		{
			const uint8* p = row + x * 3;
			return {p[2], p[1], p[0], 255};
		}
		case B_RGB24_BIG:
		{
			const uint8* p = row + x * 3;
			return {p[0], p[1], p[2], 255};
		}
		case B_RGB16: case B_RGB16_BIG:
		{
			const uint8* p = row + x * 2;
			// Joining single bytes makes the result independent of the host's byte order and of
			// the row's alignment.
			uint32 v = space == B_RGB16 ? (p[0] | (p[1] << 8)) : (p[1] | (p[0] << 8));
			return {Expand5(v >> 11), Expand6((v >> 5) & 0x3f), Expand5(v & 0x1f), 255};
		}
		case B_RGB15: case B_RGBA15: case B_RGB15_BIG: case B_RGBA15_BIG:
		{
			const uint8* p = row + x * 2;
			bool little = space == B_RGB15 || space == B_RGBA15;
			uint32 v = little ? (p[0] | (p[1] << 8)) : (p[1] | (p[0] << 8));
			uint8 alpha = 255;
			// The top bit counts as alpha only in the two RGBA15 spaces; the RGB15 ones read as
			// opaque whatever it holds.
			if ((space == B_RGBA15 || space == B_RGBA15_BIG) && (v & 0x8000) == 0)
				alpha = 0;
			return {Expand5((v >> 10) & 0x1f), Expand5((v >> 5) & 0x1f),
				Expand5(v & 0x1f), alpha};
		}
		case B_CMAP8:
			return system_colors()->color_list[row[x]];
		case B_GRAY8:
			return {row[x], row[x], row[x], 255};
		case B_GRAY1:
		{
			// The leftmost pixel is the highest bit and a set bit is black. For x = 10 this is
			// byte 1, shifted right by 5.
			bool set = (row[x >> 3] >> (7 - (x & 7))) & 1;
			uint8 v = set ? 0 : 255;
			return {v, v, v, 255};
		}
		case B_YCbCr422:
		{
			// Two pixels share a 4-byte chunk: Y0 Cb Y1 Cr.
			const uint8* chunk = row + (x / 2) * 4;
			int y = (x & 1) ? chunk[2] : chunk[0];
			int cb = chunk[1] - 128;
			int cr = chunk[3] - 128;
			// Fixed point with 8 fraction bits: luma 16 to 235 is stretched to 0 to 255, and the
			// 128 added below rounds. With neutral chroma, y = 235 gives (219 * 298 + 128) >> 8 =
			// 255. Strong chroma can leave the byte range, hence Clamp.
			int c = (y - 16) * 298;
			return {Clamp((c + 409 * cr + 128) >> 8),
				Clamp((c - 100 * cb - 208 * cr + 128) >> 8),
				Clamp((c + 516 * cb + 128) >> 8), 255};
		}
		default:
			return {0, 0, 0, 255};
	}
}


// Spaces without a case leave the row untouched.
void
WritePixel(color_space space, uint8* row, int32 x, rgb_color c)
{
	switch (space) {
		case B_RGB32: case B_RGBA32:
		{
			uint8* p = row + x * 4;
			// Alpha is stored for B_RGB32 too, although ReadPixel reports that space as opaque.
			p[0] = c.blue; p[1] = c.green; p[2] = c.red; p[3] = c.alpha;
			break;
		}
		case B_RGB32_BIG: case B_RGBA32_BIG:
		{
			uint8* p = row + x * 4;
			p[0] = c.alpha; p[1] = c.red; p[2] = c.green; p[3] = c.blue;
			break;
		}
		case B_RGB24:
		{
			uint8* p = row + x * 3;
			p[0] = c.blue; p[1] = c.green; p[2] = c.red;
			break;
		}
		case B_RGB24_BIG:
		{
			uint8* p = row + x * 3;
			p[0] = c.red; p[1] = c.green; p[2] = c.blue;
			break;
		}
		case B_RGB16: case B_RGB16_BIG:
		{
			uint32 v = ((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3);
			uint8* p = row + x * 2;
			if (space == B_RGB16) {
				p[0] = v & 0xff; p[1] = v >> 8;
			} else {
				p[1] = v & 0xff; p[0] = v >> 8;
			}
			break;
		}
		case B_RGB15: case B_RGBA15: case B_RGB15_BIG: case B_RGBA15_BIG:
		{
			uint32 v = ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3);
			// One bit of alpha remains: 127 clears it, 128 sets it.
			if (c.alpha >= 128)
				v |= 0x8000;
			uint8* p = row + x * 2;
			if (space == B_RGB15 || space == B_RGBA15) {
				p[0] = v & 0xff; p[1] = v >> 8;
			} else {
				p[1] = v & 0xff; p[0] = v >> 8;
			}
			break;
		}
		case B_CMAP8:
			row[x] = c.alpha < 128 ? B_TRANSPARENT_MAGIC_CMAP8 : IndexForColor(c);
			break;
		case B_GRAY8:
			// The weights add up to 256, so the shift divides by their sum and white stays 255.
			row[x] = (uint8)((c.red * 77 + c.green * 150 + c.blue * 29 + 128) >> 8);
			break;
		case B_GRAY1:
		{
			int gray = (c.red * 77 + c.green * 150 + c.blue * 29) >> 8;
			uint8 bit = (uint8)(0x80 >> (x & 7));
			// Dark colours set the bit, matching ReadPixel; the mask keeps the other seven pixels
			// of the byte.
			if (gray < 128)
				row[x >> 3] |= bit;
			else
				row[x >> 3] &= (uint8)~bit;
			break;
		}
		default:
			break;
	}
}


bool
IsTransparentPixel(color_space space, const uint8* row, int32 x)
{
	// The raw index is compared, without going through the colour table.
	if (space == B_CMAP8)
		return row[x] == B_TRANSPARENT_MAGIC_CMAP8;
	if (space == B_GRAY8 || space == B_GRAY1 || space == B_YCbCr422)
		return false;
	return IsTransparentColor(ReadPixel(space, row, x));
}


uint8
IndexForColor(rgb_color c)
{
	// Five bits per channel form a 15-bit key, from 0 for black to 32767 for white. Colours that
	// differ only in their low three bits share an entry, and alpha is ignored.
	uint32 key = ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3);
	return system_colors()->index_map[key];
}

}
