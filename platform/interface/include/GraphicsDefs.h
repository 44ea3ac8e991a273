// Colours, colour spaces, patterns and drawing modes.
#ifndef _GRAPHICS_DEFS_H
#define _GRAPHICS_DEFS_H

#include <stddef.h>

#include <SupportDefs.h>

struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	rgb_color& set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
		{ red = r; green = g; blue = b; alpha = a; return *this; }

	constexpr bool operator==(const rgb_color& o) const
	{
		return red == o.red && green == o.green && blue == o.blue
			&& alpha == o.alpha;
	}
	constexpr bool operator!=(const rgb_color& o) const { return !(*this == o); }
};

inline rgb_color
make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	rgb_color color = {red, green, blue, alpha};
	return color;
}

// Pixels of this colour are skipped by every mode but B_OP_COPY.
inline constexpr rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};
inline constexpr rgb_color B_TRANSPARENT_32_BIT = {0x77, 0x74, 0x77, 0x00};
inline constexpr uint8 B_TRANSPARENT_8_BIT = 0xff;
inline constexpr uint8 B_TRANSPARENT_MAGIC_CMAP8 = 0xff;
inline constexpr uint16 B_TRANSPARENT_MAGIC_RGBA15 = 0x39ce;
inline constexpr uint16 B_TRANSPARENT_MAGIC_RGBA15_BIG = 0xce39;
// The transparent colour read as a little-endian B, G, R, A word.
inline constexpr uint32 B_TRANSPARENT_MAGIC_RGBA32 = 0x00777477;
inline constexpr uint32 B_TRANSPARENT_MAGIC_RGBA32_BIG = 0x77747700;

// An 8 × 8 one-bit mask: set bits take the high colour, clear bits the low.
struct pattern {
	uint8 data[8];

	constexpr bool operator==(const pattern& o) const
	{
		for (int i = 0; i < 8; i++) {
			if (data[i] != o.data[i])
				return false;
		}
		return true;
	}
	constexpr bool operator!=(const pattern& o) const { return !(*this == o); }
};

inline constexpr pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
inline constexpr pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};
inline constexpr pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};

struct color_map {
	int32 id;
	rgb_color color_list[256];
	uint8 inversion_map[256];
	// Index of the nearest colour for each 15-bit RGB value (5 bits each,
	// red highest).
	uint8 index_map[32768];
};

// The system's 256-colour map; index 255 is the transparent colour.
const color_map* system_colors();

struct screen_id {
	int32 id;
};

inline constexpr screen_id B_MAIN_SCREEN_ID = {0};

enum color_space {
	B_NO_COLOR_SPACE = 0x0000,

	B_RGB32 = 0x0008,
	B_RGBA32 = 0x2008,
	B_RGB24 = 0x0003,
	B_RGB16 = 0x0005,
	B_RGB15 = 0x0010,
	B_RGBA15 = 0x2010,
	B_CMAP8 = 0x0004,
	B_GRAY8 = 0x0002,
	B_GRAY1 = 0x0001,

	B_RGB32_BIG = 0x1008,
	B_RGBA32_BIG = 0x3008,
	B_RGB24_BIG = 0x1003,
	B_RGB16_BIG = 0x1005,
	B_RGB15_BIG = 0x1010,
	B_RGBA15_BIG = 0x3010,

	B_RGB32_LITTLE = B_RGB32,
	B_RGBA32_LITTLE = B_RGBA32,
	B_RGB24_LITTLE = B_RGB24,
	B_RGB16_LITTLE = B_RGB16,
	B_RGB15_LITTLE = B_RGB15,
	B_RGBA15_LITTLE = B_RGBA15,

	B_YCbCr422 = 0x4000,
	B_YCbCr411 = 0x4001,
	B_YCbCr444 = 0x4003,
	B_YCbCr420 = 0x4004,
	B_YUV422 = 0x4020,
	B_YUV411 = 0x4021,
	B_YUV444 = 0x4023,
	B_YUV420 = 0x4024,
	B_YUV9 = 0x402C,
	B_YUV12 = 0x402D
};

// Bytes a chunk of pixels takes, its alignment and how many pixels it holds.
status_t get_pixel_size_for(color_space space, size_t* pixelChunk,
	size_t* rowAlignment, size_t* pixelsPerChunk);

enum drawing_mode {
	B_OP_COPY,
	B_OP_OVER,
	B_OP_ERASE,
	B_OP_INVERT,
	B_OP_ADD,
	B_OP_SUBTRACT,
	B_OP_BLEND,
	B_OP_MIN,
	B_OP_MAX,
	B_OP_SELECT,
	B_OP_ALPHA
};

enum source_alpha {
	B_PIXEL_ALPHA = 0,
	B_CONSTANT_ALPHA
};

enum alpha_function {
	B_ALPHA_OVERLAY = 0,
	B_ALPHA_COMPOSITE
};

// Screen spaces: one bit per depth and size
enum {
	B_8_BIT_640x480 = 0x00000001,
	B_8_BIT_800x600 = 0x00000002,
	B_8_BIT_1024x768 = 0x00000004,
	B_8_BIT_1280x1024 = 0x00000008,
	B_8_BIT_1600x1200 = 0x00000010,
	B_16_BIT_640x480 = 0x00000020,
	B_16_BIT_800x600 = 0x00000040,
	B_16_BIT_1024x768 = 0x00000080,
	B_16_BIT_1280x1024 = 0x00000100,
	B_16_BIT_1600x1200 = 0x00000200,
	B_32_BIT_640x480 = 0x00000400,
	B_32_BIT_800x600 = 0x00000800,
	B_32_BIT_1024x768 = 0x00001000,
	B_32_BIT_1280x1024 = 0x00002000,
	B_32_BIT_1600x1200 = 0x00004000,
	B_8_BIT_1152x900 = 0x00008000,
	B_16_BIT_1152x900 = 0x00010000,
	B_32_BIT_1152x900 = 0x00020000,
	B_15_BIT_640x480 = 0x00040000,
	B_15_BIT_800x600 = 0x00080000,
	B_15_BIT_1024x768 = 0x00100000,
	B_15_BIT_1280x1024 = 0x00200000,
	B_15_BIT_1600x1200 = 0x00400000,
	B_15_BIT_1152x900 = 0x00800000
};

#endif
