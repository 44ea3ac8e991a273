// The kernel tests' tiny display add-on: a 640 x 480 32-bit screen whose
// fills are plain stores into the frame buffer, each counted in a register
// of the card, found 8 MB past the screen base.
#include <GraphicsCard.h>
#include <mmio.h>

#include <string.h>

#include "TestCardRegisters.h"

namespace {

// Draws straight into the mapped frame buffer through sBase, which opening the card sets and
// closing it clears. control_graphics_card opens the card, describes the screen and hands out the
// two drawing hooks, which are then called directly. Hooks and register access count on an open
// card.
uint8* sBase;
const int kWidth = 640;
const int kHeight = 480;
const int kRowBytes = kWidth * 4;


volatile uint32*
Register(int offset)
{
	return (volatile uint32*)(sBase + TEST_CARD_REGISTERS + offset);
}


// Edges are inclusive. A rectangle wholly outside ends up reversed and gives false: left 700 stays
// while right becomes 639.
bool
Clip(int32& left, int32& top, int32& right, int32& bottom)
{
	if (left < 0)
		left = 0;
	if (top < 0)
		top = 0;
	if (right >= kWidth)
		right = kWidth - 1;
	if (bottom >= kHeight)
		bottom = kHeight - 1;
	return left <= right && top <= bottom;
}


int32
fill_rect_32(int32 left, int32 top, int32 right, int32 bottom, uint32 color)
{
	if (!Clip(left, top, right, bottom))
		return -1;
	for (int32 y = top; y <= bottom; y++) {
		uint32* row = (uint32*)(sBase + y * kRowBytes);
		for (int32 x = left; x <= right; x++)
			row[x] = color;
	}
	// One write per call, however many rows were filled; a rectangle clipped to nothing has
	// returned before and is not counted.
	mmio_write32(Register(TEST_CARD_FILLS), 1);
	return 0;
}


int32
invert_rect(int32 left, int32 top, int32 right, int32 bottom)
{
	if (!Clip(left, top, right, bottom))
		return -1;
	for (int32 y = top; y <= bottom; y++) {
		uint32* row = (uint32*)(sBase + y * kRowBytes);
		// The XOR flips the three color bytes and keeps the top one, so inverting twice restores
		// the pixels.
		for (int32 x = left; x <= right; x++)
			row[x] ^= 0x00ffffff;
	}
	return 0;
}

}	// namespace


extern "C" int32
control_graphics_card(uint32 code, void* record)
{
	switch (code) {
		case B_OPEN_GRAPHICS_CARD:
		{
			graphics_card_spec* spec = (graphics_card_spec*)record;
			if (spec->vendor_id != TEST_CARD_VENDOR
				|| spec->device_id != TEST_CARD_DEVICE)
				return -1;
			sBase = (uint8*)spec->screen_base;
			// Register() works from sBase, so it is set before the ID is checked and taken back if
			// the ID is wrong.
			if (mmio_read32(Register(TEST_CARD_ID)) != TEST_CARD_ID_VALUE) {
				sBase = nullptr;
				return -1;
			}
			return 0;
		}
		case B_CLOSE_GRAPHICS_CARD:
			sBase = nullptr;
			return 0;
		case B_GET_GRAPHICS_CARD_INFO:
		{
			graphics_card_info* info = (graphics_card_info*)record;
			memset(info, 0, sizeof(*info));
			info->version = 2;
			info->frame_buffer = sBase;
			memcpy(info->rgba_order, "bgra", 4);
			info->flags = B_CRT_CONTROL | B_FRAME_BUFFER_CONTROL;
			info->bits_per_pixel = 32;
			info->bytes_per_row = kRowBytes;
			info->width = kWidth;
			info->height = kHeight;
			return 0;
		}
		case B_GET_GRAPHICS_CARD_HOOKS:
		{
			graphics_card_hook* hooks = (graphics_card_hook*)record;
			// Hooks not filled in below stay null.
			memset(hooks, 0, sizeof(graphics_card_hook) * B_HOOK_COUNT);
			hooks[B_HOOK_FILL_RECT_32] = (graphics_card_hook)fill_rect_32;
			hooks[B_HOOK_INVERT_RECT] = (graphics_card_hook)invert_rect;
			return 0;
		}
	}
	return -1;
}
