// Vector paths and the canvas: its state, the shapes it fills and strokes
// into a bitmap, and gradient paint.
#include <SVGCanvas.h>
#include <VPath.h>

#include "IconTestSupport.h"
#include "canvas/AreaRows.h"
#include "canvas/CanvasPaint.h"

#include <Bitmap.h>

#include <gtest/gtest.h>

#include <libart_lgpl/art_gray_svp.h>
#include <libart_lgpl/art_misc.h>
#include <libart_lgpl/art_rgba.h>
#include <libart_lgpl/art_svp_intersect.h>
#include <libart_lgpl/art_svp_render_aa.h>
#include <libart_lgpl/art_svp_vpath.h>
#include <libart_lgpl/art_svp_vpath_stroke.h>
#include <libart_lgpl/art_vpath_bpath.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

using namespace pictortest;

namespace {

const rgb_color kRed = { 255, 0, 0, 255 };
const rgb_color kBlue = { 0, 0, 255, 255 };


struct Record {
	int32 code;
	double x1, y1, x2, y2, x3, y3;

	bool operator==(const Record& other) const
	{
		return code == other.code && x1 == other.x1 && y1 == other.y1
			&& x2 == other.x2 && y2 == other.y2 && x3 == other.x3
			&& y3 == other.y3;
	}
};


std::ostream&
operator<<(std::ostream& stream, const Record& r)
{
	return stream << "{" << r.code << ", " << r.x1 << ", " << r.y1 << ", "
		<< r.x2 << ", " << r.y2 << ", " << r.x3 << ", " << r.y3 << "}";
}


std::vector<Record>
Records(const BVPath& path)
{
	std::vector<Record> records;
	for (int32 i = 0; i < path.CountRecords(); i++) {
		const ArtBpath& r = path.Records()[i];
		records.push_back({ (int32)r.code, r.x1, r.y1, r.x2, r.y2, r.x3,
			r.y3 });
	}
	return records;
}


// Alpha of the bitmap's pixel: 0 where nothing was drawn.
int
Alpha(const BBitmap* bitmap, int x, int y)
{
	return PixelAt(bitmap, x, y)[3];
}


// The painted area in pixels: the sum of alpha / 255.
double
PaintedArea(const BBitmap* bitmap)
{
	double area = 0;
	int32 size = bitmap->Bounds().IntegerWidth() + 1;
	for (int32 y = 0; y < size; y++) {
		for (int32 x = 0; x < size; x++)
			area += Alpha(bitmap, x, y) / 255.0;
	}
	return area;
}


// A canvas whose view is the bitmap's pixels.
struct Scene {
	Scene(int size = 32)
		:
		bitmap(MakeBitmap(size, size))
	{
		FillSolid(bitmap.get(), 7, 7, 7, 7);
		canvas = std::make_unique<BSVGCanvas>(bitmap.get(), size, size, size,
			size);
		canvas->setFillColor(kRed);
	}

	std::vector<uint8> At(int x, int y) { return PixelAt(bitmap.get(), x, y); }

	std::unique_ptr<BBitmap> bitmap;
	std::unique_ptr<BSVGCanvas> canvas;
};


const std::vector<uint8> kRedPixel = { 0, 0, 255, 255 };
const std::vector<uint8> kBluePixel = { 255, 0, 0, 255 };
const std::vector<uint8> kEmpty = { 0, 0, 0, 0 };


BPointArray
Points(std::initializer_list<BPoint> points)
{
	BPointArray array;
	for (const BPoint& point : points)
		array.AddItem(point);
	return array;
}


// A stop in the bitmap's byte order (blue, green, red, alpha).
ArtGradientStop
Stop(double offset, uint8 blue, uint8 green, uint8 red, uint8 alpha = 255)
{
	ArtGradientStop stop;
	stop.offset = offset;
	stop.color[0] = ART_PIX_MAX_FROM_8(blue);
	stop.color[1] = ART_PIX_MAX_FROM_8(green);
	stop.color[2] = ART_PIX_MAX_FROM_8(red);
	stop.color[3] = ART_PIX_MAX_FROM_8(alpha);
	return stop;
}

}	// namespace


TEST(VPath, RecordsOfEachCommand)
{
	BVPath path;
	path.AddMoveTo(BPoint(10, 10), false);
	path.AddLineTo(BPoint(5, 5), true);
	path.AddLineTo(BPoint(5, 5), false);
	path.AddMoveTo(BPoint(0, 0), false);
	path.AddQuadraticTo(BPoint(3, 3), BPoint(6, 0), false);
	path.AddCurveTo(BPoint(1, 1), BPoint(2, 2), BPoint(3, 0), true);
	path.AddCloseSubpath();
	path.AddClose();
	const double twoThirds = 2 * (1.0 / 3.0);
	std::vector<Record> expected = {
		{ ART_MOVETO_OPEN, 0, 0, 0, 0, 10, 10 },
		{ ART_LINETO, 0, 0, 0, 0, 15, 15 },
		{ ART_LINETO, 0, 0, 0, 0, 5, 5 },
		{ ART_MOVETO, 0, 0, 0, 0, 0, 0 },
		{ ART_CURVETO, twoThirds * 3, twoThirds * 3, 6 + twoThirds * -3,
			twoThirds * 3, 6, 0 },
		{ ART_CURVETO, 7, 1, 8, 2, 9, 0 },
		{ ART_LINETO, 0, 0, 0, 0, 0, 0 },
		{ ART_END, 0, 0, 0, 0, 0, 0 },
	};
	EXPECT_EQ(expected, Records(path));
	// The quadratic's control points, as numbers.
	EXPECT_NEAR(2, path.Records()[4].x1, 1e-12);
	EXPECT_NEAR(4, path.Records()[4].x2, 1e-12);
	EXPECT_NEAR(2, path.Records()[4].y2, 1e-12);
}


