// Points, rects and regions: inclusive edges and set operations.
#include <gtest/gtest.h>

#include <Polygon.h>
#include <Rect.h>
#include <Region.h>
#include <Shape.h>

// Checks the geometry classes against numbers worked out by hand, all resting on inclusive edges:
// a rect from 0 to 9 covers ten pixel columns, though Width() answers 9. Region results are mostly
// compared as pixel totals through PixelCount, because one area can be cut into rects in several
// ways. The polygon and shape tests compare bounding frames instead. Each test builds its own
// objects, so the tests can run in any order.
TEST(Rect, RightAndBottomAreInside)
{
	BRect r(0, 0, 9, 4);
	EXPECT_EQ(r.Width(), 9);
	EXPECT_EQ(r.Height(), 4);
	EXPECT_EQ(r.IntegerWidth(), 9);
	EXPECT_TRUE(r.Contains(BPoint(9, 4)));
	EXPECT_TRUE(r.Contains(BPoint(0, 0)));
	EXPECT_FALSE(r.Contains(BPoint(9.5f, 4)));
	EXPECT_FALSE(r.Contains(BPoint(-0.1f, 0)));
	EXPECT_TRUE(r.Contains(BRect(0, 0, 9, 4)));
	EXPECT_FALSE(r.Contains(BRect(0, 0, 10, 4)));

	// A rect of one pixel is valid; the default rect is not.
	EXPECT_TRUE(BRect(3, 3, 3, 3).IsValid());
	EXPECT_FALSE(BRect().IsValid());
	EXPECT_FALSE(BRect(5, 0, 4, 0).IsValid());
}


TEST(Rect, IntersectionUnionAndMoves)
{
	BRect a(0, 0, 9, 9);
	BRect b(5, 5, 14, 14);
	EXPECT_EQ(a & b, BRect(5, 5, 9, 9));
	EXPECT_EQ(a | b, BRect(0, 0, 14, 14));
	EXPECT_TRUE(a.Intersects(b));
	// Touching edges share a pixel row.
	EXPECT_TRUE(a.Intersects(BRect(9, 0, 20, 0)));
	EXPECT_FALSE(a.Intersects(BRect(10, 0, 20, 0)));
	EXPECT_FALSE((a & BRect(20, 20, 30, 30)).IsValid());

	BRect c = a;
	c.OffsetBy(10, -5);
	EXPECT_EQ(c, BRect(10, -5, 19, 4));
	c.OffsetTo(BPoint(1, 2));
	EXPECT_EQ(c, BRect(1, 2, 10, 11));
	// Both sides move inwards on each axis: 1..10 less 2 becomes 3..8, and 2..11 less 3 becomes
	// 5..8.
	c.InsetBy(2, 3);
	EXPECT_EQ(c, BRect(3, 5, 8, 8));
	EXPECT_EQ(c.LeftTop(), BPoint(3, 5));
	EXPECT_EQ(a.InsetByCopy(-1, -1), BRect(-1, -1, 10, 10));

	// Each axis is clamped on its own: x 50 comes back to the right edge 9, and y -50 comes up to
	// the top edge 0.
	BPoint p(50, -50);
	p.ConstrainTo(a);
	EXPECT_EQ(p, BPoint(9, 0));
	EXPECT_EQ(BPoint(1, 2) + BPoint(3, 4) - B_ORIGIN, BPoint(4, 6));
}


TEST(Rect, PrintsOneFixedForm)
{
	testing::internal::CaptureStdout();
	BRect(1, 2.5f, -3, 4).PrintToStream();
	BPoint(7, 8).PrintToStream();
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out, "BRect(l:1.0, t:2.5, r:-3.0, b:4.0)\nBPoint(x:7, y:8)\n");
}


// Adds up the areas of the region's rects, with 1 added per axis for the inclusive edges. The sum
// is the true pixel count only while the rects do not overlap; a pixel held by two rects would
// count twice and fail the test. An empty region gives 0.
static int64
PixelCount(const BRegion& region)
{
	int64 count = 0;
	for (int32 i = 0; i < region.CountRects(); i++) {
		clipping_rect r = region.RectAtInt(i);
		count += (int64)(r.right - r.left + 1) * (r.bottom - r.top + 1);
	}
	return count;
}


