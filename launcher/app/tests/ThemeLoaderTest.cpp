// The theme skin: pieces of the theme image composed into backgrounds for
// each edge, colour matching, and the clipping pictures.
#include "ThemeLoader.h"

#include <Bitmap.h>
#include <Picture.h>
#include <TranslationUtils.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using BPrivate::TestDisplay;

// Fills the atlas around the pieces and is the colour the loader treats as transparent.
// PieceColor() never yields it for the pieces probed here.
const rgb_color kMagenta = { 255, 0, 255, 255 };


// Piece i of the test atlas is one colour of its own.
rgb_color
PieceColor(int32 piece)
{
	// Piece 0 is 10, 200, 40 and piece 17 is 214, 47, 125. Red alone tells the pieces apart in
	// steps of 12; from piece 21 on it would pass 255 and wrap.
	return rgb_color{ (uint8)(10 + piece * 12), (uint8)(200 - piece * 9),
		(uint8)(40 + piece * 5), 255 };
}


rgb_color
Pixel(const BBitmap* bitmap, int32 x, int32 y)
{
	// B_RGBA32 keeps blue, green, red, alpha in memory. Rows are stepped by BytesPerRow() because
	// they may be padded. The coordinates are not checked.
	const uint8* p = (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow()
		+ x * 4;
	return rgb_color{ p[2], p[1], p[0], p[3] };
}


void
SetPixel(BBitmap* bitmap, int32 x, int32 y, rgb_color color)
{
	uint8* p = (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow() + x * 4;
	p[0] = color.blue;
	p[1] = color.green;
	p[2] = color.red;
	p[3] = color.alpha;
}


// The bitmap is allocated here; the tests hand it to SetImage() and don't delete it themselves.
BBitmap*
TestAtlas()
{
	// BRect edges are inclusive, so the last column is the width minus one.
	BBitmap* atlas = new BBitmap(BRect(0, 0, ThemeLoader::kImageWidth - 1,
		ThemeLoader::kImageHeight - 1), B_RGBA32);
	// The magenta has to go down first, as the pieces are painted over it. A copy that reaches
	// outside its piece then shows up as no piece at all.
	for (int32 y = 0; y < ThemeLoader::kImageHeight; y++) {
		for (int32 x = 0; x < ThemeLoader::kImageWidth; x++)
			SetPixel(atlas, x, y, kMagenta);
	}
	for (int32 piece = 0; piece < ThemeLoader::kPieceCount; piece++) {
		BRect rect = ThemeLoader::kAtlas[piece];
		for (int32 y = (int32)rect.top; y <= (int32)rect.bottom; y++) {
			for (int32 x = (int32)rect.left; x <= (int32)rect.right; x++)
				SetPixel(atlas, x, y, PieceColor(piece));
		}
	}
	return atlas;
}


// Which piece a pixel came from (-1: none).
int32
PieceAt(const BBitmap* bitmap, int32 x, int32 y)
{
	// Alpha is ignored and the colours must match exactly, so a blended or smoothed pixel counts
	// as -1.
	rgb_color color = Pixel(bitmap, x, y);
	for (int32 piece = 0; piece < ThemeLoader::kPieceCount; piece++) {
		rgb_color expected = PieceColor(piece);
		if (color.red == expected.red && color.green == expected.green
			&& color.blue == expected.blue) {
			return piece;
		}
	}
	return -1;
}


struct Probe {
	int32	x;
	int32	y;
	int32	piece;
};


void
ExpectPieces(const BBitmap* bitmap, const std::vector<Probe>& probes)
{
	// EXPECT rather than ASSERT, so that one run reports each wrong probe with its position.
	for (const Probe& probe : probes) {
		EXPECT_EQ(probe.piece, PieceAt(bitmap, probe.x, probe.y))
			<< "at " << probe.x << ", " << probe.y;
	}
}


TEST(ThemeLoader, PiecesOfAHorizontalBar)
{
	// A bar 300 by 80 pixels: W = 299, H = 79.
	ThemeLoader loader;
	loader.SetImage(TestAtlas());
	loader.SetSize(BRect(0, 0, 299, 79));
	loader.SetSide(2);
	// The caller owns the bitmap, here and in the other tests.
	std::unique_ptr<BBitmap> bottom(loader.GenerateBitmap());
	ASSERT_NE(nullptr, bottom);
	EXPECT_EQ(B_RGBA32, bottom->ColorSpace());
	EXPECT_EQ(BRect(0, 0, 299, 79), bottom->Bounds());
	// The probes sit on both sides of each seam. The rows split into 0 to 15, 16 to 64 and 65 to
	// 79, so with 80 rows the middle piece is repeated or stretched over 49 of them.
	ExpectPieces(bottom.get(), {
		// Left pieces to column 18; the middle from 19 to 280 (over the
		// last column of the left pieces and the first of the right).
		{ 0, 0, 7 }, { 18, 15, 7 }, { 19, 0, 6 }, { 280, 15, 6 },
		{ 281, 0, 8 }, { 299, 15, 8 },
		{ 0, 16, 1 }, { 18, 64, 1 }, { 19, 16, 0 }, { 150, 40, 0 },
		{ 280, 64, 0 }, { 281, 16, 2 }, { 299, 64, 2 },
		{ 0, 65, 4 }, { 18, 79, 4 }, { 19, 65, 3 }, { 280, 79, 3 },
		{ 281, 65, 5 }, { 299, 79, 5 },
	});

	// The top bar is the bottom bar upside down.
	loader.SetSide(3);
	std::unique_ptr<BBitmap> top(loader.GenerateBitmap());
	ASSERT_NE(nullptr, top);
	// Row 0 of one is compared with row 79 of the other. As each piece has a single colour, this
	// proves where the pieces go, not that the picture inside a piece is turned over.
	for (int32 y = 0; y <= 79; y++) {
		for (int32 x : { 0, 19, 150, 299 }) {
			ASSERT_EQ(PieceAt(bottom.get(), x, y), PieceAt(top.get(), x, 79 - y))
				<< x << ", " << y;
		}
	}
}


TEST(ThemeLoader, PiecesOfAVerticalBar)
{
	// A bar 74 by 160 pixels: W = 73, H = 159.
	ThemeLoader loader;
	loader.SetImage(TestAtlas());
	loader.SetSize(BRect(0, 0, 73, 159));
	loader.SetSide(4);
	std::unique_ptr<BBitmap> left(loader.GenerateBitmap());
	ASSERT_NE(nullptr, left);
	// The outer columns, 0 to 15 and 59 to 73, split at rows 20 and 141, but the middle one splits
	// at rows 16 and 144. The seams don't line up, so each column needs probes of its own.
	ExpectPieces(left.get(), {
		{ 0, 0, 16 }, { 15, 19, 16 }, { 0, 20, 14 }, { 15, 140, 14 },
		{ 0, 141, 12 }, { 15, 159, 12 },
		{ 16, 0, 11 }, { 58, 15, 11 }, { 16, 16, 10 }, { 58, 143, 10 },
		{ 16, 144, 9 }, { 58, 159, 9 },
		{ 59, 0, 17 }, { 73, 19, 17 }, { 59, 20, 15 }, { 73, 140, 15 },
		{ 59, 141, 13 }, { 73, 159, 13 },
	});

	// The right bar is the left bar mirrored.
	loader.SetSide(5);
	std::unique_ptr<BBitmap> right(loader.GenerateBitmap());
	ASSERT_NE(nullptr, right);
	for (int32 x = 0; x <= 73; x++) {
		for (int32 y : { 0, 20, 80, 159 }) {
			ASSERT_EQ(PieceAt(left.get(), x, y), PieceAt(right.get(), 73 - x, y))
				<< x << ", " << y;
		}
	}
}


TEST(ThemeLoader, NoImageOrNoEdgeGivesNoPieces)
{
	ThemeLoader loader;
	loader.SetSize(BRect(0, 0, 99, 99));
	// Without an image even the four valid edges, 2 to 5, give NULL.
	for (uint32 side : { 2, 3, 4, 5, 6 }) {
		loader.SetSide(side);
		EXPECT_EQ(nullptr, loader.GenerateBitmap()) << side;
	}

	loader.SetImage(TestAtlas());
	loader.SetSide(6);
	std::unique_ptr<BBitmap> none(loader.GenerateBitmap());
	// With an image but no valid edge there is still a bitmap, only with no piece in it. A sample
	// every 7 pixels is enough to find one.
	ASSERT_NE(nullptr, none);
	for (int32 y = 0; y < 100; y += 7) {
		for (int32 x = 0; x < 100; x += 7)
			ASSERT_EQ(-1, PieceAt(none.get(), x, y)) << x << ", " << y;
	}

	// Free drops the image and goes back to the defaults.
	loader.SetSide(4);
	// The side was set to 4 just before, so finding 2 afterwards shows that it was really reset.
	loader.Free();
	EXPECT_EQ(nullptr, loader.Image());
	EXPECT_EQ(2u, loader.Side());
	EXPECT_EQ(BRect(-1, -1, -1, -1), loader.Size());
}


TEST(ThemeLoader, TransparentColourMatchesWithinTheSlop)
{
	// The slop of 3 applies to each channel by itself: 252, 3, 255 is 3 away in both red and green
	// and still matches, though the sum is 6.
	const struct {
		rgb_color	color;
		bool		matches;
	} table[] = {
		{ { 255, 0, 255, 255 }, true },
		{ { 252, 3, 255, 255 }, true },
		{ { 251, 0, 255, 255 }, false },	// red 4 away
		{ { 255, 0, 255, 0 }, true },		// alpha takes no part
		{ { 255, 4, 251, 255 }, false },
		{ { 0, 0, 0, 255 }, false },
	};
	for (const auto& row : table) {
		EXPECT_EQ(row.matches, LazyCompare(3, kMagenta, row.color))
			<< (int)row.color.red << " " << (int)row.color.green << " "
			<< (int)row.color.blue << " " << (int)row.color.alpha;
	}
	// Equal in all four bytes matches whatever the slop.
	rgb_color grey = { 10, 20, 30, 40 };
	// No difference can be as small as -1, so only the check for equal bytes can make this true.
	EXPECT_TRUE(LazyCompare(-1, grey, grey));
}


// Pictures are recorded through a view attached to a window, so each test gets a small window on a
// headless display.
class PictureTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The display has to be chosen before the first window is created.
		TestDisplay::UseHeadless(1024, 768, 4);
		// Far off the screen, and 21 by 11 pixels, the same size as the bitmaps used below.
		fHost = new BWindow(BRect(-5000, -5000, -4980, -4990), "6h",
			B_UNTYPED_WINDOW, 0);
		fCutter = new BView(fHost->Bounds(), "cutter", B_FOLLOW_ALL_SIDES,
			B_WILL_DRAW);
		fHost->AddChild(fCutter);
		fHost->Show();
	}

	void TearDown() override
	{
		// Quit() needs the lock and deletes the window along with fCutter, so there is nothing
		// left to unlock or delete.
		if (fHost->Lock())
			fHost->Quit();
	}

	// The pixels a picture paints, on a white canvas the host's size.
	std::unique_ptr<BBitmap> Painted(BPicture* picture)
	{
		// The last argument lets the bitmap take child views, which AddChild() below needs.
		std::unique_ptr<BBitmap> canvas(new BBitmap(BRect(0, 0, 20, 10),
			B_RGBA32, true));
		BView* view = new BView(canvas->Bounds(), "canvas", B_FOLLOW_ALL,
			B_WILL_DRAW);
		canvas->AddChild(view);
		canvas->Lock();
		// White first: afterwards a red value of 255 means that the picture left the pixel alone.
		view->SetHighColor(255, 255, 255);
		view->FillRect(view->Bounds());
		view->DrawPicture(picture, B_ORIGIN);
		// Drawing is buffered; without this the caller could read the pixels before they are
		// painted.
		view->Sync();
		canvas->RemoveChild(view);
		canvas->Unlock();
		delete view;
		return canvas;
	}

	BWindow*	fHost;
	BView*		fCutter;
};


