// The TwinTurbo card model.
#include "TwinTurboCard.h"

#include <harness/ModelPorts.h>

#include <algorithm>

namespace {

// Video memory lies below this offset and the registers above it, in one 16 MB range; 8 MB of
// memory fill the lower part completely.
const uint32 kRegisters = 0x800000;
const uint32 kDac = kRegisters + 0x40000;

// The engine's pace: bytes it draws per look of the driver at its status,
// on top of the looks every operation takes
const uint32 kEngineBytesPerLook = 4096;
// A TI PLL locks this many looks at its status after it was programmed
const int kPllLockLooks = 5;
// Cosmo's engine registers: source to command
const uint32 kLastEngineRegister = 0x28;

// Widths of the setting registers 0x30 to 0x94 (by offset)
uint32
SettingMask(uint32 offset)
{
	switch (offset) {
		case 0x30: case 0x34: case 0x38: case 0x3c: case 0x50:
			return 0x1ff;
		case 0x40: case 0x44: case 0x48: case 0x4c: case 0x54: case 0x5c:
			return 0x7ff;
		case 0x58:
			return 0xff;
		case 0x60: case 0x78: case 0x7c:
			return 0xffff;
		case 0x64: case 0x68: case 0x6c: case 0x70:
			return 0x7ffff;
		case 0x74:
			return 0x1ff;
		case 0x88:
			return 0x3f;
		case 0x80: case 0x84:
			return 0xff;
		case 0x8c: case 0x94:
			return 0xffffff;
		case 0x90:
			return 0x7fff;
	}
	return 0xffffffff;
}


uint8
Expand5(uint32 value)
{
	value &= 0x1f;
	return (value << 3) | (value >> 2);
}

}	// namespace


TwinTurboCard::TwinTurboCard(Board board, uint32 memory, uint32 memoryType,
	uint32 configFlags, uint16 device)
	:
	PciModel("TwinTurbo", 0x10e0, device, 0, 0x030000),
	fBoard(board),
	fMemory(memory),
	fMemoryType(memoryType),
	fConfig(configFlags)
{
	SetBar(0, vxkernel::kMemoryBar, 16 * 1024 * 1024);
	AddDeviceMemory(0, 0, kRegisters, memory);
	// The IBM DAC comes up with bit 3 of its register 6 set
	fIndexed[0x06] = 0x08;
}


TwinTurboCard::~TwinTurboCard()
{
}


// Sets the looks that each operation takes regardless of its size; _Execute adds the share that
// depends on the bytes.
void
TwinTurboCard::SetBusyReads(int reads)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fBusyReads = reads;
}


void
TwinTurboCard::SetHung(bool hung)
{
	// While hung, the status always reads busy and engine writes are dropped. Clearing fBusy on
	// release discards a pending operation without drawing it, since only the countdown in
	// _ReadCosmo would have done so.
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fHung = hung;
	// Freed again, the engine drops what it hung on
	if (!hung)
		fBusy = 0;
}


void
TwinTurboCard::SetPllNeverLocks(bool never)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fPllNeverLocks = never;
}


uint32
TwinTurboCard::UnknownCommands() const
{
	return fUnknownCommands;
}


uint32
TwinTurboCard::Commands() const
{
	// Every command that reaches _Execute is counted, unknown ones too; one refused because the
	// engine was busy is not.
	return fCommands;
}


uint32
TwinTurboCard::Cosmo(uint32 offset) const
{
	// This gives the stored value without side effects, unlike a driver's read of the status
	// register, which moves the engine on.
	return offset < 0x100 ? fCosmo[offset / 4] : 0;
}


uint8
TwinTurboCard::IbmIndexed(uint16 index) const
{
	// Looks at the register without advancing the index, as a read through the DAC may do.
	return fIndexed[index & 0x1ff];
}


uint8
TwinTurboCard::TiIndirect(uint8 index) const
{
	return fIndirect[index];
}


