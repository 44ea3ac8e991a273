// The SVG renderer on small documents: sizes and viewBoxes, inherited
// properties, styles, gradients, path data, and what it leaves alone.
#include <SVGRenderer.h>
#include <VPath.h>

#include "IconTestSupport.h"
#include "svg/SVGPathData.h"

#include <DataIO.h>
#include <File.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

using namespace pictortest;

namespace {

const std::vector<uint8> kEmpty = { 0, 0, 0, 0 };
const std::vector<uint8> kRed = { 0, 0, 255, 255 };
const std::vector<uint8> kBlue = { 255, 0, 0, 255 };
const std::vector<uint8> kBlack = { 0, 0, 0, 255 };


struct Rendering {
	Rendering(const std::string& document, int size = 32,
		status_t expected = B_OK)
		:
		bitmap(MakeBitmap(size, size))
	{
		FillSolid(bitmap.get(), 9, 9, 9, 9);
		BMemoryIO stream(document.data(), document.size());
		EXPECT_EQ(B_OK, renderer.Load(stream));
		EXPECT_EQ(expected, renderer.Render(bitmap.get(), size, size));
	}

	std::vector<uint8> At(int x, int y) { return PixelAt(bitmap.get(), x, y); }

	// Whether the pixel is painted in the colour, all but fully.
	bool Is(int x, int y, const std::vector<uint8>& colour)
	{
		std::vector<uint8> pixel = At(x, y);
		return pixel[0] == colour[0] && pixel[1] == colour[1]
			&& pixel[2] == colour[2] && pixel[3] >= 220;
	}

	BSVGRenderer renderer;
	std::unique_ptr<BBitmap> bitmap;
};


std::string
Svg(const std::string& attributes, const std::string& content)
{
	return "<svg xmlns='http://www.w3.org/2000/svg' " + attributes + ">"
		+ content + "</svg>";
}

}	// namespace


