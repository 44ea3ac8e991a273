// Drawing through the hooks as the display server does: fills, blits and
// inversions at each depth on both boards, checked pixel by pixel against
// what the card shows (a PNG of it goes to the test output); lines and
// their clipping; a card that never finishes.
#include <gtest/gtest.h>

#include <OS.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <vector>

#include "TtaccelTestSupport.h"

namespace {

// Both constants match the 640x480 modes set below, so y * kWidth + x in the reference and x, y on
// the card name the same pixel.
const int32 kWidth = 640;
const int32 kHeight = 480;

// The ends go in as x1, x2, y1, y2, both x before both y. After the colour comes the clip flag,
// then the rectangle's left, top, right and bottom, which the tests leave at 0 when the flag is
// false.
typedef int32 (*line_32_function)(int32, int32, int32, int32, uint32, bool,
	int32, int32, int32, int32);
typedef int32 (*line_8_function)(int32, int32, int32, int32, uint8, bool,
	int32, int32, int32, int32);
typedef int32 (*array_8_function)(const uint8*, int32, bool, int32, int32,
	int32, int32);
// Unlike the line hook, this takes the rectangle first and then pointers to x1, y1, x2, y2,
// through which the clipped ends come back.
typedef bool (*clip_function)(int32, int32, int32, int32, int32*, int32*,
	int32*, int32*);


// The screen as it should be, in the depth's own pixel values (an index,
// a 15-bit value or 0xRRGGBB).
class Reference {
public:
	explicit Reference(int32 depth)
		:
		fDepth(depth),
		fPixels(kWidth * kHeight, 0)
	{
	}

	// Both corners are inside the rectangle, as with the fill hooks: 5, 5, 5, 5 sets one pixel.
	void Fill(int32 left, int32 top, int32 right, int32 bottom, uint32 value)
	{
		for (int32 y = top; y <= bottom; y++) {
			for (int32 x = left; x <= right; x++)
				fPixels[y * kWidth + x] = value;
		}
	}

	void Invert(int32 left, int32 top, int32 right, int32 bottom)
	{
		// Only the bits that reach the screen are flipped: 15 of 16, and 24 of 32. At 8 bits the
		// background index 20 (0x14) becomes 0xeb, so the screen then shows palette entry 235.
		uint32 all = fDepth == 8 ? 0xff : fDepth == 16 ? 0x7fff : 0xffffff;
		for (int32 y = top; y <= bottom; y++) {
			for (int32 x = left; x <= right; x++)
				fPixels[y * kWidth + x] ^= all;
		}
	}

	// Width and height are real counts here, while the Blit hook takes them less one: 200 x 140
	// here goes with 199, 139 there.
	void Blit(int32 sourceX, int32 sourceY, int32 x, int32 y, int32 width,
		int32 height)
	{
		// Reading from a copy gives the right result for overlapping areas in whatever order the
		// pixels are written, which the card reaches only by choosing its direction.
		std::vector<uint32> copy = fPixels;
		for (int32 row = 0; row < height; row++) {
			for (int32 column = 0; column < width; column++) {
				fPixels[(y + row) * kWidth + x + column]
					= copy[(sourceY + row) * kWidth + sourceX + column];
			}
		}
	}

	uint32 At(int32 x, int32 y) const { return fPixels[y * kWidth + x]; }

private:
	int32 fDepth;
	std::vector<uint32> fPixels;
};


// Palette entry i at 8 bits
rgb_color
PaletteColor(int i)
{
	// Red alone tells all 256 entries apart, so a wrong index always shows as a wrong colour. Blue
	// wraps at 256: entry 60 has 420 - 256 = 164.
	return {(uint8)i, (uint8)(255 - i), (uint8)(i * 7), 255};
}


// The 15-bit mode has depth 16 here, because that is what the model's depth methods report for it;
// the name is only used in messages and file names.
struct DepthCase {
	uint32 space;
	int32 depth;
	const char* name;
};


// Turns one pixel value into both the argument a fill hook takes and the colour the screen should
// show. The card's info is read once, in the constructor, so an object belongs to the mode that
// was set before it was built.
class Drawing {
public:
	Drawing(CardFixture& fixture, int32 depth)
		:
		fFixture(fixture),
		fDepth(depth),
		fInfo(fixture.Info())
	{
	}

