// The TwinTurbo display add-on: the card record shared by its units, the
// register blocks of the Cosmo graphics chip and of the two DAC and clock
// chips (Irazu, the IBM DAC of the TT2 board; Zelea, the TI DAC of the TT8
// board), and the calls the units make of each other.
#ifndef TTACCEL_H
#define TTACCEL_H

#include <GraphicsCard.h>
#include <OS.h>

// Offsets from the screen base
#define TT_REGISTER_OFFSET 0x800000
#define TT_DAC_OFFSET 0x40000

enum {
	kBoardTT2 = 0,		// IBM DAC
	kBoardTT8 = 1		// TI DAC
};

// Cosmo setting registers (offsets from the register base)
enum {
	kCosmoHSyncEnd = 0x30,
	kCosmoHActiveStart = 0x34,
	kCosmoHActiveEnd = 0x38,
	kCosmoHTotal = 0x3c,
	kCosmoVSyncEnd = 0x40,
	kCosmoVActiveStart = 0x44,
	kCosmoVActiveEnd = 0x48,
	kCosmoVTotal = 0x4c,
	kCosmoDisplayStart = 0x64,
	kCosmoRowWords = 0x6c,
	kCosmoStatus = 0x90,
	kCosmoConfig = 0x94
};

// Drawing engine registers
enum {
	kEngineSource = 0x00,
	kEngineSourceStep = 0x08,
	kEngineDestination = 0x0c,
	kEngineSize = 0x10,
	kEngineDestinationStep = 0x14,
	kEngineColor = 0x18,
	kEngineLineSteps = 0x1c,
	kEngineErrorA = 0x20,
	kEngineErrorB = 0x24,
	kEngineCommand = 0x28
};

#define kCosmoRegisterCount 26

struct Cosmo {
	volatile uint32* registers[kCosmoRegisterCount];
	uint8 memoryType;
	uint8 flagA;
	uint8 flagB;
	uint8 flagC;
	uint8 flagD;
	uint8 machineKind;
};

// IBM DAC direct registers
enum {
	kIrazuPaletteWrite = 0,
	kIrazuPaletteData = 1,
	kIrazuPixelMask = 2,
	kIrazuPaletteRead = 3,
	kIrazuIndexLow = 4,
	kIrazuIndexHigh = 5,
	kIrazuIndexData = 6,
	kIrazuIndexControl = 7
};

struct Irazu {
	volatile uint32* registers[8];
};

// TI DAC direct registers
enum {
	kZeleaPaletteWrite = 0,		// also the indirect index
	kZeleaPaletteData = 1,
	kZeleaPixelMask = 2,
	kZeleaPaletteRead = 3,
	kZeleaCursorColorAddress = 4,
	kZeleaCursorColorData = 5,
	kZeleaIndirectData = 10,
	kZeleaCursorData = 11,
	kZeleaCursorXLow = 12,
	kZeleaCursorXHigh = 13,
	kZeleaCursorYLow = 14,
	kZeleaCursorYHigh = 15
};

// TI clock channels
enum {
	kZeleaPixelClock = 0x2d,
	kZeleaMemoryClock = 0x2e,
	kZeleaLoopClock = 0x2f
};

struct Zelea {
	volatile uint32* registers[16];
};

// The card record, also the clone record.
struct card_record {
	uint8* screenBase;
	uint8* frameBufferBase;
	uint8* registerBase;
	int32 boardKind;
	frame_buffer_info frameBuffer;
	uint32 screenSpace;			// 0 while none is configured
	uint32 videoMemory;
	float refreshRate;
	uint8 cursorColorsPending;
	uint8 cursorVisible;
	Cosmo cosmo;
	uint32 pixelsPerFrame;
	union {
		Irazu irazu;
		Zelea zelea;
	} dac;
};

extern card_record ci;

// Bounds of the waits on the chip, in microseconds: the drawing engine
// finishes the largest blit in well under a tenth of this; a PLL locks in
// a few milliseconds.
#define kEngineWaitLimit 1000000
#define kPllWaitLimit 100000
// and in looks at the chip: a wait gives up only after both, so that a
// thread the scheduler held up past the time limit does not give up on a
// chip it hardly looked at.
#define kWaitLooks 100000

// Engine lock (driver)
bool init_locks();
void lock_ge();
void unlock_ge();
void dispose_locks();

class EngineLocker {
public:
	EngineLocker() { lock_ge(); }
	~EngineLocker() { unlock_ge(); }
	EngineLocker(const EngineLocker&) = delete;
	EngineLocker& operator=(const EngineLocker&) = delete;
};

// Cosmo
void SetupCosmoCB(Cosmo* cosmo, uint8* screenBase);
volatile uint32* CosmoRegister(const Cosmo* cosmo, uint32 offset);
uint32 GetCosmoRegister(volatile uint32* address);
void SetCosmoRegister(volatile uint32* address, uint32 value);
void SetCosmo(uint32 offset, uint32 value);
uint32 GetCosmo(uint32 offset);
void ChangeCosmoBits(uint32 offset, uint32 set, uint32 clear);
int32 GetCosmoMask(int32 index);
// Waits until none of mask's bits is set in the status register; false
// when they stay set past timeout µs.
bool WaitForCosmoIdle(uint32 mask, bigtime_t timeout);
void SetMinCosmo();
// Waits until the drawing engine is idle (false when it stays busy).
bool WaitForEngine();