TEST(VPath, ClosingSubpaths)
{
	// Closing at the start adds nothing but still ends the subpath; the
	// older subpath is closed next; with none open nothing changes.
	BVPath path;
	path.AddMoveTo(BPoint(1, 1), false);
	path.AddLineTo(BPoint(4, 1), false);
	path.AddMoveTo(BPoint(2, 2), false);
	path.AddLineTo(BPoint(2, 2), false);
	path.AddCloseSubpath();
	EXPECT_EQ(4, path.CountRecords());
	path.AddCloseSubpath();
	ASSERT_EQ(5, path.CountRecords());
	EXPECT_EQ((Record{ ART_LINETO, 0, 0, 0, 0, 1, 1 }), Records(path)[4]);
	path.AddCloseSubpath();
	EXPECT_EQ(5, path.CountRecords());

	// A relative move after a close starts at the closed subpath's start;
	// the close passes through a float.
	BVPath precise;
	precise.AddMoveTo(BPoint(0.1f, 0), false);
	precise.AddLineTo(BPoint(5, 5), false);
	precise.AddSpecialCloseSubpath();
	precise.AddLineTo(BPoint(1, 0), true);
	std::vector<Record> records = Records(precise);
	ASSERT_EQ(4u, records.size());
	EXPECT_EQ(BVPath::kSpecialClose, records[2].code);
	EXPECT_EQ((double)0.1f, records[2].x3);
	EXPECT_EQ((double)0.1f + 1, records[3].x3);
}


TEST(VPath, GrowthAndPrinting)
{
	BVPath path;
	std::vector<int32> capacities;
	for (int i = 0; i < 8; i++) {
		path.AddLineTo(BPoint(i, i), false);
		capacities.push_back(path.CountItems());
	}
	EXPECT_EQ((std::vector<int32>{ 4, 4, 4, 7, 7, 7, 10, 10 }), capacities);

	BVPath empty;
	testing::internal::CaptureStdout();
	empty.PrintToStream();
	EXPECT_EQ("\n", testing::internal::GetCapturedStdout());

	BVPath small;
	small.AddMoveTo(BPoint(1, 2), false);
	small.AddCurveTo(BPoint(1, 1), BPoint(2, 2), BPoint(3, 3), false);
	small.AddClose();
	testing::internal::CaptureStdout();
	small.PrintToStream();
	EXPECT_EQ("[4 entries] Move(1.000000,2.000000) "
		"CurveTo(1.000000,1.000000,2.000000,2.000000,3.000000,3.000000) "
		"End Move(0.000000,0.000000) \n",
		testing::internal::GetCapturedStdout());
}


TEST(Canvas, FitsTheViewAndClears)
{
	struct Case {
		float viewWidth;
		float viewHeight;
		double e, f, a, d;
	} cases[] = {
		{ 64, 32, 0, 8, 0.5, 0.5 },
		{ 16, 32, 8, 0, 1, 1 },
		{ 32, 32, 0, 0, 1, 1 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.viewWidth);
		auto bitmap = MakeBitmap(32, 32);
		FillSolid(bitmap.get(), 9, 9, 9, 9);
		BSVGCanvas canvas(bitmap.get(), 32, 32, c.viewWidth, c.viewHeight);
		BMatrix* m = canvas.worldMatrix();
		EXPECT_EQ(c.a, m->a);
		EXPECT_EQ(c.d, m->d);
		EXPECT_EQ(c.e, m->e);
		EXPECT_EQ(c.f, m->f);
		EXPECT_EQ(0, m->b);
		EXPECT_EQ(0, m->c);
		EXPECT_EQ((int32)c.viewWidth, canvas.DocumentWidth());
		for (int y : { 0, 31 })
			EXPECT_EQ(kEmpty, PixelAt(bitmap.get(), 31, y));

		// The default matrix returns after changes, and can be moved.
		m->Translate(5, 5);
		canvas.resetWorldMatrix();
		EXPECT_EQ(c.e, canvas.worldMatrix()->e);
		EXPECT_EQ(m, canvas.worldMatrix());
		BMatrix scale(2, 0, 0, 2, 0, 0);
		canvas.setWorldMatrix(&scale);
		canvas.setDefaultMatrixToCurrent();
		canvas.worldMatrix()->Reset();
		canvas.resetWorldMatrix();
		EXPECT_EQ(c.a * 2, canvas.worldMatrix()->a);
	}
}


TEST(Canvas, ColourAndOpacity)
{
	Scene scene;
	BSVGCanvasHelper* helper = scene.canvas->Helper();
	struct Case {
		double opacity;
		uint8 alpha;
	} cases[] = {
		{ 127.5, 127 }, { 300, 255 }, { -4, 0 }, { NAN, 0 }, { 1e300, 255 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.opacity);
		scene.canvas->setFillOpacity(c.opacity);
		scene.canvas->setFillColor(make_color(1, 2, 3, 200));
		EXPECT_EQ(c.alpha, helper->fillColor.alpha);
		EXPECT_EQ(1, helper->fillColor.red);
		scene.canvas->setStrokeColor(make_color(4, 5, 6, 9));
		scene.canvas->setStrokeOpacity(c.opacity);
		EXPECT_EQ(c.alpha, helper->strokeColor.alpha);
		EXPECT_EQ(6, helper->strokeColor.blue);
	}

	// A shape sets the opacities back; the colours keep their alpha.
	scene.canvas->setFillOpacity(128);
	scene.canvas->setFillColor(kRed);
	scene.canvas->drawRectangle(0, 0, 32, 32, 0, 0);
	EXPECT_EQ(255, helper->fillOpacity);
	EXPECT_EQ(255, helper->strokeOpacity);
	EXPECT_EQ(128, helper->fillColor.alpha);
	EXPECT_EQ((std::vector<uint8>{ 0, 0, 255, 128 }), scene.At(16, 16));
}


