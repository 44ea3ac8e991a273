/*
 * Paints icons in software into a 32-bit bitmap, from shapes described on a grid 32 units wide.
 * The shape builders turn rectangles, arcs and strokes into closed polygons, and a shape is the
 * union of its polygons. Fill and Erase both go through _Cover, which tests sample points in each
 * pixel against the shape and passes on the covered share; Fill blends a colour by that share,
 * Erase lowers the alpha. The order of calls matters, since each one works on the pixels left by
 * those before it.
 */
#include "IconPainter.h"

#include <Bitmap.h>

#include <math.h>
#include <string.h>

namespace {

const float kDesignSize = 32.0f;
// Samples along each side of a pixel: 4 by 4 gives 16, so coverage goes in steps of 1/16.
const int32 kSamples = 4;
const int32 kArcSteps = 10;


void
AddArc(std::vector<BPoint>& points, BPoint center, float rx, float ry,
	float fromAngle, float toAngle, int32 steps)
{
	// Both ends are included, giving steps + 1 points. steps must not be 0, as it divides the
	// angle.
	for (int32 i = 0; i <= steps; i++) {
		float angle = fromAngle + (toAngle - fromAngle) * i / steps;
		points.push_back(BPoint(center.x + rx * cosf(angle),
			center.y + ry * sinf(angle)));
	}
}


// Nonzero winding: the sample is inside when the edges wind around it.
bool
InsidePolygon(const std::vector<BPoint>& points, float x, float y)
{
	int32 winding = 0;
	size_t count = points.size();
	for (size_t i = 0; i < count; i++) {
		const BPoint& a = points[i];
		const BPoint& b = points[(i + 1) % count];
		// An edge counts when it starts at or above the sample's row and ends below it, or the
		// reverse, so a corner exactly on the row isn't counted twice and level edges don't count.
		// The product tells on which side of the edge the sample lies. In the square 0,0 4,0 4,4
		// 0,4 the sample 1,1 gets 12 from the right edge, so winding becomes 1; the left edge
		// gives 4, not below 0, and leaves it.
		if (a.y <= y) {
			if (b.y > y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) > 0)
				winding++;
		} else if (b.y <= y
			&& (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) < 0)
			winding--;
	}
	return winding != 0;
}


uint8
Mix(uint8 from, uint8 to, float t)
{
	// t has to be within 0 to 1, or the result may not fit a byte.
	return (uint8)lroundf(from + (to - from) * t);
}

}	// namespace


IconShape
IconShape::Polygon(std::initializer_list<BPoint> points)
{
	return Polygon(std::vector<BPoint>(points));
}


IconShape
IconShape::Polygon(const std::vector<BPoint>& points)
{
	IconShape shape;
	// Fewer than three points enclose nothing and give an empty shape. This also protects
	// _AddPolygon, which reads points[0].
	if (points.size() >= 3)
		shape._AddPolygon(points);
	return shape;
}


void
IconShape::_AddPolygon(const std::vector<BPoint>& points)
{
	BRect bounds(points[0], points[0]);
	for (const BPoint& point : points) {
		bounds.left = fminf(bounds.left, point.x);
		bounds.top = fminf(bounds.top, point.y);
		bounds.right = fmaxf(bounds.right, point.x);
		bounds.bottom = fmaxf(bounds.bottom, point.y);
	}
	fPolygons.push_back(Polygon_{ points, bounds });
}


IconShape
IconShape::Rect(BRect rect)
{
	return Polygon({ BPoint(rect.left, rect.top), BPoint(rect.right, rect.top),
		BPoint(rect.right, rect.bottom), BPoint(rect.left, rect.bottom) });
}


IconShape
IconShape::RoundRect(BRect rect, float radius)
{
	// Limits the radius to half the shorter side, or the corners would overlap: a rectangle of 10
	// by 4 with radius 5 gets 2.
	float r = fminf(radius, fminf(rect.Width(), rect.Height()) / 2);
	std::vector<BPoint> points;
	AddArc(points, BPoint(rect.right - r, rect.top + r), r, r, -M_PI / 2, 0,
		kArcSteps / 2);
	AddArc(points, BPoint(rect.right - r, rect.bottom - r), r, r, 0, M_PI / 2,
		kArcSteps / 2);
	AddArc(points, BPoint(rect.left + r, rect.bottom - r), r, r, M_PI / 2,
		M_PI, kArcSteps / 2);
	AddArc(points, BPoint(rect.left + r, rect.top + r), r, r, M_PI,
		3 * M_PI / 2, kArcSteps / 2);
	return Polygon(points);
}