	// A colour as the depth's pixel value
	uint32 Value(uint8 red, uint8 green, uint8 blue, uint8 index) const
	{
		if (fDepth == 8)
			return index;
		// Each component keeps its top five bits: 240, 232, 216 gives 30, 29, 27 and so 0x7bbb. At
		// 8 bits the colour is ignored and only the index counts.
		if (fDepth == 16)
			return (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3);
		return (uint32)red << 16 | green << 8 | blue;
	}

	int32 Fill(int32 left, int32 top, int32 right, int32 bottom,
		uint32 value)
	{
		vxkernel::GraphicsCardHost& host = fFixture.Host();
		if (fDepth == 8)
			return host.FillRect8(left, top, right, bottom, value);
		// Color15 takes 8-bit components, so the five-bit fields are widened first. It shifts them
		// down again, so nothing is lost, and swaps the bytes if the card reports alpha first.
		if (fDepth == 16) {
			return host.FillRect16(left, top, right, bottom,
				Color15(fInfo, Expand(value >> 10), Expand(value >> 5),
					Expand(value)));
		}
		// The shifted values are cut to their low byte by the uint8 parameters, which leaves red,
		// green and blue.
		return host.FillRect32(left, top, right, bottom,
			Color32(fInfo, value >> 16, value >> 8, value));
	}

	// What the screen shows for a pixel value
	uint32 Shown(uint32 value) const
	{
		if (fDepth == 8) {
			rgb_color color = PaletteColor(value);
			return (uint32)color.red << 16 | color.green << 8 | color.blue;
		}
		// A 15-bit component shows with its top bits repeated below, not with zeros: 30 becomes
		// 247, not 240. This has to agree with the widening in the card model.
		if (fDepth == 16) {
			return Shown15(Expand(value >> 10), Expand(value >> 5),
				Expand(value));
		}
		return value & 0xffffff;
	}

private:
	// The mask lets callers shift a field down without clearing the fields above it.
	static uint8 Expand(uint32 value) { return (value & 0x1f) << 3; }