bool
TwinTurboCard::TiPllLocked(uint8 channel) const
{
	int pll = channel - 0x2d;
	return pll >= 0 && pll <= 2 && fPllLockLooks[pll] == 0;
}


void
TwinTurboCard::TiPll(uint8 channel, uint8* n, uint8* m, uint8* p) const
{
	int pll = channel - 0x2d;
	if (pll < 0 || pll > 2) {
		*n = *m = *p = 0;
		return;
	}
	*n = fPll[pll][0];
	*m = fPll[pll][1];
	*p = fPll[pll][2];
}


uint32
TwinTurboCard::PixelClock() const
{
	// Each division truncates, as in the driver's search: m 120, n 11, p 4 gives 201666 and then
	// 25208. p = 0 means no second division, so it has to be handled apart.
	if (fBoard == kTT2) {
		uint32 m = fIndexed[0x20];
		uint32 n = fIndexed[0x21];
		uint32 p = fIndexed[0x22];
		uint32 vco = 20000 * (m + 1) / (n + 1);
		return p == 0 ? vco : vco / (2 * p);
	}
	uint32 n = fPll[0][0] & 0x3f;
	uint32 m = fPll[0][1] & 0x3f;
	uint32 p = fPll[0][2] & 0x03;
	// No steady clock before the PLL locks
	if (n >= 65 || !TiPllLocked(0x2d))
		return 0;
	// The shift binds more loosely than the division, so it comes last: 44 x 114544 / 25 = 201597,
	// shifted by 3 is 25199.
	return (65 - m) * 114544 / (65 - n) >> p;
}


rgb_color
TwinTurboCard::Palette(uint8 index) const
{
	return {fPalette[index][0], fPalette[index][1], fPalette[index][2], 255};
}


uint8
TwinTurboCard::PixelMask() const
{
	return fPixelMask;
}


uint8
TwinTurboCard::CursorCode(int x, int y) const
{
	// The IBM cursor has 32 x 32 pixels of two bits, leftmost pixel in the highest bits: x = 5 is
	// in byte 1 of its row, shifted down by 4. Outside the shape the code is 2.
	if (fBoard == kTT2) {
		if (x < 0 || x >= 32 || y < 0 || y >= 32)
			return 2;
		uint8 byte = fIndexed[0x100 + y * 8 + x / 4];
		return (byte >> (6 - 2 * (x % 4))) & 3;
	}
	if (x < 0 || x >= 64 || y < 0 || y >= 64)
		return 2;
	// The TI cursor has 64 x 64 pixels in two planes of 512 bytes, the low bits first and the high
	// bits from 0x200 on.
	int bit = 7 - x % 8;
	int low = (fCursorRam[y * 8 + x / 8] >> bit) & 1;
	int high = (fCursorRam[0x200 + y * 8 + x / 8] >> bit) & 1;
	return high * 2 + low;
}


bool
TwinTurboCard::CursorVisible() const
{
	if (fBoard == kTT2)
		return (fIndexed[0x30] & 3) != 0;
	return (fIndirect[0x06] & 3) != 0;
}


int32
TwinTurboCard::CursorX() const
{
	// The cast to 16 bits with sign allows positions left of the screen: bytes 0xfe, 0xff mean -2.
	// The IBM DAC keeps an offset to subtract in 0x35, whereas the TI position is always 64 too
	// large, so a stored 64 means column 0.
	if (fBoard == kTT2)
		return (int16)(fIndexed[0x31] | fIndexed[0x32] << 8) - fIndexed[0x35];
	return (int16)(fDirect[12] | fDirect[13] << 8) - 64;
}


int32
TwinTurboCard::CursorY() const
{
	if (fBoard == kTT2)
		return (int16)(fIndexed[0x33] | fIndexed[0x34] << 8) - fIndexed[0x36];
	return (int16)(fDirect[14] | fDirect[15] << 8) - 64;
}