TEST(Region, SetOperationsKeepPixelsExact)
{
	BRegion region(BRect(0, 0, 9, 9));
	EXPECT_EQ(PixelCount(region), 100);

	// Overlapping includes count shared pixels once.
	region.Include(BRect(5, 5, 14, 14));
	EXPECT_EQ(PixelCount(region), 100 + 100 - 25);
	EXPECT_EQ(region.Frame(), BRect(0, 0, 14, 14));
	EXPECT_TRUE(region.Contains(BPoint(14, 14)));
	// This point lies inside the frame but in neither square, so Contains() has to look at the
	// rects themselves.
	EXPECT_FALSE(region.Contains(BPoint(14, 0)));

	// A hole in the middle.
	region.Exclude(BRect(2, 2, 3, 3));
	EXPECT_EQ(PixelCount(region), 175 - 4);
	EXPECT_FALSE(region.Contains(BPoint(2, 3)));
	EXPECT_TRUE(region.Contains(BPoint(4, 3)));

	BRegion other(BRect(3, 0, 3, 20));
	region.IntersectWith(&other);
	// Column 3 keeps rows 0..9 less the hole's rows 2..3 (the second square
	// starts at column 5).
	EXPECT_EQ(PixelCount(region), 8);

	BRegion a(BRect(0, 0, 4, 4));
	BRegion b;
	b.Include(BRect(0, 0, 4, 1));
	b.Include(BRect(0, 2, 4, 4));
	// Equality is about the pixels covered: rows 0..1 and 2..4 included separately equal one rect
	// of rows 0..4.
	EXPECT_TRUE(a == b);

	a.OffsetBy(10, 20);
	EXPECT_EQ(a.Frame(), BRect(10, 20, 14, 24));
	a.MakeEmpty();
	EXPECT_EQ(a.CountRects(), 0);
	EXPECT_FALSE(a.Frame().IsValid());
	EXPECT_FALSE(a.Contains(BPoint(0, 0)));

	// Excluding everything, or a rect outside, behaves.
	BRegion c(BRect(0, 0, 3, 3));
	c.Exclude(BRect(10, 10, 20, 20));
	EXPECT_EQ(PixelCount(c), 16);
	c.Exclude(BRect(-5, -5, 5, 5));
	EXPECT_EQ(c.CountRects(), 0);
	// Invalid rects add nothing.
	c.Include(BRect());
	EXPECT_EQ(c.CountRects(), 0);
}


TEST(Polygon, FrameAndMapping)
{
	BPoint points[] = {BPoint(0, 0), BPoint(10, 0), BPoint(5, 8)};
	BPolygon polygon(points, 3);
	EXPECT_EQ(polygon.CountPoints(), 3);
	EXPECT_EQ(polygon.Frame(), BRect(0, 0, 10, 8));
	// Both axes double here, 10 to 20 and 8 to 16, so the tip (5, 8) lands on (110, 116).
	polygon.MapTo(BRect(0, 0, 10, 8), BRect(100, 100, 120, 116));
	EXPECT_EQ(polygon.Frame(), BRect(100, 100, 120, 116));
	EXPECT_FALSE(BPolygon().Frame().IsValid());
}


TEST(Shape, BoundsAndIteration)
{
	BShape shape;
	shape.MoveTo(BPoint(1, 1));
	shape.LineTo(BPoint(5, 1));
	shape.BezierTo(BPoint(6, 2), BPoint(6, 6), BPoint(1, 7));
	shape.Close();
	// The right edge 6 comes from the curve's control points; the curve itself stays left of it.
	EXPECT_EQ(shape.Bounds(), BRect(1, 1, 6, 7));

	struct Counter : BShapeIterator {
		int moves = 0, lines = 0, curves = 0, closes = 0;
		status_t IterateMoveTo(BPoint*) override { moves++; return B_OK; }
		// Adding n keeps the total right however many segments arrive in one call. For curves n
		// counts whole curves, not their three points each.
		status_t IterateLineTo(int32 n, BPoint*) override { lines += n; return B_OK; }
		status_t IterateBezierTo(int32 n, BPoint*) override { curves += n; return B_OK; }
		status_t IterateClose() override { closes++; return B_OK; }
	} counter;
	EXPECT_EQ(counter.Iterate(&shape), B_OK);
	EXPECT_EQ(counter.moves, 1);
	EXPECT_EQ(counter.lines, 1);
	EXPECT_EQ(counter.curves, 1);
	EXPECT_EQ(counter.closes, 1);

	BShape copy;
	copy.AddShape(&shape);
	copy.AddShape(&shape);
	EXPECT_EQ(copy.Bounds(), shape.Bounds());
	EXPECT_EQ(BShape().Close(), B_ERROR);
}
