// The system colour map, the interface colours and tints.
#include <InterfaceDefs.h>

#include <algorithm>
#include <stdint.h>
#include <vector>

#include "engine/PixelFormats.h"

namespace {

// Squared distance, enough for comparing; the largest value, 3 * 255 * 255 = 195075, fits easily
// in an int32.
int32
Distance(rgb_color a, rgb_color b)
{
	int32 dr = a.red - b.red;
	int32 dg = a.green - b.green;
	int32 db = a.blue - b.blue;
	return dr * dr + dg * dg + db * db;
}


// Grey ramp, blue, red and green ramps, a green and white, then the colour
// cube of six levels per channel; index 255 is the transparent colour.
void
BuildColorList(rgb_color* list)
{
	// Counts the entries filled so far and is also the next free index. The fixed colours take 32
	// + 30 + 2 = 64 entries.
	int32 n = 0;
	for (int32 i = 0; i < 32; i++) {
		// The ramp ends at 31 * 8 = 248, so white has to be added on its own further down.
		uint8 v = (uint8)(i * 8);
		list[n++] = {v, v, v, 255};
	}
	static const uint8 kRamp[10] = {255, 229, 204, 179, 154, 129, 105, 80, 55, 30};
	for (uint8 v : kRamp)
		list[n++] = {0, 0, v, 255};
	for (uint8 v : kRamp)
		list[n++] = {v, 0, 0, 255};
	for (uint8 v : kRamp)
		list[n++] = {0, v, 0, 255};
	list[n++] = {0, 152, 51, 255};
	list[n++] = {255, 255, 255, 255};

	// The cube, minus colours already present; when it does not fit, the
	// colours closest to those already chosen go first.
	static const uint8 kLevels[6] = {255, 203, 152, 102, 51, 0};
	std::vector<rgb_color> cube;
	for (uint8 r : kLevels) {
		for (uint8 g : kLevels) {
			for (uint8 b : kLevels) {
				rgb_color c = {r, g, b, 255};
				bool present = false;
				for (int32 i = 0; i < n && !present; i++)
					present = list[i] == c;
				if (!present)
					cube.push_back(c);
			}
		}
	}
	// With 64 entries taken, 191 remain below index 255. Seven of the 216 cube colours are already
	// present, which leaves 209, so 18 are dropped.
	const int32 kFree = 255 - n;
	while ((int32)cube.size() > kFree) {
		size_t worst = 0;
		int32 worstDistance = INT32_MAX;
		for (size_t i = 0; i < cube.size(); i++) {
			int32 nearest = INT32_MAX;
			for (int32 j = 0; j < n; j++)
				nearest = std::min(nearest, Distance(cube[i], list[j]));
			// The strict comparison keeps the first of equally close colours, so the table comes
			// out the same on every run.
			if (nearest < worstDistance) {
				worstDistance = nearest;
				worst = i;
			}
		}
		cube.erase(cube.begin() + worst);
	}
	for (const rgb_color& c : cube)
		list[n++] = c;
	list[255] = B_TRANSPARENT_32_BIT;
}


// Fills the tables in order of need: the colour list first, then the nearest index for each 15-bit
// colour, then the inversions, which look their result up in that index table.
color_map*
BuildColorMap()
{
	color_map* map = new color_map();
	map->id = 0;
	BuildColorList(map->color_list);
	for (int32 key = 0; key < 32768; key++) {
		// Widens five bits to eight by repeating the top three at the bottom, so that 31 becomes
		// 255 and not 248; 16 becomes 128 + 4 = 132.
		rgb_color c = {
			(uint8)(((key >> 10) & 0x1f) << 3 | ((key >> 12) & 0x7)),
			(uint8)(((key >> 5) & 0x1f) << 3 | ((key >> 7) & 0x7)),
			(uint8)((key & 0x1f) << 3 | ((key >> 2) & 0x7)), 255};
		int32 best = 0;
		int32 bestDistance = INT32_MAX;
		// Stops before 255, so no colour is ever matched to the transparent entry. On a tie the
		// lowest index wins.
		for (int32 i = 0; i < 255; i++) {
			int32 d = Distance(c, map->color_list[i]);
			if (d < bestDistance) {
				bestDistance = d;
				best = i;
			}
		}
		map->index_map[key] = (uint8)best;
	}
	for (int32 i = 0; i < 255; i++) {
		rgb_color c = map->color_list[i];
		rgb_color inverse = {(uint8)(255 - c.red), (uint8)(255 - c.green),
			(uint8)(255 - c.blue), 255};
		// Black, index 0, inverts to white and so gets index 63.
		map->inversion_map[i] = BPrivate::IndexForColorIn(map, inverse);
	}
	// Transparent stays transparent when inverted.
	map->inversion_map[255] = 255;
	return map;
}

}


namespace BPrivate {

// Drops the low three bits of each channel and ignores alpha. For {255, 203, 0} the key is 31 <<
// 10 | 25 << 5 | 0 = 32544.
uint8
IndexForColorIn(const color_map* map, rgb_color c)
{
	uint32 key = ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3);
	return map->index_map[key];
}

}


