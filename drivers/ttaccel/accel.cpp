// The hooks handed to the display server: cursors on either DAC and the
// drawing engine's fills, blit and inversion; with the lines, line arrays
// and line clipping that the hook table leaves out.
#include "ttaccel.h"

#include <mmio.h>
#include <string.h>

namespace {

// Turns display server calls into register writes, with the card's state in the global ci. Cursor
// hooks go through a table of DAC functions to shared define, move and show code. Drawing
// functions compute offsets and sizes, take the engine lock, load the engine's registers and
// finish with RunCommand, which starts the work and polls until it is done. FillHooks chooses
// which of these functions the server gets, so ci must be set up before it runs.
void
SetEngine(uint32 offset, uint32 value)
{
	mmio_write32((volatile uint32*)(ci.registerBase + offset), value);
}


int32
BytesPerPixel()
{
	return ci.frameBuffer.bits_per_pixel / 8;
}


int32
RowBytes()
{
	return ci.frameBuffer.bytes_per_row;
}


// Both DACs take the cursor through the same steps; these are the parts
// that differ.
struct cursor_ops {
	void (*setColor)(int32 number, uint8 red, uint8 green, uint8 blue);
	void (*setImage)(const uint8* packed, int32 width, int32 height);
	void (*setHotSpot)(int32 x, int32 y);
	void (*setPosition)(int32 x, int32 y);
	void (*setVisibility)(bool visible);
};

// The entries take no DAC argument; each binds its own block in ci, which lets the shared cursor
// code work without knowing the board.
const cursor_ops kIbmCursor = {
	[](int32 number, uint8 red, uint8 green, uint8 blue) {
		TT2_SetCursorColor(&ci.dac.irazu, number, red, green, blue);
	},
	[](const uint8* packed, int32 width, int32 height) {
		TT2_SetCursorArray(&ci.dac.irazu, packed, width, height);
	},
	[](int32 x, int32 y) { TT2_SetCursorHotSpot(&ci.dac.irazu, x, y); },
	[](int32 x, int32 y) { TT2_SetCursorPosition(&ci.dac.irazu, x, y); },
	[](bool visible) { TT2_SetCursorVisibility(&ci.dac.irazu, visible); }
};

// Unlike the IBM table, setHotSpot here touches no register: it stores the values that the next
// setPosition subtracts, so a new hot spot shows only after a move.
const cursor_ops kTiCursor = {
	[](int32 number, uint8 red, uint8 green, uint8 blue) {
		TT8_SetCursorColor(&ci.dac.zelea, number, red, green, blue);
	},
	[](const uint8* packed, int32 width, int32 height) {
		TT8_SetCursorArray(&ci.dac.zelea, packed, width, height);
	},
	[](int32 x, int32 y) { TT8_SetCursorHotSpot(x, y); },
	[](int32 x, int32 y) { TT8_SetCursorPosition(&ci.dac.zelea, x, y); },
	[](bool visible) { TT8_SetCursorVisibility(&ci.dac.zelea, visible); }
};


// Packs the two 1-bit images into 32 rows of 8 bytes of 2-bit codes
// (second bit times 2 plus first bit), pixel 0 in bits 7 and 6. Pixels
// past the width are transparent (code 2).
void
PackCursor(const uint8* first, const uint8* second, int32 width,
	int32 height, uint8* packed)
{
	// Codes are ORed in below, so the buffer must start at zero. Rows past the height stay zero,
	// but setImage replaces those with transparent pixels.
	memset(packed, 0, 256);
	// Source rows are padded to whole bytes: a width of 13 takes 2 bytes.
	int32 sourceRow = (width + 7) / 8;
	for (int32 y = 0; y < height; y++) {
		for (int32 x = 0; x < 32; x++) {
			uint8 code = 2;
			if (x < width) {
				int32 byte = y * sourceRow + x / 8;
				int32 bit = 7 - x % 8;
				code = ((second[byte] >> bit) & 1) * 2
					+ ((first[byte] >> bit) & 1);
			}
			// Pixel 5 lands in byte 1 of its row, shifted by 4, so code 2 there adds 0x20.
			packed[y * 8 + x / 4] |= code << (6 - 2 * (x % 4));
		}
	}
}


int32
ShowCursor(const cursor_ops& ops, bool on)
{
	// A call that changes nothing leaves the chip alone. The lock is taken in here, which is why
	// DefineCursor calls this outside its own locked blocks.
	if ((on ? 1 : 0) != ci.cursorVisible) {
		ci.cursorVisible = on ? 1 : 0;
		EngineLocker locker;
		ops.setVisibility(on);
	}
	return 0;
}


int32
DefineCursor(const cursor_ops& ops, const uint8* first, const uint8* second,
	int32 width, int32 height, int32 hotX, int32 hotY)
{
	// Checked before anything changes: a refused cursor leaves all as it
	// was
	if (width < 0 || width > 32 || height < 0 || height > 32)
		return -1;
	// Null images are accepted when either dimension is 0, as PackCursor then never reads them and
	// the result is fully transparent.
	if ((first == nullptr || second == nullptr) && width > 0 && height > 0)
		return -1;
	// Colours 1 (white) and 2 (black) are loaded once, by the first accepted cursor after the flag
	// is set.
	if (ci.cursorColorsPending) {
		EngineLocker locker;
		ops.setColor(1, 255, 255, 255);
		ops.setColor(2, 0, 0, 0);
		ci.cursorColorsPending = 0;
	}
	uint8 packed[256];
	PackCursor(first, second, width, height, packed);
	bool hidden = false;
	// The cursor is hidden while its image is replaced, so no half-written shape appears. The
	// local flag makes sure that only a cursor that was visible is shown again.
	if (ci.cursorVisible) {
		ShowCursor(ops, false);
		hidden = true;
	}
	{
		EngineLocker locker;
		ops.setImage(packed, width, height);
		ops.setHotSpot(hotX, hotY);
	}
	if (hidden)
		ShowCursor(ops, true);
	return 0;
}


int32
MoveCursor(const cursor_ops& ops, int32 x, int32 y)
{
	EngineLocker locker;
	ops.setPosition(x, y);
	return 0;
}


int32
ibmdac_define_cursor(uchar* first, uchar* second, int32 width, int32 height,
	int32 hotX, int32 hotY)
{
	return DefineCursor(kIbmCursor, first, second, width, height, hotX, hotY);
}


int32
ibmdac_move_cursor(int32 x, int32 y)
{
	return MoveCursor(kIbmCursor, x, y);
}


int32
ibmdac_show_cursor(bool on)
{
	return ShowCursor(kIbmCursor, on);
}


int32
tidac_define_cursor(uchar* first, uchar* second, int32 width, int32 height,
	int32 hotX, int32 hotY)
{
	return DefineCursor(kTiCursor, first, second, width, height, hotX, hotY);
}


int32
tidac_move_cursor(int32 x, int32 y)
{
	return MoveCursor(kTiCursor, x, y);
}


int32
tidac_show_cursor(bool on)
{
	return ShowCursor(kTiCursor, on);
}


// Starts the engine's command and waits for it under the lock; -1 when
// the engine does not finish.
int32
RunCommand(uint32 command)
{
	// This write must come last, after all parameters. Callers return this function's result
	// directly, so their lock is still held during the wait and nobody can load new parameters
	// while the engine runs.
	SetEngine(kEngineCommand, command);
	return WaitForEngine() ? 0 : -1;
}


// A rectangle fill: bytes per pixel and the colour as replicated to 32
// bits; the TT2 form writes the masks, the TT8 form does not.
int32
FillRect(int32 left, int32 top, int32 right, int32 bottom, int32 bytes,
	uint32 color, bool tt8Form)
{
	// Edges are inclusive, so equal left and right still make one column.
	if (right < left || bottom < top)
		return -1;
	int32 rowBytes = RowBytes();
	EngineLocker locker;
	SetEngine(kEngineDestination, top * rowBytes + bytes * left);
	// The high half is rows minus one, the low half bytes per row minus one. Columns 10 to 19 and
	// rows 0 to 4 at 2 bytes per pixel give 4 and 2 * 9 + 1 = 19, or 0x00040013.
	SetEngine(kEngineSize, ((uint32)(bottom - top) << 16)
		| (uint32)(bytes * (right - left) + bytes - 1));
	SetEngine(kEngineDestinationStep, rowBytes);
	SetEngine(kEngineColor, color);
	if (!tt8Form) {
		// Lines use these two registers for their error terms, so the masks must be set again for
		// each such fill.
		SetEngine(kEngineErrorA, 0xffffffff);
		SetEngine(kEngineErrorB, 0xffffffff);
	}
	return RunCommand(tt8Form ? 0x200000 : 0x840);
}


int32
tt2_draw_rect_with_8_bit_depth(int32 left, int32 top, int32 right,
	int32 bottom, uint8 color)
{
	// Multiplying repeats the pixel through the word: 0x5a becomes 0x5a5a5a5a.
	return FillRect(left, top, right, bottom, 1, color * 0x01010101u, false);
}


int32
tt2_draw_rect_with_15_bit_depth(int32 left, int32 top, int32 right,
	int32 bottom, uint16 color)
{
	// Two pixels fill the word: 0x7c00 becomes 0x7c007c00. The unsigned factor keeps the product
	// free of signed overflow.
	return FillRect(left, top, right, bottom, 2, color * 0x10001u, false);
}


int32
tt2_draw_rect_with_32_bit_depth(int32 left, int32 top, int32 right,
	int32 bottom, uint32 color)
{
	return FillRect(left, top, right, bottom, 4, color, false);
}


int32
tt8_draw_rect_with_8_bit_depth(int32 left, int32 top, int32 right,
	int32 bottom, uint8 color)
{
	return FillRect(left, top, right, bottom, 1, color * 0x01010101u, true);
}


int32
tt8_draw_rect_with_15_bit_depth(int32 left, int32 top, int32 right,
	int32 bottom, uint16 color)
{
	return FillRect(left, top, right, bottom, 2, color * 0x10001u, true);
}


int32
tt8_draw_rect_with_32_bit_depth(int32 left, int32 top, int32 right,
	int32 bottom, uint32 color)
{
	return FillRect(left, top, right, bottom, 4, color, true);
}


// Copies width + 1 by height + 1 pixels, as both arguments are distances between inclusive edges.
// The direction on each axis is chosen so that an overlapping source is read before it is
// overwritten; a failed wait returns -1.
int32
blit(int32 sourceX, int32 sourceY, int32 destinationX, int32 destinationY,
	int32 width, int32 height)
{
	int32 rowBytes = RowBytes();
	int32 bytes = BytesPerPixel();
	int32 step = rowBytes;
	uint32 flag = 0;
	// Moving right, the copy must run from the right edge leftwards, so both starts go to the last
	// column.
	if (sourceX < destinationX) {
		flag = 0x80;
		sourceX += width;
		destinationX += width;
	}
	// Moving down, rows are taken bottom up with a negative step.
	if (sourceY < destinationY) {
		step = -rowBytes;
		sourceY += height;
		destinationY += height;
	}
	int32 source = sourceY * rowBytes + sourceX * bytes;
	int32 destination = destinationY * rowBytes + destinationX * bytes;
	int32 count = width + 1;
	if (bytes > 1) {
		// A leftward copy starts at the last byte of the last pixel, not its first.
		if (flag != 0) {
			source += bytes - 1;
			destination += bytes - 1;
		}
		count *= bytes;
	}
	// The engine takes bytes minus one, negated for leftward copies. A width of 9 at 4 bytes gives
	// 10 * 4 - 1 = 39, sent as 0xffd9 when reversed.
	count -= 1;
	if (flag != 0)
		count = -count;

	EngineLocker locker;
	SetEngine(kEngineSource, source);
	SetEngine(kEngineSourceStep, step);
	SetEngine(kEngineDestination, destination);
	SetEngine(kEngineSize, ((uint32)height << 16) | (count & 0xffff));
	// Only the low 16 bits go in, so a step of -2048 is written as 0xf800.
	SetEngine(kEngineDestinationStep, step & 0xffff);
	return RunCommand(flag | 5);
}


int32
invert_rect(int32 left, int32 top, int32 right, int32 bottom)
{
	if (right < left || bottom < top)
		return -1;
	int32 rowBytes = RowBytes();
	int32 bytes = BytesPerPixel();
	uint32 address = top * rowBytes + left * bytes;
	EngineLocker locker;
	// Source and destination are the same address with the same step, so the rectangle is changed
	// in place.
	SetEngine(kEngineDestination, address);
	SetEngine(kEngineSource, address);
	SetEngine(kEngineSize, ((uint32)(bottom - top) << 16)
		| (uint32)((right - left) * bytes + bytes - 1));
	SetEngine(kEngineDestinationStep, rowBytes);
	SetEngine(kEngineSourceStep, rowBytes);
	return RunCommand(0x40005);
}


// Moves (x, y) to where the line from (fromX, fromY) crosses an edge of
// the rectangle it lies beyond; true when it moved.
bool
MoveEnd(int32 left, int32 top, int32 right, int32 bottom, int32 fromX,
	int32 fromY, int32* x, int32* y)
{
	double dx = *x - fromX;
	double dy = *y - fromY;
	int32 originalX = *x;
	int32 originalY = *y;
	bool moved = false;
	// The crossing counts only if it lies on the rectangle's side. With edges 0 to 99, a line from
	// (50, 50) to (150, 70) meets x = 99 at 50 + 0.2 * 49 = 59.8, rounded to 60, so the end
	// becomes (99, 60).
	if (originalX > right || originalX < left) {
		int32 edge = originalX > right ? right : left;
		int32 at = dx == 0 ? -1
			: (int32)(dy / dx * (edge - fromX) + 0.5 + fromY);
		if (at >= top && at <= bottom) {
			*x = edge;
			*y = at;
			moved = true;
		}
	}
	// Tested with the original end, whatever happened above: a point beyond a corner lies past two
	// edges, and usually just one of the two crossings is on the border.
	if (originalY > bottom || originalY < top) {
		int32 edge = originalY > bottom ? bottom : top;
		int32 at = dy == 0 ? -1
			: (int32)(dx / dy * (edge - fromY) + 0.5 + fromX);
		if (at >= left && at <= right) {
			*x = at;
			*y = edge;
			moved = true;
		}
	}
	return moved;
}

}	// namespace