rgb_color
TwinTurboCard::CursorColor(int number) const
{
	uint8 red, green, blue;
	if (fBoard == kTT2) {
		// Colours are numbered from 1 here and take three bytes each, so number 2 starts at 0x43.
		// The TI branch also accepts 0.
		int first = 0x40 + 3 * (number - 1);
		if (number < 1 || number > 3)
			return {0, 0, 0, 0};
		red = fIndexed[first];
		green = fIndexed[first + 1];
		blue = fIndexed[first + 2];
	} else {
		if (number < 0 || number > 3)
			return {0, 0, 0, 0};
		red = fCursorColors[number][0];
		green = fCursorColors[number][1];
		blue = fCursorColors[number][2];
	}
	return {red, green, blue, 255};
}


uint32
TwinTurboCard::CursorSwitches() const
{
	return fCursorSwitches;
}


int32
TwinTurboCard::ScreenWidth() const
{
	// A width of 640 is 80 units on the TT2 and 40 on the TT8, whose units are twice as wide.
	int32 units = (int32)fCosmo[0x38 / 4] - (int32)fCosmo[0x34 / 4];
	return units * 8 * (fBoard == kTT8 ? 2 : 1);
}


int32
TwinTurboCard::ScreenHeight() const
{
	return (int32)fCosmo[0x48 / 4] - (int32)fCosmo[0x44 / 4];
}


int32
TwinTurboCard::ScreenDepth() const
{
	// This is the depth the DAC is set to, while CosmoDepth reads the drawing chip's own setting.
	// The driver must set both alike; a value that neither knows gives 0.
	if (fBoard == kTT2) {
		switch (fIndexed[0x0a]) {
			case 3:
				return 8;
			case 4:
				return 16;
			case 6:
				return 32;
		}
		return 0;
	}
	switch (fIndirect[0x18]) {
		case 0x80:
			return 8;
		case 0x44:
			return 16;
		case 0x46:
			return 32;
	}
	return 0;
}


int32
TwinTurboCard::CosmoDepth() const
{
	switch ((fCosmo[0x60 / 4] >> 1) & 3) {
		case 0:
			return 8;
		case 1:
			return 16;
		case 2:
			return 32;
	}
	return 0;
}


uint32
TwinTurboCard::DisplayStart() const
{
	// Bit 6 selects units of 8 bytes. It applies to the start and the row length together, so
	// changing it alone moves the whole picture.
	bool wide = (fCosmo[0x8c / 4] & (1 << 6)) != 0;
	return fCosmo[0x64 / 4] * (wide ? 8 : 4);
}


uint32
TwinTurboCard::DisplayRowBytes() const
{
	bool wide = (fCosmo[0x8c / 4] & (1 << 6)) != 0;
	return fCosmo[0x6c / 4] * (wide ? 8 : 4);
}


bool
TwinTurboCard::BigEndianPixels() const
{
	return (fCosmo[0x8c / 4] & (1 << 12)) == 0;
}


uint32
TwinTurboCard::ScreenPixel(int32 x, int32 y) const
{
	int64 address = DisplayStart() + (int64)y * DisplayRowBytes();
	// The parameter narrows to a byte, so callers can pass a shifted pixel without masking it.
	// Direct colours pass through the palette as well and come out unchanged only if it is linear.
	auto column = [&](int component, uint8 value) {
		return (uint32)fPalette[value][component];
	};
	switch (ScreenDepth()) {
		case 8:
		{
			uint8 index = _Byte(address + x) & fPixelMask;
			return column(0, index) << 16 | column(1, index) << 8
				| column(2, index);
		}
		case 16:
		{
			uint8 first = _Byte(address + 2 * x);
			uint8 second = _Byte(address + 2 * x + 1);
			uint32 value = BigEndianPixels() ? first << 8 | second
				: second << 8 | first;
			return column(0, Expand5(value >> 10)) << 16
				| column(1, Expand5(value >> 5)) << 8
				| column(2, Expand5(value));
		}
		case 32:
		{
			uint32 value = 0;
			for (int i = 0; i < 4; i++) {
				uint8 byte = _Byte(address + 4 * x + i);
				if (BigEndianPixels())
					value |= (uint32)byte << (8 * (3 - i));
				else
					value |= (uint32)byte << (8 * i);
			}
			return column(0, value >> 16) << 16 | column(1, value >> 8) << 8
				| column(2, value);
		}
	}
	return 0;
}