TEST_F(PictureTest, ShapeLeavesOutTheTransparentPixels)
{
	ThemeLoader loader;
	BBitmap background(BRect(0, 0, 20, 10), B_RGBA32);
	for (int32 y = 0; y <= 10; y++) {
		for (int32 x = 0; x <= 20; x++)
			SetPixel(&background, x, y, rgb_color{ 40, 50, 60, 255 });
	}
	// Holes: magenta exactly, within the slop, and one just outside it.
	SetPixel(&background, 0, 0, kMagenta);
	SetPixel(&background, 5, 5, rgb_color{ 253, 2, 254, 255 });
	// Red is 5 away, beyond the slop of 3, so this pixel has to be painted. The one before differs
	// by 2, 2 and 1 and becomes a hole.
	SetPixel(&background, 7, 5, rgb_color{ 250, 0, 255, 255 });

	std::unique_ptr<BPicture> shape(loader.GeneratePicture(fCutter,
		&background, NULL, 0, 5, 5));
	ASSERT_NE(nullptr, shape);
	std::unique_ptr<BBitmap> painted = Painted(shape.get());
	for (int32 y = 0; y <= 10; y++) {
		for (int32 x = 0; x <= 20; x++) {
			bool hole = (x == 0 && y == 0) || (x == 5 && y == 5);
			bool white = Pixel(painted.get(), x, y).red == 255;
			ASSERT_EQ(hole, white) << x << ", " << y;
		}
	}

	// The next shape is not cut by the last one's holes.
	SetPixel(&background, 0, 0, rgb_color{ 40, 50, 60, 255 });
	std::unique_ptr<BPicture> next(loader.GeneratePicture(fCutter,
		&background, NULL, 0, 5, 5));
	std::unique_ptr<BBitmap> repainted = Painted(next.get());
	// The filled pixel is painted again while the hole still in the background stays, so the shape
	// follows the bitmap as it is now.
	EXPECT_NE(255, Pixel(repainted.get(), 0, 0).red);
	EXPECT_EQ(255, Pixel(repainted.get(), 5, 5).red);
}


