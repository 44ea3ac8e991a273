// Modes and clocks: the timing table and mode selection, frame-buffer
// layouts, display-area programming, pixel-clock synthesis for both DACs
// and video memory sizing.
#include "ttaccel.h"

#include <math.h>

namespace {

// Horizontal entries count units of 8 pixels, vertical ones single lines, both from the start of
// sync. The first row shows 98 - 18 = 80 units, or 640 pixels, and 515 - 35 = 480 lines. A width
// of 0 ends the table, and SetDisplayArea relies on that row to stop its searches.
struct mode_row {
	int16 width;
	int16 height;
	int16 refresh;
	int16 horizontal[4];	// sync end, active start, active end, total (x 8)
	int16 vertical[4];		// the same in lines
};

// Rows of one size stand in rising refresh and are adjacent, but for the
// two 1280 x 1024 rows, between which the 1024 x 1280 row stands.
const mode_row gModeTable[] = {
	{640, 480, 60, {12, 18, 98, 100}, {2, 35, 515, 525}},
	{640, 480, 67, {8, 18, 98, 108}, {3, 42, 522, 524}},
	{800, 600, 60, {16, 27, 127, 132}, {4, 27, 627, 628}},
	{800, 600, 72, {6, 21, 121, 125}, {3, 47, 647, 668}},
	{1024, 768, 72, {12, 32, 160, 162}, {6, 35, 803, 806}},
	{1024, 768, 75, {10, 28, 156, 166}, {3, 32, 800, 803}},
	{1024, 768, 100, {12, 34, 162, 166}, {3, 33, 801, 804}},
	{1152, 900, 75, {18, 34, 178, 182}, {3, 49, 949, 952}},
	{1152, 900, 100, {16, 44, 188, 194}, {3, 41, 941, 942}},
	{1280, 1024, 60, {20, 50, 210, 214}, {7, 36, 1060, 1066}},
	{1024, 1280, 71, {20, 44, 172, 180}, {3, 47, 1326, 1327}},
	{1280, 1024, 75, {18, 49, 209, 211}, {3, 41, 1065, 1066}},
	{1600, 1200, 60, {16, 52, 252, 254}, {3, 31, 1231, 1234}},
	{1600, 1200, 67, {16, 60, 260, 270}, {3, 41, 1241, 1244}},
	{1600, 1200, 75, {25, 47, 247, 268}, {3, 42, 1242, 1245}},
	{0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}}
};

// Ties a screen space constant to the depth and size that ConfigGraphicsCard lays out; the 15-bit
// spaces are stored as 16 bits per pixel.
struct space_row {
	uint32 space;
	int16 depth;
	int16 width;
	int16 height;
};

const space_row kSpaces[] = {
	{B_8_BIT_640x480, 8, 640, 480},
	{B_8_BIT_800x600, 8, 800, 600},
	{B_8_BIT_1024x768, 8, 1024, 768},
	{B_8_BIT_1280x1024, 8, 1280, 1024},
	{B_8_BIT_1600x1200, 8, 1600, 1200},
	{B_8_BIT_1152x900, 8, 1152, 900},
	{B_32_BIT_640x480, 32, 640, 480},
	{B_32_BIT_800x600, 32, 800, 600},
	{B_32_BIT_1024x768, 32, 1024, 768},
	{B_32_BIT_1280x1024, 32, 1280, 1024},
	{B_32_BIT_1600x1200, 32, 1600, 1200},
	{B_32_BIT_1152x900, 32, 1152, 900},
	{B_15_BIT_640x480, 16, 640, 480},
	{B_15_BIT_800x600, 16, 800, 600},
	{B_15_BIT_1024x768, 16, 1024, 768},
	{B_15_BIT_1280x1024, 16, 1280, 1024},
	{B_15_BIT_1600x1200, 16, 1600, 1200},
	{B_15_BIT_1152x900, 16, 1152, 900}
};


// The display start and row length count 8 bytes instead of 4 with the
// larger memory of each board.
bool
WideMemory()
{
	// SetDisplayArea (row length) and MoveDisplayArea (display start) must both scale by this
	// answer, or the two registers would count in different units.
	return (ci.boardKind == kBoardTT2 && ci.videoMemory == 4 * 1024 * 1024)
		|| (ci.boardKind == kBoardTT8 && ci.videoMemory == 8 * 1024 * 1024);
}