// The map is shared by all callers and must not be deleted. Initialising a local static is
// thread-safe in C++11, so simultaneous first calls still build one map.
const color_map*
system_colors()
{
	// Built once and kept for the life of the program.
	static const color_map* sMap = BuildColorMap();
	return sMap;
}


rgb_color
ui_color(color_which which)
{
	switch (which) {
		case B_PANEL_BACKGROUND_COLOR:
		case B_MENU_BACKGROUND_COLOR:
		case B_CONTROL_BACKGROUND_COLOR:
			return {216, 216, 216, 255};
		case B_WINDOW_TAB_COLOR:
			return {255, 203, 0, 255};
		case B_KEYBOARD_NAVIGATION_COLOR:
			return {0, 0, 229, 255};
		case B_DESKTOP_COLOR:
			return {51, 102, 152, 255};
		case B_MENU_SELECTION_BACKGROUND_COLOR:
			return {115, 115, 115, 255};
		case B_MENU_SELECTED_ITEM_TEXT_COLOR:
			return {255, 255, 255, 255};
		case B_MENU_SELECTED_BORDER_COLOR:
			return {0, 0, 0, 255};
		case B_DOCUMENT_BACKGROUND_COLOR:
		case B_SHINE_COLOR:
			return {255, 255, 255, 255};
		case B_CONTROL_BORDER_COLOR:
		case B_SHADOW_COLOR:
			return {0, 0, 0, 255};
		case B_CONTROL_HIGHLIGHT_COLOR:
			return {102, 152, 203, 255};
		case B_NAVIGATION_PULSE_COLOR:
			return {0, 0, 0, 255};
		case B_TOOLTIP_BACKGROUND_COLOR:
			return {255, 255, 203, 255};
		case B_MENU_ITEM_TEXT_COLOR:
		case B_PANEL_TEXT_COLOR:
		case B_DOCUMENT_TEXT_COLOR:
		case B_CONTROL_TEXT_COLOR:
		case B_TOOLTIP_TEXT_COLOR:
		// A constant without a case of its own also gets opaque black.
		default:
			return {0, 0, 0, 255};
	}
}


// A tint of 1 keeps the colour, 0 gives white and 2 gives black; alpha is left alone. For a
// channel of 216, a tint of 0.5 gives 235.5, rounded to 236, and 1.5 gives 108.
rgb_color
tint_color(rgb_color color, float tint)
{
	auto channel = [tint](uint8 v) -> uint8 {
		float result;
		if (tint < 1.0f)
			result = v + (255 - v) * (1.0f - tint);
		else
			result = v * (2.0f - tint);
		// Tints above 2 or below 0 leave the byte range; the limits must come before the cast,
		// which is undefined for values that don't fit.
		if (result < 0)
			result = 0;
		if (result > 255)
			result = 255;
		return (uint8)(result + 0.5f);
	};
	return {channel(color.red), channel(color.green), channel(color.blue),
		color.alpha};
}


// A chunk is the smallest group of whole bytes, holding one or more pixels. Each result pointer
// may be NULL, and an unlisted colour space leaves the results untouched.
status_t
get_pixel_size_for(color_space space, size_t* pixelChunk, size_t* rowAlignment,
	size_t* pixelsPerChunk)
{
	size_t chunk = 0;
	size_t pixels = 1;
	switch (space) {
		case B_RGB32: case B_RGBA32: case B_RGB32_BIG: case B_RGBA32_BIG:
			chunk = 4;
			break;
		case B_RGB24: case B_RGB24_BIG: case B_YCbCr444: case B_YUV444:
			chunk = 3;
			break;
		case B_RGB16: case B_RGB15: case B_RGBA15: case B_RGB16_BIG:
		case B_RGB15_BIG: case B_RGBA15_BIG:
			chunk = 2;
			break;
		case B_CMAP8: case B_GRAY8:
			chunk = 1;
			break;
		case B_GRAY1:
			// Eight pixels share a byte: a row of 10 pixels takes 2 chunks, padded to 4 bytes by
			// the row alignment.
			chunk = 1;
			pixels = 8;
			break;
		case B_YCbCr422: case B_YUV422:
			chunk = 4;
			pixels = 2;
			break;
		case B_YCbCr411: case B_YUV411:
			chunk = 12;
			pixels = 8;
			break;
		case B_YCbCr420: case B_YUV420:
			chunk = 3;
			pixels = 2;
			break;
		case B_YUV9:
			chunk = 5;
			pixels = 4;
			break;
		case B_YUV12:
			chunk = 3;
			pixels = 2;
			break;
		default:
			return B_BAD_VALUE;
	}
	if (pixelChunk != NULL)
		*pixelChunk = chunk;
	if (rowAlignment != NULL)
		*rowAlignment = 4;
	if (pixelsPerChunk != NULL)
		*pixelsPerChunk = pixels;
	return B_OK;
}
