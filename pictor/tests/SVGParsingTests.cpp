// The parts of SVG text the renderer reads by itself: transform lists,
// point lists and gradient stops.
#include <SVGRenderer.h>

#include "svg/SVGNumbers.h"

#include <DataIO.h>

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using B::XML::Element;

namespace {

// Where the list maps a point, starting from the identity.
BPoint
Mapped(const char* list, BPoint point)
{
	// The renderer and gradient are made anew for each call, so no transform carries over from one
	// list to the next.
	BSVGRenderer renderer;
	BGradient gradient;
	renderer.ParseGradientTransform(list, &gradient);
	// The six fields read as x' = a*x + c*y + e and y' = b*x + d*y + f: a to d hold the linear
	// part column by column, e and f the shift.
	const BMatrix& m = gradient.transform;
	return BPoint(m.a * point.x + m.c * point.y + m.e,
		m.b * point.x + m.d * point.y + m.f);
}


// Flattens points to x, y, x, y, so that comparing two vectors checks the count and each value at
// once.
std::vector<float>
Coordinates(const BPointArray& points)
{
	std::vector<float> values;
	for (int32 i = 0; i < points.CountItems(); i++) {
		values.push_back(points.Items()[i].x);
		values.push_back(points.Items()[i].y);
	}
	return values;
}


// One stop copied out of the renderer's array. Channels are 16 bits wide and run blue, green, red,
// alpha: red is { 0, 0, 65535, 65535 }.
struct StopValues {
	double offset;
	std::vector<int> channels;
};


std::vector<StopValues>
Stops(const std::string& gradient)
{
	Element root;
	BMemoryIO stream(gradient.data(), gradient.size());
	EXPECT_EQ(B_OK, root.SetContent(stream));
	BSVGRenderer renderer;
	// The parser reports the index of the last stop, not a count. -1 stands for none, and the loop
	// below therefore includes last itself.
	int last = -1;
	ArtGradientStop* stops = renderer.ParseGradientStops(root.FirstChild(),
		last);
	std::vector<StopValues> values;
	for (int i = 0; i <= last; i++) {
		// The values are copied here because the array is freed before they are returned.
		values.push_back({ stops[i].offset, { stops[i].color[0],
			stops[i].color[1], stops[i].color[2], stops[i].color[3] } });
	}
	// A null array and a negative last must go together; either without the other would mislead a
	// caller that tests just one.
	EXPECT_EQ(last < 0, stops == NULL);
	// The array belongs to the caller and comes from new[]. Deleting it when it is null does
	// nothing.
	delete[] stops;
	return values;
}

}	// namespace


// Numbers read straight from short decimals are strtod's to the bit, and
// end where strtod ends; whatever is not such a decimal is strtod's own.
TEST(SVGNumbers, TextToDoubleIsStrtod)
{
	std::vector<std::string> texts = { "0", "-0", "+0", "12", "-12.5",
		"0.1", ".5", "-.5", "5.", "1.2.3", "007.25", "3.14159265358979",
		"314159265358979.3", "0.000000000000001", "999999999999999",
		"9999999999999999", "1234567890123456789", "1e3", "2.5E-2", "1.e5",
		"1e", "0x10", "0X1p3", "1x", " 7", "\t7", "inf", "nan", "-infinity",
		".", "-", "+-1", "", "12px", "50%", "4.5 6", "1,5", "0.30000000000000004" };
	// A fixed seed gives the same 2000 texts on each run, so a failure can be repeated. The uint32
	// products simply wrap.
	uint32 seed = 99;
	for (int i = 0; i < 2000; i++) {
		seed = seed * 1103515245 + 12345;
		// The shift drops the lowest bits, which vary least in this kind of generator.
		uint32 whole = (seed >> 4) % 100000;
		seed = seed * 1103515245 + 12345;
		uint32 part = (seed >> 4) % 10000000;
		int places = 1 + (int)(seed % 9);
		char text[40];
		// The fraction is cut to the chosen number of places and then padded with zeros to that
		// width: with 2 places, 1200005 becomes "05". Zeros right after the point are thus covered
		// too. The longest text has 16 characters and fits the buffer.
		snprintf(text, sizeof(text), "%s%u.%0*u", seed & 1 ? "-" : "", whole,
			places, part % 1000000000 % (places < 9 ? (uint32)pow(10, places)
				: 1000000000));
		texts.push_back(text);
	}
	for (const std::string& text : texts) {
		SCOPED_TRACE("\"" + text + "\"");
		// Both parsers read the same c_str(), so their end pointers can be compared directly.
		char* expectedEnd;
		double expected = strtod(text.c_str(), &expectedEnd);
		char* end;
		double value = BPrivate::TextToDouble(text.c_str(), &end);
		EXPECT_EQ(expectedEnd, end);
		// A NaN never equals itself and its bits may differ, so it is tested by kind. Other values
		// are compared as bytes, which tells -0 from 0 where == would not.
		if (isnan(expected))
			EXPECT_TRUE(isnan(value));
		else
			EXPECT_EQ(0, memcmp(&expected, &value, sizeof(value)));
	}
}