// Keeps the later divisions and the depth switches in SetDisplayArea to the three depths they
// handle; 15-bit modes pass as 16.
bool
ValidDepth(int32 bitsPerPixel)
{
	return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 32;
}


// Bytes per row for a width, rounded up to 8; -1 when it does not fit
// the record's 16 bits.
int32
RowBytes(int32 width, int32 bitsPerPixel)
{
	// Adding 7 and clearing the low three bits rounds up: 801 pixels at 8 bits give 808 bytes. The
	// multiple of 8 lets the row length be written in 4 or 8 byte units without a remainder.
	int32 bytes = (width * (bitsPerPixel / 8) + 7) & ~7;
	return bytes > 32767 ? -1 : bytes;
}


// A display area lies within the layout stored in the card record, at
// its depth and row length.
bool
AreaFitsLayout(const frame_buffer_info* info)
{
	// Testing the stored depth first refuses a layout whose depth is still 0, whatever the caller
	// passes.
	const frame_buffer_info& layout = ci.frameBuffer;
	return ValidDepth(layout.bits_per_pixel)
		&& info->bits_per_pixel == layout.bits_per_pixel
		&& info->bytes_per_row == layout.bytes_per_row
		&& info->display_x >= 0 && info->display_y >= 0
		&& info->display_width > 0 && info->display_height > 0
		&& info->display_x + info->display_width <= layout.width
		&& info->display_y + info->display_height <= layout.height;
}


// Multiplies before dividing so that little precision is lost; with m at most 127 the product
// stays at 2560000, well within 32 bits.
uint32
ibmCalcFvco(int32 n, int32 m)
{
	return 20000 * (m + 1) / (n + 1);
}


// p = 0 bypasses the divider and needs its own case, as 2 * p would divide by zero. A VCO of
// 100000 kHz with p = 2 gives 25000 kHz.
uint32
ibmCalcFreq(int32 n, int32 m, int32 p)
{
	uint32 fvco = ibmCalcFvco(n, m);
	return p == 0 ? fvco : fvco / (2 * p);
}


// n has to stay below 65 to keep the divisor positive; the search goes no higher than 62.
uint32
tiCalcFvco(int32 n, int32 m)
{
	return (65 - m) * 114544 / (65 - n);
}


uint32
tiCalcFreq(int32 n, int32 m, int32 p)
{
	return tiCalcFvco(n, m) >> p;
}


// Subtracts the smaller from the larger because an unsigned difference would otherwise wrap round
// to a huge value.
uint32
Distance(uint32 a, uint32 b)
{
	return a > b ? a - b : b - a;
}

}	// namespace


// The clock searches work in whole kHz with integer arithmetic: every
// division truncates, each step of the search as written below.


// IBM DAC: Fvco = 20000 (m + 1) / (n + 1), the output Fvco / 2p (Fvco for
// p = 0). A target outside what the PLL reaches (8125 to 220000 kHz) is
// clamped to it, so some setting is always found.
uint32
ibmCalcNMPC(uint32 target, uint32 reference, int32* n, int32* m, int32* p,
	int32* c)
{
	if (target < 8125)
		target = 8125;
	if (target > 220000)
		target = 220000;
	// Larger than any distance the clamped target and the VCO limits allow, so the first setting
	// that passes the memory clock test is taken.
	uint32 best = 250000;
	uint32 result = 0;
	*n = *m = *p = 0;
	*c = 1;
	for (int32 f = 20; f >= 1; f--) {
		for (int32 mm = 127; mm >= 2; mm--) {
			uint32 fvco = ibmCalcFvco(f - 1, mm);
			if (fvco < 65000 || fvco > 220000)
				continue;
			for (int32 pp = 4; pp >= 0; pp--) {
				uint32 output = ibmCalcFreq(f - 1, mm, pp);
				uint32 distance = Distance(output, target);
				// An equal distance goes on and replaces the earlier find, so among equally good
				// settings the last one visited wins, with the smallest f and then the smallest
				// mm. Target 25000 with reference 50000 ends at n = 0, m = 4, p = 2: 20000 * 5 =
				// 100000, divided by 4.
				if (distance > best)
					continue;
				// Too near a multiple of the memory clock: what is left of
				// the larger after taking the smaller away as long as it
				// stays larger
				uint32 larger = output > reference ? output : reference;
				uint32 smaller = output > reference ? reference : output;
				// With reference 50000, an output of 101000 shrinks to 51000 and then 1000, and is
				// dropped. The loop stops at equality, so 100000 leaves 50000 and passes.
				while (larger > smaller)
					larger -= smaller;
				if (larger <= 2000)
					continue;
				best = distance;
				result = output;
				*n = f - 1;
				*m = mm;
				*p = pp;
				*c = fvco > 128000 ? 2 : 1;
			}
		}
	}
	return result;
}


