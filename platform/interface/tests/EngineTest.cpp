// The drawing engine on bitmaps: exact pixels of fills, strokes, modes,
// bitmaps, clipping and text.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <memory>

#include <Bitmap.h>
#include <Font.h>
#include <String.h>

#include "engine/Painter.h"

using namespace BPrivate;

namespace {

// Each engine test fills a bitmap with a known colour, lets a Painter write straight into its
// memory, and reads the pixels back to compare them with results worked out by hand. Canvas owns
// the bitmap and gives out the Surface or a ready Painter; Paint() builds the colours and mode
// that are normally set before drawing. Several tests draw more than once on one canvas, so their
// pixel counts are running totals that depend on the order of the draws. The font tests mostly
// measure text with BFont and check ranges and ratios, and the last one draws text and compares
// its pixels with those measurements.
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};
const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};

// A bitmap with direct pixel access. Surfaces taken from it point into its memory, so the canvas
// has to outlive the painters that draw on it.
class Canvas {
public:
	// BRect edges are inclusive, so a width of 20 becomes the rect 0 to 19. Each pixel is then
	// written, which makes CountNot(fill) start at zero.
	Canvas(int32 width, int32 height, rgb_color fill = kWhite)
		:
		fBitmap(BRect(0, 0, width - 1, height - 1), B_RGBA32)
	{
		for (int32 y = 0; y < height; y++)
			for (int32 x = 0; x < width; x++)
				Set(x, y, fill);
	}

	Surface GetSurface()
	{
		Surface s;
		s.bits = (uint8*)fBitmap.Bits();
		// IntegerWidth() is the distance between the edges, one less than the number of columns,
		// hence the + 1 here and for the height.
		s.width = fBitmap.Bounds().IntegerWidth() + 1;
		s.height = fBitmap.Bounds().IntegerHeight() + 1;
		s.bytesPerRow = fBitmap.BytesPerRow();
		return s;
	}

	// Clips to the whole bitmap, so drawing that reaches past the edges is cut there. Tests that
	// need a narrower region or a mask build their own Clip and use GetSurface().
	Painter MakePainter(Transform transform = Transform())
	{
		Clip clip;
		clip.region.Set(fBitmap.Bounds());
		return Painter(GetSurface(), clip, transform);
	}

	// The bytes of a pixel lie in the order blue, green, red, alpha, so they are swapped into
	// rgb_color's order here and back again in Set(). Neither method checks its coordinates; x and
	// y must lie on the bitmap.
	rgb_color At(int32 x, int32 y) const
	{
		const uint8* p = (const uint8*)fBitmap.Bits() + y * fBitmap.BytesPerRow()
			+ x * 4;
		return {p[2], p[1], p[0], p[3]};
	}

	void Set(int32 x, int32 y, rgb_color c)
	{
		uint8* p = (uint8*)fBitmap.Bits() + y * fBitmap.BytesPerRow() + x * 4;
		p[0] = c.blue; p[1] = c.green; p[2] = c.red; p[3] = c.alpha;
	}

	// Pixels that differ from the given colour.
	int32 CountNot(rgb_color c) const
	{
		int32 count = 0;
		BRect b = fBitmap.Bounds();
		for (int32 y = 0; y <= b.bottom; y++)
			for (int32 x = 0; x <= b.right; x++)
				count += At(x, y) != c;
		return count;
	}

	// The smallest rect around all pixels that differ from the background. With pixels at 5,9 and
	// 14,11 the result is BRect(5, 9, 14, 11). If nothing differs, the default BRect comes back,
	// which is invalid; callers test that with IsValid().
	BRect Painted(rgb_color background) const
	{
		BRect r;
		bool any = false;
		BRect b = fBitmap.Bounds();
		for (int32 y = 0; y <= b.bottom; y++) {
			for (int32 x = 0; x <= b.right; x++) {
				if (At(x, y) == background)
					continue;
				// The first pixel found has to start the rect. A union with the default rect would
				// pull the origin into the result.
				if (!any)
					r = BRect(x, y, x, y);
				r = r | BRect(x, y, x, y);
				any = true;
			}
		}
		return r;
	}

	BBitmap fBitmap;
};


// Fields not named here, such as sourceAlpha, keep the defaults of PaintState; a test that needs
// another value sets it on the returned copy.
PaintState
Paint(rgb_color high, drawing_mode mode = B_OP_COPY, rgb_color low = kWhite)
{
	PaintState p;
	p.high = high;
	p.low = low;
	p.mode = mode;
	return p;
}

}


TEST(Engine, FillsCoverInclusiveRects)
{
	Canvas canvas(20, 20);
	Painter painter = canvas.MakePainter();
	painter.SetPaint(Paint(kRed));
	painter.FillRect(BRect(2, 3, 5, 7), B_SOLID_HIGH);
	// Columns 2 to 5 are four and rows 3 to 7 are five, so both end edges are painted.
	EXPECT_EQ(canvas.CountNot(kWhite), 4 * 5);
	EXPECT_EQ(canvas.Painted(kWhite), BRect(2, 3, 5, 7));
	EXPECT_EQ(canvas.At(5, 7), kRed);

	// One pixel, and an invalid rect that paints nothing.
	painter.FillRect(BRect(10, 10, 10, 10), B_SOLID_HIGH);
	// The right edge 14 lies left of the left edge 15, so this adds nothing: 20 from the first
	// rect and 1 from the single pixel make 21.
	painter.FillRect(BRect(15, 15, 14, 15), B_SOLID_HIGH);
	EXPECT_EQ(canvas.CountNot(kWhite), 21);

	// Off the edges: only what lies on the surface.
	painter.FillRect(BRect(-5, -5, 0, 0), B_SOLID_HIGH);
	// Of the rect before this one only pixel 0,0 is on the surface, and of this one only columns
	// and rows 18 and 19, which gives the 1 and the 4 in the sum.
	painter.FillRect(BRect(18, 18, 100, 100), B_SOLID_HIGH);
	EXPECT_EQ(canvas.CountNot(kWhite), 21 + 1 + 4);
}


