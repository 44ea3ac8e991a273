// The picture clipper: which pixels match the transparent colour, how
// pixels of each colour space are read, and the shapes it makes.
#include "BurnTestSupport.h"

#include "PictureUtils.h"

#include <Bitmap.h>
#include <Picture.h>
#include <Window.h>

#include <string.h>

#include <memory>

using namespace burntest;

namespace {

const rgb_color kMagenta = { 255, 0, 255, 255 };


TEST(LazyCompareTest, MatchesWithinTheSlopWhateverTheAlpha)
{
	PPictureUtils clipper;
	struct Case {
		rgb_color pixel;
		bool matches;
	} cases[] = {
		{ { 255, 0, 255, 255 }, true },
		{ { 252, 2, 255, 255 }, true },
		{ { 251, 0, 255, 255 }, false },
		{ { 255, 0, 251, 255 }, false },
		{ { 255, 4, 255, 255 }, false },
		{ { 255, 0, 255, 0 }, true },
		{ { 0, 0, 0, 255 }, false },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << (int)test.pixel.red << ","
			<< (int)test.pixel.green << "," << (int)test.pixel.blue << ","
			<< (int)test.pixel.alpha);
		clipper.SetStrength(true);
		EXPECT_EQ(!test.matches, LazyCompare(test.pixel, kMagenta));
		clipper.SetStrength(false);
		EXPECT_EQ(test.matches, LazyCompare(test.pixel, kMagenta));
	}

	// The slop is the program's: a new clipper sets it back for everyone.
	clipper.SetSlop(10);
	EXPECT_TRUE(LazyCompare({ 246, 0, 255, 255 }, kMagenta));
	PPictureUtils other;
	EXPECT_EQ(3, clipper.Slop());
	// ...and the strength flag to true: the pixel differs.
	EXPECT_TRUE(LazyCompare({ 246, 0, 255, 255 }, kMagenta));
	EXPECT_FALSE(LazyCompare(kMagenta, kMagenta));
}


TEST(PictureUtilsTest, ReadsPixelsOfEachColorSpace)
{
	struct Case {
		color_space space;
		uint8 bytes[4];
		rgb_color expected;
	} cases[] = {
		// Alpha is read as opaque whatever the pixel holds.
		{ B_RGBA32, { 30, 20, 10, 0 }, { 10, 20, 30, 255 } },
		{ B_RGB32, { 30, 20, 10, 77 }, { 10, 20, 30, 255 } },
		// 0xF81F, magenta in 5-6-5.
		{ B_RGB16, { 0x1F, 0xF8 }, { 248, 0, 248, 255 } },
		// 0x7C1F, magenta in 5-5-5.
		{ B_RGB15, { 0x1F, 0x7C }, { 248, 0, 248, 255 } },
		// 0x03E0, full green in 5-5-5.
		{ B_RGBA15, { 0xE0, 0x03 }, { 0, 248, 0, 255 } },
		{ B_GRAY8, { 99 }, { 99, 99, 99, 255 } },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << "space " << test.space);
		BBitmap bitmap(BRect(0, 0, 3, 2), test.space);
		ASSERT_EQ(B_OK, bitmap.InitCheck());
		memset(bitmap.Bits(), 0, bitmap.BitsLength());
		int32 size = test.space == B_GRAY8 ? 1
			: test.space == B_RGB16 || test.space == B_RGB15
				|| test.space == B_RGBA15 ? 2 : 4;
		uint8* pixel = (uint8*)bitmap.Bits() + 1 * bitmap.BytesPerRow()
			+ 2 * size;
		memcpy(pixel, test.bytes, size);

		PPictureUtils clipper;
		clipper.SetBitmap(&bitmap);
		ExpectColor(test.expected, clipper.ColorAt(BPoint(2.6f, 1.4f)));
		// Outside the bounds: opaque black.
		ExpectColor({ 0, 0, 0, 255 }, clipper.ColorAt(BPoint(4, 2)));
		ExpectColor({ 0, 0, 0, 255 }, clipper.ColorAt(BPoint(-1, 0)));
	}
}