// TI DAC: Fvco = (65 - m) 114544 / (65 - n), the output Fvco / 2^p, with
// Fvco kept within 110001 to 219999 kHz. A target no p brings there is
// clamped to 13751 (x 8) or 219999 kHz.
uint32
tiCalcNMP(uint32 target, int32* n, int32* m, int32* p)
{
	if (target < 13751)
		target = 13751;
	if (target > 219999)
		target = 219999;
	uint32 best = 250000;
	*n = *m = *p = 0;
	bool found = false;
	for (int32 pp = 0; pp <= 3; pp++) {
		uint32 scaled = target << pp;
		// The window is slightly narrower than a factor of two, so at most one pp passes. For
		// 25175 kHz, shifts of 0 to 2 reach at most 100700, and pp = 3 gives 201400.
		if (scaled < 110001 || scaled > 219999)
			continue;
		for (int32 nn = 40; nn <= 62; nn++) {
			for (int32 mm = 1; mm <= 62; mm++) {
				uint32 distance = Distance(tiCalcFvco(nn, mm), scaled);
				// As in the IBM search, a tie replaces the earlier setting, so the highest nn and
				// then the highest mm win.
				if (distance > best)
					continue;
				best = distance;
				*n = nn;
				*m = mm;
				*p = pp;
				found = true;
			}
		}
	}
	return found ? tiCalcFreq(*n, *m, *p) : 0;
}


// Searches for a setting and writes it to the DAC without waiting for lock, so it returns true in
// every case; the result is there to match tiSetPixClock for SetDisplayArea.
bool
ibmSetPixClock(uint32 target)
{
	uint32 reference = ci.cosmo.flagB ? 57000 : 50000;
	int32 n, m, p, c;
	ibmCalcNMPC(target, reference, &n, &m, &p, &c);
	const Irazu* irazu = &ci.dac.irazu;
	SetIrazuRegIndexed(irazu, 0x10, 5);
	SetIrazuRegIndexed(irazu, 0x11, 0);
	SetIrazuRegIndexed(irazu, 0x20, m);
	SetIrazuRegIndexed(irazu, 0x21, n);
	SetIrazuRegIndexed(irazu, 0x22, p);
	SetIrazuRegIndexed(irazu, 0x23, c);
	return true;
}


// Sets the pixel PLL first and the loop PLL after it, since the loop settings are worked out from
// the frequency the pixel search reached. If the pixel PLL does not lock, the loop PLL is left
// untouched.
bool
tiSetPixClock(uint32 target, int32 bitsPerPixel)
{
	const Zelea* zelea = &ci.dac.zelea;
	int32 n, m, p;
	uint32 frequency = tiCalcNMP(target, &n, &m, &p);
	if (!SetZeleaClock(zelea, kZeleaPixelClock, n | 0xc0, m, p | 0xb0, 0))
		return false;

	// The loop clock; the clamped search never gives less than 13750 kHz
	int32 loopN = 65 - 512 / bitsPerPixel;
	int32 loopM = 61;
	uint32 e = (65 - loopN) * 2750 / (frequency / 1000);
	int32 loopP;
	uint32 q = 0;
	// Each limit doubles the one before, as each step of loopP stands for another halving. At 32
	// bits and 65 MHz, e = 16 * 2750 / 65 = 676, which selects 2.
	if (e <= 200)
		loopP = 0;
	else if (e <= 400)
		loopP = 1;
	else if (e <= 800)
		loopP = 2;
	else {
		loopP = 3;
		// Beyond the last step the remaining factor goes into q: at 8 bits and 25 MHz, e = 64 *
		// 2750 / 25 = 7040 and q = 4.
		if (e > 1600)
			q = e / 1600;
	}
	// The high bits may be added only now, because e above needs the plain loopN. The 130000 kHz
	// limit is compared with the requested target, not with the frequency reached.
	loopN |= bitsPerPixel == 32 && target > 130000 ? 0x80 : 0xc0;
	return SetZeleaClock(zelea, kZeleaLoopClock, loopN, loopM, loopP | 0xf0,
		q);
}