TEST(Engine, StrokesAndLines)
{
	Canvas canvas(30, 30);
	Painter painter = canvas.MakePainter();
	painter.SetPaint(Paint(kBlack));

	painter.StrokeRect(BRect(1, 1, 10, 5), B_SOLID_HIGH);
	// Two full rows of 10, plus the left and right pixel of the three rows between them. The
	// corners count once, which makes 26.
	EXPECT_EQ(canvas.CountNot(kWhite), 10 * 2 + 3 * 2);
	EXPECT_EQ(canvas.At(1, 1), kBlack);
	EXPECT_EQ(canvas.At(10, 5), kBlack);
	EXPECT_EQ(canvas.At(2, 2), kWhite);

	// The lines go on a new canvas, and its count grows with each of them: 1, then 10 more for x
	// from 5 to 14, then 6 more for the diagonal from 20 to 25, 17 in all.
	Canvas lines(30, 30);
	Painter p = lines.MakePainter();
	p.SetPaint(Paint(kBlack));
	// A line of no length paints one pixel.
	p.StrokeLine(BPoint(3, 3), BPoint(3, 3), B_SOLID_HIGH);
	EXPECT_EQ(lines.CountNot(kWhite), 1);
	EXPECT_EQ(lines.At(3, 3), kBlack);
	// Both ends belong to a line.
	p.StrokeLine(BPoint(5, 10), BPoint(14, 10), B_SOLID_HIGH);
	EXPECT_EQ(lines.CountNot(kWhite), 11);
	EXPECT_EQ(lines.At(14, 10), kBlack);
	// A diagonal has one pixel per step.
	p.StrokeLine(BPoint(20, 20), BPoint(25, 25), B_SOLID_HIGH);
	EXPECT_EQ(lines.CountNot(kWhite), 17);
	EXPECT_EQ(lines.At(22, 22), kBlack);
	EXPECT_EQ(lines.At(22, 23), kWhite);
	// Reversed direction gives the same pixels.
	Canvas reversed(30, 30);
	Painter r = reversed.MakePainter();
	r.SetPaint(Paint(kBlack));
	r.StrokeLine(BPoint(25, 25), BPoint(20, 20), B_SOLID_HIGH);
	for (int i = 20; i <= 25; i++)
		EXPECT_EQ(reversed.At(i, i), kBlack);

	// A thick pen is centred on the line.
	Canvas thick(30, 30);
	Painter t = thick.MakePainter();
	t.SetPaint(Paint(kBlack));
	// A size of 3 puts one row on each side of row 10, so rows 9 to 11 are painted. The ends are
	// not lengthened: the columns stay 5 to 14, as with the thin pen.
	PenState pen;
	pen.size = 3;
	t.SetPen(pen);
	t.StrokeLine(BPoint(5, 10), BPoint(14, 10), B_SOLID_HIGH);
	EXPECT_EQ(thick.Painted(kWhite), BRect(5, 9, 14, 11));
}


TEST(Engine, ShapesStayInsideTheirRects)
{
	// The draw member is a plain function pointer, so the lambdas in the table can't capture
	// anything. The name only labels failures.
	struct Case {
		const char* name;
		void (*draw)(Painter&);
		BRect expected;
	};
	// The arc starts at the right-hand side and runs 90 degrees counterclockwise, so it fills the
	// upper right quarter of its 0 to 20 box. That is why its expected rect is 10,0 to 20,10 and
	// not the box passed in.
	const Case cases[] = {
		{"ellipse", [](Painter& p) { p.FillEllipse(BRect(2, 3, 12, 9), B_SOLID_HIGH); },
			BRect(2, 3, 12, 9)},
		{"stroked ellipse", [](Painter& p) { p.StrokeEllipse(BRect(2, 3, 12, 9), B_SOLID_HIGH); },
			BRect(2, 3, 12, 9)},
		{"round rect", [](Painter& p) { p.FillRoundRect(BRect(1, 1, 20, 10), 4, 4, B_SOLID_HIGH); },
			BRect(1, 1, 20, 10)},
		{"stroked round rect", [](Painter& p) { p.StrokeRoundRect(BRect(1, 1, 20, 10), 4, 4, B_SOLID_HIGH); },
			BRect(1, 1, 20, 10)},
		{"triangle", [](Painter& p) {
			BPoint pts[] = {BPoint(2, 2), BPoint(12, 2), BPoint(7, 9)};
			p.FillPolygon(pts, 3, B_SOLID_HIGH); }, BRect(2, 2, 12, 9)},
		{"arc", [](Painter& p) { p.FillArc(BRect(0, 0, 20, 20), 0, 90, B_SOLID_HIGH); },
			BRect(10, 0, 20, 10)},
	};
	for (const Case& c : cases) {
		Canvas canvas(30, 30);
		Painter painter = canvas.MakePainter();
		painter.SetPaint(Paint(kBlack));
		c.draw(painter);
		BRect painted = canvas.Painted(kWhite);
		// A shape that painted nothing leaves an invalid rect, which must be ruled out before its
		// edges mean anything.
		EXPECT_TRUE(painted.IsValid()) << c.name;
		// The tolerance goes one way only: a shape may stop one pixel short of its box but may not
		// spill over it.
		EXPECT_TRUE(c.expected.Contains(painted)) << c.name;
		// The shape reaches its box's edges (one pixel of slack).
		EXPECT_LE(fabsf(painted.left - c.expected.left), 1) << c.name;
		EXPECT_LE(fabsf(painted.right - c.expected.right), 1) << c.name;
		EXPECT_LE(fabsf(painted.top - c.expected.top), 1) << c.name;
		EXPECT_LE(fabsf(painted.bottom - c.expected.bottom), 1) << c.name;
		// Shapes are not smoothed: only the two colours appear.
		for (int y = 0; y < 30; y++)
			for (int x = 0; x < 30; x++)
				EXPECT_TRUE(canvas.At(x, y) == kWhite || canvas.At(x, y) == kBlack);
	}
}