bool
TwinTurboCard::WriteScreenPng(const std::string& path) const
{
	int32 width = ScreenWidth();
	int32 height = ScreenHeight();
	if (width <= 0 || height <= 0)
		return false;
	return vxkernel::WritePng(path, width, height,
		[this](int x, int y) { return ScreenPixel(x, y); });
}


uint32
TwinTurboCard::ReadMemory(int bar, uint32 offset, int size)
{
	// Only 32-bit accesses to the first range are answered; others read as all ones, and such
	// writes are dropped.
	if (bar != 0 || size != 4)
		return 0xffffffff;
	if (offset >= kRegisters && offset < kRegisters + 0x100)
		return _ReadCosmo(offset - kRegisters);
	if (offset >= kDac && offset < kDac + 64)
		return _ReadDac((offset - kDac) / 4);
	return 0xffffffff;
}


void
TwinTurboCard::WriteMemory(int bar, uint32 offset, int size, uint32 value)
{
	if (bar != 0 || size != 4)
		return;
	if (offset >= kRegisters && offset < kRegisters + 0x100)
		_WriteCosmo(offset - kRegisters, value);
	else if (offset >= kDac && offset < kDac + 64)
		_WriteDac((offset - kDac) / 4, value & 0xff);
}


uint32
TwinTurboCard::_ReadCosmo(uint32 offset)
{
	if (offset == 0x90) {
		uint32 status = (fMemoryType & 0xf) << 8;
		if (fHung)
			return status | 0xc0;
		// Each read of the status is one look. The read that brings the count to 0 draws the
		// result but still reports busy, so the driver sees the engine idle only on the next.
		if (fBusy > 0) {
			status |= 0x40;
			// What the engine drew shows once it is done
			if (--fBusy == 0)
				_Draw(fOperation);
		}
		return status;
	}
	if (offset == 0x94)
		return fConfig;
	return fCosmo[offset / 4];
}


// The engine takes nothing while it draws (a hung one drops it, too). The
// display and memory settings change under a running engine, which then
// draws with them.
void
TwinTurboCard::_WriteCosmo(uint32 offset, uint32 value)
{
	if (offset == 0x90 || offset == 0x94)
		return;
	bool drawing = fBusy > 0 || fHung;
	if (offset <= kLastEngineRegister && drawing) {
		// A hung engine drops the write without a report, because there no amount of waiting would
		// have helped the driver.
		if (!fHung)
			ReportEarlyAccess("drawing engine written while it draws");
		return;
	}
	if (offset >= 0x30) {
		// Unlike the engine's registers, a setting is still stored after the report.
		if (drawing && !fHung)
			ReportEarlyAccess("display set while the engine draws");
		value &= SettingMask(offset);
	}
	fCosmo[offset / 4] = value;
	// The command is stored before this call because _Execute copies it along with the other
	// engine registers.
	if (offset == 0x28)
		_Execute(value);
}


uint32
TwinTurboCard::_ReadDac(uint32 reg)
{
	if (fBoard == kTT2) {
		switch (reg) {
			case 1:
				return _ReadPalette(&fPaletteRead, &fReadComponent);
			case 2:
				return fPixelMask;
			case 4:
				return fIndex & 0xff;
			case 5:
				return fIndex >> 8;
			case 6:
			{
				// Register 1 holds the chip's id
				uint8 value = fIndex == 1 ? 0x30 : fIndexed[fIndex & 0x1ff];
				// With bit 0 of the control register set, each access moves on to the next index,
				// wrapping from 0x1ff to 0; reads and writes share the one index.
				if (fIndexControl & 1)
					fIndex = (fIndex + 1) & 0x1ff;
				return value;
			}
			case 7:
				return fIndexControl;
		}
		return 0;
	}
	switch (reg) {
		case 0:
			return fTiIndex;
		case 1:
			return _ReadPalette(&fPaletteRead, &fReadComponent);
		case 2:
			return fPixelMask;
		case 10:
			return _ReadTiIndirect();
		case 12: case 13: case 14: case 15:
			return fDirect[reg];
	}
	return 0;
}