// Colour tables, the same registers on both DACs
void SetClut(volatile uint32* const* registers, uint8 index, uint8 red,
	uint8 green, uint8 blue);
void GetClut(volatile uint32* const* registers, uint8 index, uint8* red,
	uint8* green, uint8* blue);
void EraseClut(volatile uint32* const* registers, uint8 red, uint8 green,
	uint8 blue);
void LinearClut(volatile uint32* const* registers);

// Irazu (IBM DAC)
void SetupIrazuCB(Irazu* irazu, uint8* screenBase);
uint8 GetIrazuRegIndexed(const Irazu* irazu, uint16 index);
void SetIrazuRegIndexed(const Irazu* irazu, uint16 index, uint8 value);
void SetIrazuDirect(const Irazu* irazu, int reg, uint8 value);
void SetMinIrazu(const Irazu* irazu);
// Pixel mask, index control and pixel path, at open and with each mode
void SetIrazuPixelPath(const Irazu* irazu);
void TT2_SetupHardwareCursor(const Irazu* irazu);
void TT2_SetCursorArray(const Irazu* irazu, const uint8* packed, int32 width,
	int32 height);
void TT2_SetCursorColor(const Irazu* irazu, int32 number, uint8 red,
	uint8 green, uint8 blue);
void TT2_SetCursorHotSpot(const Irazu* irazu, int32 x, int32 y);
void TT2_SetCursorPosition(const Irazu* irazu, int32 x, int32 y);
void TT2_SetCursorVisibility(const Irazu* irazu, bool visible);

// Zelea (TI DAC)
void SetupZeleaCB(Zelea* zelea, uint8* screenBase);
uint8 GetZeleaDirectReg(const Zelea* zelea, int reg);
void SetZeleaDirectReg(const Zelea* zelea, int reg, uint8 value);
uint8 GetZeleaIndirectReg(const Zelea* zelea, uint8 index);
void SetZeleaIndirectReg(const Zelea* zelea, uint8 index, uint8 value);
// False when the PLL did not report lock within kPllWaitLimit.
bool SetZeleaClock(const Zelea* zelea, uint8 channel, uint8 n, uint8 m,
	uint8 p, uint8 loop);
void GetZeleaClock(const Zelea* zelea, uint8 channel, uint8* n, uint8* m,
	uint8* p, uint8* loop);
void SetMinZelea(const Zelea* zelea);
void TT8_SetupHardwareCursor(const Zelea* zelea);
void TT8_SetCursorArray(const Zelea* zelea, const uint8* packed, int32 width,
	int32 height);
void TT8_SetCursorColor(const Zelea* zelea, int32 number, uint8 red,
	uint8 green, uint8 blue);
void TT8_SetCursorHotSpot(int32 x, int32 y);
void TT8_SetCursorPosition(const Zelea* zelea, int32 x, int32 y);
void TT8_SetCursorVisibility(const Zelea* zelea, bool visible);

// Modes and clocks (video)
int32 ProposeFrameBuffer(frame_buffer_info* info);
int32 SetFrameBuffer(const frame_buffer_info* info);
int32 SetDisplayArea(const frame_buffer_info* info);
int32 MoveDisplayArea(const frame_buffer_info* info);
int32 ConfigGraphicsCard(const graphics_card_config* config);
uint32 GetVramSize();
bool ibmSetPixClock(uint32 target);
bool tiSetPixClock(uint32 target, int32 bitsPerPixel);

// Hooks (accel)
void FillHooks(graphics_card_hook* hooks);

extern "C" {

// Exported beside the entry: the machine kind, and the add-on's helpers
// that the hook table leaves out.
uint32 get_current_box();

// The clock searches: the frequency reached (kHz) and its settings.
uint32 ibmCalcNMPC(uint32 target, uint32 reference, int32* n, int32* m,
	int32* p, int32* c);
uint32 tiCalcNMP(uint32 target, int32* n, int32* m, int32* p);

bool Y2DClipLine(int32 left, int32 top, int32 right, int32 bottom, int32* x1,
	int32* y1, int32* x2, int32* y2);
int32 draw_line_with_8_bit_depth(int32 x1, int32 x2, int32 y1, int32 y2,
	uint8 color, bool clip, int32 left, int32 top, int32 right,
	int32 bottom);
int32 draw_line_with_15_bit_depth(int32 x1, int32 x2, int32 y1, int32 y2,
	uint16 color, bool clip, int32 left, int32 top, int32 right,
	int32 bottom);
int32 draw_line_with_32_bit_depth(int32 x1, int32 x2, int32 y1, int32 y2,
	uint32 color, bool clip, int32 left, int32 top, int32 right,
	int32 bottom);
int32 draw_array_with_8_bit_depth(const uint8* records, int32 count,
	bool clip, int32 left, int32 top, int32 right, int32 bottom);
int32 draw_array_with_32_bit_depth(const uint8* records, int32 count,
	bool clip, int32 left, int32 top, int32 right, int32 bottom);

}

#endif