// Cuts the line to the inclusive rectangle, changing the ends in place; false means nothing is
// left to draw.
bool
Y2DClipLine(int32 left, int32 top, int32 right, int32 bottom, int32* x1,
	int32* y1, int32* x2, int32* y2)
{
	auto inside = [&](int32 x, int32 y) {
		return x >= left && x <= right && y >= top && y <= bottom;
	};
	bool inside1 = inside(*x1, *y1);
	bool inside2 = inside(*x2, *y2);
	if (inside1 && inside2)
		return true;
	bool bothOutside = !inside1 && !inside2;
	// Both ends beyond the same edge can't cross the rectangle.
	if (bothOutside && ((*x1 < left && *x2 < left)
			|| (*x1 > right && *x2 > right) || (*y1 < top && *y2 < top)
			|| (*y1 > bottom && *y2 > bottom)))
		return false;
	bool moved = false;
	// An inside end serves as the fixed point for moving the other. With both outside, the second
	// call starts from the end already moved: (-10, 50) to (110, 50) in 0 to 99 becomes first (99,
	// 50), then (0, 50). A line that passes a corner by moves neither end and gives false.
	if (inside1 || bothOutside)
		moved |= MoveEnd(left, top, right, bottom, *x1, *y1, x2, y2);
	if (inside2 || bothOutside)
		moved |= MoveEnd(left, top, right, bottom, *x2, *y2, x1, y1);
	return moved;
}


