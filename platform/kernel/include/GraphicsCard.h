// The graphics-card add-on interface: the display server loads the add-on
// and drives it through its one entry, control_graphics_card(), with an
// operation code and the code's record.
#ifndef _GRAPHICS_CARD_H
#define _GRAPHICS_CARD_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

// Operation codes
enum {
	B_OPEN_GRAPHICS_CARD = 0,
	B_CLOSE_GRAPHICS_CARD,
	B_GET_GRAPHICS_CARD_INFO,
	B_GET_GRAPHICS_CARD_HOOKS,
	B_SET_INDEXED_COLOR,
	B_GET_SCREEN_SPACES,
	B_CONFIG_GRAPHICS_CARD,
	B_GET_REFRESH_RATES,
	B_SET_SCREEN_GAMMA,
	B_GET_INFO_FOR_CLONE_SIZE,
	B_GET_INFO_FOR_CLONE,
	B_SET_CLONED_GRAPHICS_CARD,
	B_CLOSE_CLONED_GRAPHICS_CARD,
	B_PROPOSE_FRAME_BUFFER,
	B_SET_FRAME_BUFFER,
	B_SET_DISPLAY_AREA,
	B_MOVE_DISPLAY_AREA
};

// Screen spaces: the B_<depth>_BIT_<size> bits of <GraphicsDefs.h>

// Flags of graphics_card_info
#define B_CRT_CONTROL 0x0001
#define B_GAMMA_CONTROL 0x0002
#define B_FRAME_BUFFER_CONTROL 0x0004
#define B_PARALLEL_BUFFER_ACCESS 0x0008
#define B_LAME_ASS_CARD 0x0010

#define B_HOOK_COUNT 48

typedef struct graphics_card_spec {
	void* screen_base;		// the card's first memory range
	void* io_base;
	uint32 vendor_id;
	uint32 device_id;
	uint32 _reserved1;
	uint32 _reserved2;
} graphics_card_spec;

typedef struct graphics_card_info {
	int16 version;
	int16 id;
	void* frame_buffer;
	char rgba_order[4];
	int16 flags;
	int16 bits_per_pixel;
	int16 bytes_per_row;
	int16 width;
	int16 height;
} graphics_card_info;

typedef struct graphics_card_config {
	uint32 space;
	float refresh_rate;
	uchar h_position;
	uchar v_position;
	uchar h_size;
	uchar v_size;
} graphics_card_config;

typedef struct refresh_rate_info {
	float min;
	float max;
	float current;
} refresh_rate_info;

typedef struct indexed_color {
	int32 index;
	rgb_color color;
} indexed_color;

typedef struct screen_gamma {
	uint8 red[256];
	uint8 green[256];
	uint8 blue[256];
} screen_gamma;

typedef struct frame_buffer_info {
	int16 bits_per_pixel;
	int16 bytes_per_row;
	int16 width;
	int16 height;
	int16 display_width;
	int16 display_height;
	int16 display_x;
	int16 display_y;
} frame_buffer_info;

// A clone record is B_GET_INFO_FOR_CLONE_SIZE bytes, opaque to the server.
typedef void clone_info;

typedef void (*graphics_card_hook)(void);

// The hooks the server calls, by slot
typedef int32 (*define_cursor_hook)(uchar* xorMask, uchar* andMask,
	int32 width, int32 height, int32 hotX, int32 hotY);
typedef int32 (*move_cursor_hook)(int32 screenX, int32 screenY);
typedef int32 (*show_cursor_hook)(bool on);
typedef int32 (*fill_rect_8_hook)(int32 left, int32 top, int32 right,
	int32 bottom, uint8 colorIndex);
typedef int32 (*fill_rect_32_hook)(int32 left, int32 top, int32 right,
	int32 bottom, uint32 color);
typedef int32 (*blit_hook)(int32 sourceX, int32 sourceY, int32 destinationX,
	int32 destinationY, int32 width, int32 height);
typedef int32 (*invert_rect_hook)(int32 left, int32 top, int32 right,
	int32 bottom);
typedef int32 (*fill_rect_16_hook)(int32 left, int32 top, int32 right,
	int32 bottom, uint16 color);

enum {
	B_HOOK_DEFINE_CURSOR = 0,
	B_HOOK_MOVE_CURSOR = 1,
	B_HOOK_SHOW_CURSOR = 2,
	B_HOOK_FILL_RECT_8 = 5,
	B_HOOK_FILL_RECT_32 = 6,
	B_HOOK_BLIT = 7,
	B_HOOK_INVERT_RECT = 11,
	B_HOOK_FILL_RECT_16 = 13
};

#ifdef __cplusplus
extern "C" {
#endif

// The add-on's entry: 0 for success, -1 for failure.
int32 control_graphics_card(uint32 opcode, void* data);

#ifdef __cplusplus
}
#endif

#endif
