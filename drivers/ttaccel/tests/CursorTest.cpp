// The hardware cursor on both DACs: its image in cursor memory, colours,
// hot spot and position, and showing it.
#include <gtest/gtest.h>

#include <vector>

#include "TtaccelTestSupport.h"

namespace {

// Two 1-bit images of width x height, rows of (width + 7) / 8 bytes; the
// code of pixel (x, y) is 2 x second bit + first bit, drawn from a pattern
// that gives every code.
struct CursorImage {
	CursorImage(int32 width, int32 height)
		:
		width(width),
		height(height),
		rowBytes((width + 7) / 8),
		first(rowBytes * height, 0),
		second(rowBytes * height, 0)
	{
		for (int32 y = 0; y < height; y++) {
			for (int32 x = 0; x < width; x++) {
				uint8 code = Code(x, y);
				uint8 bit = 0x80 >> (x % 8);
				if (code & 1)
					first[y * rowBytes + x / 8] |= bit;
				if (code & 2)
					second[y * rowBytes + x / 8] |= bit;
			}
		}
	}

	static uint8 Code(int32 x, int32 y) { return (x + 3 * y) % 4; }

	int32 width;
	int32 height;
	int32 rowBytes;
	std::vector<uint8> first;
	std::vector<uint8> second;
};


int32
Define(CardFixture& fixture, CursorImage& image, int32 hotX = 0,
	int32 hotY = 0)
{
	return fixture.Host().DefineCursor(image.first.data(),
		image.second.data(), image.width, image.height, hotX, hotY);
}


// Every pixel of the cursor area shows the image, transparent (code 2)
// beyond it.
void
ExpectImage(TwinTurboCard& card, const CursorImage& image)
{
	int failures = 0;
	for (int32 y = 0; y < 32; y++) {
		for (int32 x = 0; x < 32; x++) {
			uint8 expected = x < image.width && y < image.height
				? CursorImage::Code(x, y) : 2;
			if (card.CursorCode(x, y) != expected && failures++ < 5) {
				ADD_FAILURE() << "cursor pixel " << x << "," << y << ": "
					<< (int)card.CursorCode(x, y) << " instead of "
					<< (int)expected;
			}
		}
	}
}


TEST(TtaccelCursorTest, DefinesTheImageOnEitherDac)
{
	for (const BoardSetup* setup : {&kTT2, &kTT8}) {
		SCOPED_TRACE(setup->name);
		CardFixture fixture(*setup);
		TwinTurboCard& card = fixture.Card();
		ASSERT_EQ(0, fixture.Open());

		CursorImage image(16, 16);
		ASSERT_EQ(0, Define(fixture, image));
		ExpectImage(card, image);
		if (setup->board == TwinTurboCard::kTT2) {
			// 4 bytes of the image and 4 of transparent pixels a row, then
			// 16 transparent rows
			for (int i = 4; i < 8; i++)
				EXPECT_EQ(0xaa, card.IbmIndexed(0x100 + i));
			for (int i = 16 * 8; i < 256; i++)
				ASSERT_EQ(0xaa, card.IbmIndexed(0x100 + i)) << i;
		}
		// The first definition sets the colours
		rgb_color white = card.CursorColor(1);
		rgb_color black = card.CursorColor(2);
		EXPECT_EQ(255, white.red);
		EXPECT_EQ(255, white.blue);
		EXPECT_EQ(0, black.red);
		EXPECT_EQ(0, black.green);

		// Widths that are no multiple of 4 keep their last pixels
		for (int32 width : {30, 13, 1, 32}) {
			SCOPED_TRACE(width);
			CursorImage odd(width, 20);
			ASSERT_EQ(0, Define(fixture, odd));
			ExpectImage(card, odd);
		}

		// A shorter cursor after a taller one leaves no rows of it
		CursorImage tall(32, 32);
		ASSERT_EQ(0, Define(fixture, tall));
		CursorImage shorter(24, 8);
		ASSERT_EQ(0, Define(fixture, shorter));
		ExpectImage(card, shorter);
	}
}


TEST(TtaccelCursorTest, RefusesCursorsBeyondItsSize)
{
	for (const BoardSetup* setup : {&kTT2, &kTT8}) {
		SCOPED_TRACE(setup->name);
		CardFixture fixture(*setup);
		TwinTurboCard& card = fixture.Card();
		ASSERT_EQ(0, fixture.Open());
		struct Case {
			int32 width;
			int32 height;
		} cases[] = {{33, 16}, {16, 33}, {-1, 16}, {16, -4}, {64, 64}};
		std::vector<uint8> bits(64 * 64, 0xff);
		for (const Case& test : cases) {
			EXPECT_EQ(-1, fixture.Host().DefineCursor(bits.data(), bits.data(),
				test.width, test.height, 0, 0));
		}
		// Nothing changed: not the image, not the colours
		for (int32 y = 0; y < 32; y++) {
			for (int32 x = 0; x < 32; x++) {
				if (setup->board == TwinTurboCard::kTT8)
					ASSERT_EQ(2, card.CursorCode(x, y));
				else
					ASSERT_EQ(0, card.CursorCode(x, y));
			}
		}
		EXPECT_EQ(0, card.CursorColor(1).red);
	}
}


TEST(TtaccelCursorTest, MovesByTheHotSpot)
{
	for (const BoardSetup* setup : {&kTT2, &kTT8}) {
		SCOPED_TRACE(setup->name);
		CardFixture fixture(*setup);
		TwinTurboCard& card = fixture.Card();
		ASSERT_EQ(0, fixture.Open());
		ASSERT_EQ(0, fixture.Configure(B_8_BIT_1024x768, 75));
		CursorImage image(16, 16);
		ASSERT_EQ(0, Define(fixture, image, 3, 5));
		ASSERT_EQ(0, fixture.Host().MoveCursor(100, 100));
		EXPECT_EQ(97, card.CursorX());
		EXPECT_EQ(95, card.CursorY());
		ASSERT_EQ(0, fixture.Host().MoveCursor(1000, 700));
		EXPECT_EQ(997, card.CursorX());
		EXPECT_EQ(695, card.CursorY());
		ASSERT_EQ(0, fixture.Host().MoveCursor(0, 0));
		EXPECT_EQ(-3, card.CursorX());
		EXPECT_EQ(-5, card.CursorY());
	}
	// The TI DAC counts from 64 beyond the image's corner: (100, 100) with
	// the hot spot (3, 5) writes 161 and 159
	CardFixture fixture(kTT8);
	ASSERT_EQ(0, fixture.Open());
	CursorImage image(16, 16);
	ASSERT_EQ(0, Define(fixture, image, 3, 5));
	ASSERT_EQ(0, fixture.Host().MoveCursor(100, 100));
	EXPECT_EQ(161, (int)(fixture.Card().CursorX() + 64));
	EXPECT_EQ(159, (int)(fixture.Card().CursorY() + 64));
}


TEST(TtaccelCursorTest, RedefiningHidesAVisibleCursorMeanwhile)
{
	for (const BoardSetup* setup : {&kTT2, &kTT8}) {
		SCOPED_TRACE(setup->name);
		CardFixture fixture(*setup);
		TwinTurboCard& card = fixture.Card();
		ASSERT_EQ(0, fixture.Open());
		CursorImage image(16, 16);
		// (the set-up at open may switch it on its way to hidden)
		uint32 switches = card.CursorSwitches();

		// Hidden: it stays hidden
		ASSERT_EQ(0, Define(fixture, image));
		EXPECT_FALSE(card.CursorVisible());
		EXPECT_EQ(switches, card.CursorSwitches());

		ASSERT_EQ(0, fixture.Host().ShowCursor(true));
		EXPECT_TRUE(card.CursorVisible());
		EXPECT_EQ(switches + 1, card.CursorSwitches());
		// Asking again changes nothing
		ASSERT_EQ(0, fixture.Host().ShowCursor(true));
		EXPECT_EQ(switches + 1, card.CursorSwitches());

		// Visible: off for the rewrite, on again after it
		CursorImage other(8, 8);
		ASSERT_EQ(0, Define(fixture, other));
		EXPECT_TRUE(card.CursorVisible());
		EXPECT_EQ(switches + 3, card.CursorSwitches());
		ExpectImage(card, other);

		ASSERT_EQ(0, fixture.Host().ShowCursor(false));
		EXPECT_FALSE(card.CursorVisible());
	}
}

}	// namespace