uint8
TwinTurboCard::_ReadPalette(uint32* address, int* component)
{
	uint8 value = fPalette[*address & 0xff][*component];
	// Red, green and blue come in turn, and the third moves on to the next entry, wrapping after
	// 255. Reading and writing keep separate positions.
	if (++*component == 3) {
		*component = 0;
		*address = (*address + 1) & 0xff;
	}
	return value;
}


void
TwinTurboCard::_WritePalette(uint8 value)
{
	fPalette[fPaletteWrite][fWriteComponent] = value;
	if (++fWriteComponent == 3) {
		fWriteComponent = 0;
		fPaletteWrite = (fPaletteWrite + 1) & 0xff;
	}
}


void
TwinTurboCard::_WriteDac(uint32 reg, uint8 value)
{
	switch (reg) {
		case 0:
			fPaletteWrite = value;
			// A new address always starts at red, even if the last entry was left half written.
			fWriteComponent = 0;
			// This leaves only the switch, not the method, because the TI DAC uses the same
			// register for its index and cursor address below.
			break;
		case 1:
			_WritePalette(value);
			return;
		case 2:
			fPixelMask = value;
			return;
		case 3:
			fPaletteRead = value;
			fReadComponent = 0;
			return;
	}
	if (fBoard == kTT2) {
		switch (reg) {
			case 4:
				fIndex = (fIndex & 0x100) | value;
				break;
			case 5:
				fIndex = (fIndex & 0xff) | (value & 1) << 8;
				break;
			case 6:
				// Compared before the store, so only a change between hidden and visible is
				// counted, not a rewrite of the same state.
				if (fIndex == 0x30
					&& ((fIndexed[0x30] & 3) != 0) != ((value & 3) != 0))
					fCursorSwitches++;
				if (fIndex != 1)
					fIndexed[fIndex & 0x1ff] = value;
				if (fIndexControl & 1)
					fIndex = (fIndex + 1) & 0x1ff;
				break;
			case 7:
				fIndexControl = value;
				break;
		}
		return;
	}

	fDirect[reg] = value;
	switch (reg) {
		case 0:
			// The palette address, the indirect index and the low byte of
			// the cursor memory address, all at once
			fTiIndex = value;
			// Only the low byte is replaced; bits 8 and 9 come from indirect register 0x06.
			fCursorAddress = (fCursorAddress & 0x300) | value;
			break;
		case 4:
			fCursorColorAddress = value & 3;
			fCursorComponent = 0;
			break;
		case 5:
			fCursorColors[fCursorColorAddress][fCursorComponent] = value;
			if (++fCursorComponent == 3) {
				fCursorComponent = 0;
				fCursorColorAddress = (fCursorColorAddress + 1) & 3;
			}
			break;
		case 10:
			_WriteTiIndirect(value);
			break;
		case 11:
			fCursorRam[fCursorAddress] = value;
			fCursorAddress = (fCursorAddress + 1) & 0x3ff;
			break;
	}
}


