// The TI DAC and clock chip of the TT8 board: direct and indirect
// registers, its three PLLs, minimal set-up and the hardware cursor.
#include "ttaccel.h"

#include <mmio.h>

int32 gHotX;
int32 gHotY;


void
SetupZeleaCB(Zelea* zelea, uint8* screenBase)
{
	uint8* dacBase = screenBase + TT_REGISTER_OFFSET + TT_DAC_OFFSET;
	for (int i = 0; i < 16; i++)
		zelea->registers[i] = (volatile uint32*)(dacBase + 4 * i);
}


uint8
GetZeleaDirectReg(const Zelea* zelea, int reg)
{
	return mmio_read32(zelea->registers[reg]) & 0xff;
}


void
SetZeleaDirectReg(const Zelea* zelea, int reg, uint8 value)
{
	mmio_write32(zelea->registers[reg], value);
}


uint8
GetZeleaIndirectReg(const Zelea* zelea, uint8 index)
{
	SetZeleaDirectReg(zelea, kZeleaPaletteWrite, index);
	return GetZeleaDirectReg(zelea, kZeleaIndirectData);
}


void
SetZeleaIndirectReg(const Zelea* zelea, uint8 index, uint8 value)
{
	SetZeleaDirectReg(zelea, kZeleaPaletteWrite, index);
	SetZeleaDirectReg(zelea, kZeleaIndirectData, value);
}


bool
SetZeleaClock(const Zelea* zelea, uint8 channel, uint8 n, uint8 m, uint8 p,
	uint8 loop)
{
	SetZeleaIndirectReg(zelea, 0x2c, 0x2a);
	SetZeleaDirectReg(zelea, kZeleaPaletteWrite, channel);
	SetZeleaDirectReg(zelea, kZeleaIndirectData, p & 0x7f);
	if (channel == kZeleaLoopClock)
		SetZeleaIndirectReg(zelea, 0x39, loop | 0x38);
	SetZeleaIndirectReg(zelea, 0x2c, 0);
	SetZeleaDirectReg(zelea, kZeleaPaletteWrite, channel);
	SetZeleaDirectReg(zelea, kZeleaIndirectData, n);
	SetZeleaDirectReg(zelea, kZeleaIndirectData, m);
	SetZeleaDirectReg(zelea, kZeleaIndirectData, p);
	if (channel == kZeleaLoopClock)
		return true;

	// A PLL that never locks is given up on rather than waited for
	// forever; the caller reports it.
	bigtime_t deadline = system_time() + kPllWaitLimit;
	for (int32 looks = 1;
			(GetZeleaDirectReg(zelea, kZeleaIndirectData) & 0x40) == 0;
			looks++) {
		if (looks >= kWaitLooks && system_time() > deadline)
			return false;
	}
	return true;
}


void
GetZeleaClock(const Zelea* zelea, uint8 channel, uint8* n, uint8* m,
	uint8* p, uint8* loop)
{
	uint8* values[3] = {n, m, p};
	const uint8 pointers[3] = {0, 0x15, 0x2a};
	for (int i = 0; i < 3; i++) {
		SetZeleaIndirectReg(zelea, 0x2c, pointers[i]);
		SetZeleaDirectReg(zelea, kZeleaPaletteWrite, channel);
		*values[i] = GetZeleaDirectReg(zelea, kZeleaIndirectData);
	}
	if (channel == kZeleaLoopClock && loop != nullptr)
		*loop = GetZeleaIndirectReg(zelea, 0x39) & 7;
}


void
SetMinZelea(const Zelea* zelea)
{
	SetZeleaIndirectReg(zelea, 0x1a, 5);
	SetZeleaIndirectReg(zelea, 0x39, 0x38);
	SetZeleaIndirectReg(zelea, 0x07, 0xe4);
	SetZeleaIndirectReg(zelea, 0x1e,
		(GetZeleaIndirectReg(zelea, 0x1e) | 0x08) & ~0x20);
	SetZeleaIndirectReg(zelea, 0x1d, GetZeleaIndirectReg(zelea, 0x1d) & ~0x20);
	SetZeleaIndirectReg(zelea, 0x1c, 0);
}


namespace {

void
FillCursorPlane(const Zelea* zelea, uint8 value)
{
	for (int i = 0; i < 512; i++)
		SetZeleaDirectReg(zelea, kZeleaCursorData, value);
}


// One byte of a plane from two packed bytes: the high (plane 1) or low
// (plane 0) bits of their four 2-bit codes each, a's first code in bit 7.
uint8
SqueezeBytes(uint8 a, uint8 b, int plane)
{
	uint8 result = 0;
	int shift = plane == 1 ? 1 : 0;
	for (int i = 0; i < 4; i++) {
		result |= ((a >> (6 - 2 * i + shift)) & 1) << (7 - i);
		result |= ((b >> (6 - 2 * i + shift)) & 1) << (3 - i);
	}
	return result;
}

}	// namespace