TEST(SVGRenderer, DocumentSizeAndViewBox)
{
	struct Case {
		const char* what;
		std::string attributes;
		float width;
		float height;
		double a, d, e, f;
	} cases[] = {
		{ "size fitted and centred", "width='48' height='24'", 48, 24,
			2.0 / 3, 2.0 / 3, 0, 8 },
		{ "viewBox without size", "viewBox='0 0 16 16'", 32, 32, 2, 2, 0,
			0 },
		{ "viewBox with commas", "viewBox='0,0,16,16'", 32, 32, 2, 2, 0, 0 },
		{ "viewBox origin", "viewBox='8 8 16 16'", 32, 32, 2, 2, -16, -16 },
		{ "viewBox scaled uniformly and centred",
			"width='32' height='32' viewBox='0 0 32 16'", 32, 32, 1, 1, 0,
			8 },
		{ "inches", "width='2in' height='72pt'", 180, 90, 32.0 / 180,
			32.0 / 180, 0, 8 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Rendering r(Svg(c.attributes, ""));
		EXPECT_FLOAT_EQ(c.width, r.renderer.Width());
		EXPECT_FLOAT_EQ(c.height, r.renderer.Height());
		ASSERT_NE(nullptr, r.renderer.Canvas());
		BMatrix* m = r.renderer.Canvas()->worldMatrix();
		EXPECT_NEAR(c.a, m->a, 1e-6);
		EXPECT_NEAR(c.d, m->d, 1e-6);
		EXPECT_NEAR(c.e, m->e, 1e-5);
		EXPECT_NEAR(c.f, m->f, 1e-5);
		// Cleared before drawing.
		EXPECT_EQ(kEmpty, r.At(0, 0));
	}

	// The viewBox's origin lands on the document's.
	Rendering origin(Svg("viewBox='8 8 16 16'",
		"<rect x='8' y='8' width='8' height='8' fill='red'/>"));
	EXPECT_TRUE(origin.Is(0, 0, kRed));
	EXPECT_TRUE(origin.Is(15, 15, kRed));
	EXPECT_EQ(kEmpty, origin.At(16, 16));
}


// Documents or viewBoxes of no size draw nothing, and divide by nothing.
TEST(SVGRenderer, NothingToShow)
{
	const char* rect = "<rect width='32' height='32' fill='red'/>";
	for (const char* attributes : { "width='0' height='32'",
			"width='-3' height='32'", "viewBox='0 0 0 16'",
			"viewBox='0 0 16 -1'", "width='1e999' height='5'" }) {
		SCOPED_TRACE(attributes);
		Rendering r(Svg(attributes, rect));
		EXPECT_EQ(kEmpty, r.At(16, 16));
	}

	// Without an "svg" element nothing is touched.
	BSVGRenderer renderer;
	auto bitmap = MakeBitmap(8, 8);
	FillSolid(bitmap.get(), 9, 9, 9, 9);
	EXPECT_EQ(B_NAME_NOT_FOUND, renderer.Render(bitmap.get(), 8, 8));
	std::string other = "<g><rect width='8' height='8'/></g>";
	BMemoryIO stream(other.data(), other.size());
	EXPECT_EQ(B_OK, renderer.Load(stream));
	EXPECT_EQ(B_NAME_NOT_FOUND, renderer.Render(bitmap.get(), 8, 8));
	EXPECT_EQ((std::vector<uint8>{ 9, 9, 9, 9 }), PixelAt(bitmap.get(), 4, 4));

	std::string broken = "<svg><rect></svg>";
	BMemoryIO brokenStream(broken.data(), broken.size());
	EXPECT_EQ(B_ERROR, renderer.Load(brokenStream));
	vxtest::TempRoot root;
	EXPECT_NE(B_OK, renderer.Load("/boot/home/missing.svg"));
}


TEST(SVGRenderer, ShapesAndInheritance)
{
	Rendering r(Svg("width='32' height='32'",
		"<g fill='red'><rect x='0' y='0' width='8' height='8'/></g>"
		"<rect x='8' y='0' width='8' height='8'/>"
		"<circle cx='28' cy='4' r='3' fill='blue'/>"
		"<ellipse cx='4' cy='28' rx='3' ry='2' fill='red'/>"
		"<line x1='10' y1='20' x2='30' y2='20' stroke='blue'"
		" stroke-width='2'/>"
		"<polygon points='16,24 24,24 24,31' fill='red'/>"
		"<rect x='0' y='12' width='4' height='4' rx='2' fill='blue'/>"
		"<text><rect width='32' height='32'/></text>"
		"<circle cx='1' cy='1' r='0' fill='blue'/>"));
	EXPECT_TRUE(r.Is(4, 4, kRed));
	// The sibling does not take the group's fill.
	EXPECT_TRUE(r.Is(12, 4, kBlack));
	EXPECT_TRUE(r.Is(28, 4, kBlue));
	EXPECT_TRUE(r.Is(4, 28, kRed));
	EXPECT_TRUE(r.Is(20, 20, kBlue));
	EXPECT_TRUE(r.Is(23, 26, kRed));
	EXPECT_EQ(kEmpty, r.At(17, 30));
	// rx alone rounds the corners both ways.
	EXPECT_TRUE(r.Is(2, 14, kBlue));
	EXPECT_LT(r.At(0, 12)[3], 128);
	// Unknown elements are skipped with what is inside them.
	EXPECT_EQ(kEmpty, r.At(16, 14));
}


// Stroke width, line style, fill rule and opacities reach an element from
// its ancestors, never from a sibling drawn before it.
TEST(SVGRenderer, PropertiesDoNotLeak)
{
	Rendering r(Svg("width='32' height='32'",
		"<rect x='2' y='2' width='10' height='10' fill='none' stroke='blue'"
		" stroke-width='6' opacity='0.5'/>"
		"<rect x='18' y='2' width='10' height='10' fill='none'"
		" stroke='blue'/>"
		"<g stroke-width='4'><rect x='18' y='18' width='10' height='10'"
		" fill='none' stroke='red'/></g>"));
	EXPECT_EQ(128, r.At(2, 7)[3] + 1);
	// One unit wide: the pixel beside the edge stays empty.
	EXPECT_TRUE(r.At(18, 7)[3] > 0);
	EXPECT_EQ(kEmpty, r.At(20, 7));
	// The group's width: two pixels on each side of the edge.
	EXPECT_TRUE(r.Is(19, 22, kRed));
	EXPECT_TRUE(r.Is(16, 22, kRed));
}


TEST(SVGRenderer, Styles)
{
	Rendering r(Svg("width='32' height='32'",
		"<rect width='8' height='8' style='fill:none'/>"
		"<rect x='8' width='8' height='8' style='fill : red'/>"
		"<rect x='16' width='8' height='8' fill='red'"
		" style='fill:#0000ff;stroke:red;stroke-width:2'/>"
		"<rect x='24' width='8' height='8' fill='red' fill-opacity='0.5'/>"
		"<rect y='8' width='8' height='8' fill='red' fill-opacity='0.5'"
		" opacity='1'/>"
		"<rect x='8' y='8' width='8' height='8' fill='  none'/>"
		"<rect x='16' y='8' width='8' height='8' fill='url(#nowhere)'/>"));
	EXPECT_EQ(kEmpty, r.At(4, 4));
	EXPECT_TRUE(r.Is(12, 4, kRed));
	EXPECT_TRUE(r.Is(20, 4, kBlue));
	EXPECT_TRUE(r.Is(16, 4, kRed));
	EXPECT_EQ((std::vector<uint8>{ 0, 0, 255, 127 }), r.At(28, 4));
	EXPECT_TRUE(r.Is(4, 12, kRed));
	EXPECT_EQ(kEmpty, r.At(12, 12));
	EXPECT_EQ(kEmpty, r.At(20, 12));
}


TEST(SVGRenderer, GradientsAndDefs)
{
	Rendering r(Svg("width='32' height='32'",
		"<defs><linearGradient id='g' x1='0' x2='32' "
		" gradientTransform='translate(0 0)'>"
		"<stop offset='0' stop-color='#000000'/>"
		"<stop offset='1' stop-color='#0000f0'/></linearGradient>"
		"<circle cx='16' cy='16' r='16' fill='red'/></defs>"
		"<rect width='32' height='16' fill='url(#g)' opacity='0.1'/>"
		"<radialGradient id='r' cx='16' cy='24' r='8'>"
		"<stop offset='0' stop-color='red'/>"
		"<stop offset='1' stop-color='blue'/></radialGradient>"
		"<rect y='16' width='32' height='16' fill='url(#r)'/>"));
	// Shapes in defs are not drawn; gradients there are used, whatever
	// the opacity.
	EXPECT_NEAR(15, r.At(2, 8)[0], 10);
	EXPECT_NEAR(225, r.At(30, 8)[0], 10);
	EXPECT_EQ(255, r.At(16, 8)[3]);
	EXPECT_NEAR(255, r.At(16, 24)[2], 30);
	EXPECT_NEAR(255, r.At(2, 24)[0], 5);
}


TEST(SVGRenderer, PathData)
{
	struct Case {
		const char* data;
		std::vector<int32> codes;
		BPoint last;
	} cases[] = {
		// Further pairs repeat the command; a move-to's are lines.
		{ "M 0 0 10 0 10 10 z", { ART_MOVETO_OPEN, ART_LINETO, ART_LINETO,
			ART_LINETO }, { 0, 0 } },
		{ "m1 1 2 0 0 2", { ART_MOVETO_OPEN, ART_LINETO, ART_LINETO },
			{ 3, 3 } },
		{ "M0,0L1e1,0 10-5", { ART_MOVETO_OPEN, ART_LINETO, ART_LINETO },
			{ 10, -5 } },
		{ "M 1.5.5", { ART_MOVETO_OPEN }, { 1.5, 0.5 } },
		{ "M 0 0 h 5 v 5 H 1 V 1", { ART_MOVETO_OPEN, ART_LINETO,
			ART_LINETO, ART_LINETO, ART_LINETO }, { 1, 1 } },
		// A move-to does not close the subpath before it.
		{ "M 0 0 L 10 0 M 20 20 L 30 20", { ART_MOVETO_OPEN, ART_LINETO,
			ART_MOVETO, ART_LINETO }, { 30, 20 } },
		// Arcs are passed over.
		{ "M 0 0 L 10 0 A 5 5 0 01 20 0 L 20 10", { ART_MOVETO_OPEN,
			ART_LINETO, ART_LINETO }, { 20, 10 } },
		// Reading stops at the first error, keeping what came before.
		{ "M 0 0 L 5 5 L 7 X 9 9", { ART_MOVETO_OPEN, ART_LINETO },
			{ 5, 5 } },
		{ "L 5 5", { ART_LINETO }, { 5, 5 } },
		{ "5 5", {}, { 0, 0 } },
		{ "", {}, { 0, 0 } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.data);
		BVPath path;
		BPrivate::ReadPathData(c.data, path);
		std::vector<int32> codes;
		for (int32 i = 0; i < path.CountRecords(); i++)
			codes.push_back(path.Records()[i].code);
		EXPECT_EQ(c.codes, codes);
		if (path.CountRecords() > 0) {
			const ArtBpath& last = path.Records()[path.CountRecords() - 1];
			EXPECT_NEAR(c.last.x, last.x3, 1e-5);
			EXPECT_NEAR(c.last.y, last.y3, 1e-5);
		}
	}

	// Smooth curves mirror the last control point of their own kind.
	BVPath quadratic;
	BPrivate::ReadPathData("M 0 0 Q 5 5 10 0 T 20 0", quadratic);
	ASSERT_EQ(3, quadratic.CountRecords());
	const ArtBpath& t = quadratic.Records()[2];
	EXPECT_NEAR(10 + 2.0 / 3 * 5, t.x1, 1e-5);
	EXPECT_NEAR(2.0 / 3 * -5, t.y1, 1e-5);
	BVPath relative;
	BPrivate::ReadPathData("m 0 0 q 5 5 10 0 t 10 0", relative);
	ASSERT_EQ(3, relative.CountRecords());
	EXPECT_NEAR(t.x1, relative.Records()[2].x1, 1e-5);
	EXPECT_NEAR(t.y1, relative.Records()[2].y1, 1e-5);

	BVPath cubic;
	BPrivate::ReadPathData("M 0 0 C 0 5 5 10 10 10 S 20 20 20 10 "
		"L 30 10 S 40 0 40 10", cubic);
	ASSERT_EQ(5, cubic.CountRecords());
	EXPECT_NEAR(15, cubic.Records()[2].x1, 1e-5);
	EXPECT_NEAR(10, cubic.Records()[2].y1, 1e-5);
	// After a line the first control point is the current point.
	EXPECT_NEAR(30, cubic.Records()[4].x1, 1e-5);
	EXPECT_NEAR(10, cubic.Records()[4].y1, 1e-5);

	// Drawn: a stroked open path has no closing edge, its fill does.
	Rendering r(Svg("width='32' height='32'",
		"<path d='M 4 4 28 4 28 28' fill='red' stroke='blue'"
		" stroke-width='2'/>"));
	EXPECT_TRUE(r.Is(24, 8, kRed));
	EXPECT_TRUE(r.Is(16, 4, kBlue));
	EXPECT_FALSE(r.Is(16, 16, kBlue));
	EXPECT_EQ(kEmpty, r.At(8, 24));
}


TEST(SVGRenderer, RenderingTwiceDrawsTheSame)
{
	// A document sized in percentages of the target too.
	for (const char* size : { "width='32' height='32'",
			"width='100%' height='100%' viewBox='0 0 32 32'" }) {
		SCOPED_TRACE(size);
		std::string document = Svg(size,
			"<rect x='4' y='4' width='20' height='10' fill='red'/>");
		Rendering r(document);
		EXPECT_TRUE(r.Is(20, 10, kRed));
		std::vector<uint8> first(r.bitmap->BitsLength());
		memcpy(first.data(), r.bitmap->Bits(), first.size());
		ASSERT_EQ(B_OK, r.renderer.Render(r.bitmap.get(), 32, 32));
		EXPECT_EQ(0, memcmp(first.data(), r.bitmap->Bits(), first.size()));
	}
}


// Round and square caps make a point of a subpath without length, closed
// or not; a lone move-to and butt caps draw nothing.
TEST(SVGRenderer, CapsOfSubpathsWithoutLength)
{
	Rendering r(Svg("width='32' height='32'",
		"<g stroke='blue' stroke-width='8' fill='none'>"
		"<path d='M8 8 L8 8' stroke-linecap='square'/>"
		"<path d='M24 8 z' stroke-linecap='square'/>"
		"<path d='M8 24 L8 24' stroke-linecap='round'/>"
		"<path d='M24 24' stroke-linecap='round'/>"
		"<path d='M16 16 L16 16'/></g>"));
	// Squares 8 wide, along the x axis.
	EXPECT_TRUE(r.Is(4, 4, kBlue));
	EXPECT_TRUE(r.Is(11, 11, kBlue));
	EXPECT_TRUE(r.Is(20, 4, kBlue));
	EXPECT_TRUE(r.Is(27, 11, kBlue));
	EXPECT_EQ(kEmpty, r.At(12, 8));
	// A disc of radius 4: its corner pixels stay empty.
	EXPECT_TRUE(r.Is(8, 24, kBlue));
	EXPECT_TRUE(r.Is(5, 24, kBlue));
	EXPECT_EQ(kEmpty, r.At(4, 20));
	EXPECT_EQ(kEmpty, r.At(24, 24));
	EXPECT_EQ(kEmpty, r.At(16, 16));

	// Under a rotation the square turns with the user space.
	Rendering turned(Svg("width='32' height='32'",
		"<path d='M16 16 L16 16' stroke='blue' stroke-width='12'"
		" stroke-linecap='square' transform='rotate(45 16 16)'/>"));
	EXPECT_TRUE(turned.Is(16, 8, kBlue));
	EXPECT_EQ(kEmpty, turned.At(10, 10));
}