TEST(Engine, DrawingModesOnKnownPixels)
{
	// The three channels differ, so a mode that mixed up channels would show, and they leave room
	// for both clamping and rounding in the cases below.
	const rgb_color grey = {100, 150, 200, 255};
	struct Case {
		const char* name;
		PaintState paint;
		pattern pat;
		int repeat;
		rgb_color expected;
	};
	// Alpha 70 keeps 185/255 of the background: 100 becomes 72.5 and rounds to 73, 150 becomes 109
	// and 200 becomes 145. With grey 128 at alpha 90, 100 moves up by 28 * 90/255 to 110 and 200
	// moves down to 175. The result stays opaque.
	PaintState alpha = Paint({0, 0, 0, 70}, B_OP_ALPHA);
	PaintState alphaGrey = Paint({128, 128, 128, 90}, B_OP_ALPHA);
	PaintState constant = Paint({0, 0, 0, 0}, B_OP_ALPHA);
	// Here the alpha comes from the high colour, which has 0, so the fill must leave the
	// background as it was.
	constant.sourceAlpha = B_CONSTANT_ALPHA;
	// Worked on the background 100, 150, 200: invert gives 255 - 100 = 155; blend averages, (100 +
	// 200) / 2 = 150; add stops at 255 where 100 + 200 would pass it, and subtract stops at 0.
	// Erase paints the low colour. Select swaps high and low, so with the background equal to the
	// high colour it turns into the low one.
	const Case cases[] = {
		{"copy", Paint(kRed), B_SOLID_HIGH, 1, kRed},
		{"copy keeps alpha", Paint({1, 2, 3, 40}), B_SOLID_HIGH, 1, {1, 2, 3, 40}},
		{"copy transparent", Paint(B_TRANSPARENT_COLOR), B_SOLID_HIGH, 1,
			B_TRANSPARENT_COLOR},
		{"copy low", Paint(kRed, B_OP_COPY, kBlue), B_SOLID_LOW, 1, kBlue},
		{"over", Paint(kRed, B_OP_OVER), B_SOLID_HIGH, 1, kRed},
		{"over transparent", Paint(B_TRANSPARENT_COLOR, B_OP_OVER), B_SOLID_HIGH, 1,
			grey},
		{"over low is see-through", Paint(kRed, B_OP_OVER, kBlue), B_SOLID_LOW, 1,
			grey},
		{"erase", Paint(kRed, B_OP_ERASE, kBlue), B_SOLID_HIGH, 1, kBlue},
		{"invert", Paint(kRed, B_OP_INVERT), B_SOLID_HIGH, 1, {155, 105, 55, 255}},
		{"blend", Paint({200, 50, 0, 255}, B_OP_BLEND), B_SOLID_HIGH, 1,
			{150, 100, 100, 255}},
		{"blend twice", Paint({0, 0, 0, 255}, B_OP_BLEND), B_SOLID_HIGH, 2,
			{25, 37, 50, 255}},
		{"blend transparent", Paint(B_TRANSPARENT_COLOR, B_OP_BLEND), B_SOLID_HIGH,
			1, grey},
		{"add", Paint({200, 50, 10, 255}, B_OP_ADD), B_SOLID_HIGH, 1,
			{255, 200, 210, 255}},
		{"subtract", Paint({200, 50, 10, 255}, B_OP_SUBTRACT), B_SOLID_HIGH, 1,
			{0, 100, 190, 255}},
		{"min", Paint({0, 0, 60, 255}, B_OP_MIN), B_SOLID_HIGH, 1, {0, 0, 60, 255}},
		{"max", Paint({0, 0, 60, 255}, B_OP_MAX), B_SOLID_HIGH, 1, grey},
		{"select high", Paint(grey, B_OP_SELECT, kRed), B_SOLID_HIGH, 1, kRed},
		{"alpha", alpha, B_SOLID_HIGH, 1, {73, 109, 145, 255}},
		{"alpha grey", alphaGrey, B_SOLID_HIGH, 1, {110, 142, 175, 255}},
		{"alpha zero", constant, B_SOLID_HIGH, 1, grey},
	};
	for (const Case& c : cases) {
		Canvas canvas(4, 4, grey);
		Painter painter = canvas.MakePainter();
		painter.SetPaint(c.paint);
		// Each round works on the result of the one before. Blending black twice takes 150 to 75
		// and then to 37, so the halves are dropped and not rounded up.
		for (int i = 0; i < c.repeat; i++)
			painter.FillRect(BRect(1, 1, 2, 2), c.pat);
		EXPECT_EQ(canvas.At(1, 1), c.expected) << c.name << ": got "
			<< (int)canvas.At(1, 1).red << "," << (int)canvas.At(1, 1).green << ","
			<< (int)canvas.At(1, 1).blue << "," << (int)canvas.At(1, 1).alpha;
		// The fill covers only the middle 2 × 2 of the 4 × 4 canvas; these corners show that it
		// stayed there.
		EXPECT_EQ(canvas.At(0, 0), grey) << c.name;
		EXPECT_EQ(canvas.At(3, 3), grey) << c.name;
	}
}