IconShape
IconShape::Ellipse(BRect rect)
{
	std::vector<BPoint> points;
	BPoint center((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
	// Stops one step short of the full turn, because the polygon closes itself: 40 points, 9
	// degrees apart, with the first not repeated.
	AddArc(points, center, rect.Width() / 2, rect.Height() / 2, 0,
		2 * M_PI * (1 - 1.0f / (kArcSteps * 4)), kArcSteps * 4 - 1);
	return Polygon(points);
}


IconShape
IconShape::Line(BPoint from, BPoint to, float width)
{
	return Stroke({ from, to }, width);
}


IconShape
IconShape::Stroke(const std::vector<BPoint>& points, float width, bool closed)
{
	IconShape shape;
	float half = width / 2;
	size_t count = points.size();
	// An open line has one segment fewer than points. The test for 0 keeps the unsigned count from
	// wrapping.
	size_t segments = closed ? count : (count > 0 ? count - 1 : 0);
	for (size_t i = 0; i < segments; i++) {
		BPoint a = points[i];
		BPoint b = points[(i + 1) % count];
		float dx = b.x - a.x;
		float dy = b.y - a.y;
		float length = sqrtf(dx * dx + dy * dy);
		// Two equal points have no direction and would divide by zero; their discs are still added
		// below.
		if (length == 0)
			continue;
		// The normal, half the width long. From 0,0 to 10,0 with width 4 it is 0,2, so the box
		// reaches from -2 to 2.
		float nx = -dy / length * half;
		float ny = dx / length * half;
		// Each segment is a polygon of its own, so overlapping parts can't cancel each other's
		// winding.
		shape.Add(Polygon({ BPoint(a.x + nx, a.y + ny),
			BPoint(b.x + nx, b.y + ny), BPoint(b.x - nx, b.y - ny),
			BPoint(a.x - nx, a.y - ny) }));
	}
	// Round joints; a thin line needs few points for them.
	for (const BPoint& point : points) {
		std::vector<BPoint> disc;
		AddArc(disc, point, half, half, 0, 2 * M_PI * 11 / 12, 11);
		shape.Add(Polygon(disc));
	}
	return shape;
}


IconShape&
IconShape::Add(const IconShape& other)
{
	fPolygons.insert(fPolygons.end(), other.fPolygons.begin(),
		other.fPolygons.end());
	return *this;
}


IconShape
IconShape::Outline(float width) const
{
	// The stroke is centred on the edge, half of it inside the shape and half outside. Parts that
	// overlap each get their own outline.
	IconShape shape;
	for (const Polygon_& polygon : fPolygons)
		shape.Add(Stroke(polygon.points, width, true));
	return shape;
}


bool
IconShape::Contains(float x, float y) const
{
	for (const Polygon_& polygon : fPolygons) {
		// The cheap box test comes first because this runs for each of the 16 samples of a pixel.
		if (x >= polygon.bounds.left && x <= polygon.bounds.right
			&& y >= polygon.bounds.top && y <= polygon.bounds.bottom
			&& InsidePolygon(polygon.points, x, y))
			return true;
	}
	return false;
}


BRect
IconShape::Bounds() const
{
	// Starts inside out, so a shape without polygons returns an invalid rectangle, which _Cover
	// takes as nothing to paint.
	BRect bounds(1e9, 1e9, -1e9, -1e9);
	for (const Polygon_& polygon : fPolygons)
		bounds = bounds.IsValid() ? bounds | polygon.bounds : polygon.bounds;
	return bounds;
}


IconPaint
Solid(rgb_color color)
{
	return IconPaint{ color, color };
}


IconPaint
Gradient(rgb_color top, rgb_color bottom)
{
	return IconPaint{ top, bottom };
}


rgb_color
Colour(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	return rgb_color{ red, green, blue, alpha };
}


// The scale comes from the width alone: 64 pixels give 2, so design point 10 lands on pixel 20.
// The bitmap starts fully transparent and must have four bytes per pixel.
IconPainter::IconPainter(BBitmap* target)
	:
	fTarget(target),
	fScale((target->Bounds().Width() + 1) / kDesignSize)
{
	memset(fTarget->Bits(), 0, fTarget->BitsLength());
}


template<typename Action>
void
IconPainter::_Cover(const IconShape& shape, Action action)
{
	BRect bounds = shape.Bounds();
	if (!bounds.IsValid())
		return;
	int32 width = (int32)fTarget->Bounds().Width() + 1;
	int32 height = (int32)fTarget->Bounds().Height() + 1;
	// Rounded outwards to take in partly covered pixels, then clipped to the bitmap, as the
	// actions write without checking bounds.
	int32 left = (int32)fmaxf(0, floorf(bounds.left * fScale));
	int32 top = (int32)fmaxf(0, floorf(bounds.top * fScale));
	int32 right = (int32)fminf(width - 1, ceilf(bounds.right * fScale));
	int32 bottom = (int32)fminf(height - 1, ceilf(bounds.bottom * fScale));

	for (int32 y = top; y <= bottom; y++) {
		for (int32 x = left; x <= right; x++) {
			int32 inside = 0;
			for (int32 sy = 0; sy < kSamples; sy++) {
				for (int32 sx = 0; sx < kSamples; sx++) {
					float ux = (x + (sx + 0.5f) / kSamples) / fScale;
					float uy = (y + (sy + 0.5f) / kSamples) / fScale;
					if (shape.Contains(ux, uy))
						inside++;
				}
			}
			if (inside > 0)
				action(x, y, (float)inside / (kSamples * kSamples));
		}
	}
}


void
IconPainter::Fill(const IconShape& shape, const IconPaint& paint)
{
	BRect bounds = shape.Bounds();
	// A flat shape would otherwise divide by zero.
	float span = bounds.Height() > 0 ? bounds.Height() : 1;
	_Cover(shape, [&](int32 x, int32 y, float coverage) {
		float t = ((y + 0.5f) / fScale - bounds.top) / span;
		// The centre of a border pixel can lie just outside the shape's bounds, so t is clamped
		// before Mix uses it.
		t = fminf(1, fmaxf(0, t));
		rgb_color color = {
			Mix(paint.top.red, paint.bottom.red, t),
			Mix(paint.top.green, paint.bottom.green, t),
			Mix(paint.top.blue, paint.bottom.blue, t),
			Mix(paint.top.alpha, paint.bottom.alpha, t)
		};
		_Blend(x, y, color, coverage);
	});
}


void
IconPainter::Erase(const IconShape& shape)
{
	_Cover(shape, [&](int32 x, int32 y, float coverage) {
		uint8* pixel = (uint8*)fTarget->Bits() + y * fTarget->BytesPerRow()
			+ x * 4;
		// Only alpha changes. The colour bytes left behind do no harm, since _Blend weighs them by
		// alpha.
		pixel[3] = (uint8)lroundf(pixel[3] * (1 - coverage));
	});
}


void
IconPainter::_Blend(int32 x, int32 y, rgb_color color, float coverage)
{
	// B_RGBA32: blue, green, red, alpha in memory; straight alpha.
	uint8* pixel = (uint8*)fTarget->Bits() + y * fTarget->BytesPerRow() + x * 4;
	float sourceAlpha = color.alpha / 255.0f * coverage;
	float targetAlpha = pixel[3] / 255.0f;
	float alpha = sourceAlpha + targetAlpha * (1 - sourceAlpha);
	// Nothing visible on either side; going on would divide by zero.
	if (alpha <= 0)
		return;
	const uint8 source[3] = { color.blue, color.green, color.red };
	for (int32 i = 0; i < 3; i++) {
		// Dividing by alpha keeps the colour unmixed on an empty pixel: red 200 at half coverage
		// stays 200, with alpha 128.
		float value = (source[i] * sourceAlpha
			+ pixel[i] * targetAlpha * (1 - sourceAlpha)) / alpha;
		pixel[i] = (uint8)lroundf(fminf(255, value));
	}
	pixel[3] = (uint8)lroundf(alpha * 255);
}