// A TT8 tells its size in a configuration bit; a TT2 is probed by writing to memory, so
// ci.boardKind and ci.frameBufferBase must be set before the call.
uint32
GetVramSize()
{
	if (ci.boardKind == kBoardTT8)
		return (GetCosmo(kCosmoConfig) & (1 << 11)) != 0
			? 8 * 1024 * 1024 : 4 * 1024 * 1024;

	// A 2 MB board shows its memory again 2 MB further on
	volatile uint32* low = (volatile uint32*)ci.frameBufferBase;
	volatile uint32* high
		= (volatile uint32*)(ci.frameBufferBase + 2 * 1024 * 1024);
	// The probe overwrites 16 words in each half, so their contents are kept here and put back
	// afterwards.
	uint32 savedLow[16];
	uint32 savedHigh[16];
	for (int i = 0; i < 16; i++) {
		savedLow[i] = low[i];
		savedHigh[i] = high[i];
	}
	// The high words must be written before the low ones. On a 2 MB board the low writes then land
	// on the same cells, and high[i] reads back i instead of ~i. In the opposite order the high
	// pattern would survive on both sizes.
	for (int i = 0; i < 16; i++)
		high[i] = ~(uint32)i;
	for (int i = 0; i < 16; i++)
		low[i] = i;
	bool aliased = false;
	for (int i = 0; i < 16; i++) {
		if (high[i] != ~(uint32)i)
			aliased = true;
	}
	for (int i = 0; i < 16; i++) {
		high[i] = savedHigh[i];
		low[i] = savedLow[i];
	}
	return aliased ? 2 * 1024 * 1024 : 4 * 1024 * 1024;
}


// Fills in the row length and the number of rows that fit in video memory, replacing whatever
// height the caller passed. A refused proposal leaves bytes_per_row at -1.
int32
ProposeFrameBuffer(frame_buffer_info* info)
{
	info->bytes_per_row = -1;
	if (!ValidDepth(info->bits_per_pixel) || info->width < 640)
		return -1;
	int32 rowBytes = RowBytes(info->width, info->bits_per_pixel);
	if (rowBytes < 0)
		return -1;
	info->bytes_per_row = rowBytes;
	// 1600 pixels at 32 bits take 6400 bytes per row, so 4 MB holds 655 rows and 8 MB holds 1310.
	info->height = ci.videoMemory / rowBytes;
	return 0;
}


int32
SetFrameBuffer(const frame_buffer_info* info)
{
	if (!ValidDepth(info->bits_per_pixel) || info->width < 640
		|| info->display_width % 8 != 0 || info->display_width > info->width)
		return -1;
	int32 rowBytes = RowBytes(info->width, info->bits_per_pixel);
	// The row length must be exactly what ProposeFrameBuffer would give. Checking it before the
	// height also keeps the division from meeting a zero.
	if (rowBytes <= 0 || info->bytes_per_row != rowBytes
		|| info->height > (int32)(ci.videoMemory / info->bytes_per_row))
		return -1;
	// Must be stored before the call, because SetDisplayArea checks the area against the layout in
	// the card record.
	ci.frameBuffer = *info;
	return SetDisplayArea(info);
}


int32
ConfigGraphicsCard(const graphics_card_config* config)
{
	const space_row* space = nullptr;
	for (const space_row& row : kSpaces) {
		if (row.space == config->space)
			space = &row;
	}
	if (space == nullptr)
		return -1;

	frame_buffer_info layout = {};
	layout.bits_per_pixel = space->depth;
	layout.width = space->width;
	// The proposed height is all that memory can hold, so this comparison refuses a space too
	// large for the card, such as 1600 x 1200 at 32 bits in 4 MB.
	if (ProposeFrameBuffer(&layout) != 0 || layout.height < space->height)
		return -1;
	layout.display_width = space->width;
	layout.display_height = space->height;
	layout.display_x = layout.display_y = 0;

	// SetDisplayArea reads the refresh rate and the layout from the card record, so both have to
	// be in place before it runs.
	ci.screenSpace = config->space;
	ci.refreshRate = config->refresh_rate;
	ci.frameBuffer = layout;
	return SetDisplayArea(&layout);
}