TEST(Engine, PatternsAlternateHighAndLow)
{
	Canvas canvas(8, 8);
	Painter painter = canvas.MakePainter();
	painter.SetPaint(Paint(kBlack, B_OP_COPY, kRed));
	painter.FillRect(BRect(0, 0, 7, 7), B_MIXED_COLORS);
	// The two counts add up to 64, the whole canvas, so no third colour can appear. Only
	// neighbours in a row are compared; the counts cover the rest.
	int black = 0, red = 0;
	for (int y = 0; y < 8; y++) {
		for (int x = 0; x < 8; x++) {
			black += canvas.At(x, y) == kBlack;
			red += canvas.At(x, y) == kRed;
			// Neighbours differ.
			if (x > 0) {
				EXPECT_NE(canvas.At(x, y), canvas.At(x - 1, y));
			}
		}
	}
	EXPECT_EQ(black, 32);
	EXPECT_EQ(red, 32);
}


TEST(Engine, ClippingRegionAndMask)
{
	Canvas canvas(20, 20);
	Clip clip;
	clip.region.Set(BRect(0, 0, 9, 19));
	// The region is 10 columns by 20 rows with a 2 × 2 hole, so a fill of the whole canvas may
	// change 200 - 4 = 196 pixels.
	clip.region.Exclude(BRect(4, 4, 5, 5));
	Painter painter(canvas.GetSurface(), clip, Transform());
	painter.SetPaint(Paint(kBlack));
	painter.FillRect(BRect(0, 0, 19, 19), B_SOLID_HIGH);
	EXPECT_EQ(canvas.CountNot(kWhite), 10 * 20 - 4);
	EXPECT_EQ(canvas.At(4, 4), kWhite);
	EXPECT_EQ(canvas.At(10, 0), kWhite);

	// A mask lets through only its set pixels.
	Canvas masked(10, 10);
	auto mask = std::make_shared<Mask>(clipping_rect{0, 0, 9, 9}, 0);
	// Row() takes y and the index is x, so the two open pixels are 3,3 and 7,4. The asymmetric
	// second one would expose swapped coordinates.
	mask->Row(3)[3] = 255;
	mask->Row(4)[7] = 255;
	Clip maskClip;
	maskClip.region.Set(BRect(0, 0, 9, 9));
	maskClip.mask = mask;
	Painter m(masked.GetSurface(), maskClip, Transform());
	m.SetPaint(Paint(kBlack));
	m.FillRect(BRect(0, 0, 9, 9), B_SOLID_HIGH);
	EXPECT_EQ(masked.CountNot(kWhite), 2);
	EXPECT_EQ(masked.At(7, 4), kBlack);
}


TEST(Engine, ScaleAndOffset)
{
	Canvas canvas(30, 30);
	// The offset is in target pixels and is not scaled. The rect covers five units each way, 0 to
	// 4 inclusive, which become ten pixels: x from 3 to 12, y from 4 to 13. Scaling just the edge
	// coordinates would lose the last pixel.
	Transform t;
	t.dx = 3;
	t.dy = 4;
	t.scale = 2;
	Painter painter = canvas.MakePainter(t);
	painter.SetPaint(Paint(kBlack));
	painter.FillRect(BRect(0, 0, 4, 4), B_SOLID_HIGH);
	EXPECT_EQ(canvas.Painted(kWhite), BRect(3, 4, 12, 13));
	EXPECT_EQ(canvas.CountNot(kWhite), 100);
}


namespace {

// The callback gets the start of the row together with x, not a pixel pointer, because the pixel
// size depends on the colour space; in B_GRAY1 eight pixels share a byte. It runs once per pixel,
// and the caller owns the bitmap returned.
std::unique_ptr<BBitmap>
MakeBitmap(color_space space, int32 width, int32 height,
	const std::function<void(uint8* row, int32 x, int32 y)>& set)
{
	auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, width - 1, height - 1),
		space);
	for (int32 y = 0; y < height; y++) {
		uint8* row = (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow();
		for (int32 x = 0; x < width; x++)
			set(row, x, y);
	}
	return bitmap;
}

}