void
TwinTurboCard::_WriteTiIndirect(uint8 value)
{
	uint8 index = fTiIndex;
	if (index >= 0x2d && index <= 0x2f) {
		int pll = index - 0x2d;
		uint8& pointer = fPllPointer[pll];
		// Successive writes store n, m and p. The pointer then stands at 3, where reads give the
		// lock status, so the driver can poll at once; a write there stores nothing but wraps it
		// back to 0.
		if (pointer < 3) {
			fPll[pll][pointer] = value;
			// The loop clock runs off the pixel clock: set before that
			// one locked, it locks onto the wrong frequency
			if (pll == 2 && !TiPllLocked(0x2d))
				ReportEarlyAccess("loop clock set before pixel clock lock");
			// A new setting takes the PLL out of lock for a while (the
			// loop PLL's lock is not looked at)
			fPllLockLooks[pll] = pll == 2 ? 0 : kPllLockLooks;
		}
		pointer = (pointer + 1) & 3;
		return;
	}
	if (index == 0x2c) {
		// Each PLL's pointer: bits 0-1 pixel, 2-3 memory, 4-5 loop
		for (int pll = 0; pll < 3; pll++)
			fPllPointer[pll] = (value >> (2 * pll)) & 3;
	}
	if (index == 0x06) {
		bool wasVisible = (fIndirect[0x06] & 3) != 0;
		if (wasVisible != ((value & 3) != 0))
			fCursorSwitches++;
		// Bits 2 and 3 select a 256-byte page of the cursor memory: 0x08 gives page 2, address
		// 0x200, where the second plane begins.
		fCursorAddress = ((value >> 2) & 3) << 8 | (fCursorAddress & 0xff);
	}
	fIndirect[index] = value;
}


uint8
TwinTurboCard::_ReadTiIndirect()
{
	uint8 index = fTiIndex;
	if (index >= 0x2d && index <= 0x2f) {
		int pll = index - 0x2d;
		uint8 pointer = fPllPointer[pll];
		// Reading does not move the pointer, so the status can be polled repeatedly. With 5 looks
		// to go, the first four reads give 0 and the fifth gives 0x40.
		if (pointer == 3) {
			if (fPllNeverLocks)
				return 0;
			if (fPllLockLooks[pll] > 0)
				fPllLockLooks[pll]--;
			return fPllLockLooks[pll] == 0 ? 0x40 : 0;
		}
		return fPll[pll][pointer];
	}
	return fIndirect[index];
}


// The mask works only for sizes that are powers of two. Addresses below 0 wrap to the end of the
// memory.
uint8&
TwinTurboCard::_Byte(int64 address) const
{
	// Addresses past the memory reach it again (the memory is aliased)
	return DeviceMemory()[(uint64)address & (fMemory - 1)];
}


int32
TwinTurboCard::_BytesPerPixel() const
{
	return CosmoDepth() / 8;
}


// The engine takes its registers as they are at the command and draws for
// a time that grows with the bytes it moves; the result shows in video
// memory when it is done.
void
TwinTurboCard::_Execute(uint32 command)
{
	fCommands++;
	uint32 size = fCosmo[0x10 / 4];
	uint64 bytes;
	switch (command) {
		case 0x840:
		case 0x200000:
			// Both halves hold one less than the count: 199 and 639 mean 200 rows of 640 bytes.
			bytes = (uint64)((size >> 16) + 1) * ((size & 0xffff) + 1);
			break;
		case 5:
		case 0x85:
		case 0x40005:
		{
			// For copies the lower half is signed and only its size matters here, so -639 and 639
			// both mean 640 bytes.
			int32 count = (int16)(size & 0xffff);
			bytes = (uint64)((size >> 16) + 1) * ((count < 0 ? -count : count)
				+ 1);
			break;
		}
		case 0x50:
			bytes = (uint64)((fCosmo[0x24 / 4] >> 16) + 1) * _BytesPerPixel();
			break;
		default:
			fUnknownCommands++;
			return;
	}
	// The operation is kept apart from the live registers, since it is drawn only later, when the
	// looks have run out.
	std::copy(std::begin(fCosmo), std::begin(fCosmo) + kLastEngineRegister / 4
		+ 1, std::begin(fOperation));
	// For 128000 bytes this adds 31 looks. An operation that needs none is drawn at once, because
	// no status read would ever count it down.
	fBusy = fBusyReads + (int)(bytes / kEngineBytesPerLook);
	if (fBusy == 0)
		_Draw(fOperation);
}