// Each shape filled, then stroked, with pixels inside, on the edge and
// outside.
TEST(Canvas, ShapesFilledAndStroked)
{
	struct Probe {
		int x;
		int y;
		bool painted;
	};
	struct Case {
		const char* what;
		std::function<void(BSVGCanvas&)> draw;
		std::vector<Probe> filled;
		std::vector<Probe> stroked;
	} cases[] = {
		{ "rectangle", [](BSVGCanvas& c) { c.drawRectangle(4, 8, 20, 10, 0,
				0); },
			{ { 14, 12, true }, { 4, 8, true }, { 23, 17, true },
				{ 3, 12, false }, { 24, 12, false }, { 14, 18, false } },
			{ { 4, 12, true }, { 14, 8, true }, { 14, 12, false },
				{ 1, 12, false } } },
		{ "rounded rectangle", [](BSVGCanvas& c) { c.drawRectangle(2, 2, 28,
				28, 8, 8); },
			{ { 16, 16, true }, { 3, 16, true }, { 16, 3, true },
				{ 2, 2, false }, { 29, 29, false } },
			{ { 2, 16, true }, { 16, 16, false }, { 2, 2, false } } },
		{ "square corners for a radius below 1", [](BSVGCanvas& c) {
				c.drawRectangle(0, 0, 10, 10, 0.5, 3); },
			{ { 0, 0, true }, { 9, 9, true }, { 10, 10, false } },
			{} },
		{ "circle", [](BSVGCanvas& c) { c.drawEllipse(16, 16, 10, 10); },
			{ { 16, 16, true }, { 16, 7, true }, { 7, 16, true },
				{ 7, 7, false }, { 16, 27, false } },
			{ { 16, 6, true }, { 26, 16, true }, { 16, 16, false } } },
		{ "ellipse", [](BSVGCanvas& c) { c.drawEllipse(16, 16, 12, 4); },
			{ { 16, 16, true }, { 5, 16, true }, { 16, 11, false } },
			{ { 16, 12, true }, { 16, 16, false } } },
		{ "polygon", [](BSVGCanvas& c) { c.drawPolygon(Points({ { 2, 2 },
				{ 30, 2 }, { 30, 30 } })); },
			{ { 25, 8, true }, { 8, 25, false } },
			{ { 16, 2, true }, { 16, 16, true }, { 24, 8, false } } },
		{ "path", [](BSVGCanvas& c) {
				BVPath path;
				path.AddMoveTo(BPoint(2, 2), false);
				path.AddLineTo(BPoint(30, 2), false);
				path.AddLineTo(BPoint(30, 30), false);
				path.AddCloseSubpath();
				path.AddClose();
				c.drawPath(path); },
			{ { 25, 8, true }, { 8, 25, false } },
			{ { 16, 2, true }, { 16, 16, true }, { 24, 8, false } } },
	};
	for (const Case& c : cases) {
		for (bool stroke : { false, true }) {
			SCOPED_TRACE(std::string(c.what) + (stroke ? " stroked"
				: " filled"));
			Scene scene;
			scene.canvas->setUseFill(!stroke);
			scene.canvas->setUseStroke(stroke);
			scene.canvas->setStrokeWidth(2);
			scene.canvas->setStrokeColor(kBlue);
			c.draw(*scene.canvas);
			for (const Probe& probe : stroke ? c.stroked : c.filled) {
				SCOPED_TRACE(std::to_string(probe.x) + ","
					+ std::to_string(probe.y));
				std::vector<uint8> pixel = scene.At(probe.x, probe.y);
				if (!probe.painted) {
					EXPECT_EQ(kEmpty, pixel);
					continue;
				}
				// Covered, or all but covered where a curve runs along.
				std::vector<uint8> colour = stroke ? kBluePixel : kRedPixel;
				EXPECT_EQ(colour[0], pixel[0]);
				EXPECT_EQ(colour[2], pixel[2]);
				EXPECT_GE(pixel[3], 220);
			}
		}
	}
}


TEST(Canvas, LinesAndPolylines)
{
	// A line is stroked only.
	Scene line;
	line.canvas->setUseStroke(true);
	line.canvas->setStrokeColor(kBlue);
	line.canvas->setStrokeWidth(2);
	line.canvas->drawLine(2, 16, 30, 16);
	EXPECT_EQ(kBluePixel, line.At(16, 16));
	EXPECT_EQ(kBluePixel, line.At(16, 15));
	EXPECT_EQ(kEmpty, line.At(16, 18));
	EXPECT_EQ(kEmpty, line.At(1, 16));

	// A filled polyline closes its fill area but not its outline.
	Scene polyline;
	polyline.canvas->setUseStroke(true);
	polyline.canvas->setStrokeColor(kBlue);
	polyline.canvas->setStrokeWidth(2);
	polyline.canvas->drawPolyline(Points({ { 2, 2 }, { 30, 2 },
		{ 30, 30 } }), -1);
	EXPECT_EQ(kBluePixel, polyline.At(16, 2));
	EXPECT_EQ(kRedPixel, polyline.At(25, 8));
	EXPECT_EQ(kEmpty, polyline.At(8, 25));
	// The diagonal back to the start is filled, not stroked.
	std::vector<uint8> diagonal = polyline.At(16, 16);
	EXPECT_NE(kBluePixel, diagonal);

	// A count limits the points; a first point at -1 draws nothing and
	// leaves the state alone.
	Scene counted;
	counted.canvas->setUseFill(false);
	counted.canvas->setUseStroke(true);
	counted.canvas->setStrokeColor(kBlue);
	counted.canvas->drawPolyline(Points({ { 2, 2 }, { 30, 2 },
		{ 30, 30 } }), 2);
	EXPECT_EQ(kEmpty, counted.At(30, 20));
	EXPECT_NE(kEmpty, counted.At(16, 2));

	Scene none;
	none.canvas->setFillOpacity(20);
	none.canvas->drawPolyline(Points({ { -1, 5 }, { 30, 2 }, { 30, 30 } }),
		-1);
	none.canvas->drawPolyline(BPointArray(), -1);
	none.canvas->drawPolygon(BPointArray());
	EXPECT_EQ(0, PaintedArea(none.bitmap.get()));
	EXPECT_EQ(20, none.canvas->Helper()->fillOpacity);
}