void
TT8_SetupHardwareCursor(const Zelea* zelea)
{
	SetZeleaIndirectReg(zelea, 0x06, 0x10);
	SetZeleaDirectReg(zelea, kZeleaPaletteWrite, 0);
	FillCursorPlane(zelea, 0);
	SetZeleaIndirectReg(zelea, 0x06, 0x18);
	SetZeleaDirectReg(zelea, kZeleaPaletteWrite, 0);
	FillCursorPlane(zelea, 0xff);
	TT8_SetCursorVisibility(zelea, false);
}


void
TT8_SetCursorArray(const Zelea* zelea, const uint8* packed, int32 width,
	int32 height)
{
	// Each plane is 64 rows of 8 bytes; a cursor takes the first 32 rows.
	// All 32 are written so that no row of an earlier, taller cursor
	// stays, and a width that is no multiple of 4 keeps its last pixels.
	int32 packedBytes = (width + 3) / 4;
	for (int plane = 0; plane < 2; plane++) {
		uint8 control = GetZeleaIndirectReg(zelea, 0x06) & ~0x0c;
		SetZeleaIndirectReg(zelea, 0x06, control | (plane == 1 ? 0x08 : 0));
		SetZeleaDirectReg(zelea, kZeleaPaletteWrite, 0);
		uint8 padding = plane == 1 ? 0xff : 0;
		for (int32 row = 0; row < 32; row++) {
			int32 written = 0;
			if (row < height) {
				const uint8* source = packed + row * 8;
				for (int32 i = 0; i + 1 < packedBytes; i += 2, written++) {
					SetZeleaDirectReg(zelea, kZeleaCursorData,
						SqueezeBytes(source[i], source[i + 1], plane));
				}
				if (packedBytes % 2 != 0) {
					SetZeleaDirectReg(zelea, kZeleaCursorData,
						SqueezeBytes(source[packedBytes - 1], 0xaa, plane));
					written++;
				}
			}
			for (; written < 8; written++)
				SetZeleaDirectReg(zelea, kZeleaCursorData, padding);
		}
	}
}


void
TT8_SetCursorColor(const Zelea* zelea, int32 number, uint8 red, uint8 green,
	uint8 blue)
{
	SetZeleaDirectReg(zelea, kZeleaCursorColorAddress, number);
	SetZeleaDirectReg(zelea, kZeleaCursorColorData, red);
	SetZeleaDirectReg(zelea, kZeleaCursorColorData, green);
	SetZeleaDirectReg(zelea, kZeleaCursorColorData, blue);
}


void
TT8_SetCursorHotSpot(int32 x, int32 y)
{
	gHotX = x;
	gHotY = y;
}


void
TT8_SetCursorPosition(const Zelea* zelea, int32 x, int32 y)
{
	uint16 cursorX = (uint16)(x + 64 - gHotX);
	uint16 cursorY = (uint16)(y + 64 - gHotY);
	SetZeleaDirectReg(zelea, kZeleaCursorXLow, cursorX & 0xff);
	SetZeleaDirectReg(zelea, kZeleaCursorXHigh, cursorX >> 8);
	SetZeleaDirectReg(zelea, kZeleaCursorYLow, cursorY & 0xff);
	SetZeleaDirectReg(zelea, kZeleaCursorYHigh, cursorY >> 8);
}


void
TT8_SetCursorVisibility(const Zelea* zelea, bool visible)
{
	uint8 value = GetZeleaIndirectReg(zelea, 0x06);
	SetZeleaIndirectReg(zelea, 0x06, (value & ~3) | (visible ? 2 : 0));
}


// Colour tables: palette write address (0), data (1) in red, green, blue
// order, read address (3); the same on both DACs.


void
SetClut(volatile uint32* const* registers, uint8 index, uint8 red,
	uint8 green, uint8 blue)
{
	mmio_write32(registers[0], index);
	mmio_write32(registers[1], red);
	mmio_write32(registers[1], green);
	mmio_write32(registers[1], blue);
}


void
GetClut(volatile uint32* const* registers, uint8 index, uint8* red,
	uint8* green, uint8* blue)
{
	mmio_write32(registers[3], index);
	*red = mmio_read32(registers[1]);
	*green = mmio_read32(registers[1]);
	*blue = mmio_read32(registers[1]);
}


void
EraseClut(volatile uint32* const* registers, uint8 red, uint8 green,
	uint8 blue)
{
	mmio_write32(registers[0], 0);
	for (int i = 0; i < 256; i++) {
		mmio_write32(registers[1], red);
		mmio_write32(registers[1], green);
		mmio_write32(registers[1], blue);
	}
}


void
LinearClut(volatile uint32* const* registers)
{
	mmio_write32(registers[0], 0);
	for (int i = 0; i < 256; i++) {
		mmio_write32(registers[1], i);
		mmio_write32(registers[1], i);
		mmio_write32(registers[1], i);
	}
}