	CardFixture& fFixture;
	int32 fDepth;
	graphics_card_info fInfo;
};


TEST(TtaccelDrawingTest, FillsBlitsAndInversionsReachTheScreen)
{
	const DepthCase depths[] = {
		{B_8_BIT_640x480, 8, "8"},
		{B_15_BIT_640x480, 16, "15"},
		{B_32_BIT_640x480, 32, "32"},
	};
	for (const BoardSetup* setup : {&kTT2, &kTT8}) {
		for (const DepthCase& depth : depths) {
			SCOPED_TRACE(std::string(setup->name) + ", " + depth.name
				+ " bits");
			CardFixture fixture(*setup);
			TwinTurboCard& card = fixture.Card();
			// Each board and depth gets a new fixture, so registers and command counts start
			// fresh, and its destructor checks for unknown commands and early register accesses
			// after every round.
			ASSERT_EQ(0, fixture.Open());
			ASSERT_EQ(0, fixture.Configure(depth.space, 60));
			EXPECT_EQ(depth.depth, card.ScreenDepth());
			EXPECT_EQ(depth.depth, card.CosmoDepth());
			ASSERT_EQ(kWidth, card.ScreenWidth());
			ASSERT_EQ(kHeight, card.ScreenHeight());
			// The palette is loaded after the mode set and before anything is compared, since at 8
			// bits the model looks every pixel up in it.
			if (depth.depth == 8) {
				for (int i = 0; i < 256; i++) {
					indexed_color color = {i, PaletteColor(i)};
					ASSERT_EQ(0, fixture.Host().Control(B_SET_INDEXED_COLOR,
						&color));
				}
			}

			Drawing drawing(fixture, depth.depth);
			Reference reference(depth.depth);
			// Every fill goes to the card and to the reference with the same corners, which keeps
			// the two in step; the blits and the inversion are paired by hand below.
			auto fill = [&](int32 left, int32 top, int32 right,
					int32 bottom, uint32 value) {
				EXPECT_EQ(0, drawing.Fill(left, top, right, bottom, value));
				reference.Fill(left, top, right, bottom, value);
			};
			uint32 background = drawing.Value(240, 232, 216, 20);
			fill(0, 0, kWidth - 1, kHeight - 1, background);
			fill(40, 40, 239, 179, drawing.Value(200, 40, 40, 60));
			fill(200, 120, 399, 299, drawing.Value(40, 200, 40, 120));
			fill(360, 60, 599, 219, drawing.Value(40, 40, 200, 180));

			// Source above and left of the destination: copied from the
			// far end, right to left
			ASSERT_EQ(0, fixture.Host().Blit(40, 40, 80, 100, 199, 139));
			// Register 0x28 keeps the last command. Source columns 40 to 239 and destination
			// columns 80 to 279 overlap, as do rows 100 to 179, so copying from the near end would
			// overwrite pixels before they were read.
			EXPECT_EQ(0x85u, card.Cosmo(0x28));
			reference.Blit(40, 40, 80, 100, 200, 140);
			// Source below and right of it: left to right
			ASSERT_EQ(0, fixture.Host().Blit(300, 150, 260, 110, 149, 99));
			// Here the overlap lies at the start of the source (columns 300 to 409, rows 150 to
			// 209), so those pixels must be read first, and that takes the forward command.
			EXPECT_EQ(5u, card.Cosmo(0x28));
			reference.Blit(300, 150, 260, 110, 150, 100);

			ASSERT_EQ(0, fixture.Host().InvertRect(100, 300, 499, 419));
			reference.Invert(100, 300, 499, 419);

			// One pixel: no row and no byte more than one
			fill(5, 5, 5, 5, drawing.Value(200, 40, 40, 60));
			uint32 bytes = depth.depth / 8;
			// The size register holds rows less one in its upper half and bytes less one in its
			// lower. One pixel therefore gives 0, 1 or 3 at 8, 16 or 32 bits; any bit in the upper
			// half would mean an extra row.
			EXPECT_EQ(bytes - 1, card.Cosmo(0x10));

			// Empty rectangles start nothing
			uint32 commands = card.Commands();
			// With right one less than left, the width less one is -1, which a 16-bit size field
			// would read as 65535. The hooks must refuse before they write the command, and the
			// unchanged count shows that they do.
			EXPECT_EQ(-1, drawing.Fill(10, 10, 9, 20, background));
			EXPECT_EQ(-1, drawing.Fill(10, 10, 20, 9, background));
			EXPECT_EQ(-1, fixture.Host().InvertRect(30, 30, 29, 40));
			EXPECT_EQ(commands, card.Commands());

			int mismatches = 0;
			for (int32 y = 0; y < kHeight; y++) {
				for (int32 x = 0; x < kWidth; x++) {
					uint32 expected = drawing.Shown(reference.At(x, y));
					uint32 shown = card.ScreenPixel(x, y);
					// The increment stands behind the &&, so it counts every mismatch, while only
					// the first five are printed.
					if (expected != shown && mismatches++ < 5) {
						ADD_FAILURE() << "pixel " << x << "," << y << ": "
							<< std::hex << shown << " instead of " << expected;
					}
				}
			}
			EXPECT_EQ(0, mismatches);

			std::string png = OutputPath(std::string("ttaccel-")
				+ (setup->board == TwinTurboCard::kTT2 ? "tt2" : "tt8") + "-"
				+ depth.name + ".png");
			EXPECT_TRUE(card.WriteScreenPng(png));
			std::cout << "screen: " << png << std::endl;
		}
	}
}


TEST(TtaccelDrawingTest, ColourTablesFollowTheDepth)
{
	for (const BoardSetup* setup : {&kTT2, &kTT8}) {
		SCOPED_TRACE(setup->name);
		CardFixture fixture(*setup);
		TwinTurboCard& card = fixture.Card();
		ASSERT_EQ(0, fixture.Open());
		ASSERT_EQ(0, fixture.Configure(B_8_BIT_800x600, 72));
		EXPECT_EQ(0xff, card.PixelMask());
		indexed_color color = {77, {12, 34, 56, 255}};
		ASSERT_EQ(0, fixture.Host().Control(B_SET_INDEXED_COLOR, &color));
		rgb_color entry = card.Palette(77);
		EXPECT_EQ(12, entry.red);
		EXPECT_EQ(34, entry.green);
		EXPECT_EQ(56, entry.blue);
		ASSERT_EQ(0, fixture.Host().FillRect8(0, 0, 9, 9, 77));
		EXPECT_EQ(0x0c2238u, card.ScreenPixel(5, 5));

		// Direct colours go through a linear table; indexed colours are
		// then left alone
		ASSERT_EQ(0, fixture.Configure(B_32_BIT_800x600, 72));
		// Entry 77 is among the samples because it was just changed to 12, 34, 56: reading 77
		// three times shows that the mode set rewrote the table. The model sends direct colours
		// through it too, so leftovers would distort them.
		for (int i : {0, 77, 128, 255}) {
			entry = card.Palette(i);
			EXPECT_EQ(i, entry.red);
			EXPECT_EQ(i, entry.green);
			EXPECT_EQ(i, entry.blue);
		}
		// The call succeeds but must leave the entry as it is: red stays 77 instead of turning to
		// 12.
		ASSERT_EQ(0, fixture.Host().Control(B_SET_INDEXED_COLOR, &color));
		EXPECT_EQ(77, card.Palette(77).red);
		ASSERT_EQ(0, fixture.Configure(B_15_BIT_800x600, 72));
		EXPECT_EQ(200, card.Palette(200).green);
	}
}


TEST(TtaccelDrawingTest, LinesAreDrawnAndClipped)
{
	CardFixture fixture(kTT2);
	TwinTurboCard& card = fixture.Card();
	ASSERT_EQ(0, fixture.Open());
	ASSERT_EQ(0, fixture.Configure(B_32_BIT_640x480, 60));
	graphics_card_info info = fixture.Info();
	// The black ground makes every white pixel found later part of a line.
	ASSERT_EQ(0, fixture.Host().FillRect32(0, 0, 639, 479,
		Color32(info, 0, 0, 0)));
	auto line = fixture.Symbol<line_32_function>(
		"draw_line_with_32_bit_depth");
	ASSERT_NE(nullptr, line);
	uint32 white = Color32(info, 255, 255, 255);
	auto lit = [&](int32 x, int32 y) {
		return card.ScreenPixel(x, y) == 0xffffff;
	};

	struct Case {
		int32 x1, y1, x2, y2;
	} cases[] = {
		{10, 10, 100, 10},		// horizontal
		{20, 30, 20, 90},		// vertical
		{200, 200, 250, 250},	// diagonal
		{150, 40, 110, 80},		// diagonal to the left
		{300, 20, 340, 31},		// shallow
		{400, 140, 390, 100},	// steep to the left, ends given bottom first
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(std::to_string(test.x1) + "," + std::to_string(test.y1)
			+ " to " + std::to_string(test.x2) + "," + std::to_string(test.y2));
		ASSERT_EQ(0, line(test.x1, test.x2, test.y1, test.y2, white, false, 0,
			0, 0, 0));
		EXPECT_TRUE(lit(test.x1, test.y1));
		EXPECT_TRUE(lit(test.x2, test.y2));
		// One pixel per step along the longer axis, none beyond the ends
		int32 dx = abs(test.x2 - test.x1);
		int32 dy = abs(test.y2 - test.y1);
		int32 count = 0;
		// The window reaches one pixel past the line's box on each side, so overshoot is counted
		// as well. From 300,20 to 340,31 the longer axis has 40 steps, hence 41 pixels. The cases
		// lie far enough apart that no other line falls into a window.
		for (int32 y = std::min(test.y1, test.y2) - 1;
				y <= std::max(test.y1, test.y2) + 1; y++) {
			for (int32 x = std::min(test.x1, test.x2) - 1;
					x <= std::max(test.x1, test.x2) + 1; x++)
				count += lit(x, y) ? 1 : 0;
		}
		EXPECT_EQ(std::max(dx, dy) + 1, count);
	}

	// Clipped to 0,0 - 600,400: a line left of it draws nothing, one
	// crossing its right edge stops there
	uint32 commands = card.Commands();
	// With x before y, this runs from -50,450 to -10,460, and the next from 560,450 to 639,450,
	// below the bottom edge. A line clipped away entirely counts as success: 0 is returned and no
	// command is written.
	EXPECT_EQ(0, line(-50, -10, 450, 460, white, true, 0, 0, 600, 400));
	EXPECT_EQ(commands, card.Commands());
	EXPECT_EQ(0, line(560, 639, 450, 450, white, true, 0, 0, 600, 400));
	EXPECT_EQ(commands, card.Commands());
	// Both y are 320. The clip edges belong to the rectangle, so column 600 is still drawn and 601
	// is not.
	EXPECT_EQ(0, line(580, 630, 420 - 100, 320, white, true, 0, 0, 600, 400));
	EXPECT_TRUE(lit(600, 320));
	EXPECT_FALSE(lit(601, 320));

	// Line arrays at 8 bits: records of x1, y1, x2, y2 and a colour index
	ASSERT_EQ(0, fixture.Configure(B_8_BIT_640x480, 60));
	indexed_color color = {9, {255, 0, 0, 255}};
	ASSERT_EQ(0, fixture.Host().Control(B_SET_INDEXED_COLOR, &color));
	ASSERT_EQ(0, fixture.Host().FillRect8(0, 0, 639, 479, 0));
	auto array = fixture.Symbol<array_8_function>(
		"draw_array_with_8_bit_depth");
	ASSERT_NE(nullptr, array);
	// A record takes 10 bytes: four 16-bit coordinates, the index at byte 8 and a byte left at 0.
	// The second one therefore starts at byte 10.
	uint8 records[20] = {};
	int16 ends[2][4] = {{5, 5, 25, 5}, {5, 7, 5, 27}};
	for (int i = 0; i < 2; i++) {
		memcpy(records + 10 * i, ends[i], 8);
		records[10 * i + 8] = 9;
	}
	EXPECT_EQ(0, array(records, 2, false, 0, 0, 0, 0));
	EXPECT_EQ(0xff0000u, card.ScreenPixel(25, 5));
	EXPECT_EQ(0xff0000u, card.ScreenPixel(5, 27));
	EXPECT_NE(0xff0000u, card.ScreenPixel(26, 5));
}


TEST(TtaccelDrawingTest, ClipsLinesToARectangle)
{
	CardFixture fixture(kTT2);
	auto clip = fixture.Symbol<clip_function>("Y2DClipLine");
	ASSERT_NE(nullptr, clip);
	struct Case {
		const char* what;
		int32 x1, y1, x2, y2;
		bool result;
		int32 clippedX1, clippedY1, clippedX2, clippedY2;
	} cases[] = {
		{"inside", 10, 10, 90, 50, true, 10, 10, 90, 50},
		{"both left", -20, 10, -5, 90, false, -20, 10, -5, 90},
		{"both below", 10, 120, 90, 150, false, 10, 120, 90, 150},
		{"out the right edge", 50, 50, 150, 50, true, 50, 50, 100, 50},
		{"out the bottom edge", 50, 50, 50, 150, true, 50, 50, 50, 100},
		{"in from the left", -50, 20, 50, 20, true, 0, 20, 50, 20},
		{"across", -50, 50, 150, 50, true, 0, 50, 100, 50},
		{"diagonal out", 50, 50, 150, 150, true, 50, 50, 100, 100},
		{"missing a corner", 90, -20, 130, 20, false, 90, -20, 130, 20},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		int32 x1 = test.x1, y1 = test.y1, x2 = test.x2, y2 = test.y2;
		EXPECT_EQ(test.result, clip(0, 0, 100, 100, &x1, &y1, &x2, &y2));
		EXPECT_EQ(test.clippedX1, x1);
		EXPECT_EQ(test.clippedY1, y1);
		EXPECT_EQ(test.clippedX2, x2);
		EXPECT_EQ(test.clippedY2, y2);
	}
}


// A mode set while the engine still draws (a fill a clone of the add-on
// started, say) waits for it before it changes the display: the fill is
// done in full, and no display setting changes under it.
TEST(TtaccelDrawingTest, AModeSetWaitsForTheEngine)
{
	for (const BoardSetup* setup : {&kTT2, &kTT8}) {
		SCOPED_TRACE(setup->name);
		CardFixture fixture(*setup);
		ASSERT_EQ(0, fixture.Open());
		ASSERT_EQ(0, fixture.Configure(B_8_BIT_640x480, 60));
		TwinTurboCard& card = fixture.Card();
		const uint32 rows = 200;
		const uint32 bytes = 640;
		{
			// The lock covers the whole run of register writes and is released at the end of the
			// block, before the mode set.
			std::lock_guard<std::recursive_mutex> locker(card.Lock());
			struct Write {
				uint32 offset;
				uint32 value;
			} writes[] = {
				{0x0c, 0}, {0x10, (rows - 1) << 16 | (bytes - 1)},
				{0x14, bytes}, {0x18, 0x5a5a5a5a}, {0x20, 0xffffffff},
				{0x28, 0x840},
			};
			for (const Write& write : writes)
				card.WriteMemory(0, 0x800000 + write.offset, 4, write.value);
		}
		EXPECT_EQ(0, fixture.Configure(B_8_BIT_800x600, 60));
		EXPECT_EQ(800, card.ScreenWidth());
		const uint8* memory = card.DeviceMemory();
		// The bytes turn to 0x5a only when the driver has read the status often enough. A display
		// register written earlier would be reported by the model and fail the fixture's
		// destructor.
		EXPECT_TRUE(std::all_of(memory, memory + rows * bytes,
			[](uint8 byte) { return byte == 0x5a; }));
	}
}


// A chip that never finishes makes the calls fail after a bounded wait
// instead of hanging the display server.
TEST(TtaccelDrawingTest, WaitsOnTheChipAreBounded)
{
	{
		CardFixture fixture(kTT2);
		ASSERT_EQ(0, fixture.Open());
		ASSERT_EQ(0, fixture.Configure(B_32_BIT_640x480, 60));
		fixture.Card().SetHung(true);
		bigtime_t start = system_time();
		EXPECT_EQ(-1, fixture.Host().FillRect32(0, 0, 9, 9, 0));
		EXPECT_EQ(-1, fixture.Host().Blit(0, 0, 10, 10, 9, 9));
		EXPECT_EQ(-1, fixture.Host().InvertRect(0, 0, 9, 9));
		EXPECT_EQ(-1, fixture.Configure(B_32_BIT_800x600, 60));
		// Times are in microseconds, so the four failing calls together have 60 seconds.
		EXPECT_LT(system_time() - start, 60000000);
		// The same kinds of call must work again afterwards: a wait that ran out may not leave the
		// add-on stuck.
		fixture.Card().SetHung(false);
		EXPECT_EQ(0, fixture.Host().FillRect32(0, 0, 9, 9, 0));
		EXPECT_EQ(0, fixture.Configure(B_32_BIT_800x600, 60));
	}
	{
		CardFixture fixture(kTT8);
		ASSERT_EQ(0, fixture.Open());
		// The PLL status now never shows the lock, so the mode set has to give up by itself; the
		// same mode must then succeed once locking works again.
		fixture.Card().SetPllNeverLocks(true);
		EXPECT_EQ(-1, fixture.Configure(B_8_BIT_640x480, 60));
		fixture.Card().SetPllNeverLocks(false);
		EXPECT_EQ(0, fixture.Configure(B_8_BIT_640x480, 60));
	}
}

}	// namespace