// Outlines that cross themselves or wind more than once keep the fill
// rule's area; convex ones fill the same whichever way they run.
TEST(Canvas, FillRulesAndWinding)
{
	// A five-pointed star drawn in one stroke winds twice round its
	// centre.
	BPointArray star = Points({ { 16, 2 }, { 24, 28 }, { 3, 11 }, { 29, 11 },
		{ 8, 28 } });
	for (BSVGCanvas::tFillRule rule : { BSVGCanvas::NON_ZERO,
			BSVGCanvas::EVEN_ODD }) {
		SCOPED_TRACE(rule == BSVGCanvas::NON_ZERO ? "non-zero" : "even-odd");
		Scene scene;
		scene.canvas->setFillRule(rule);
		scene.canvas->drawPolygon(star);
		EXPECT_EQ(rule == BSVGCanvas::NON_ZERO ? kRedPixel : kEmpty,
			scene.At(16, 16));
		EXPECT_EQ(kRedPixel, scene.At(16, 7));
		EXPECT_EQ(kEmpty, scene.At(4, 26));
	}

	// A bow tie turns one way, then the other.
	Scene bow;
	bow.canvas->drawPolygon(Points({ { 2, 4 }, { 30, 28 }, { 30, 4 },
		{ 2, 28 } }));
	EXPECT_EQ(kRedPixel, bow.At(4, 16));
	EXPECT_EQ(kRedPixel, bow.At(27, 16));
	EXPECT_EQ(kEmpty, bow.At(16, 6));
	EXPECT_EQ(kEmpty, bow.At(16, 26));

	// A spike out and back along one line adds no area.
	Scene spike;
	spike.canvas->drawPolygon(Points({ { 4, 4 }, { 20, 4 }, { 30, 4 },
		{ 20, 4 }, { 20, 20 }, { 4, 20 } }));
	EXPECT_EQ(kRedPixel, spike.At(10, 10));
	EXPECT_NEAR(16 * 16, PaintedArea(spike.bitmap.get()), 1);

	// Both ways round, under a matrix that mirrors, the pixels are the
	// same.
	std::vector<std::vector<uint8>> pixels[2];
	for (int way = 0; way < 2; way++) {
		Scene scene;
		BMatrix mirror(-1, 0, 0.3, 1, 32, 0);
		scene.canvas->setWorldMatrix(&mirror);
		BPointArray hexagon = way == 0
			? Points({ { 10, 3 }, { 22, 5 }, { 28, 16 }, { 21, 28 },
				{ 9, 27 }, { 4, 15 } })
			: Points({ { 4, 15 }, { 9, 27 }, { 21, 28 }, { 28, 16 },
				{ 22, 5 }, { 10, 3 } });
		scene.canvas->drawPolygon(hexagon);
		for (int y = 0; y < 32; y++) {
			for (int x = 0; x < 32; x++)
				pixels[way].push_back(scene.At(x, y));
		}
	}
	EXPECT_EQ(pixels[0], pixels[1]);
}


// Paint laid over the bitmap's pixels is what libart's own compositing
// makes of them, whatever is below.
TEST(Canvas, CompositingMatchesLibart)
{
	const int kValues[] = { 0, 1, 2, 63, 127, 128, 200, 254, 255 };
	int mismatches = 0;
	for (int alpha = 0; alpha < 256; alpha++) {
		for (int below = 0; below < 256; below++) {
			for (int value : kValues) {
				uint8 expected[8] = { (uint8)value, (uint8)(255 - value),
					(uint8)(value / 2), (uint8)below };
				memcpy(expected + 4, expected, 4);
				uint8 ours[8];
				memcpy(ours, expected, 8);
				uint8 c0 = (uint8)(255 - value);
				uint8 c1 = (uint8)(value / 3);
				uint8 c2 = (uint8)value;
				art_rgba_run_alpha(expected, c0, c1, c2, alpha, 2);
				BPrivate::CompositeOver(ours, c0, c1, c2, alpha);
				BPrivate::CompositeRun(ours + 4, c0, c1, c2, alpha, 1);
				if (memcmp(expected, ours, 8) != 0 && mismatches++ < 5) {
					ADD_FAILURE() << "alpha " << alpha << " over " << below
						<< " at " << value;
				}
			}
		}
	}
	EXPECT_EQ(0, mismatches);
}


// The canvas builds the sorted vector paths of its outlines itself: they
// are libart's own, run for run and point for point, whatever the
// outline (level lines, repeated points, turns back, several subpaths,
// lone move-tos).
TEST(Canvas, AreasMatchLibart)
{
	auto move = [](double x, double y) {
		return ArtVpath{ ART_MOVETO, x, y };
	};
	auto open = [](double x, double y) {
		return ArtVpath{ ART_MOVETO_OPEN, x, y };
	};
	auto line = [](double x, double y) {
		return ArtVpath{ ART_LINETO, x, y };
	};
	const ArtVpath kEnd = { ART_END, 0, 0 };
	std::vector<std::vector<ArtVpath>> outlines = {
		{ kEnd },
		{ move(1, 1), kEnd },
		{ move(0, 0), line(10, 0), line(10, 10), line(0, 10), line(0, 0),
			kEnd },
		{ move(0, 0), line(0, 10), line(10, 10), line(10, 0), line(0, 0),
			kEnd },
		{ move(5, 0), line(9, 4), line(9, 4), line(5, 9), line(1, 4),
			line(1, 4), line(5, 0), kEnd },
		{ move(0, 5), line(3, 5), line(6, 5), line(6, 2), line(9, 8),
			line(2, 8), line(2, 8), line(0, 5), move(20, 20), line(30, 25),
			line(20, 30), line(25, 25), line(20, 20), move(7, 7), kEnd },
		{ open(0, 0), line(4, 9), line(8, 0), line(12, 9), line(16, 0),
			line(16, 0), line(0, 0), open(3, 3), line(3, 3), kEnd },
		{ move(2, 2), line(2, 2), line(2, 2), move(4, 4), line(8, 4),
			line(4, 4), kEnd },
	};
	// Points along a circle, turned both ways.
	for (int turn : { 1, -1 }) {
		std::vector<ArtVpath> circle;
		for (int i = 0; i <= 40; i++) {
			double angle = turn * i * 2 * M_PI / 40;
			circle.push_back(i == 0 ? move(10 + 7 * cos(angle),
				10 + 7 * sin(angle)) : line(10 + 7 * cos(angle),
				10 + 7 * sin(angle)));
		}
		circle.back().x = circle.front().x;
		circle.back().y = circle.front().y;
		circle.push_back(kEnd);
		outlines.push_back(circle);
	}
	// Each outline both ways: the runs' points allocated apart, or all in
	// the area's own block.
	for (size_t k = 0; k < 2 * outlines.size(); k++) {
		bool oneBlock = k >= outlines.size();
		SCOPED_TRACE("outline " + std::to_string(k % outlines.size())
			+ (oneBlock ? " in one block" : ""));
		ArtSVP* expected = art_svp_from_vpath(
			outlines[k % outlines.size()].data());
		ArtSVP* ours = BPrivate::SVPFromOutline(
			outlines[k % outlines.size()].data(), oneBlock);
		ASSERT_NE(nullptr, ours);
		ASSERT_EQ(expected->n_segs, ours->n_segs);
		for (int i = 0; i < ours->n_segs; i++) {
			SCOPED_TRACE("run " + std::to_string(i));
			const ArtSVPSeg& a = expected->segs[i];
			const ArtSVPSeg& b = ours->segs[i];
			EXPECT_EQ(a.dir, b.dir);
			EXPECT_EQ(0, memcmp(&a.bbox, &b.bbox, sizeof(a.bbox)));
			ASSERT_EQ(a.n_points, b.n_points);
			EXPECT_EQ(0, memcmp(a.points, b.points,
				a.n_points * sizeof(ArtPoint)));
		}
		art_svp_free(expected);
		if (oneBlock)
			art_free(ours);
		else
			art_svp_free(ours);
	}
}