TEST(SVGTransform, Lists)
{
	// Functions apply from right to left: "translate(10,20) scale(2)" takes (1,1) to (2,2) and
	// then to (12,22). With a centre, "rotate(90 10 10)" turns the offset (10,0) into (0,10),
	// giving (10,20). A matrix with five numbers changes nothing, a seventh number is ignored, and
	// unknown functions are skipped while later ones still count.
	struct Case {
		const char* list;
		BPoint point;
		BPoint mapped;
	} cases[] = {
		{ "translate(10,20) scale(2)", { 1, 1 }, { 12, 22 } },
		{ "rotate(90 10 10)", { 20, 10 }, { 10, 20 } },
		{ "rotate(90)", { 20, 10 }, { -10, 20 } },
		{ "ROTATE(90)", { 20, 10 }, { -10, 20 } },
		{ "skewX(45)", { 0, 1 }, { 1, 1 } },
		{ "skewy(45)", { 1, 0 }, { 1, 1 } },
		{ "translate(5)", { 0, 0 }, { 5, 0 } },
		{ "scale(3)", { 1, 1 }, { 3, 3 } },
		{ "matrix(1 0 0 1 5)", { 1, 1 }, { 1, 1 } },
		{ "matrix(2,0,0,2,10,10,99)", { 1, 1 }, { 12, 12 } },
		{ "translate(10,20),rotate(90)", { 1, 0 }, { 10, 21 } },
		{ "translate(10,20), rotate(90)", { 1, 0 }, { 10, 21 } },
		{ "translate(10,20);rotate(90)", { 1, 0 }, { 10, 21 } },
		{ "rotate (90)", { 20, 10 }, { -10, 20 } },
		{ "foo(1) translate(3 4)", { 0, 0 }, { 3, 4 } },
		{ "rotate()", { 2, 3 }, { 2, 3 } },
		{ "rotate(, x)", { 2, 3 }, { 2, 3 } },
		{ "", { 2, 3 }, { 2, 3 } },
		{ ")))", { 2, 3 }, { 2, 3 } },
		{ "translate", { 2, 3 }, { 2, 3 } },
		// Numbers as SVG writes them: exponents, and signs that start
		// the next number.
		{ "translate(1e2, 0)", { 0, 0 }, { 100, 0 } },
		{ "translate(10-5)", { 0, 0 }, { 10, -5 } },
		{ "translate(-.5.5)", { 0, 0 }, { -0.5, 0.5 } },
		{ "translate(1E+1,2e-1)", { 0, 0 }, { 10, 0.2f } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.list);
		BPoint mapped = Mapped(c.list, c.point);
		// Rotations and skews go through trigonometry and BPoint holds floats, so the results are
		// close but not exact.
		EXPECT_NEAR(c.mapped.x, mapped.x, 1e-4);
		EXPECT_NEAR(c.mapped.y, mapped.y, 1e-4);
	}

	// Digit runs of any length are read, not overflowed.
	std::string long_ = "translate(" + std::string(400, '9') + " 1)";
	// 400 nines exceed even a double, where a plain conversion gives infinity. The result must
	// stay finite, and the 1 after the run must still be read as the second argument.
	BPoint far = Mapped(long_.c_str(), BPoint(0, 0));
	EXPECT_TRUE(isfinite(far.x));
	EXPECT_GT(far.x, 1e37);
	EXPECT_EQ(1, far.y);

	// Without a canvas the renderer's own transform has nothing to act on.
	BSVGRenderer renderer;
	renderer.ParseTransform("scale(2)");
	EXPECT_EQ(nullptr, renderer.Canvas());
	// Nothing is checked afterwards: the call just has to return when there is no gradient to
	// change.
	renderer.ParseGradientTransform("scale(2)", NULL);
}