TEST_F(PictureTest, WithoutABitmapTheRectanglesAreTheShape)
{
	ThemeLoader loader;
	// No view gives NULL, but a view with neither bitmap nor rectangles gives a picture that
	// paints nothing.
	EXPECT_EQ(nullptr, loader.GeneratePicture(NULL, NULL, NULL, 0, 5, 5));

	std::unique_ptr<BPicture> empty(loader.GeneratePicture(fCutter, NULL,
		NULL, 0, 5, 5));
	ASSERT_NE(nullptr, empty);
	std::unique_ptr<BBitmap> blank = Painted(empty.get());
	for (int32 y = 0; y <= 10; y++) {
		for (int32 x = 0; x <= 20; x++)
			ASSERT_EQ(255, Pixel(blank.get(), x, y).red) << x << ", " << y;
	}

	// Columns 9 to 11 are left free between the two. The probes at 4 and 15 fall inside, 10 in the
	// gap, and row 10 below both.
	BRect rects[] = { BRect(1, 1, 8, 8), BRect(12, 1, 19, 8) };
	std::unique_ptr<BPicture> two(loader.GeneratePicture(fCutter, NULL, rects,
		2, 1, 1));
	std::unique_ptr<BBitmap> painted = Painted(two.get());
	EXPECT_NE(255, Pixel(painted.get(), 4, 4).red);
	EXPECT_NE(255, Pixel(painted.get(), 15, 4).red);
	EXPECT_EQ(255, Pixel(painted.get(), 10, 4).red);
	EXPECT_EQ(255, Pixel(painted.get(), 4, 10).red);
}