// The rows of an area are libart's anti-aliased renderer's to the last bit:
// the coverage at the left and every step, on areas of random outlines
// (steep and shallow edges, level ones, points on whole pixels, several
// contours, uncrossed or not) seen through boxes that cut them on every
// side.
TEST(Canvas, AreaRowsMatchLibart)
{
	uint32 seed = 12345;
	auto next = [&seed](uint32 range) {
		seed = seed * 1103515245 + 12345;
		return (seed >> 8) % range;
	};
	int differing = 0;
	for (int trial = 0; trial < 3000; trial++) {
		std::vector<ArtVpath> outline;
		double scale = next(4) == 0 ? 200 : 40;
		for (int contour = 1 + next(3); contour > 0; contour--) {
			size_t first = outline.size();
			for (int i = 3 + next(12); i > 0; i--) {
				double x = next(100000) / 100000.0 * scale - 5;
				double y = next(100000) / 100000.0 * scale - 5;
				if (next(5) == 0)
					x = floor(x);
				if (next(5) == 0)
					y = floor(y);
				if (outline.size() > first && next(8) == 0)
					y = outline.back().y;
				if (outline.size() > first && next(8) == 0)
					x = outline.back().x;
				outline.push_back(ArtVpath{ outline.size() == first
					? ART_MOVETO : ART_LINETO, x, y });
			}
			outline.push_back(ArtVpath{ ART_LINETO, outline[first].x,
				outline[first].y });
		}
		outline.push_back(ArtVpath{ ART_END, 0, 0 });
		ArtSVP* area = art_svp_from_vpath(outline.data());
		if (next(2) == 0) {
			ArtSvpWriter* writer = art_svp_writer_rewind_new(next(2) == 0
				? ART_WIND_RULE_NONZERO : ART_WIND_RULE_ODDEVEN);
			art_svp_intersector(area, writer);
			art_svp_free(area);
			area = art_svp_writer_rewind_reap(writer);
		}
		int x0 = (int)next(20) - 8;
		int y0 = (int)next(20) - 8;
		int x1 = x0 + 1 + (int)next(60);
		int y1 = y0 + 1 + (int)next(60);
		ArtSVPRenderAAIter* expected = art_svp_render_aa_iter(area, x0, y0,
			x1, y1);
		int rows = 0;
		bool same = true;
		EXPECT_TRUE(BPrivate::ForEachAreaRow(area, x0, y0, x1, y1,
			[&](int y, int start, const ArtSVPRenderAAStep* steps,
					int count) {
				int libartStart;
				ArtSVPRenderAAStep* libartSteps;
				int libartCount;
				art_svp_render_aa_iter_step(expected, &libartStart,
					&libartSteps, &libartCount);
				same = same && y == y0 + rows && start == libartStart
					&& count == libartCount
					&& memcmp(steps, libartSteps,
						count * sizeof(ArtSVPRenderAAStep)) == 0;
				rows++;
			}));
		art_svp_render_aa_iter_done(expected);
		art_svp_free(area);
		EXPECT_EQ(y1 - y0, rows);
		if (!same && differing++ < 5)
			ADD_FAILURE() << "rows differ from libart's in trial " << trial;
	}
	EXPECT_EQ(0, differing);
}


// Curves are flattened into libart's own points, to the bit: random paths
// of lines and curves at the sizes of icons and far beyond, curves whose
// ends (nearly) meet, and coarse flatness as for huge coordinates.
TEST(Canvas, FlattenedCurvesMatchLibart)
{
	uint32 seed = 777;
	auto next = [&seed](uint32 range) {
		seed = seed * 1103515245 + 12345;
		return (seed >> 8) % range;
	};
	auto coordinate = [&](double scale) {
		return next(1000000) / 1000000.0 * scale - scale / 4;
	};
	int differing = 0;
	for (int trial = 0; trial < 5000; trial++) {
		double scale = next(3) == 0 ? 0.01 : next(2) == 0 ? 64 : 500;
		std::vector<ArtBpath> records;
		records.push_back(ArtBpath{ ART_MOVETO, 0, 0, 0, 0,
			coordinate(scale), coordinate(scale) });
		for (int i = 1 + next(5); i > 0; i--) {
			const ArtBpath before = records.back();
			if (next(4) == 0) {
				records.push_back(ArtBpath{ ART_LINETO, 0, 0, 0, 0,
					coordinate(scale), coordinate(scale) });
			} else if (next(6) == 0) {
				records.push_back(ArtBpath{ ART_CURVETO, before.x3,
					before.y3, before.x3 + coordinate(0.0005), before.y3,
					before.x3, before.y3 + coordinate(0.002) });
			} else {
				records.push_back(ArtBpath{ ART_CURVETO, coordinate(scale),
					coordinate(scale), coordinate(scale), coordinate(scale),
					coordinate(scale), coordinate(scale) });
			}
		}
		records.push_back(ArtBpath{ ART_END, 0, 0, 0, 0, 0, 0 });
		double flatness = next(2) == 0 ? 0.1 : 0.1 + next(100) / 10.0;

		ArtVpath* expected = art_bez_path_to_vec(records.data(), flatness);
		std::vector<ArtVpath> points;
		BPrivate::FlattenCurves(records.data(), flatness, points);
		size_t count = 0;
		while (expected[count].code != ART_END)
			count++;
		bool same = count == points.size();
		for (size_t i = 0; same && i < count; i++) {
			same = expected[i].code == points[i].code
				&& memcmp(&expected[i].x, &points[i].x, sizeof(double)) == 0
				&& memcmp(&expected[i].y, &points[i].y, sizeof(double)) == 0;
		}
		art_free(expected);
		if (!same && differing++ < 5)
			ADD_FAILURE() << "points differ from libart's in trial " << trial;
	}
	EXPECT_EQ(0, differing);
}