void
TwinTurboCard::_Draw(const uint32* operation)
{
	switch (operation[0x28 / 4]) {
		case 0x840:
			_Fill(operation, operation[0x20 / 4]);
			break;
		case 0x200000:
			_Fill(operation, 0xffffffff);
			break;
		case 5:
			_Copy(operation, false, false);
			break;
		case 0x85:
			_Copy(operation, true, false);
			break;
		case 0x40005:
			_Copy(operation, false, true);
			break;
		case 0x50:
			_Line(operation);
			break;
	}
}


void
TwinTurboCard::_Fill(const uint32* engine, uint32 mask)
{
	uint32 destination = engine[0x0c / 4];
	uint32 size = engine[0x10 / 4];
	int32 step = (int16)engine[0x14 / 4];
	uint32 color = engine[0x18 / 4];
	uint32 rows = (size >> 16) + 1;
	uint32 bytes = (size & 0xffff) + 1;
	for (uint32 row = 0; row < rows; row++) {
		int64 start = (int64)destination + (int64)row * step;
		for (uint32 i = 0; i < bytes; i++) {
			int64 address = start + i;
			// The byte of colour and mask is picked by the address, not by the position in the
			// row. A 16-bit pixel at address 2 thus takes the upper half of the word, so a fill
			// needs its value in both halves.
			int shift = 8 * (int)((uint64)address % 4);
			uint8 byteMask = mask >> shift;
			uint8& byte = _Byte(address);
			byte = (byte & ~byteMask) | ((color >> shift) & byteMask);
		}
	}
}


void
TwinTurboCard::_Copy(const uint32* engine, bool rightToLeft, bool invert)
{
	// Source and destination point to the first byte copied, which is the right end of a row when
	// going right to left. The steps are signed, so rows can also run upwards.
	int64 source = engine[0x00 / 4];
	int32 sourceStep = (int32)engine[0x08 / 4];
	int64 destination = engine[0x0c / 4];
	uint32 size = engine[0x10 / 4];
	int32 destinationStep = (int16)engine[0x14 / 4];
	uint32 rows = (size >> 16) + 1;
	int32 count = (int16)(size & 0xffff);
	uint32 bytes = (count < 0 ? -count : count) + 1;
	int direction = rightToLeft ? -1 : 1;
	for (uint32 row = 0; row < rows; row++) {
		for (uint32 i = 0; i < bytes; i++) {
			// One byte is read and written at a time, so an overlap copied in the wrong direction
			// spoils the picture here as well.
			uint8 value = _Byte(source + direction * (int64)i);
			_Byte(destination + direction * (int64)i)
				= invert ? ~value : value;
		}
		source += sourceStep;
		destination += destinationStep;
	}
}


void
TwinTurboCard::_Line(const uint32* engine)
{
	int64 address = engine[0x14 / 4];
	uint32 color = engine[0x18 / 4];
	int32 straight = (int16)(engine[0x1c / 4] >> 16);
	int32 diagonal = (int16)(engine[0x1c / 4] & 0xffff);
	int32 straightError = (int16)(engine[0x20 / 4] >> 16);
	int32 diagonalError = (int16)(engine[0x20 / 4] & 0xffff);
	uint32 count = engine[0x24 / 4] >> 16;
	int32 error = (int16)(engine[0x24 / 4] & 0xffff);
	int32 bytes = _BytesPerPixel();
	// The count is one less than the pixels: 90 draws the 91 from column 10 to 100. All steps are
	// in bytes and signed, which lets a line run in any direction.
	for (uint32 i = 0; i <= count; i++) {
		for (int32 b = 0; b < bytes; b++) {
			int64 at = address + b;
			_Byte(at) = color >> (8 * (int)((uint64)at % 4));
		}
		// The sign of the error chooses the step: from 0 up the diagonal one, below 0 the straight
		// one. Each adds its own correction, so the diagonal steps spread evenly along the line.
		if (error >= 0) {
			address += diagonal;
			error += diagonalError;
		} else {
			address += straight;
			error += straightError;
		}
	}
}
