// A register-level model of the TwinTurbo graphics cards: the Cosmo chip
// (display timing, memory control, the drawing engine), the IBM DAC of the
// TT2 board or the TI DAC of the TT8 board with their PLLs, colour tables
// and cursor memory, and 2, 4 or 8 MB of video memory shown again over the
// first 8 MB of the card's memory range. What the card puts on the screen
// can be read pixel by pixel and saved as a PNG.
#ifndef TWIN_TURBO_CARD_H
#define TWIN_TURBO_CARD_H

#include <GraphicsDefs.h>
#include <harness/ChipModel.h>

#include <string>

class TwinTurboCard : public vxkernel::PciModel {
public:
	enum Board {
		kTT2,		// IBM DAC
		kTT8		// TI DAC
	};

	// Bits of the configuration register (Cosmo 0x94)
	enum {
		kFlagA = 1 << 9,
		kFlagB = 1 << 7,
		kFlagC = 1 << 6,
		kFlagD = 1 << 8,
		kEightMegabytes = 1 << 11	// a TT8 with 8 MB
	};

	// memory: bytes of video memory; memoryType: bits 8 to 11 of the
	// status register.
	TwinTurboCard(Board board, uint32 memory, uint32 memoryType = 0,
		uint32 configFlags = 0, uint16 device = 0x9128);
	~TwinTurboCard() override;

	Board BoardKind() const { return fBoard; }

	// The engine stays busy for this many looks at its status after each
	// command, and one more for each 4096 bytes it moves; only then does
	// what it drew show. A hung engine (and display) stays busy for ever.
	void SetBusyReads(int reads);
	void SetHung(bool hung);
	// The TI PLLs never report lock.
	void SetPllNeverLocks(bool never);
	uint32 UnknownCommands() const;
	uint32 Commands() const;

	// Cosmo registers as last written (setting registers keep only their
	// width), engine registers by offset.
	uint32 Cosmo(uint32 offset) const;

	// DAC registers: IBM indexed (0 to 0xff), TI indirect.
	uint8 IbmIndexed(uint16 index) const;
	uint8 TiIndirect(uint8 index) const;
	// A TI PLL (0x2d pixel, 0x2e memory, 0x2f loop): n, m, p as written,
	// and whether it has locked since (it does some looks at its lock bit
	// after each setting).
	void TiPll(uint8 channel, uint8* n, uint8* m, uint8* p) const;
	bool TiPllLocked(uint8 channel) const;
	// The pixel clock in kHz that the DAC's PLL settings give (0 while the
	// TI PLL has not locked).
	uint32 PixelClock() const;

	rgb_color Palette(uint8 index) const;
	uint8 PixelMask() const;

	// The cursor: the 2-bit code of pixel (x, y) of the cursor image,
	// where the image's top left corner is on the screen, its colours.
	uint8 CursorCode(int x, int y) const;
	bool CursorVisible() const;
	int32 CursorX() const;
	int32 CursorY() const;
	rgb_color CursorColor(int number) const;
	// Times the cursor was switched on or off
	uint32 CursorSwitches() const;

	// The screen as the card shows it
	int32 ScreenWidth() const;
	int32 ScreenHeight() const;
	int32 ScreenDepth() const;		// by the DAC's pixel format
	int32 CosmoDepth() const;		// by Cosmo's pixel control
	uint32 DisplayStart() const;	// bytes into video memory
	uint32 DisplayRowBytes() const;
	bool BigEndianPixels() const;
	// 0x00RRGGBB of screen pixel (x, y)
	uint32 ScreenPixel(int32 x, int32 y) const;
	bool WriteScreenPng(const std::string& path) const;

	uint32 ReadMemory(int bar, uint32 offset, int size) override;
	void WriteMemory(int bar, uint32 offset, int size, uint32 value) override;

private:
	uint32 _ReadCosmo(uint32 offset);
	void _WriteCosmo(uint32 offset, uint32 value);
	uint32 _ReadDac(uint32 reg);
	void _WriteDac(uint32 reg, uint8 value);
	uint8 _ReadPalette(uint32* address, int* component);
	void _WritePalette(uint8 value);
	void _WriteTiIndirect(uint8 value);
	uint8 _ReadTiIndirect();

	void _Execute(uint32 command);
	void _Draw(const uint32* operation);
	void _Fill(const uint32* operation, uint32 mask);
	void _Copy(const uint32* operation, bool rightToLeft, bool invert);
	void _Line(const uint32* operation);
	uint8& _Byte(int64 address) const;
	int32 _BytesPerPixel() const;

	Board fBoard;
	uint32 fMemory;
	uint32 fMemoryType;
	uint32 fConfig;

	uint32 fCosmo[64] = {};
	int fBusyReads = 2;
	int fBusy = 0;
	uint32 fOperation[11] = {};	// the engine registers it draws with
	bool fHung = false;
	uint32 fUnknownCommands = 0;
	uint32 fCommands = 0;

	// Both DACs
	uint8 fPalette[256][3] = {};
	uint32 fPaletteWrite = 0;
	int fWriteComponent = 0;
	uint32 fPaletteRead = 0;
	int fReadComponent = 0;
	uint8 fPixelMask = 0;
	uint8 fCursorColors[4][3] = {};
	uint32 fCursorSwitches = 0;

	// IBM DAC
	uint8 fIndexed[0x200] = {};
	uint16 fIndex = 0;
	uint8 fIndexControl = 0;

	// TI DAC
	uint8 fDirect[16] = {};
	uint8 fIndirect[256] = {};
	uint8 fTiIndex = 0;
	uint8 fPll[3][3] = {};		// pixel, memory, loop: n, m, p
	uint8 fPllPointer[3] = {};
	int fPllLockLooks[3] = {};
	bool fPllNeverLocks = false;
	uint8 fCursorRam[1024] = {};
	uint32 fCursorAddress = 0;
	uint32 fCursorColorAddress = 0;
	int fCursorComponent = 0;
};

#endif