TEST(SVGTransform, ComposesOntoTheTarget)
{
	BSVGRenderer renderer;
	BGradient gradient;
	// A shift of 100 already in the target shows on which side the list is multiplied.
	gradient.transform.SetMatrix(1, 0, 0, 1, 100, 0);
	renderer.ParseGradientTransform("scale(2) translate(1 1)", &gradient);
	// The list's last function acts first, the target's own last.
	const BMatrix& m = gradient.transform;
	EXPECT_EQ(2, m.a);
	EXPECT_EQ(2, m.d);
	// The list sends the origin to (1,1), then (2,2), and the target's shift makes it (102,2).
	// Multiplied the other way round, e would be 2 * (1 + 100) = 202.
	EXPECT_EQ(102, m.e);
	EXPECT_EQ(2, m.f);
}


TEST(SVGPoints, Lists)
{
	// One comma may stand between numbers, and a single one at either end is harmless. Two commas
	// with nothing but blanks between them empty the whole list, even the pair already read in "1
	// 2 ,\n, 3 4". Bad text such as "4px" merely ends the reading and keeps the pairs so far, here
	// with the 4. A last x without its y is dropped, which is why "1.5e1 abc" yields nothing.
	struct Case {
		const char* text;
		std::vector<float> points;
	} cases[] = {
		{ "10,20 30,40", { 10, 20, 30, 40 } },
		{ "10 20 30 40", { 10, 20, 30, 40 } },
		{ "10,20,30,40", { 10, 20, 30, 40 } },
		{ ",10,20,30,40,", { 10, 20, 30, 40 } },
		{ "10 ,\t20\n30 , 40", { 10, 20, 30, 40 } },
		{ "0,0 10,10 20", { 0, 0, 10, 10 } },
		{ "10,,20 30 40", {} },
		{ "10, ,20 30 40", {} },
		{ "1 2 ,\n, 3 4", {} },
		{ "10 -20 30 40", { 10, -20, 30, 40 } },
		// A sign starts the next number, an exponent belongs to its own.
		{ "10-20 30 40", { 10, -20, 30, 40 } },
		{ "1.5e1 2E1", { 15, 20 } },
		{ "0.1 .5.5", { 0.1f, 0.5f } },
		// Reading stops where the text is no number.
		{ "1.5e1 abc", {} },
		{ "1 2 3 4px 5 6", { 1, 2, 3, 4 } },
		{ "", {} },
		{ "   ", {} },
		{ ",", {} },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(c.points, Coordinates(BPrivate::ParsePoints(c.text)));
	}
	EXPECT_EQ(0, BPrivate::ParsePoints(NULL).CountItems());
	// Stored as floats.
	EXPECT_EQ(0.1f, BPrivate::ParsePoints("0.1 0").Items()[0].x);
}


