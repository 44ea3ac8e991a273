// The element walk: shapes drawn in document order, gradients registered,
// groups walked with each child's state rebuilt.
#include <SVGRenderer.h>

#include <VPath.h>

#include "svg/SVGPathData.h"

#include <new>
#include <string.h>


namespace {

// The length attribute in pixels; 0 when absent.
double
length(BSVGRenderer* renderer, B::XML::Element* element, const char* name,
	bool horizontal)
{
	return renderer->ToPixel(element->Attribute(name), horizontal);
}

}	// namespace


void
BSVGRenderer::RecursiveParsing(B::XML::Element* element)
{
	if (element == NULL || fCanvas == NULL)
		return;
	const char* tag = element->TagName();
	auto name = [tag](const char* wanted) {
		return strcmp(tag, wanted) == 0;
	};

	if (name("g") || name("svg")) {
		_WalkChildren(element, fDrawing);
		return;
	}
	// Gradients in "defs" are registered; shapes there are only drawn
	// where something refers to them, which this renderer does not do.
	if (name("defs")) {
		_WalkChildren(element, false);
		return;
	}
	if (name("linearGradient") || name("radialGradient")) {
		_ReadGradient(element, name("radialGradient"));
		return;
	}
	if (!fDrawing)
		return;

	if (name("rect")) {
		double width = length(this, element, "width", true);
		double height = length(this, element, "height", false);
		// One radius given stands for both; a negative one counts as not
		// given.
		double rx = length(this, element, "rx", true);
		double ry = length(this, element, "ry", false);
		bool hasRx = element->HasAttribute("rx") && rx >= 0;
		bool hasRy = element->HasAttribute("ry") && ry >= 0;
		if (!hasRx)
			rx = 0;
		if (!hasRy)
			ry = 0;
		if (hasRx && !hasRy)
			ry = rx;
		else if (hasRy && !hasRx)
			rx = ry;
		if (width > 0 && height > 0) {
			fCanvas->drawRectangle(length(this, element, "x", true),
				length(this, element, "y", false), width, height, rx, ry);
		}
	} else if (name("line")) {
		fCanvas->drawLine(length(this, element, "x1", true),
			length(this, element, "y1", false),
			length(this, element, "x2", true),
			length(this, element, "y2", false));
	} else if (name("circle")) {
		double r = _DiagonalLength(element->Attribute("r"));
		if (r > 0) {
			fCanvas->drawEllipse(length(this, element, "cx", true),
				length(this, element, "cy", false), r, r);
		}
	} else if (name("ellipse")) {
		double rx = length(this, element, "rx", true);
		double ry = length(this, element, "ry", false);
		if (rx > 0 && ry > 0) {
			fCanvas->drawEllipse(length(this, element, "cx", true),
				length(this, element, "cy", false), rx, ry);
		}
	} else if (name("polyline")) {
		BPointArray points = BPrivate::ParsePoints(
			element->Attribute("points"));
		fCanvas->drawPolyline(points, -1);
	} else if (name("polygon")) {
		BPointArray points = BPrivate::ParsePoints(
			element->Attribute("points"));
		fCanvas->drawPolygon(points);
	} else if (name("path"))
		_ReadPath(element);
}


void
BSVGRenderer::_WalkChildren(B::XML::Element* element, bool draw)
{
	bool drawing = fDrawing;
	fDrawing = draw;
	// Each child starts from this element's state and adds its own
	// attributes: the state is built once per element, however long its
	// ancestors' attributes are.
	State state;
	_SaveState(state);
	// Each child walks its own children: the cursor of this element is
	// this walk's alone.
	for (B::XML::Element* child = element->FirstChild(); child != NULL;
			child = element->NextChild()) {
		_RestoreState(state);
		_ApplyAttributes(child);
		RecursiveParsing(child);
	}
	fDrawing = drawing;
}


void
BSVGRenderer::_ReadGradient(B::XML::Element* element, bool radial)
{
	BGradient* gradient = new(std::nothrow) BGradient;
	if (gradient == NULL)
		return;
	int last = -1;
	ArtGradientStop* stops = ParseGradientStops(element, last);
	ArtGradientSpread spread = ART_GRADIENT_PAD;
	const char* method = element->Attribute("spreadMethod");
	if (method != NULL && strcmp(method, "repeat") == 0)
		spread = ART_GRADIENT_REPEAT;
	else if (method != NULL && strcmp(method, "reflect") == 0)
		spread = ART_GRADIENT_REFLECT;
	bool ready = gradient->SetUp(radial ? BGradient::kRadial
		: BGradient::kLinear, spread, stops, last + 1);
	delete[] stops;
	if (!ready) {
		delete gradient;
		return;
	}

	auto coordinate = [&](const char* name, bool horizontal,
			double fallback) {
		const char* value = element->Attribute(name);
		return value != NULL ? fCanvas->toPixel(value, horizontal) : fallback;
	};
	if (radial) {
		gradient->cx = coordinate("cx", true, 0.5);
		gradient->cy = coordinate("cy", false, 0.5);
		gradient->r = coordinate("r", true, 0.5);
		gradient->fx = coordinate("fx", true, gradient->cx);
		gradient->fy = coordinate("fy", false, gradient->cy);
	} else {
		gradient->x1 = coordinate("x1", true, 0.0);
		gradient->y1 = coordinate("y1", false, 0.0);
		gradient->x2 = coordinate("x2", true, 1.0);
		gradient->y2 = coordinate("y2", false, 0.0);
	}
	if (const char* transform = element->Attribute("gradientTransform"))
		ParseGradientTransform(transform, gradient);

	const char* id = element->Attribute("id");
	fCanvas->addGradient(id != NULL ? id : "", gradient);
}


void
BSVGRenderer::_ReadPath(B::XML::Element* element)
{
	BVPath path;
	BPrivate::ReadPathData(element->Attribute("d"), path);
	path.AddClose();
	fCanvas->drawPath(path);
}
