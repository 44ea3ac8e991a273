// Modes: the timing row chosen for a size and refresh, the pixel clocks of
// both DACs, frame-buffer layouts and the display area.
#include <gtest/gtest.h>

#include <math.h>

#include "TtaccelTestSupport.h"

namespace {

// The results come back in the order n, m, p, c, after a target and a reference value; the TI
// search below takes only the target and has no c.
typedef uint32 (*ibm_search)(uint32, uint32, int32*, int32*, int32*,
	int32*);
typedef uint32 (*ti_search)(uint32, int32*, int32*, int32*);


TEST(TtaccelModeTest, ChoosesTheTimingRowBySizeAndRefresh)
{
	// The totals are those of the TT2; the horizontal ones are divided for the TT8 in the loop.
	struct Case {
		uint32 space;
		float refresh;
		uint32 hTotal;
		uint32 vTotal;
		uint32 hSyncEnd;
	} cases[] = {
		{B_8_BIT_1024x768, 80, 166, 804, 12},		// row 6
		{B_8_BIT_1024x768, 100, 166, 804, 12},		// row 6
		{B_8_BIT_1024x768, 110, 166, 804, 12},		// the last of its size
		{B_8_BIT_1024x768, 70, 162, 806, 12},		// row 4
		{B_8_BIT_1024x768, 75, 166, 803, 10},		// row 5
		{B_8_BIT_1280x1024, 75, 214, 1066, 20},		// row 9, never row 11
		{B_8_BIT_640x480, 60, 100, 525, 12},		// row 0
		{B_8_BIT_640x480, 61, 108, 524, 8},			// row 1
		{B_8_BIT_1600x1200, 70, 268, 1245, 25},		// row 14
		{B_8_BIT_1152x900, 100, 194, 942, 16},		// row 8
	};
	for (const BoardSetup* setup : {&kTT2, &kTT8}) {
		CardFixture fixture(*setup);
		ASSERT_EQ(0, fixture.Open());
		TwinTurboCard& card = fixture.Card();
		// The TT8 counts horizontally in units of 16 pixels instead of 8, so its values are half
		// as large: 166 becomes 83, and 25 becomes 12 by truncation. Lines are counted alike on
		// both boards.
		uint32 halve = setup->board == TwinTurboCard::kTT8 ? 2 : 1;
		for (const Case& test : cases) {
			SCOPED_TRACE(std::string(setup->name) + " space "
				+ std::to_string(test.space) + " at "
				+ std::to_string(test.refresh));
			ASSERT_EQ(0, fixture.Configure(test.space, test.refresh));
			EXPECT_EQ(test.hTotal / halve, card.Cosmo(0x3c));
			EXPECT_EQ(test.vTotal, card.Cosmo(0x4c));
			EXPECT_EQ(test.hSyncEnd / halve, card.Cosmo(0x30));
			EXPECT_EQ(card.Cosmo(0x48), card.Cosmo(0x5c));
			graphics_card_info info = fixture.Info();
			EXPECT_EQ(info.width, card.ScreenWidth());
			EXPECT_EQ(info.height, card.ScreenHeight());
			refresh_rate_info rates = {};
			EXPECT_EQ(0, fixture.Host().Control(B_GET_REFRESH_RATES, &rates));
			EXPECT_FLOAT_EQ(test.refresh, rates.current);
			// The highest rate is what a 220 MHz pixel clock gives for the row's full totals, on
			// both boards with the undivided hTotal: 100 x 8 x 525 = 420000 pixels per frame, or
			// about 523.8 Hz.
			EXPECT_FLOAT_EQ(2.2e8f / (test.hTotal * 8 * test.vTotal),
				rates.max);
		}
		// A space that names no known mode, or none at all, is refused.
		EXPECT_EQ(-1, fixture.Configure(0x1000000, 60));
		EXPECT_EQ(-1, fixture.Configure(0, 60));
	}
}


// The clock searches in whole kHz, every division truncated; a target
// they cannot reach is clamped into what the PLL gives.
TEST(TtaccelModeTest, ClockSearchesGiveTheDocumentedSettings)
{
	// The searches are called directly by name and need no opened card.
	CardFixture fixture(kTT2);
	auto ibm = fixture.Symbol<ibm_search>("ibmCalcNMPC");
	auto ti = fixture.Symbol<ti_search>("tiCalcNMP");
	ASSERT_NE(nullptr, ibm);
	ASSERT_NE(nullptr, ti);

	struct IbmCase {
		uint32 target;
		uint32 reference;
		uint32 result;
		int32 n, m, p, c;
	} ibmCases[] = {
		{25200, 50000, 25208, 11, 120, 4, 2},
		{135000, 50000, 135000, 3, 26, 0, 2},
		{0, 50000, 8375, 19, 66, 4, 1},
		{0, 57000, 8157, 18, 61, 4, 1},
		{500000, 50000, 220000, 0, 10, 0, 2},
	};
	for (const IbmCase& test : ibmCases) {
		SCOPED_TRACE(test.target);
		int32 n, m, p, c;
		EXPECT_EQ(test.result, ibm(test.target, test.reference, &n, &m, &p,
			&c));
		EXPECT_EQ(test.n, n);
		EXPECT_EQ(test.m, m);
		EXPECT_EQ(test.p, p);
		EXPECT_EQ(test.c, c);
	}

	struct TiCase {
		uint32 target;
		uint32 result;
		int32 n, m, p;
	} tiCases[] = {
		{25200, 25199, 40, 21, 3},
		{135000, 134757, 48, 45, 0},
		{0, 13745, 40, 41, 3},			// clamped to 13751
		{500000, 219924, 40, 17, 0},	// clamped to 219999
	};
	for (const TiCase& test : tiCases) {
		SCOPED_TRACE(test.target);
		int32 n, m, p;
		EXPECT_EQ(test.result, ti(test.target, &n, &m, &p));
		EXPECT_EQ(test.n, n);
		EXPECT_EQ(test.m, m);
		EXPECT_EQ(test.p, p);
	}
}


TEST(TtaccelModeTest, ProgramsThePixelClockOfEitherDac)
{
	// 640 x 480 at 60 Hz: 6000 x 420000 / 100000 = 25200 kHz
	{
		CardFixture fixture(kTT2);
		ASSERT_EQ(0, fixture.Open());
		ASSERT_EQ(0, fixture.Configure(B_8_BIT_640x480, 60));
		TwinTurboCard& card = fixture.Card();
		// The model derives this from the DAC registers, so it checks the values and their places
		// together; it is 8 kHz off the target because the dividers only come close.
		EXPECT_EQ(25208u, card.PixelClock());
		// The registers hold m before n, the reverse of the order in which the search returns
		// them.
		EXPECT_EQ(120, card.IbmIndexed(0x20));
		EXPECT_EQ(11, card.IbmIndexed(0x21));
		EXPECT_EQ(4, card.IbmIndexed(0x22));
		EXPECT_EQ(2, card.IbmIndexed(0x23));
		EXPECT_EQ(5, card.IbmIndexed(0x10));
	}
	{
		CardFixture fixture(kTT8);
		ASSERT_EQ(0, fixture.Open());
		ASSERT_EQ(0, fixture.Configure(B_8_BIT_640x480, 60));
		TwinTurboCard& card = fixture.Card();
		// The model gives 0 until this PLL has locked, so a clock here also shows that the driver
		// polled the lock status.
		EXPECT_EQ(25199u, card.PixelClock());
		uint8 n, m, p;
		card.TiPll(0x2d, &n, &m, &p);
		// The driver sets further bits above the search results; the model masks them off when it
		// computes the clock. 40 with 0xc0 is stored as 0xe8.
		EXPECT_EQ(40 | 0xc0, n);
		EXPECT_EQ(21, m);
		EXPECT_EQ(3 | 0xb0, p);
		// Loop clock at 8 bits: e = 64 x 2750 / 25 = 7040, so p = 3 and
		// the loop value 7040 / 1600 = 4
		card.TiPll(0x2f, &n, &m, &p);
		EXPECT_EQ(1 | 0xc0, n);
		EXPECT_EQ(61, m);
		EXPECT_EQ(3 | 0xf0, p);
		EXPECT_EQ(4 | 0x38, card.TiIndirect(0x39));

	}
	{
		// 32 bits above 130000 kHz (1600 x 1200 at 75 Hz: 200196 kHz):
		// loop n with 0x80
		CardFixture fixture(kTT8Large);
		// This mode needs 1600 x 1200 x 4 = 7680000 bytes, which only the 8 MB board has.
		ASSERT_EQ(0, fixture.Open());
		ASSERT_EQ(0, fixture.Configure(B_32_BIT_1600x1200, 75));
		uint8 n, m, p;
		fixture.Card().TiPll(0x2f, &n, &m, &p);
		// At the high clock 0x80 takes the place of the 0xc0 seen above: 49 is stored as 0xb1.
		EXPECT_EQ((65 - 16) | 0x80, n);
		EXPECT_NEAR(200196, fixture.Card().PixelClock(), 1000);
	}
}


// A frame buffer set before any configuration has no refresh rate yet: its
// row's own is used, not a pixel clock of 0 kHz.
TEST(TtaccelModeTest, FrameBufferBeforeConfigurationUsesTheRowsRefresh)
{
	for (const BoardSetup* setup : {&kTT2, &kTT8}) {
		SCOPED_TRACE(setup->name);
		CardFixture fixture(*setup);
		ASSERT_EQ(0, fixture.Open());
		frame_buffer_info layout = {};
		layout.bits_per_pixel = 8;
		layout.width = 640;
		// The proposal fills in the row length and the height, which the set call then needs; the
		// display size is added by the caller.
		ASSERT_EQ(0, fixture.Host().Control(B_PROPOSE_FRAME_BUFFER, &layout));
		layout.display_width = 640;
		layout.display_height = 480;
		ASSERT_EQ(0, fixture.Host().Control(B_SET_FRAME_BUFFER, &layout));
		uint32 clock = fixture.Card().PixelClock();
		// The range holds what both DACs give for 25200 kHz, 25208 and 25199, and shuts out a
		// clock of 0.
		EXPECT_GT(clock, 25000u);
		EXPECT_LT(clock, 25400u);
		EXPECT_EQ(100u / (setup->board == TwinTurboCard::kTT8 ? 2 : 1),
			fixture.Card().Cosmo(0x3c));
	}
}


TEST(TtaccelModeTest, LaysOutFrameBuffersWithinTheMemory)
{
	CardFixture fixture(kTT2);
	ASSERT_EQ(0, fixture.Open());
	// The record is cleared before each proposal, so the values checked afterwards come from that
	// call alone.
	auto propose = [&](int16 depth, int16 width, frame_buffer_info* layout) {
		*layout = {};
		layout->bits_per_pixel = depth;
		layout->width = width;
		return fixture.Host().Control(B_PROPOSE_FRAME_BUFFER, layout);
	};
	frame_buffer_info layout;
	ASSERT_EQ(0, propose(32, 1152, &layout));
	// A row is 1152 x 4 bytes, and the height is as many whole rows as fit: 4194304 / 4608 gives
	// 910.
	EXPECT_EQ(4608, layout.bytes_per_row);
	EXPECT_EQ(910, layout.height);
	ASSERT_EQ(0, propose(16, 644, &layout));
	EXPECT_EQ(1288, layout.bytes_per_row);
	ASSERT_EQ(0, propose(8, 641, &layout));
	// Rows are rounded up to a multiple of 8 bytes: 641 becomes 648, while 644 x 2 = 1288 already
	// is one.
	EXPECT_EQ(648, layout.bytes_per_row);
	EXPECT_EQ(-1, propose(24, 1024, &layout));
	EXPECT_EQ(-1, layout.bytes_per_row);
	EXPECT_EQ(-1, propose(8, 639, &layout));
	// A row that the record's 16 bits cannot hold
	EXPECT_EQ(-1, propose(32, 8200, &layout));
	// 8200 x 4 = 32800 is above 32767, the most an int16 holds. A refused proposal leaves -1 as
	// the row length.
	EXPECT_EQ(-1, layout.bytes_per_row);

	ASSERT_EQ(0, fixture.Configure(B_32_BIT_1152x900, 75));
	graphics_card_info info = fixture.Info();
	EXPECT_EQ(32, info.bits_per_pixel);
	EXPECT_EQ(4608, info.bytes_per_row);
	EXPECT_EQ(1152, info.width);
	EXPECT_EQ(900, info.height);
	EXPECT_EQ(fixture.Host().ScreenBase(), info.frame_buffer);
	ASSERT_EQ(0, fixture.Configure(B_15_BIT_800x600, 60));
	// The info names this depth 15, whereas frame buffer records ask for it as 16.
	EXPECT_EQ(15, fixture.Info().bits_per_pixel);

	// Frame buffers the card cannot show
	auto set = [&](int16 depth, int16 width, int16 height, int16 rowBytes,
			int16 displayWidth) {
		frame_buffer_info layout = {};
		layout.bits_per_pixel = depth;
		layout.width = width;
		layout.height = height;
		layout.bytes_per_row = rowBytes;
		layout.display_width = displayWidth;
		layout.display_height = 480;
		return fixture.Host().Control(B_SET_FRAME_BUFFER, &layout);
	};
	// With rows of 1024 bytes, 4 MB hold exactly 4096 of them, so 4097 is the first height too
	// many.
	EXPECT_EQ(0, set(8, 1024, 2048, 1024, 640));
	EXPECT_EQ(-1, set(8, 1024, 2048, 1032, 640));	// not the proposed row
	EXPECT_EQ(-1, set(8, 1024, 2048, 1024, 644));	// not a multiple of 8
	EXPECT_EQ(-1, set(8, 1024, 2048, 1024, 1032));	// wider than the buffer
	EXPECT_EQ(-1, set(8, 1024, 4097, 1024, 640));	// beyond the memory
	EXPECT_EQ(-1, set(32, 8200, 100, -1, 640));		// a row too long
	EXPECT_EQ(-1, set(8, 800, 600, 800, 800));		// no mode of that size
}


TEST(TtaccelModeTest, SmallBoardOffersNoLargeDeepModes)
{
	CardFixture fixture(kTT2Small);
	ASSERT_EQ(0, fixture.Open());
	graphics_card_config config = {};
	ASSERT_EQ(0, fixture.Host().Control(B_GET_SCREEN_SPACES, &config));
	// 800 x 600 x 4 = 1920000 bytes fit into 2 MB and 1024 x 768 x 4 = 3145728 do not. At 15 bits,
	// 1152 x 900 x 2 = 2073600 just fits.
	EXPECT_NE(0u, config.space & B_32_BIT_800x600);
	EXPECT_EQ(0u, config.space & (B_32_BIT_1024x768 | B_32_BIT_1152x900
		| B_32_BIT_1280x1024 | B_32_BIT_1600x1200));
	EXPECT_NE(0u, config.space & B_15_BIT_1152x900);
	EXPECT_EQ(0u, config.space & (B_15_BIT_1280x1024 | B_15_BIT_1600x1200));
	// Too little memory for the mode's height
	EXPECT_EQ(-1, fixture.Configure(B_32_BIT_1024x768, 60));
	EXPECT_EQ(0, fixture.Configure(B_32_BIT_800x600, 60));
}


// The display start counts 4 bytes, 8 with the larger memory of each
// board; areas are checked against the stored layout, not the record's.
TEST(TtaccelModeTest, MovesTheDisplayAreaWithinTheFrameBuffer)
{
	for (const BoardSetup* setup : {&kTT2Small, &kTT2, &kTT8, &kTT8Large}) {
		SCOPED_TRACE(setup->name);
		CardFixture fixture(*setup);
		ASSERT_EQ(0, fixture.Open());
		TwinTurboCard& card = fixture.Card();
		frame_buffer_info layout = {};
		layout.bits_per_pixel = 32;
		layout.width = 1024;
		// 496 rows of 4096 bytes are 2031616, so this buffer fits even the 2 MB board and leaves
		// 16 rows to move through.
		layout.height = 480 + 16;
		layout.bytes_per_row = 4096;
		layout.display_width = 640;
		layout.display_height = 480;
		ASSERT_EQ(0, fixture.Host().Control(B_SET_FRAME_BUFFER, &layout));
		EXPECT_EQ(0u, card.DisplayStart());
		EXPECT_EQ(4096u, card.DisplayRowBytes());
		EXPECT_EQ(640, card.ScreenWidth());

		// Only the 4 MB TT2 and the 8 MB TT8 count in 8 bytes; the TT8 with 4 MB still counts in
		// 4.
		bool wide = setup->memory == (setup->board == TwinTurboCard::kTT2
			? 4u : 8u) * 1024 * 1024;
		EXPECT_EQ(wide ? 4096u >> 3 : 4096u >> 2, card.Cosmo(0x6c));

		frame_buffer_info area = layout;
		// This is the farthest corner the area can reach: 384 + 640 = 1024 and 16 + 480 = 496. The
		// start is 67072 bytes, stored as 8384 or 16768 by unit.
		area.display_x = 384;
		area.display_y = 16;
		ASSERT_EQ(0, fixture.Host().Control(B_MOVE_DISPLAY_AREA, &area));
		EXPECT_EQ(16u * 4096 + 384 * 4, card.DisplayStart());
		EXPECT_EQ((16u * 4096 + 384 * 4) / (wide ? 8 : 4), card.Cosmo(0x64));

		struct Refused {
			const char* what;
			int16 x, y, height, rowBytes, depth;
		} refused[] = {
			{"below the end", 0, 17, 496, 4096, 32},
			{"record taller than the layout", 0, 100, 2000, 4096, 32},
			{"past the right edge", 385, 0, 496, 4096, 32},
			{"left of the buffer", -8, 0, 496, 4096, 32},
			{"another row length", 0, 0, 496, 8192, 32},
			{"another depth", 0, 0, 496, 4096, 8},
		};
		for (const Refused& test : refused) {
			SCOPED_TRACE(test.what);
			frame_buffer_info bad = layout;
			bad.display_x = test.x;
			bad.display_y = test.y;
			bad.height = test.height;
			bad.bytes_per_row = test.rowBytes;
			bad.bits_per_pixel = test.depth;
			EXPECT_EQ(-1, fixture.Host().Control(B_MOVE_DISPLAY_AREA, &bad));
			EXPECT_EQ(-1, fixture.Host().Control(B_SET_DISPLAY_AREA, &bad));
			// A refused call must leave the display where the last good one put it.
			EXPECT_EQ(16u * 4096 + 384 * 4, card.DisplayStart());
		}

		// The larger buffer needs 600 x 4096 = 2457600 bytes, more than this board has.
		if (setup->memory < 4 * 1024 * 1024)
			continue;
		// A new display size within the buffer
		area.display_x = 0;
		area.display_y = 0;
		area.display_width = 800;
		area.display_height = 600;
		// 600 lines do not fit the 496 set so far. Once the buffer has 600 rows the same record
		// passes, though its own height field still says 496.
		EXPECT_EQ(-1, fixture.Host().Control(B_SET_DISPLAY_AREA, &area));
		layout.height = 600;
		ASSERT_EQ(0, fixture.Host().Control(B_SET_FRAME_BUFFER, &layout));
		ASSERT_EQ(0, fixture.Host().Control(B_SET_DISPLAY_AREA, &area));
		EXPECT_EQ(800, card.ScreenWidth());
		EXPECT_EQ(600, card.ScreenHeight());
	}
}

}	// namespace