// The arguments come as both x values, then both y values, unlike Y2DClipLine. A line clipped away
// entirely counts as success.
int32
draw_line_with_32_bit_depth(int32 x1, int32 x2, int32 y1, int32 y2,
	uint32 color, bool clip, int32 left, int32 top, int32 right,
	int32 bottom)
{
	if (clip && !Y2DClipLine(left, top, right, bottom, &x1, &y1, &x2, &y2))
		return 0;
	// The ends are swapped so that y never decreases; the row step below can then stay positive,
	// and only x needs a sign.
	if (y1 > y2) {
		int32 x = x1;
		int32 y = y1;
		x1 = x2;
		y1 = y2;
		x2 = x;
		y2 = y;
	}
	int32 dy = y2 - y1;
	int32 dx = x2 - x1;
	int32 bytes = BytesPerPixel();
	int32 rowBytes = RowBytes();
	int32 major;
	int32 minor;
	int32 straight;
	int32 diagonal = dx > 0 ? rowBytes + bytes : rowBytes - bytes;
	// The longer axis is the major one. A straight step moves along it alone, a diagonal step
	// along both.
	if (dx > dy || -dx > dy) {
		major = dx < 0 ? -dx : dx;
		minor = dy;
		straight = dx > 0 ? bytes : -bytes;
	} else {
		major = dy;
		minor = dx < 0 ? -dx : dx;
		straight = rowBytes;
	}
	// Straight step in the high half, diagonal in the low: 2 and 2050 give 0x00020802.
	uint32 steps = ((uint32)straight << 16) | ((uint32)diagonal & 0xffff);
	// machineKind is 0 where get_current_box() returns 'Mac '; there, 2-byte pixels need the
	// halves exchanged, giving 0x08020002 for the same steps.
	if (!ci.cosmo.machineKind && bytes == 2)
		steps = (steps << 16) | (steps >> 16);

	EngineLocker locker;
	SetEngine(kEngineDestinationStep, y1 * rowBytes + x1 * bytes);
	SetEngine(kEngineColor, color);
	SetEngine(kEngineLineSteps, steps);
	// Bresenham's terms: A holds the increments for a straight and a diagonal step, B the major
	// length and the starting error. For dx 10 and dy 4 these are 8 and -12, then 10 and -2, so A
	// is 0x0008fff4 and B 0x000afffe.
	SetEngine(kEngineErrorA, ((uint32)(2 * minor) << 16)
		| ((uint32)(2 * (minor - major)) & 0xfffe));
	SetEngine(kEngineErrorB, ((uint32)major << 16)
		| ((uint32)(2 * minor - major) & 0xffff));
	return RunCommand(0x50);
}


