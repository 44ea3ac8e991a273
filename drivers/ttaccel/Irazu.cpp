// The IBM DAC and clock chip of the TT2 board: indexed registers, minimal
// set-up and the hardware cursor.
#include "ttaccel.h"

#include <mmio.h>

namespace {

// Drives the DAC through eight direct registers, four bytes apart, three of which form a window
// onto a larger indexed space: index high, index low, then data. Set-up and the cursor functions
// are sequences of such indexed writes. The index is state shared by all of them, so calls must
// not interleave; the hooks in accel.cpp hold the engine lock around them.
const uint8 kTransparentCodes = 0xaa;	// four transparent pixels

}	// namespace


void
SetupIrazuCB(Irazu* irazu, uint8* screenBase)
{
	uint8* dacBase = screenBase + TT_REGISTER_OFFSET + TT_DAC_OFFSET;
	for (int i = 0; i < 8; i++)
		irazu->registers[i] = (volatile uint32*)(dacBase + 4 * i);
}


void
SetIrazuDirect(const Irazu* irazu, int reg, uint8 value)
{
	mmio_write32(irazu->registers[reg], value);
}


// The index must be below 0x100, since the high byte is written as 0. Reading moves the shared
// index.
uint8
GetIrazuRegIndexed(const Irazu* irazu, uint16 index)
{
	SetIrazuDirect(irazu, kIrazuIndexHigh, 0);
	SetIrazuDirect(irazu, kIrazuIndexLow, index & 0xff);
	return mmio_read32(irazu->registers[kIrazuIndexData]) & 0xff;
}


void
SetIrazuRegIndexed(const Irazu* irazu, uint16 index, uint8 value)
{
	SetIrazuDirect(irazu, kIrazuIndexHigh, index >> 8);
	SetIrazuDirect(irazu, kIrazuIndexLow, index & 0xff);
	SetIrazuDirect(irazu, kIrazuIndexData, value);
}


void
SetMinIrazu(const Irazu* irazu)
{
	SetIrazuRegIndexed(irazu, 0x16, 0x4f);
	SetIrazuRegIndexed(irazu, 0x10, 5);
	SetIrazuRegIndexed(irazu, 0x11, 0);
	SetIrazuRegIndexed(irazu, 0x20, 0x43);
	SetIrazuRegIndexed(irazu, 0x21, 8);
	SetIrazuRegIndexed(irazu, 0x22, 3);
	SetIrazuRegIndexed(irazu, 0x23, 2);
	SetIrazuPixelPath(irazu);
	SetIrazuRegIndexed(irazu, 0x0a, 3);
	SetIrazuRegIndexed(irazu, 0x0b, 0);
}


void
SetIrazuPixelPath(const Irazu* irazu)
{
	SetIrazuDirect(irazu, kIrazuPixelMask, 0xff);
	SetIrazuDirect(irazu, kIrazuIndexControl, 1);
	SetIrazuRegIndexed(irazu, 0x70, 1);
	SetIrazuRegIndexed(irazu, 0x71, 0x45);
	SetIrazuRegIndexed(irazu, 0x72, 0);
	SetIrazuRegIndexed(irazu, 0x02, 0x21);
	// Bit 3 is carried over from the current value: 0x08 gives 0x0b, 0 gives 3.
	SetIrazuRegIndexed(irazu, 0x06,
		(GetIrazuRegIndexed(irazu, 0x06) & 0x08) != 0 ? 0x0b : 3);
}


void
TT2_SetupHardwareCursor(const Irazu* irazu)
{
	// Register 0x30 gets its full value first, because the visibility call at the end only changes
	// its low two bits, leaving 0x20.
	SetIrazuRegIndexed(irazu, 0x30, 0x22);
	SetIrazuRegIndexed(irazu, 0x37, 0);
	TT2_SetCursorHotSpot(irazu, 0, 0);
	TT2_SetCursorVisibility(irazu, false);
}


void
TT2_SetCursorArray(const Irazu* irazu, const uint8* packed, int32 width,
	int32 height)
{
	// Cursor memory from index 0x100 on, 8 bytes (32 pixels) a row. A
	// width that is no multiple of 4 still writes its last pixels: the
	// packed buffer holds them, with the pixels beyond marked transparent.
	int32 bytes = (width + 3) / 4;
	// The index is set just once for 256 data writes, so the loop depends on the index advancing
	// by itself, which this control value turns on.
	SetIrazuDirect(irazu, kIrazuIndexControl, 1);
	SetIrazuDirect(irazu, kIrazuIndexHigh, 1);
	SetIrazuDirect(irazu, kIrazuIndexLow, 0);
	// All 32 rows are written, so nothing of an earlier, taller cursor remains.
	for (int32 row = 0; row < 32; row++) {
		for (int32 i = 0; i < 8; i++) {
			uint8 value = row < height && i < bytes
				? packed[row * 8 + i] : kTransparentCodes;
			SetIrazuDirect(irazu, kIrazuIndexData, value);
		}
	}
}


void
TT2_SetCursorColor(const Irazu* irazu, int32 number, uint8 red, uint8 green,
	uint8 blue)
{
	// Three registers per colour: 2 starts at 0x43, 3 at 0x46, and any other number at 0x40.
	uint16 first = number == 2 ? 0x43 : number == 3 ? 0x46 : 0x40;
	SetIrazuRegIndexed(irazu, first, red);
	SetIrazuRegIndexed(irazu, first + 1, green);
	SetIrazuRegIndexed(irazu, first + 2, blue);
}


void
TT2_SetCursorHotSpot(const Irazu* irazu, int32 x, int32 y)
{
	SetIrazuRegIndexed(irazu, 0x35, x);
	SetIrazuRegIndexed(irazu, 0x36, y);
}


void
TT2_SetCursorPosition(const Irazu* irazu, int32 x, int32 y)
{
	// Positions are split into two bytes: 300 gives 0x2c and 1, and -1 gives 0xff twice, keeping
	// the sign in 16 bits.
	SetIrazuRegIndexed(irazu, 0x31, x & 0xff);
	SetIrazuRegIndexed(irazu, 0x32, (x >> 8) & 0xff);
	SetIrazuRegIndexed(irazu, 0x33, y & 0xff);
	SetIrazuRegIndexed(irazu, 0x34, (y >> 8) & 0xff);
}


void
TT2_SetCursorVisibility(const Irazu* irazu, bool visible)
{
	uint8 value = GetIrazuRegIndexed(irazu, 0x30);
	SetIrazuRegIndexed(irazu, 0x30, (value & ~3) | (visible ? 2 : 0));
}