TEST(SVGStops, OffsetsColoursAndOpacities)
{
	// A stop without a colour is opaque white. Channels of 8 bits are widened by 257, so that 255
	// becomes 65535. An opacity of 0.5 gives 127.5, cut to 127, and so 127 * 257 = 32639.
	struct Case {
		const char* what;
		std::string gradient;
		std::vector<StopValues> stops;
	} cases[] = {
		{ "offsets in order, equal ones kept as a hard edge",
			"<g><stop offset='0'/><stop offset='0.5'/><stop offset='50%'/>"
			"<stop offset='1'/></g>",
			{ { 0, { 65535, 65535, 65535, 65535 } },
				{ 0.5, { 65535, 65535, 65535, 65535 } },
				{ 0.5, { 65535, 65535, 65535, 65535 } },
				{ 1, { 65535, 65535, 65535, 65535 } } } },
		{ "offsets never fall back and stay within 0..1",
			"<g><stop offset='-1'/><stop offset='0.5'/><stop offset='0.2'/>"
			"<stop offset='50'/><stop offset='junk'/></g>",
			{ { 0, { 65535, 65535, 65535, 65535 } },
				{ 0.5, { 65535, 65535, 65535, 65535 } },
				{ 0.5, { 65535, 65535, 65535, 65535 } },
				{ 1, { 65535, 65535, 65535, 65535 } },
				{ 1, { 65535, 65535, 65535, 65535 } } } },
		{ "colour attribute",
			"<g><stop offset='0.4' stop-color='#ff0000'/></g>",
			{ { (float)0.4, { 0, 0, 65535, 65535 } } } },
		{ "style declarations",
			"<g><stop style='stop-color:#00ff00;stop-opacity:0.5'/></g>",
			{ { 0, { 0, 65535, 0, 127 * 257 } } } },
		{ "style over attributes, blanks around names and values",
			"<g><stop stop-color='red' stop-opacity='0.2' style='stop-color "
			": blue ; stop-opacity: 50%'/></g>",
			{ { 0, { 65535, 0, 0, 127 * 257 } } } },
		{ "opacity attribute", "<g><stop stop-color='red' "
			"stop-opacity='0.5'/></g>",
			{ { 0, { 0, 0, 65535, 127 * 257 } } } },
		{ "opacities held to 0..1",
			"<g><stop stop-opacity='1.5'/><stop stop-opacity='-0.5'/>"
			"<stop stop-opacity='1'/><stop stop-opacity='0'/></g>",
			{ { 0, { 65535, 65535, 65535, 65535 } },
				{ 0, { 65535, 65535, 65535, 0 } },
				{ 0, { 65535, 65535, 65535, 65535 } },
				{ 0, { 65535, 65535, 65535, 0 } } } },
		{ "rgb() held to 0..255",
			"<g><stop stop-color='rgb(300,-4,128)'/></g>",
			{ { 0, { 128 * 257, 0, 65535, 65535 } } } },
		{ "no children", "<g/>", {} },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<StopValues> stops = Stops(c.gradient);
		// This must end the test on a mismatch, since the loop indexes both vectors by one size.
		ASSERT_EQ(c.stops.size(), stops.size());
		for (size_t i = 0; i < stops.size(); i++) {
			SCOPED_TRACE(i);
			// Compared exactly, though offsets pass through a float: 0.4 comes back as (float)0.4,
			// which differs from the double 0.4.
			EXPECT_EQ(c.stops[i].offset, stops[i].offset);
			EXPECT_EQ(c.stops[i].channels, stops[i].channels);
		}
	}
	BSVGRenderer renderer;
	// Starts at 7 rather than the -1 that Stops() passes, so the null result cannot depend on the
	// value coming in.
	int last = 7;
	EXPECT_EQ(nullptr, renderer.ParseGradientStops(NULL, last));
}