int32
draw_line_with_8_bit_depth(int32 x1, int32 x2, int32 y1, int32 y2,
	uint8 color, bool clip, int32 left, int32 top, int32 right,
	int32 bottom)
{
	return draw_line_with_32_bit_depth(x1, x2, y1, y2, color * 0x01010101u,
		clip, left, top, right, bottom);
}


int32
draw_line_with_15_bit_depth(int32 x1, int32 x2, int32 y1, int32 y2,
	uint16 color, bool clip, int32 left, int32 top, int32 right,
	int32 bottom)
{
	return draw_line_with_32_bit_depth(x1, x2, y1, y2, color * 0x10001u,
		clip, left, top, right, bottom);
}


namespace {

// Line records: x1, y1, x2, y2 as int16, then the colour.
void
ReadLine(const uint8* record, int32* x1, int32* y1, int32* x2, int32* y2)
{
	int16 values[4];
	// Copying avoids any alignment demand on the record, and widening from int16 keeps negative
	// coordinates.
	memcpy(values, record, sizeof(values));
	*x1 = values[0];
	*y1 = values[1];
	*x2 = values[2];
	*y2 = values[3];
}

}	// namespace


int32
draw_array_with_8_bit_depth(const uint8* records, int32 count, bool clip,
	int32 left, int32 top, int32 right, int32 bottom)
{
	for (int32 i = 0; i < count; i++) {
		// Records are 10 bytes apart; the colour is byte 8, and byte 9 is not read.
		const uint8* record = records + 10 * i;
		int32 x1, y1, x2, y2;
		ReadLine(record, &x1, &y1, &x2, &y2);
		// The result is dropped, so one line that times out doesn't stop the rest. Each line takes
		// the lock for itself.
		draw_line_with_32_bit_depth(x1, x2, y1, y2, record[8] * 0x01010101u,
			clip, left, top, right, bottom);
	}
	return 0;
}