int32
SetDisplayArea(const frame_buffer_info* info)
{
	if (!AreaFitsLayout(info))
		return -1;

	const mode_row* row = nullptr;
	for (const mode_row* candidate = gModeTable; candidate->width != 0;
			candidate++) {
		if (candidate->width == info->display_width
			&& candidate->height == info->display_height) {
			row = candidate;
			break;
		}
	}
	if (row == nullptr)
		return -1;
	// Moves on to the first adjacent row that reaches the wanted refresh, or stays at the last
	// one: 1024 x 768 at 74 takes the 75 row, at 120 the 100 row. The closing row of zeros ends
	// this too.
	while (row->refresh < ci.refreshRate && row[1].width == row->width
		&& row[1].height == row->height)
		row++;

	// No refresh configured yet (or none that makes sense): the row's own
	float refresh = ci.refreshRate;
	// Written as a negated comparison so that a NaN also falls back to the row's own refresh.
	if (!(refresh > 0))
		refresh = row->refresh;
	// Bounds the value before it is converted to an integer below; the rate in the card record
	// stays as it was.
	if (refresh > 1000)
		refresh = 1000;
	// The totals include blanking. 640 x 480 at 60 has 100 * 8 * 525 = 420000 pixels per frame,
	// and 6000 * 420000 / 100000 gives 25200 kHz. Larger modes need the 64-bit product.
	uint32 pixelsPerFrame = row->horizontal[3] * 8 * row->vertical[3];
	uint32 pixelClock = (uint32)((uint64)(uint32)(refresh * 100)
		* pixelsPerFrame / 100000);

	const Cosmo& cosmo = ci.cosmo;
	bool tt8 = ci.boardKind == kBoardTT8;
	bool wide = WideMemory();
	int32 depth = info->bits_per_pixel;
	{
		// The braces release the engine lock before MoveDisplayArea, which takes it itself; it is
		// taken again for the rest of the setup.
		EngineLocker locker;
		if (!WaitForCosmoIdle((1 << 6) | (1 << 7), kEngineWaitLimit))
			return -1;
		ci.frameBuffer.display_width = info->display_width;
		ci.frameBuffer.display_height = info->display_height;
		ci.pixelsPerFrame = pixelsPerFrame;

		// These four registers are brought down before the clock and timing change. 0x74 gets its
		// working value once the timing is in, the others after the display start is set.
		SetCosmo(0x8c, 0x80);
		ChangeCosmoBits(0x60, 0, 1);
		ChangeCosmoBits(0x74, 0, 3);
		ChangeCosmoBits(0x88, 0, 1);

		bool locked = tt8 ? tiSetPixClock(pixelClock, depth)
			: ibmSetPixClock(pixelClock);
		if (!locked)
			return -1;
		// The four registers of each group lie 4 bytes apart in the order of the table's entries.
		// The TT8 takes half the horizontal count: 12, 18, 98, 100 become 6, 9, 49, 50.
		for (int i = 0; i < 4; i++) {
			SetCosmo(kCosmoHSyncEnd + 4 * i,
				tt8 ? row->horizontal[i] / 2 : row->horizontal[i]);
			SetCosmo(kCosmoVSyncEnd + 4 * i, row->vertical[i]);
		}

		SetCosmo(0x50, 1);
		SetCosmo(0x54, 1);
		SetCosmo(0x58, 4);
		// Reads back the active end that the loop has just written, so it has to follow the loop.
		SetCosmo(0x5c, GetCosmo(kCosmoVActiveEnd));
		SetCosmo(0x68, cosmo.flagA ? 0x100 : 0x200);
		SetCosmo(0x70, cosmo.flagA ? 0xff : 0x1ff);

		bool fourMegabytes = ci.videoMemory == 4 * 1024 * 1024;
		uint32 control;
		// Every value chosen here has the two low bits set, which brings back the bits of 0x74
		// cleared above.
		if (cosmo.memoryType == 2) {
			control = 3;
			if (!tt8 && fourMegabytes)
				control |= 0x10;
			if (cosmo.flagA)
				control |= 0x40;
		} else if (fourMegabytes)
			control = cosmo.flagA ? 0x73 : 0x33;
		else
			control = 0x63;
		SetCosmo(0x74, control);

		SetCosmo(0x78, 1);
		SetCosmo(0x7c, 0x980);
		SetCosmo(kCosmoRowWords,
			(uint32)info->bytes_per_row >> (wide ? 3 : 2));
	}

	frame_buffer_info area = *info;
	MoveDisplayArea(&area);

	EngineLocker locker;
	uint32 pixelControl;
	uint32 displayControl;
	switch (depth) {
		case 8:
			pixelControl = 0x13b1;
			displayControl = 0xd098;
			break;
		case 16:
			pixelControl = 0x13b3;
			displayControl = 0xd198;
			break;
		default:
			pixelControl = 0x13b5;
			displayControl = 0xd398;
			break;
	}
	// The TT8 uses the same values without bits 4 and 5, so 0x13b1 becomes 0x1381.
	if (tt8)
		pixelControl &= ~0x30;
	// Bit 6 goes with the 8 byte units used for the row length and display start, and has to
	// follow the same test.
	if (wide)
		displayControl |= 1 << 6;
	if (cosmo.flagC)
		displayControl |= 1 << 2;
	if (cosmo.flagD)
		displayControl |= 1;
	if (cosmo.machineKind)
		displayControl &= ~(1 << 12);
	SetCosmo(0x60, pixelControl);
	SetCosmo(0x8c, displayControl);
	SetCosmo(0x88, 0x11);

	if (!tt8) {
		const Irazu* irazu = &ci.dac.irazu;
		SetCosmo(0x80, 0xc0);
		SetIrazuPixelPath(irazu);
		// Only the deeper modes call LinearClut; at 8 bits the pixels are indices into the colour
		// table, so it is left alone.
		switch (depth) {
			case 8:
				SetIrazuRegIndexed(irazu, 0x0a, 3);
				SetIrazuRegIndexed(irazu, 0x0b, 0);
				break;
			case 16:
				SetIrazuRegIndexed(irazu, 0x0a, 4);
				SetIrazuRegIndexed(irazu, 0x0c, 0);
				LinearClut(irazu->registers);
				break;
			default:
				SetIrazuRegIndexed(irazu, 0x0a, 6);
				SetIrazuRegIndexed(irazu, 0x0e, 0);
				LinearClut(irazu->registers);
				break;
		}
		ChangeCosmoBits(0x84, 1 << 6, 0);
	} else {
		const Zelea* zelea = &ci.dac.zelea;
		SetCosmo(0x80, 0);
		SetZeleaDirectReg(zelea, kZeleaPixelMask, 0xff);
		switch (depth) {
			case 8:
				SetZeleaIndirectReg(zelea, 0x18, 0x80);
				SetZeleaIndirectReg(zelea, 0x19, 0x4d);
				break;
			case 16:
				LinearClut(zelea->registers);
				SetZeleaIndirectReg(zelea, 0x18, 0x44);
				SetZeleaIndirectReg(zelea, 0x19, 0x55);
				break;
			default:
				LinearClut(zelea->registers);
				SetZeleaIndirectReg(zelea, 0x18, 0x46);
				SetZeleaIndirectReg(zelea, 0x19, 0x5d);
				break;
		}
	}
	return 0;
}


// Pans within the stored layout without touching timing or clock, so it can be called alone once a
// layout is set.
int32
MoveDisplayArea(const frame_buffer_info* info)
{
	if (!AreaFitsLayout(info))
		return -1;
	const frame_buffer_info& layout = ci.frameBuffer;
	// With 2048 bytes per row at 16 bits, x = 8 and y = 10 give 20496 bytes, or 5124 units of 4
	// and 2562 of 8. Positions between units are rounded down.
	uint32 start = ((uint32)layout.bytes_per_row * info->display_y
		+ info->display_x * layout.bits_per_pixel / 8) / 4;
	if (WideMemory())
		start /= 2;
	// Held over both the register and the record, so that other holders of the lock see the two
	// agree.
	EngineLocker locker;
	SetCosmo(kCosmoDisplayStart, start);
	ci.frameBuffer.display_x = info->display_x;
	ci.frameBuffer.display_y = info->display_y;
	return 0;
}