// A stroke that is a convex contour or a ring of two is taken as libart
// gives it, without uncrossing: its coverage is what uncrossing gives,
// pixel for pixel; strokes that are no such ring (a pen wider than the
// shape, a shape that is not convex) are left to be uncrossed.
TEST(Canvas, SimpleStrokesCoverWhatUncrossingGives)
{
	auto polygon = [](std::vector<std::pair<double, double>> points,
			bool closed) {
		std::vector<ArtVpath> outline;
		for (const auto& point : points) {
			outline.push_back({ outline.empty()
				? (closed ? ART_MOVETO : ART_MOVETO_OPEN) : ART_LINETO,
				point.first, point.second });
		}
		if (closed)
			outline.push_back({ ART_LINETO, points[0].first,
				points[0].second });
		outline.push_back({ ART_END, 0, 0 });
		return outline;
	};
	std::vector<std::pair<double, double>> circle;
	for (int i = 0; i < 48; i++) {
		circle.push_back({ 16 + 11 * cos(i * 2 * M_PI / 48),
			16 + 9 * sin(i * 2 * M_PI / 48) });
	}
	std::vector<std::pair<double, double>> mirrored(circle.rbegin(),
		circle.rend());
	struct Case {
		const char* what;
		std::vector<ArtVpath> outline;
		ArtPathStrokeJoinType join;
		ArtPathStrokeCapType cap;
		double width;
		bool simple;
	} cases[] = {
		{ "square", polygon({ { 4, 4 }, { 28, 4 }, { 28, 28 }, { 4, 28 } },
			true), ART_PATH_STROKE_JOIN_MITER, ART_PATH_STROKE_CAP_BUTT, 3,
			true },
		{ "ellipse", polygon(circle, true), ART_PATH_STROKE_JOIN_ROUND,
			ART_PATH_STROKE_CAP_BUTT, 2.5, true },
		{ "ellipse turned", polygon(mirrored, true),
			ART_PATH_STROKE_JOIN_BEVEL, ART_PATH_STROKE_CAP_BUTT, 4.3, true },
		{ "line", polygon({ { 3, 5 }, { 27, 20 } }, false),
			ART_PATH_STROKE_JOIN_MITER, ART_PATH_STROKE_CAP_ROUND, 5, true },
		{ "triangle", polygon({ { 2, 30 }, { 30, 27 }, { 3, 22 } }, true),
			ART_PATH_STROKE_JOIN_MITER, ART_PATH_STROKE_CAP_BUTT, 2, true },
		{ "triangle under a wide pen", polygon({ { 2, 30 }, { 30, 27 },
			{ 3, 22 } }, true), ART_PATH_STROKE_JOIN_MITER,
			ART_PATH_STROKE_CAP_BUTT, 12, false },
		{ "pen wider than the shape", polygon({ { 4, 14 }, { 28, 14 },
			{ 28, 17 }, { 4, 17 } }, true), ART_PATH_STROKE_JOIN_MITER,
			ART_PATH_STROKE_CAP_BUTT, 8, false },
		{ "not convex", polygon({ { 4, 4 }, { 28, 4 }, { 16, 16 },
			{ 28, 28 }, { 4, 28 } }, true), ART_PATH_STROKE_JOIN_ROUND,
			ART_PATH_STROKE_CAP_BUTT, 2, false },
		{ "open square", polygon({ { 4, 4 }, { 28, 4 }, { 28, 28 },
			{ 4, 28 } }, false), ART_PATH_STROKE_JOIN_MITER,
			ART_PATH_STROKE_CAP_SQUARE, 2, false },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ArtVpath* raw = art_svp_vpath_stroke_raw(
			const_cast<ArtVpath*>(c.outline.data()), c.join, c.cap, c.width,
			4, 0.25);
		ASSERT_NE(nullptr, raw);
		size_t count = 0;
		while (raw[count].code != ART_END)
			count++;
		std::vector<ArtVpath> taken(raw, raw + count + 1);
		bool simple = BPrivate::SimpleStroke(taken.data(), count);
		EXPECT_EQ(c.simple, simple);

		ArtSVP* crossed = art_svp_from_vpath(raw);
		ArtSvpWriter* writer
			= art_svp_writer_rewind_new(ART_WIND_RULE_NONZERO);
		art_svp_intersector(crossed, writer);
		ArtSVP* uncrossed = art_svp_writer_rewind_reap(writer);
		std::vector<uint8> expected(32 * 32);
		art_gray_svp_aa(uncrossed, 0, 0, 32, 32, expected.data(), 32);
		if (simple) {
			ArtSVP* area = art_svp_from_vpath(taken.data());
			std::vector<uint8> ours(32 * 32);
			art_gray_svp_aa(area, 0, 0, 32, 32, ours.data(), 32);
			EXPECT_EQ(expected, ours);
			art_svp_free(area);
		}
		art_svp_free(uncrossed);
		art_svp_free(crossed);
		art_free(raw);
	}
}


// An open subpath is closed for filling only: its fill ends at the line
// back to its start, and that line is not stroked.
TEST(Canvas, OpenSubpaths)
{
	for (bool open : { true, false }) {
		SCOPED_TRACE(open ? "open" : "closed");
		BVPath path;
		path.AddMoveTo(BPoint(4, 4), false);
		path.AddLineTo(BPoint(28, 4), false);
		path.AddLineTo(BPoint(28, 28), false);
		if (!open)
			path.AddCloseSubpath();
		path.AddClose();

		Scene fill;
		fill.canvas->drawPath(path);
		EXPECT_EQ(kRedPixel, fill.At(24, 8));
		EXPECT_EQ(kEmpty, fill.At(8, 24));
		EXPECT_EQ(kEmpty, fill.At(2, 30));
		EXPECT_EQ(kEmpty, fill.At(30, 30));
		EXPECT_NEAR(24 * 24 / 2.0, PaintedArea(fill.bitmap.get()), 20);

		Scene stroke;
		stroke.canvas->setUseFill(false);
		stroke.canvas->setUseStroke(true);
		stroke.canvas->setStrokeColor(kBlue);
		stroke.canvas->setStrokeWidth(2);
		stroke.canvas->drawPath(path);
		EXPECT_EQ(kBluePixel, stroke.At(16, 4));
		EXPECT_EQ(open ? kEmpty : kBluePixel, stroke.At(16, 16));
	}
}