int32
draw_array_with_32_bit_depth(const uint8* records, int32 count, bool clip,
	int32 left, int32 top, int32 right, int32 bottom)
{
	for (int32 i = 0; i < count; i++) {
		const uint8* record = records + 12 * i;
		int32 x1, y1, x2, y2;
		ReadLine(record, &x1, &y1, &x2, &y2);
		uint32 color;
		memcpy(&color, record + 8, sizeof(color));
		// The colour's low byte is shifted out: 0x11223344 draws as 0x00112233.
		draw_line_with_32_bit_depth(x1, x2, y1, y2, color >> 8, clip, left,
			top, right, bottom);
	}
	return 0;
}


void
FillHooks(graphics_card_hook* hooks)
{
	// Slots not assigned below stay null.
	memset(hooks, 0, sizeof(graphics_card_hook) * B_HOOK_COUNT);
	if (ci.boardKind == kBoardTT2) {
		hooks[B_HOOK_DEFINE_CURSOR] = (graphics_card_hook)ibmdac_define_cursor;
		hooks[B_HOOK_MOVE_CURSOR] = (graphics_card_hook)ibmdac_move_cursor;
		hooks[B_HOOK_SHOW_CURSOR] = (graphics_card_hook)ibmdac_show_cursor;
	} else {
		hooks[B_HOOK_DEFINE_CURSOR] = (graphics_card_hook)tidac_define_cursor;
		hooks[B_HOOK_MOVE_CURSOR] = (graphics_card_hook)tidac_move_cursor;
		hooks[B_HOOK_SHOW_CURSOR] = (graphics_card_hook)tidac_show_cursor;
	}
	// Fills follow the memory type, not the board: a TT2 board with type 2 gets the tt8 forms
	// together with the IBM cursor.
	if (ci.cosmo.memoryType == 2) {
		hooks[B_HOOK_FILL_RECT_8]
			= (graphics_card_hook)tt8_draw_rect_with_8_bit_depth;
		hooks[B_HOOK_FILL_RECT_32]
			= (graphics_card_hook)tt8_draw_rect_with_32_bit_depth;
		hooks[B_HOOK_FILL_RECT_16]
			= (graphics_card_hook)tt8_draw_rect_with_15_bit_depth;
	} else {
		hooks[B_HOOK_FILL_RECT_8]
			= (graphics_card_hook)tt2_draw_rect_with_8_bit_depth;
		hooks[B_HOOK_FILL_RECT_32]
			= (graphics_card_hook)tt2_draw_rect_with_32_bit_depth;
		hooks[B_HOOK_FILL_RECT_16]
			= (graphics_card_hook)tt2_draw_rect_with_15_bit_depth;
	}
	hooks[B_HOOK_BLIT] = (graphics_card_hook)blit;
	hooks[B_HOOK_INVERT_RECT] = (graphics_card_hook)invert_rect;
}