// A bitmap placed away from the origin is read inside its own bits: its
// last pixel is the one at its right bottom corner, not one past the end.
TEST(PictureUtilsTest, ReadsABitmapPlacedAwayFromTheOrigin)
{
	const color_space spaces[] = { B_RGB32, B_RGB24, B_RGB16, B_GRAY8 };
	for (color_space space : spaces) {
		SCOPED_TRACE(testing::Message() << "space " << space);
		BBitmap bitmap(BRect(40, 30, 43, 32), space);
		ASSERT_EQ(B_OK, bitmap.InitCheck());
		memset(bitmap.Bits(), 0, bitmap.BitsLength());
		// The last bytes of the bits hold the last pixel.
		memset((uint8*)bitmap.Bits() + bitmap.BitsLength() - 4, 0xff, 4);

		PPictureUtils clipper;
		clipper.SetBitmap(&bitmap);
		rgb_color last = clipper.ColorAt(BPoint(43, 32));
		EXPECT_NE(0, last.red + last.green + last.blue)
			<< "the last pixel is read from the last bytes";
		ExpectColor({ 0, 0, 0, 255 }, clipper.ColorAt(BPoint(40, 30)));
		// The origin lies outside this bitmap.
		ExpectColor({ 0, 0, 0, 255 }, clipper.ColorAt(BPoint(0, 0)));
		ExpectColor({ 0, 0, 0, 255 }, clipper.ColorAt(BPoint(44, 32)));
	}
}


TEST(PictureUtilsTest, NoBitmapGivesNoPicture)
{
	PPictureUtils clipper;
	EXPECT_EQ(nullptr, clipper.MakePicture());
}


// Shapes are checked on a real window clipped to them.
class ShapeTest : public ::testing::Test {
protected:
	void SetUp() override { fApp.Start(); }
	void TearDown() override { fApp.Quit(); }

	// Makes the picture of the bitmap in one mode and returns which of
	// its pixels a window clipped to it contains.
	std::vector<bool> Shape(BBitmap* bitmap, bool reverse)
	{
		PPictureUtils clipper;
		clipper.SetStrength(reverse);
		clipper.SetBitmap(bitmap);
		std::unique_ptr<BPicture> picture(clipper.MakePicture());
		std::vector<bool> inside;
		if (picture == nullptr) {
			ADD_FAILURE() << "no picture";
			return inside;
		}
		BRect bounds = bitmap->Bounds();
		BWindow* window = new BWindow(BRect(100, 100, 100 + bounds.Width(),
			100 + bounds.Height()), "shape", B_TITLED_WINDOW, 0);
		window->SetLook(B_NO_BORDER_WINDOW_LOOK);
		window->Lock();
		EXPECT_EQ(B_OK, window->ClipWindowToPicture(picture.get(), B_ORIGIN,
			0));
		window->Unlock();
		window->Show();
		TestDisplay::WaitForIdle();
		for (int32 y = 0; y <= bounds.IntegerHeight(); y++) {
			for (int32 x = 0; x <= bounds.IntegerWidth(); x++) {
				inside.push_back(TestDisplay::WindowShapeContains(window,
					BPoint(x, y)));
			}
		}
		window->Lock();
		window->Quit();
		return inside;
	}

	AppRun fApp;
};


TEST_F(ShapeTest, BothModesCoverExactlyTheOpaquePixels)
{
	// A bitmap with magenta holes: a checkered corner, a near-magenta
	// pixel (inside the slop) and a transparent one.
	BBitmap bitmap(BRect(0, 0, 7, 5), B_RGBA32);
	FillBitmap(&bitmap, { 20, 120, 40, 255 });
	std::vector<bool> expected(8 * 6, true);
	auto hole = [&](int32 x, int32 y, rgb_color color) {
		SetPixel(&bitmap, x, y, color);
		expected[y * 8 + x] = false;
	};
	hole(0, 0, kMagenta);
	hole(1, 0, kMagenta);
	hole(0, 1, kMagenta);
	hole(5, 3, { 253, 1, 254, 255 });
	hole(7, 5, { 255, 0, 255, 0 });

	for (bool reverse : { false, true }) {
		SCOPED_TRACE(reverse ? "reverse" : "direct");
		EXPECT_EQ(expected, Shape(&bitmap, reverse));
	}
}


TEST_F(ShapeTest, AllTransparentIsEmptyAndAllOpaqueIsFull)
{
	BBitmap dot(BRect(0, 0, 0, 0), B_RGBA32);
	FillBitmap(&dot, kMagenta);
	BBitmap block(BRect(0, 0, 4, 3), B_RGB32);
	FillBitmap(&block, { 0, 0, 0, 255 });
	for (bool reverse : { false, true }) {
		SCOPED_TRACE(reverse ? "reverse" : "direct");
		EXPECT_EQ(std::vector<bool>(1, false), Shape(&dot, reverse));
		EXPECT_EQ(std::vector<bool>(5 * 4, true), Shape(&block, reverse));
	}
}

}