// The stroke width follows the world matrix's scale, rotated or not.
TEST(Canvas, StrokeWidthUnderTheMatrix)
{
	struct Case {
		const char* what;
		BMatrix matrix;
		double area;
	} cases[] = {
		// A 20-unit line 2 units wide.
		{ "identity", BMatrix(1, 0, 0, 1, 0, 0), 40 },
		{ "doubled", BMatrix(2, 0, 0, 2, 0, 0), 160 },
		{ "rotated 45 degrees", BMatrix(M_SQRT1_2, M_SQRT1_2, -M_SQRT1_2,
			M_SQRT1_2, 0, 0), 40 },
		{ "rotated 30 degrees and doubled", BMatrix(2 * cos(M_PI / 6),
			2 * sin(M_PI / 6), -2 * sin(M_PI / 6), 2 * cos(M_PI / 6), 0, 0),
			160 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Scene scene(64);
		BMatrix* world = scene.canvas->worldMatrix();
		world->Translate(32, 32);
		world->Multiply(c.matrix);
		scene.canvas->setUseFill(false);
		scene.canvas->setUseStroke(true);
		scene.canvas->setStrokeColor(kBlue);
		scene.canvas->setStrokeWidth(2);
		scene.canvas->drawLine(-10, 0, 10, 0);
		EXPECT_NEAR(c.area, PaintedArea(scene.bitmap.get()), c.area * 0.08);
	}
	// (3, 1) stretches the pen with the shape: a line down (20 pixels)
	// is 6 pixels wide, a line across (60 pixels) 2 pixels high.
	for (bool down : { true, false }) {
		SCOPED_TRACE(down ? "down" : "across");
		Scene scene(64);
		BMatrix* world = scene.canvas->worldMatrix();
		world->Translate(32, 32);
		world->Scale(3, 1);
		scene.canvas->setUseFill(false);
		scene.canvas->setUseStroke(true);
		scene.canvas->setStrokeColor(kBlue);
		scene.canvas->setStrokeWidth(2);
		if (down)
			scene.canvas->drawLine(0, -10, 0, 10);
		else
			scene.canvas->drawLine(-10, 0, 10, 0);
		EXPECT_NEAR(120, PaintedArea(scene.bitmap.get()), 8);
	}
}


TEST(Canvas, LinearGradients)
{
	struct Case {
		const char* what;
		ArtGradientSpread spread;
		// Blue byte at x = 4, 13, 21 and 29 along a gradient from x 8 to
		// 16 of blue 0 to 240.
		std::vector<int> blue;
	} cases[] = {
		{ "pad", ART_GRADIENT_PAD, { 0, 150, 240, 240 } },
		{ "reflect", ART_GRADIENT_REFLECT, { 120, 150, 90, 150 } },
		{ "repeat", ART_GRADIENT_REPEAT, { 120, 150, 150, 150 } },
	};
	ArtGradientStop stops[2] = { Stop(0, 0, 0, 0), Stop(1, 240, 0, 0) };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Scene scene;
		BGradient* gradient = new BGradient;
		ASSERT_TRUE(gradient->SetUp(BGradient::kLinear, c.spread, stops, 2));
		gradient->x1 = 8;
		gradient->x2 = 16;
		scene.canvas->addGradient("g", gradient);
		EXPECT_EQ(gradient, scene.canvas->getGradient("g"));
		scene.canvas->setFillGradient(gradient);
		scene.canvas->setUseFillGradient(true);
		scene.canvas->setUseFill(false);
		scene.canvas->setFillOpacity(10);
		scene.canvas->drawRectangle(0, 0, 32, 32, 0, 0);
		EXPECT_FALSE(scene.canvas->Helper()->useFillGradient);
		const int xs[] = { 4, 13, 21, 29 };
		for (size_t i = 0; i < c.blue.size(); i++) {
			int x = xs[i];
			SCOPED_TRACE(x);
			std::vector<uint8> pixel = scene.At(x, 16);
			EXPECT_NEAR(c.blue[i], pixel[0], 20);
			// Opacity takes no part in gradient paint.
			EXPECT_EQ(255, pixel[3]);
		}
	}
}


TEST(Canvas, RadialGradientsAndTheirTransform)
{
	ArtGradientStop stops[2] = { Stop(0, 0, 0, 250), Stop(1, 250, 0, 0) };
	Scene scene;
	BGradient* gradient = new BGradient;
	ASSERT_TRUE(gradient->SetUp(BGradient::kRadial, ART_GRADIENT_PAD, stops,
		2));
	gradient->cx = gradient->fx = 16;
	gradient->cy = gradient->fy = 16;
	gradient->r = 8;
	scene.canvas->addGradient("r", gradient);
	scene.canvas->setStrokeGradient(gradient);
	scene.canvas->setUseStrokeGradient(true);
	scene.canvas->setUseFill(false);
	scene.canvas->setStrokeWidth(40);
	scene.canvas->drawLine(0, 16, 32, 16);
	// Each pixel shows its centre's colour: half a pixel out here.
	EXPECT_NEAR(250, scene.At(16, 16)[2], 30);
	EXPECT_NEAR(0, scene.At(16, 16)[0], 30);
	EXPECT_NEAR(125, scene.At(20, 16)[0], 25);
	EXPECT_NEAR(250, scene.At(29, 16)[0], 5);
	EXPECT_NEAR(250, scene.At(16, 29)[0], 5);

	// A transform that stretches the gradient twice along x.
	Scene stretched;
	BGradient* wide = new BGradient;
	ASSERT_TRUE(wide->SetUp(BGradient::kRadial, ART_GRADIENT_PAD, stops, 2));
	wide->cx = wide->fx = 8;
	wide->cy = wide->fy = 16;
	wide->r = 8;
	wide->transform.SetMatrix(2, 0, 0, 1, 0, 0);
	stretched.canvas->addGradient("w", wide);
	stretched.canvas->setFillGradient(wide);
	stretched.canvas->setUseFillGradient(true);
	stretched.canvas->setUseFill(false);
	stretched.canvas->drawRectangle(0, 0, 32, 32, 0, 0);
	EXPECT_NEAR(125, stretched.At(24, 16)[0], 25);
	EXPECT_NEAR(250, stretched.At(16, 26)[0], 5);
}