TEST(Engine, BitmapsInEachSpace)
{
	// A 2 × 2 source: left column red, right column blue (or the space's
	// nearest), drawn 1:1 in copy mode.
	struct Case {
		color_space space;
		std::function<void(uint8*, int32, int32)> set;
		rgb_color left;
		rgb_color right;
	};
	// B_RGB32 has no alpha, so its fourth byte, 17 here, must be ignored and the result be opaque,
	// while B_RGBA32 has to keep its 128. In B_GRAY1 the highest bit is the leftmost pixel and a
	// set bit is black, so 0x80 gives black, then white. That callback writes the same byte for
	// both columns, which does no harm.
	const Case cases[] = {
		{B_RGB32, [](uint8* r, int32 x, int32) {
			uint8* p = r + x * 4; p[0] = x ? 255 : 0; p[1] = 0; p[2] = x ? 0 : 255;
			p[3] = 17; }, kRed, kBlue},
		{B_RGBA32, [](uint8* r, int32 x, int32) {
			uint8* p = r + x * 4; p[0] = x ? 255 : 0; p[1] = 0; p[2] = x ? 0 : 255;
			p[3] = x ? 255 : 128; }, {255, 0, 0, 128}, kBlue},
		{B_CMAP8, [](uint8* r, int32 x, int32) { r[x] = x ? 63 : 0; },
			kBlack, kWhite},
		{B_GRAY8, [](uint8* r, int32 x, int32) { r[x] = x ? 200 : 10; },
			{10, 10, 10, 255}, {200, 200, 200, 255}},
		{B_GRAY1, [](uint8* r, int32, int32) { r[0] = 0x80; }, kBlack, kWhite},
	};
	for (const Case& c : cases) {
		auto bitmap = MakeBitmap(c.space, 2, 2, c.set);
		Canvas canvas(4, 4, {1, 1, 1, 255});
		Painter painter = canvas.MakePainter();
		painter.SetPaint(Paint(kBlack));
		painter.DrawBitmap(bitmap.get(), bitmap->Bounds(), BRect(1, 1, 2, 2));
		// Pixel 1,1 comes from the left source column and 2,2 from the right one in the second
		// row, so the two checks also cover the step from row to row.
		EXPECT_EQ(canvas.At(1, 1), c.left) << c.space;
		EXPECT_EQ(canvas.At(2, 2), c.right) << c.space;
		EXPECT_EQ(canvas.At(0, 0), make_color(1, 1, 1)) << c.space;
		EXPECT_EQ(canvas.At(3, 3), make_color(1, 1, 1)) << c.space;
	}
}


TEST(Engine, BitmapTransparencyByMode)
{
	// Pixel 0: the transparent colour; pixel 1: half-transparent red;
	// pixel 2: opaque green.
	auto rgba = MakeBitmap(B_RGBA32, 3, 1, [](uint8* r, int32 x, int32) {
		uint8* p = r + x * 4;
		// The bytes are in memory order, blue first, so {0, 0, 255, 128} is the half-transparent
		// red.
		const uint8 colors[3][4] = {{0x77, 0x74, 0x77, 0}, {0, 0, 255, 128},
			{0, 255, 0, 255}};
		p[0] = colors[x][0]; p[1] = colors[x][1]; p[2] = colors[x][2];
		p[3] = colors[x][3];
	});
	const rgb_color back = {0, 0, 0, 255};
	struct Case {
		drawing_mode mode;
		rgb_color expected[3];
	};
	// Copy and over store the red with its alpha of 128 unmixed; they differ only in the
	// transparent pixel, which over skips. Alpha mode mixes it with black to 128 and stays opaque.
	// Blend averages without regard to the 128: 255 / 2 gives 127.
	const Case cases[] = {
		{B_OP_COPY, {B_TRANSPARENT_COLOR, {255, 0, 0, 128}, {0, 255, 0, 255}}},
		{B_OP_OVER, {back, {255, 0, 0, 128}, {0, 255, 0, 255}}},
		{B_OP_ALPHA, {back, {128, 0, 0, 255}, {0, 255, 0, 255}}},
		{B_OP_BLEND, {back, {127, 0, 0, 255}, {0, 127, 0, 255}}},
	};
	for (const Case& c : cases) {
		Canvas canvas(3, 1, back);
		Painter painter = canvas.MakePainter();
		painter.SetPaint(Paint(kBlack, c.mode));
		painter.DrawBitmap(rgba.get(), rgba->Bounds(), BRect(0, 0, 2, 0));
		for (int x = 0; x < 3; x++) {
			rgb_color got = canvas.At(x, 0);
			EXPECT_EQ(got, c.expected[x]) << "mode " << c.mode << " pixel " << x
				<< ": " << (int)got.red << "," << (int)got.green << ","
				<< (int)got.blue << "," << (int)got.alpha;
		}
	}

	// CMAP8 index 255 draws nothing, in copy mode too.
	auto cmap = MakeBitmap(B_CMAP8, 2, 1, [](uint8* r, int32 x, int32) {
		r[x] = x ? 255 : 63;
	});
	for (drawing_mode mode : {B_OP_COPY, B_OP_OVER, B_OP_ALPHA}) {
		Canvas canvas(2, 1, back);
		Painter painter = canvas.MakePainter();
		painter.SetPaint(Paint(kBlack, mode));
		painter.DrawBitmap(cmap.get(), cmap->Bounds(), BRect(0, 0, 1, 0));
		// Index 63 is the counterpart to 255: it must turn white, which shows that the bitmap was
		// drawn at all.
		EXPECT_EQ(canvas.At(0, 0), kWhite) << mode;
		EXPECT_EQ(canvas.At(1, 0), back) << mode;
	}
}