TEST(ThemeImage, TheProgramsImageFillsTheAtlas)
{
	// The image linked into the program (and into these tests).
	std::unique_ptr<BBitmap> image(BTranslationUtils::GetBitmap('PNG ',
		"look.png"));
	ASSERT_NE(nullptr, image);
	// Width() is one less than the pixel count. A larger image is accepted, as long as the atlas
	// fits in it.
	EXPECT_GE(image->Bounds().Width() + 1, ThemeLoader::kImageWidth);
	EXPECT_GE(image->Bounds().Height() + 1, ThemeLoader::kImageHeight);
	for (int32 piece = 0; piece < ThemeLoader::kPieceCount; piece++) {
		BRect rect = ThemeLoader::kAtlas[piece];
		// A centre in the transparent colour would mean that the image has no drawing where the
		// atlas expects the piece.
		rgb_color centre = Pixel(image.get(),
			(int32)(rect.left + rect.right) / 2,
			(int32)(rect.top + rect.bottom) / 2);
		EXPECT_FALSE(LazyCompare(3, kMagenta, centre)) << piece;
	}
	// The rounded corners on the bar's outer rim are outside its shape;
	// the corners on the screen edge are not.
	const struct {
		// left and top choose which corner of the piece is read: piece 8 with false, true is its
		// top right pixel. Pieces 7 and 8 are the upper corners of a bottom bar, 17 and 13 the
		// right-hand corners of a left bar, as laid out in the tests above.
		int32	piece;
		bool	left;
		bool	top;
		bool	outside;
	} corners[] = {
		{ 7, true, true, true }, { 8, false, true, true },
		{ 4, true, false, false }, { 5, false, false, false },
		{ 17, false, true, true }, { 13, false, false, true },
		{ 16, true, true, false }, { 12, true, false, false },
	};
	for (const auto& corner : corners) {
		BRect rect = ThemeLoader::kAtlas[corner.piece];
		rgb_color color = Pixel(image.get(),
			(int32)(corner.left ? rect.left : rect.right),
			(int32)(corner.top ? rect.top : rect.bottom));
		EXPECT_EQ(corner.outside, LazyCompare(3, kMagenta, color))
			<< corner.piece;
	}
}

}	// namespace