// Gradients that cannot be painted as such: no stops paint nothing, no
// length or radius paints the last stop's colour.
TEST(Canvas, DegenerateGradients)
{
	ArtGradientStop stops[2] = { Stop(0, 0, 250, 0), Stop(1, 200, 0, 100,
		200) };
	struct Case {
		const char* what;
		int32 kind;
		int32 stopCount;
		double length;
		std::vector<uint8> pixel;
	} cases[] = {
		{ "linear without stops", BGradient::kLinear, 0, 8, kEmpty },
		{ "radial without stops", BGradient::kRadial, 0, 8, kEmpty },
		{ "linear of no length", BGradient::kLinear, 2, 0,
			{ 200, 0, 100, 200 } },
		{ "radial of no radius", BGradient::kRadial, 2, 0,
			{ 200, 0, 100, 200 } },
		{ "radial of negative radius", BGradient::kRadial, 2, -3,
			{ 200, 0, 100, 200 } },
		{ "radial of no finite radius", BGradient::kRadial, 2, NAN,
			{ 200, 0, 100, 200 } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Scene scene;
		BGradient* gradient = new BGradient;
		ASSERT_TRUE(gradient->SetUp(c.kind, ART_GRADIENT_PAD, stops,
			c.stopCount));
		gradient->x1 = gradient->x2 = 5;
		gradient->x2 += c.length;
		gradient->cx = gradient->fx = gradient->cy = gradient->fy = 16;
		gradient->r = c.length;
		scene.canvas->addGradient("d", gradient);
		scene.canvas->setFillGradient(gradient);
		scene.canvas->setUseFillGradient(true);
		scene.canvas->setUseFill(false);
		scene.canvas->drawRectangle(0, 0, 32, 32, 0, 0);
		std::vector<uint8> pixel = scene.At(16, 16);
		for (int i = 0; i < 4; i++)
			EXPECT_NEAR(c.pixel[i], pixel[i], 1) << i;
	}

	// An unset gradient, and a kind that is neither, paint nothing while
	// the shape's solid fill still goes on.
	Scene unset;
	unset.canvas->setUseFillGradient(true);
	unset.canvas->drawRectangle(0, 0, 32, 32, 0, 0);
	EXPECT_EQ(kRedPixel, unset.At(16, 16));
	BGradient odd;
	EXPECT_FALSE(odd.SetUp(7, ART_GRADIENT_PAD, stops, 2));
}


// The registry owns its gradients: a replaced one goes, and a paint set
// to it is unset.
TEST(Canvas, GradientRegistry)
{
	Scene scene;
	EXPECT_EQ(nullptr, scene.canvas->getGradient("a"));
	BGradient* first = new BGradient;
	BGradient* second = new BGradient;
	scene.canvas->addGradient("a", first);
	scene.canvas->addGradient("b", first);
	scene.canvas->addGradient("b", second);
	scene.canvas->setFillGradient(second);
	BGradient* third = new BGradient;
	scene.canvas->addGradient("b", third);
	EXPECT_EQ(nullptr, scene.canvas->Helper()->fillGradient);
	EXPECT_EQ(third, scene.canvas->getGradient("b"));
	EXPECT_EQ(first, scene.canvas->getGradient("a"));
	scene.canvas->addGradient("a", first);
	EXPECT_EQ(first, scene.canvas->getGradient("a"));
}


// The canvas writes into a B_RGBA32 bitmap only, and never outside it,
// whatever sizes and coordinates it is given.
TEST(Canvas, StaysWithinItsBitmap)
{
	auto cmap = MakeBitmap(32, 32, B_CMAP8);
	memset(cmap->Bits(), 3, cmap->BitsLength());
	{
		BSVGCanvas canvas(cmap.get(), 32, 32, 32, 32);
		canvas.setFillColor(kRed);
		canvas.drawRectangle(0, 0, 32, 32, 0, 0);
	}
	for (int32 i = 0; i < cmap->BitsLength(); i++)
		ASSERT_EQ(3, ((uint8*)cmap->Bits())[i]) << i;

	struct Case {
		const char* what;
		float width;
		float height;
	} cases[] = {
		{ "larger than the bitmap", 64, 64 },
		{ "beyond any int", 1e30f, 1e30f },
		{ "not a number", NAN, NAN },
		{ "negative", -5, -5 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		auto small = MakeBitmap(16, 16);
		BSVGCanvas canvas(small.get(), c.width, c.height, 16, 16);
		canvas.setFillColor(kRed);
		canvas.setUseStroke(true);
		canvas.setStrokeWidth(1e300);
		canvas.drawRectangle(-1e300, -1e300, 1e301, 1e301, 1e300, 1e300);
		canvas.drawEllipse(8, 8, 1e20, 1e20);
		canvas.drawLine(NAN, 0, 8, 8);
	}
	// A canvas of the bitmap's size still draws after such shapes.
	Scene scene(16);
	scene.canvas->drawLine(NAN, 0, 8, 8);
	scene.canvas->drawRectangle(0, 0, 16, 16, 0, 0);
	EXPECT_EQ(kRedPixel, scene.At(15, 15));
}


TEST(Canvas, Lengths)
{
	auto bitmap = MakeBitmap(16, 16);
	BSVGCanvas canvas(bitmap.get(), 16, 16, 48, 20);
	struct Case {
		const char* text;
		bool horizontal;
		double pixels;
	} cases[] = {
		{ "1in", true, 90 }, { "2.54cm", true, 90 }, { "25.4mm", true, 90 },
		{ "72pt", true, 90 }, { "6pc", true, 90 }, { "50%", true, 24 },
		{ "50%", false, 10 }, { "12px", true, 12 }, { "3em", true, 3 },
		{ "7", true, 7 }, { "-2.5in", true, -225 }, { "", true, 0 },
		{ "1 in", true, 90 }, { "in", true, 0 }, { "5furlong", true, 5 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_NEAR(c.pixels, canvas.toPixel(c.text, c.horizontal), 1e-9);
	}
	EXPECT_EQ(90.0, canvas.dpi());
	rgb_color color = canvas.parseColor("rgb(300,1,2)");
	EXPECT_EQ(255, color.red);
}