TEST(Engine, BitmapScalingAndSubRects)
{
	// A 4 × 4 bitmap of distinct grey values v = 10 * (y * 4 + x).
	auto bitmap = MakeBitmap(B_RGB32, 4, 4, [](uint8* r, int32 x, int32 y) {
		// The largest value is 10 * 15 = 150, so the products fit into a byte and each source
		// pixel can be told by its value.
		uint8 v = (uint8)(10 * (y * 4 + x));
		uint8* p = r + x * 4;
		p[0] = p[1] = p[2] = v;
		p[3] = 255;
	});
	// The three colour channels are equal, so reading red alone identifies the source pixel.
	auto value = [](const Canvas& c, int x, int y) { return (int)c.At(x, y).red; };

	// Doubled: each source pixel becomes a 2 × 2 block.
	Canvas big(8, 8);
	Painter p = big.MakePainter();
	p.DrawBitmap(bitmap.get(), bitmap->Bounds(), BRect(0, 0, 7, 7));
	for (int y = 0; y < 8; y++)
		for (int x = 0; x < 8; x++)
			EXPECT_EQ(value(big, x, y), 10 * ((y / 2) * 4 + x / 2)) << x << "," << y;

	// A source sub-rect onto a rect of its own size.
	Canvas sub(4, 4, kBlack);
	Painter s = sub.MakePainter();
	// Source pixel 1,2 is 10 * (2 * 4 + 1) = 90 and 2,3 is 10 * (3 * 4 + 2) = 140. Column 2 of the
	// target lies outside the destination rect and stays black.
	s.DrawBitmap(bitmap.get(), BRect(1, 2, 2, 3), BRect(0, 0, 1, 1));
	EXPECT_EQ(value(sub, 0, 0), 90);
	EXPECT_EQ(value(sub, 1, 1), 140);
	EXPECT_EQ(sub.At(2, 0), kBlack);

	// Halved: every other pixel.
	Canvas small(2, 2);
	Painter h = small.MakePainter();
	// Of each pair of source pixels the second one is taken: target 0,0 shows source 1,1, which is
	// 50, and target 1,1 shows source 3,3, which is 150.
	h.DrawBitmap(bitmap.get(), bitmap->Bounds(), BRect(0, 0, 1, 1));
	EXPECT_EQ(value(small, 0, 0), 50);
	EXPECT_EQ(value(small, 1, 1), 150);

	// Partly off the target: the rest is clipped, the scale unchanged.
	Canvas edge(4, 4, kBlack);
	Painter e = edge.MakePainter();
	// The destination is eight pixels wide, so the scale is still 2. Target pixel 0 lies two
	// pixels into it and shows source 1, giving 50; target pixel 3 lies five in and shows source
	// 2, giving 10 * (2 * 4 + 2) = 100.
	e.DrawBitmap(bitmap.get(), bitmap->Bounds(), BRect(-2, -2, 5, 5));
	EXPECT_EQ(value(edge, 0, 0), 50);
	EXPECT_EQ(value(edge, 3, 3), 100);

	// Tiled from an origin.
	Canvas tiled(10, 10);
	Painter t = tiled.MakePainter();
	// Tiles repeat every four pixels in both directions from 1,1, also to the left and above.
	// Pixel 0,0 is one step before the origin and wraps to source 3,3, which is 150; pixel 9,2 is
	// 8 across and 1 down and wraps to source 0,1, which is 40.
	t.TileBitmap(bitmap.get(), BPoint(1, 1), BRect(0, 0, 9, 9), true, true);
	EXPECT_EQ(value(tiled, 1, 1), 0);
	EXPECT_EQ(value(tiled, 5, 5), 0);
	EXPECT_EQ(value(tiled, 0, 0), 150);
	EXPECT_EQ(value(tiled, 9, 2), 10 * (1 * 4 + 0));
}


TEST(Engine, RowCopiesPaintAsThePixelByPixelPath)
{
	// Solid fills in copy mode and unscaled 32-bit bitmaps in copy mode
	// go a row at a time; a clip mask that leaves every pixel in sends the
	// same drawing pixel by pixel. Both must give the same pixels, over a
	// clip of two rects, a source reaching past the bitmap, and the
	// alpha a source without one lacks.
	auto rgb32 = MakeBitmap(B_RGB32, 7, 5, [](uint8* r, int32 x, int32 y) {
		uint8* p = r + x * 4; p[0] = x * 30; p[1] = y * 40; p[2] = 90;
		p[3] = 3; });
	auto rgba32 = MakeBitmap(B_RGBA32, 7, 5, [](uint8* r, int32 x, int32 y) {
		uint8* p = r + x * 4; p[0] = y * 50; p[1] = x * 20; p[2] = 7;
		p[3] = x * 36; });
	const rgb_color transparent = B_TRANSPARENT_COLOR;
	struct Case {
		const char* name;
		std::function<void(Painter&)> draw;
	};
	// The names are more than labels: the loop below picks the transform and the expected outcome
	// by them, so a new or renamed case has to fit those comparisons.
	const Case cases[] = {
		{"copy high", [](Painter& p) {
			p.SetPaint(Paint({10, 20, 30, 40}));
			p.FillRect(BRect(-3, 2, 30, 13), B_SOLID_HIGH); }},
		{"copy low", [](Painter& p) {
			p.SetPaint(Paint(kRed, B_OP_COPY, {5, 6, 7, 8}));
			p.FillRect(BRect(4, -2, 8, 40), B_SOLID_LOW); }},
		{"over high", [](Painter& p) {
			p.SetPaint(Paint(kBlue, B_OP_OVER));
			p.FillRect(BRect(1, 1, 18, 11), B_SOLID_HIGH); }},
		{"over transparent", [&](Painter& p) {
			p.SetPaint(Paint(transparent, B_OP_OVER));
			p.FillRect(BRect(1, 1, 18, 11), B_SOLID_HIGH); }},
		{"over low", [](Painter& p) {
			p.SetPaint(Paint(kBlue, B_OP_OVER, kRed));
			p.FillRect(BRect(1, 1, 18, 11), B_SOLID_LOW); }},
		{"alpha high", [](Painter& p) {
			p.SetPaint(Paint({0, 200, 0, 100}, B_OP_ALPHA));
			p.FillRect(BRect(0, 0, 19, 14), B_SOLID_HIGH); }},
		{"copy pattern", [](Painter& p) {
			p.SetPaint(Paint(kBlack, B_OP_COPY, kRed));
			p.FillRect(BRect(0, 0, 19, 14), B_MIXED_COLORS); }},
		{"scaled", [](Painter& p) {
			p.SetPaint(Paint(kBlack));
			p.FillRect(BRect(1, 1, 4, 3), B_SOLID_HIGH); }},
		{"rgb32 copy", [&](Painter& p) {
			p.SetPaint(Paint(kBlack));
			p.DrawBitmap(rgb32.get(), rgb32->Bounds(), BRect(3, 4, 9, 8)); }},
		{"rgba32 copy", [&](Painter& p) {
			p.SetPaint(Paint(kBlack));
			p.DrawBitmap(rgba32.get(), rgba32->Bounds(),
				BRect(2, 9, 8, 13)); }},
		{"rgba32 past the bitmap", [&](Painter& p) {
			p.SetPaint(Paint(kBlack));
			p.DrawBitmap(rgba32.get(), BRect(-2, 1, 8, 6),
				BRect(5, 3, 15, 8)); }},
		{"rgba32 tiled", [&](Painter& p) {
			p.SetPaint(Paint(kBlack));
			p.TileBitmap(rgba32.get(), BPoint(2, 1), BRect(0, 0, 19, 14),
				true, true); }},
		{"rgba32 over", [&](Painter& p) {
			p.SetPaint(Paint(kBlack, B_OP_OVER));
			p.DrawBitmap(rgba32.get(), rgba32->Bounds(), BRect(3, 4, 9, 8)); }},
	};
	for (const Case& c : cases) {
		// Both canvases start with the same odd colour, whose alpha is not 255, so a path that
		// wrote a wrong alpha would also be noticed.
		Canvas rows(20, 15, {1, 2, 3, 4});
		Canvas pixels(20, 15, {1, 2, 3, 4});
		Clip clip;
		// The two rects overlap only in columns 5 to 12 and leave rows 7 and 8 out, so row spans
		// start and end at different places down the canvas.
		clip.region.Set(BRect(0, 0, 12, 6));
		clip.region.Include(BRect(5, 9, 19, 14));
		Transform transform;
		if (strcmp(c.name, "scaled") == 0)
			transform = Transform{1, 2, 3};
		// This painter has to be made before the mask is put into the clip, since it is the one
		// that must run without a mask.
		Painter byRow(rows.GetSurface(), clip, transform);
		auto mask = std::make_shared<Mask>(clipping_rect{0, 0, 19, 14}, 255);
		for (int32 y = 0; y < 15; y++)
			memset(mask->Row(y), 255, 20);
		clip.mask = mask;
		Painter byPixel(pixels.GetSurface(), clip, transform);
		c.draw(byRow);
		c.draw(byPixel);
		int32 differences = 0;
		for (int32 y = 0; y < 15; y++) {
			for (int32 x = 0; x < 20; x++) {
				// The counter goes up only for pixels that differ, because && stops before it
				// otherwise. The first three are reported one by one, and the rest are just
				// counted.
				if (rows.At(x, y) != pixels.At(x, y) && differences++ < 3) {
					ADD_FAILURE() << c.name << " at " << x << "," << y;
				}
			}
		}
		EXPECT_EQ(differences, 0) << c.name;
		// Over mode leaves the transparent colour and the low colour out.
		bool paints = strncmp(c.name, "over ", 5) != 0
			|| strcmp(c.name, "over high") == 0;
		EXPECT_EQ(rows.CountNot({1, 2, 3, 4}) != 0, paints) << c.name;
	}
}


TEST(Fonts, MetricsAreSane)
{
	// The assertion ends the test here if the font is missing, before the pointer is used.
	ASSERT_NE(be_plain_font, nullptr);
	font_family family;
	font_style style;
	be_plain_font->GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(family, "DejaVu Sans");
	be_bold_font->GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(style, "Bold");
	EXPECT_TRUE(be_fixed_font->IsFixed());
	EXPECT_FALSE(be_plain_font->IsFixed());

	// A copy, so that the sizes and families set below don't change the global font.
	BFont font(be_plain_font);
	font.SetSize(12);
	font_height height;
	font.GetHeight(&height);
	EXPECT_GT(height.ascent, 8);
	EXPECT_LT(height.ascent, 14);
	EXPECT_GT(height.descent, 1);
	EXPECT_LT(height.descent, height.ascent);
	EXPECT_GE(height.leading, 0);

	float wide = font.StringWidth("MMMM");
	float narrow = font.StringWidth("iiii");
	EXPECT_GT(wide, narrow);
	// Twice the letters must give twice the width, so the widths of the letters add up without
	// rounding to whole pixels.
	EXPECT_NEAR(font.StringWidth("MMMMMMMM"), 2 * wide, 0.01);
	EXPECT_EQ(font.StringWidth(""), 0);
	// The second argument limits the measuring to the first four bytes, so the "xx" must not
	// count.
	EXPECT_EQ(font.StringWidth("MMMMxx", 4), wide);
	// Width grows with the size.
	BFont big(font);
	big.SetSize(24);
	EXPECT_NEAR(big.StringWidth("MMMM"), 2 * wide, 0.5);

	float escapements[3];
	font.GetEscapements("iMi", 3, escapements);
	EXPECT_GT(escapements[1], escapements[0]);
	// Escapements are fractions of the font size, so their sum is compared with the width divided
	// by 12, the size set above.
	EXPECT_NEAR(escapements[0] + escapements[1] + escapements[2],
		font.StringWidth("iMi") / 12, 0.01);

	EXPECT_EQ(font.SetFamilyAndStyle("No Such Family Here", "Book"),
		B_NAME_NOT_FOUND);
	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans", "No Such Style"),
		B_NAME_NOT_FOUND);
	// The right family and style must still be accepted after the two failed calls, and the face
	// flags must follow the new style.
	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans Mono", "Bold"), B_OK);
	EXPECT_EQ(font.Face() & B_BOLD_FACE, B_BOLD_FACE);
	EXPECT_GT(count_font_families(), 0);
}


TEST(Fonts, TruncationFitsTheWidth)
{
	BFont font(be_plain_font);
	const char* text = "A fairly long line of text to cut";
	float full = font.StringWidth(text);
	struct Case {
		uint32 mode;
		const char* keeps;
	};
	const Case cases[] = {
		{B_TRUNCATE_END, "A fairly"},
		{B_TRUNCATE_BEGINNING, "to cut"},
		{B_TRUNCATE_MIDDLE, "A fai"},
	};
	for (const Case& c : cases) {
		BString s(text);
		font.TruncateString(&s, c.mode, full / 2);
		// The width limit includes the mark put in for the text that was cut. The mark takes three
		// bytes, yet the result must still be shorter in bytes than the original.
		EXPECT_LE(font.StringWidth(s.String()), full / 2) << c.mode;
		EXPECT_LT(s.Length(), (int32)strlen(text));
		EXPECT_NE(strstr(s.String(), "\xe2\x80\xa6"), nullptr) << s.String();
		EXPECT_NE(strstr(s.String(), c.keeps), nullptr) << s.String();
	}
	// Text that fits is left alone.
	BString fits("short");
	font.TruncateString(&fits, B_TRUNCATE_END, 1000);
	EXPECT_STREQ(fits.String(), "short");
	// No room at all: nothing is left.
	BString none("something");
	// Not even the mark fits into a width of 0, so the result has to be empty and not the mark
	// alone.
	font.TruncateString(&none, B_TRUNCATE_END, 0);
	EXPECT_STREQ(none.String(), "");
}


TEST(Fonts, DrawnTextSitsOnTheBaseline)
{
	Canvas canvas(80, 30);
	Painter painter = canvas.MakePainter();
	painter.SetPaint(Paint(kBlack, B_OP_OVER));
	BFont font(be_plain_font);
	font.SetSize(14);
	painter.SetFont(font);
	BPoint advance = painter.DrawString("Hxg", 3, BPoint(5, 20), NULL);
	// DrawString() returns how far the pen moved, not where it ended, so the start at x = 5 has to
	// be added when the painted right edge is checked.
	EXPECT_NEAR(advance.x, font.StringWidth("Hxg"), 0.01);
	EXPECT_EQ(advance.y, 0);
	BRect painted = canvas.Painted(kWhite);
	ASSERT_TRUE(painted.IsValid());
	font_height height;
	font.GetHeight(&height);
	EXPECT_GE(painted.left, 5);
	EXPECT_LE(painted.right, 5 + advance.x + 1);
	// The H stands on the baseline row; the g hangs below it.
	EXPECT_GE(painted.top, 20 - height.ascent - 1);
	EXPECT_GT(painted.bottom, 20);
	EXPECT_LE(painted.bottom, 20 + height.descent + 1);
	// The columns of the H, from the pen position to its width cut to whole pixels. In these
	// columns row 20 must hold dark pixels, at least one for each of the two stems, and row 21
	// must be untouched.
	int32 hRight = 5 + (int32)font.StringWidth("H");
	int darkOnBaseline = 0;
	for (int32 x = 5; x <= hRight; x++) {
		darkOnBaseline += canvas.At(x, 20).red < 100;
		EXPECT_EQ(canvas.At(x, 21), kWhite) << x;
	}
	EXPECT_GE(darkOnBaseline, 2);
	// Text is smoothed: some pixels lie between the two colours.
	int partial = 0;
	for (int y = 0; y < 30; y++)
		for (int x = 0; x < 80; x++)
			partial += canvas.At(x, y) != kBlack && canvas.At(x, y) != kWhite;
	EXPECT_GT(partial, 0);

	// In copy mode the smoothing runs against the low colour.
	Canvas copy(80, 30, kBlue);
	Painter c = copy.MakePainter();
	c.SetPaint(Paint(kBlack, B_OP_COPY, kRed));
	c.SetFont(font);
	c.DrawString("o", 1, BPoint(5, 20), NULL);
	// Neither the blue canvas nor the black text has any red, so a pixel with red in it can only
	// come from mixing in the low colour.
	bool reddish = false;
	for (int y = 0; y < 30; y++)
		for (int x = 0; x < 80; x++)
			if (copy.At(x, y) != kBlue && copy.At(x, y).red > 0)
				reddish = true;
	EXPECT_TRUE(reddish);
}
