/*
 * Draws shapes, text and bitmaps given in local coordinates onto a surface. Shape calls share one
 * path: points go through fTransform, a box around the result sizes a Coverage, the shape is drawn
 * into it without antialiasing, and the compositor paints the pattern through it in one pass. For
 * rects, lines and polygons, pens up to one surface pixel wide are plotted pixel by pixel, and
 * wider ones become cairo strokes. Plain rects and bitmaps need no coverage and go straight to the
 * compositor. Calls read the pen, font and paint members as they stand.
 */
#include "Painter.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "Compositor.h"
#include "Coverage.h"
#include "FontEngine.h"

namespace BPrivate {

namespace {

// Edges and radii are in surface pixels, already transformed.
struct RectPath {
	double x0, y0, x1, y1;
	double rx, ry;
};


void
AddRoundRect(cairo_t* cr, const RectPath& r)
{
	// Radii are cut to half the side so that opposite corners cannot overlap: a rect 10 wide with
	// rx = 8 gets 5. A radius of 0 in either direction gives square corners.
	double rx = std::min(r.rx, (r.x1 - r.x0) / 2);
	double ry = std::min(r.ry, (r.y1 - r.y0) / 2);
	if (rx <= 0 || ry <= 0) {
		cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
		return;
	}
	cairo_new_sub_path(cr);
	// Draws a quarter of a unit circle stretched to the radii. The restore keeps the path but
	// drops the stretching, which would otherwise distort a later stroke's pen.
	auto corner = [&](double cx, double cy, double a0, double a1) {
		cairo_save(cr);
		cairo_translate(cr, cx, cy);
		cairo_scale(cr, rx, ry);
		cairo_arc(cr, 0, 0, 1, a0, a1);
		cairo_restore(cr);
	};
	// Clockwise on screen from the top right. cairo_arc() joins its start to the current point, so
	// the straight sides come from the order of these calls.
	corner(r.x1 - rx, r.y0 + ry, -M_PI / 2, 0);
	corner(r.x1 - rx, r.y1 - ry, 0, M_PI / 2);
	corner(r.x0 + rx, r.y1 - ry, M_PI / 2, M_PI);
	corner(r.x0 + rx, r.y0 + ry, M_PI, 3 * M_PI / 2);
	cairo_close_path(cr);
}


void
RectPathFunction(cairo_t* cr, void* data)
{
	AddRoundRect(cr, *(RectPath*)data);
}


// Angles are in degrees, counter-clockwise from the right. "pie" joins the arc to the centre, and
// "full" makes the angles irrelevant.
struct EllipsePath {
	double x0, y0, x1, y1;
	double start, span;
	bool pie;
	bool full;
};


void
EllipsePathFunction(cairo_t* cr, void* data)
{
	const EllipsePath& e = *(EllipsePath*)data;
	double cx = (e.x0 + e.x1) / 2;
	double cy = (e.y0 + e.y1) / 2;
	double rx = (e.x1 - e.x0) / 2;
	double ry = (e.y1 - e.y0) / 2;
	// A scale of 0 would put the context into an error state, so a flat ellipse adds no path.
	if (rx <= 0 || ry <= 0)
		return;
	cairo_save(cr);
	cairo_translate(cr, cx, cy);
	cairo_scale(cr, rx, ry);
	// Keeps the arc from being joined by a line to an earlier current point.
	cairo_new_sub_path(cr);
	if (e.full)
		cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
	else {
		// Counter-clockwise on screen is the negative direction here.
		double a0 = -e.start * M_PI / 180.0;
		// Start 0 and span 90 give a0 = 0 and a1 = -90 degrees: from the right, over the upper
		// right quarter, to the top. The sign of the span picks the arc call, as each of them runs
		// in one fixed direction.
		double a1 = -(e.start + e.span) * M_PI / 180.0;
		if (e.pie)
			cairo_move_to(cr, 0, 0);
		if (e.span >= 0)
			cairo_arc_negative(cr, 0, 0, 1, a0, a1);
		else
			cairo_arc(cr, 0, 0, 1, a0, a1);
		if (e.pie)
			cairo_close_path(cr);
	}
	cairo_restore(cr);
}


// The points are in surface pixels, already transformed.
struct PointsPath {
	std::vector<BPoint> points;
	bool closed;
};


void
PointsPathFunction(cairo_t* cr, void* data)
{
	const PointsPath& p = *(PointsPath*)data;
	if (p.points.empty())
		return;
	cairo_move_to(cr, p.points[0].x, p.points[0].y);
	for (size_t i = 1; i < p.points.size(); i++)
		cairo_line_to(cr, p.points[i].x, p.points[i].y);
	if (p.closed)
		cairo_close_path(cr);
}


// Borrows the shape, which must outlive the path call. Its points are still local and are
// transformed while the path is built.
struct ShapePath {
	const BShape* shape;
	Transform transform;
};


void
ShapePathFunction(cairo_t* cr, void* data)
{
	const ShapePath& s = *(ShapePath*)data;
	const std::vector<BPoint>& points = s.shape->ShapePoints();
	// The half moves a point from the pixel's corner to its centre.
	auto x = [&](int32 i) { return s.transform.X(points[i].x + 0.5f); };
	auto y = [&](int32 i) { return s.transform.Y(points[i].y + 0.5f); };
	for (const BShape::Op& op : s.shape->Ops()) {
		switch (op.code) {
			case BShape::kMoveTo:
				cairo_move_to(cr, x(op.pointIndex), y(op.pointIndex));
				break;
			case BShape::kLineTo:
				cairo_line_to(cr, x(op.pointIndex), y(op.pointIndex));
				break;
			// A curve uses three points in a row: two control points, then the end.
			case BShape::kBezierTo:
				cairo_curve_to(cr, x(op.pointIndex), y(op.pointIndex),
					x(op.pointIndex + 1), y(op.pointIndex + 1),
					x(op.pointIndex + 2), y(op.pointIndex + 2));
				break;
			case BShape::kClose:
				cairo_close_path(cr);
				break;
		}
	}
}


// Takes the corners in any order and rounds outwards. A box that is too large costs some time, as
// pixels without coverage are skipped; one that is too small cuts the shape off.
clipping_rect
BoxOf(double x0, double y0, double x1, double y1, double margin)
{
	return {(int32)floor(std::min(x0, x1) - margin),
		(int32)floor(std::min(y0, y1) - margin),
		(int32)ceil(std::max(x0, x1) + margin),
		(int32)ceil(std::max(y0, y1) + margin)};
}


cairo_line_cap_t
CairoCap(cap_mode cap)
{
	switch (cap) {
		case B_ROUND_CAP: return CAIRO_LINE_CAP_ROUND;
		case B_SQUARE_CAP: return CAIRO_LINE_CAP_SQUARE;
		default: return CAIRO_LINE_CAP_BUTT;
	}
}


cairo_line_join_t
CairoJoin(join_mode join)
{
	switch (join) {
		case B_ROUND_JOIN: return CAIRO_LINE_JOIN_ROUND;
		case B_BEVEL_JOIN: return CAIRO_LINE_JOIN_BEVEL;
		default: return CAIRO_LINE_JOIN_MITER;
	}
}

}


// Fills in a view of the bitmap's own memory without copying it, so the bitmap must stay alive
// while "source" is in use. On false, the fields may be unset or hold no pixels.
bool
SourceFor(const BBitmap* bitmap, BitmapSource* source)
{
	if (bitmap == NULL || bitmap->InitCheck() != B_OK)
		return false;
	BRect bounds = bitmap->Bounds();
	source->bits = (const uint8*)bitmap->Bits();
	source->bytesPerRow = bitmap->BytesPerRow();
	source->space = bitmap->ColorSpace();
	// Bounds are inclusive: 0 to 15 is 16 pixels.
	source->width = bounds.IntegerWidth() + 1;
	source->height = bounds.IntegerHeight() + 1;
	return source->bits != NULL;
}


Painter::Painter(const Surface& surface, const Clip& clip,
	const Transform& transform)
	:
	fSurface(surface),
	fClip(clip),
	fTransform(transform)
{
}


clipping_rect
Painter::_Limit() const
{
	return fSurface.Frame();
}


// Rounds both edges of the area and then steps back one for the inclusive right and bottom. If the
// transform takes 0, 2 and 4 to 0, 3 and 6, the rects 0..1 and 2..3 become pixels 0..2 and 3..5,
// with no gap or overlap. A rect scaled down to nothing may come out with right < left, which
// paints nothing.
clipping_rect
Painter::PixelsOf(BRect rect) const
{
	// A local pixel x spans [x, x + 1): the rect's area runs to right + 1.
	double x0 = fTransform.X(rect.left);
	double x1 = fTransform.X(rect.right + 1);
	double y0 = fTransform.Y(rect.top);
	double y1 = fTransform.Y(rect.bottom + 1);
	return {(int32)floor(std::min(x0, x1) + 0.5), (int32)floor(std::min(y0, y1) + 0.5),
		(int32)floor(std::max(x0, x1) + 0.5) - 1,
		(int32)floor(std::max(y0, y1) + 0.5) - 1};
}


// Decided by the width on the surface, so the same pen can be thin at one scale and thick at
// another.
bool
Painter::_ThinPen() const
{
	return fPen.size * fTransform.scale <= 1.0f;
}


void
Painter::_Composite(Coverage& coverage, const pattern& pat, bool isText)
{
	coverage.Finish();
	CompositeCoverage(fSurface, coverage, pat, fPaint, fClip, isText);
}


void
Painter::_Line(Coverage& coverage, BPoint from, BPoint to)
{
	// Bresenham between the two pixels; both ends are drawn, so a line of
	// no length is one pixel.
	int32 x0 = (int32)floor(fTransform.X(from.x + 0.5f));
	int32 y0 = (int32)floor(fTransform.Y(from.y + 0.5f));
	int32 x1 = (int32)floor(fTransform.X(to.x + 0.5f));
	int32 y1 = (int32)floor(fTransform.Y(to.y + 0.5f));
	// dy is negative, and "error" weighs both directions at once. From (0, 0) to (3, 1), dx = 3,
	// dy = -1 and error = 2, and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
	int32 dx = abs(x1 - x0);
	int32 dy = -abs(y1 - y0);
	int32 sx = x0 < x1 ? 1 : -1;
	int32 sy = y0 < y1 ? 1 : -1;
	int32 error = dx + dy;
	// Lines far outside the surface: only walk what can be seen.
	int64 steps = 0;
	const int64 kMaxSteps = 1 << 24;
	while (steps++ < kMaxSteps) {
		// Set() drops pixels outside the box, so the walk itself needs no clipping; the step count
		// bounds it.
		coverage.Set(x0, y0);
		if (x0 == x1 && y0 == y1)
			break;
		int32 e2 = 2 * error;
		if (e2 >= dy) {
			error += dy;
			x0 += sx;
		}
		if (e2 <= dx) {
			error += dx;
			y0 += sy;
		}
	}
}


// "path" must add its shape in surface coordinates, as the context applies no scale. The outline
// points are local instead, since _Line() transforms them itself. Nothing is drawn when the box
// misses the surface.
void
Painter::_Fill(void (*path)(cairo_t*, void*), void* data, clipping_rect box,
	const pattern& pat, bool withOutline, const BPoint* outline,
	int32 outlineCount)
{
	Coverage coverage(box, _Limit());
	cairo_t* cr = coverage.Context();
	if (cr == nullptr)
		return;
	cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
	path(cr, data);
	cairo_fill(cr);
	// Has to come before _Line(), which writes the coverage bytes directly.
	coverage.Finish();
	if (withOutline) {
		// The modulo closes the outline; a single point is joined to itself and gives one pixel.
		for (int32 i = 0; i < outlineCount; i++)
			_Line(coverage, outline[i], outline[(i + 1) % outlineCount]);
	}
	_Composite(coverage, pat, false);
}


// The path is in surface pixels, so the pen's width is scaled here by hand. It does not go below
// one pixel, as a thinner stroke without antialiasing could miss pixel centres and leave gaps.
void
Painter::_Stroke(void (*path)(cairo_t*, void*), void* data, clipping_rect box,
	const pattern& pat)
{
	Coverage coverage(box, _Limit());
	cairo_t* cr = coverage.Context();
	if (cr == nullptr)
		return;
	cairo_set_line_width(cr, std::max(1.0f, fPen.size * fTransform.scale));
	cairo_set_line_cap(cr, CairoCap(fPen.cap));
	cairo_set_line_join(cr, CairoJoin(fPen.join));
	cairo_set_miter_limit(cr, fPen.miterLimit);
	path(cr, data);
	cairo_stroke(cr);
	_Composite(coverage, pat, false);
}


void
Painter::FillRect(BRect rect, const pattern& pat)
{
	if (!rect.IsValid())
		return;
	CompositeFill(fSurface, PixelsOf(rect), pat, fPaint, fClip);
}


void
Painter::StrokeRect(BRect rect, const pattern& pat)
{
	if (!rect.IsValid())
		return;
	if (_ThinPen()) {
		clipping_rect pixels = PixelsOf(rect);
		// Collecting the four sides in one coverage paints a corner pixel once. Painting them one
		// by one would hit corners twice, and B_OP_INVERT would turn them back.
		Coverage coverage(pixels, _Limit());
		if (coverage.IsEmpty())
			return;
		coverage.Finish();
		// Runs over the uncut rect: a side beyond the surface is dropped by Set(), not drawn along
		// the surface's edge.
		for (int32 x = pixels.left; x <= pixels.right; x++) {
			coverage.Set(x, pixels.top);
			coverage.Set(x, pixels.bottom);
		}
		for (int32 y = pixels.top; y <= pixels.bottom; y++) {
			coverage.Set(pixels.left, y);
			coverage.Set(pixels.right, y);
		}
		CompositeCoverage(fSurface, coverage, pat, fPaint, fClip, false);
		return;
	}
	// Thick pens are centred on the rect's edge pixels.
	RectPath r = {fTransform.X(rect.left + 0.5f), fTransform.Y(rect.top + 0.5f),
		fTransform.X(rect.right + 0.5f), fTransform.Y(rect.bottom + 0.5f), 0, 0};
	// Half the pen's width lies outside the path; the rest of the margin is slack for rounding.
	double margin = fPen.size * fTransform.scale + 2;
	_Stroke(RectPathFunction, &r, BoxOf(r.x0, r.y0, r.x1, r.y1, margin), pat);
}


void
Painter::FillRoundRect(BRect rect, float rx, float ry, const pattern& pat)
{
	if (!rect.IsValid())
		return;
	// A fill runs over the whole pixels, to right + 1, whereas the strokes here follow pixel
	// centres at + 0.5.
	RectPath r = {fTransform.X(rect.left), fTransform.Y(rect.top),
		fTransform.X(rect.right + 1), fTransform.Y(rect.bottom + 1),
		rx * fTransform.scale, ry * fTransform.scale};
	_Fill(RectPathFunction, &r, BoxOf(r.x0, r.y0, r.x1, r.y1, 1), pat, false,
		NULL, 0);
}


void
Painter::StrokeRoundRect(BRect rect, float rx, float ry, const pattern& pat)
{
	if (!rect.IsValid())
		return;
	// The radii apply to the centre line of the stroke, so its outer edge curves by half a pen
	// more.
	RectPath r = {fTransform.X(rect.left + 0.5f), fTransform.Y(rect.top + 0.5f),
		fTransform.X(rect.right + 0.5f), fTransform.Y(rect.bottom + 0.5f),
		rx * fTransform.scale, ry * fTransform.scale};
	double margin = fPen.size * fTransform.scale + 2;
	_Stroke(RectPathFunction, &r, BoxOf(r.x0, r.y0, r.x1, r.y1, margin), pat);
}


void
Painter::FillEllipse(BRect rect, const pattern& pat)
{
	FillArc(rect, 0, 360, pat);
}


void
Painter::StrokeEllipse(BRect rect, const pattern& pat)
{
	StrokeArc(rect, 0, 360, pat);
}


// Fills a slice reaching to the centre. A span of 360 or more in either direction is a whole
// ellipse, which has no cut to the centre.
void
Painter::FillArc(BRect rect, float start, float span, const pattern& pat)
{
	if (!rect.IsValid())
		return;
	EllipsePath e = {fTransform.X(rect.left), fTransform.Y(rect.top),
		fTransform.X(rect.right + 1), fTransform.Y(rect.bottom + 1), start, span,
		true, fabsf(span) >= 360};
	_Fill(EllipsePathFunction, &e, BoxOf(e.x0, e.y0, e.x1, e.y1, 1), pat, false,
		NULL, 0);
}


// Strokes the curve alone, without lines to the centre. A rect whose left equals its right, or
// whose top equals its bottom, draws nothing, as the centre line has no extent there.
void
Painter::StrokeArc(BRect rect, float start, float span, const pattern& pat)
{
	if (!rect.IsValid())
		return;
	EllipsePath e = {fTransform.X(rect.left + 0.5f), fTransform.Y(rect.top + 0.5f),
		fTransform.X(rect.right + 0.5f), fTransform.Y(rect.bottom + 0.5f), start,
		span, false, fabsf(span) >= 360};
	double margin = fPen.size * fTransform.scale + 2;
	_Stroke(EllipsePathFunction, &e, BoxOf(e.x0, e.y0, e.x1, e.y1, margin), pat);
}


void
Painter::StrokeLine(BPoint from, BPoint to, const pattern& pat)
{
	double x0 = fTransform.X(from.x + 0.5f), y0 = fTransform.Y(from.y + 0.5f);
	double x1 = fTransform.X(to.x + 0.5f), y1 = fTransform.Y(to.y + 0.5f);
	if (_ThinPen()) {
		Coverage coverage(BoxOf(x0, y0, x1, y1, 1), _Limit());
		if (coverage.IsEmpty())
			return;
		coverage.Finish();
		_Line(coverage, from, to);
		CompositeCoverage(fSurface, coverage, pat, fPaint, fClip, false);
		return;
	}
	if (fPen.cap == B_BUTT_CAP) {
		// Both end pixels belong to the line, as with thin pens.
		double length = hypot(x1 - x0, y1 - y0);
		// Guards the division. Each end moves out by half a local pixel: at scale 1, a level line
		// from 0 to 9 has its centres at 0.5 and 9.5 and is stretched to 0 and 10, which is ten
		// pixels.
		if (length > 0) {
			double ex = (x1 - x0) / length * 0.5 * fTransform.scale;
			double ey = (y1 - y0) / length * 0.5 * fTransform.scale;
			x0 -= ex;
			y0 -= ey;
			x1 += ex;
			y1 += ey;
		}
	}
	PointsPath p;
	p.points = {BPoint(x0, y0), BPoint(x1, y1)};
	p.closed = false;
	double margin = fPen.size * fTransform.scale + 2;
	// cairo strokes nothing for a segment of no length with butt caps, so the dot is filled. A pen
	// of 3 at x = 10 gives a rect from 9 to 11.
	if (from == to) {
		// A thick dot: a square of the pen's size.
		float half = fPen.size / 2;
		FillRect(BRect(from.x - half + 0.5f, from.y - half + 0.5f,
			from.x + half - 0.5f, from.y + half - 0.5f), pat);
		return;
	}
	_Stroke(PointsPathFunction, &p, BoxOf(x0, y0, x1, y1, margin), pat);
}


void
Painter::FillPolygon(const BPoint* points, int32 count, const pattern& pat)
{
	if (points == NULL || count <= 0)
		return;
	PointsPath p;
	p.closed = true;
	// Start values that the first point replaces; count is at least 1 here.
	double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
	for (int32 i = 0; i < count; i++) {
		BPoint q(fTransform.X(points[i].x + 0.5f), fTransform.Y(points[i].y + 0.5f));
		p.points.push_back(q);
		minX = std::min(minX, (double)q.x);
		minY = std::min(minY, (double)q.y);
		maxX = std::max(maxX, (double)q.x);
		maxY = std::max(maxY, (double)q.y);
	}
	// The outline belongs to the filled area, as with the platform's
	// triangles and polygons.
	_Fill(PointsPathFunction, &p, BoxOf(minX, minY, maxX, maxY, 1), pat, true,
		points, count);
}


void
Painter::StrokePolygon(const BPoint* points, int32 count, bool closed,
	const pattern& pat)
{
	if (points == NULL || count <= 0)
		return;
	if (_ThinPen()) {
		double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
		for (int32 i = 0; i < count; i++) {
			minX = std::min(minX, (double)fTransform.X(points[i].x));
			minY = std::min(minY, (double)fTransform.Y(points[i].y));
			maxX = std::max(maxX, (double)fTransform.X(points[i].x));
			maxY = std::max(maxY, (double)fTransform.Y(points[i].y));
		}
		Coverage coverage(BoxOf(minX, minY, maxX, maxY, 2), _Limit());
		if (coverage.IsEmpty())
			return;
		coverage.Finish();
		// A closed polygon has one more segment, from the last point back to the first. One open
		// point has no segments, hence the case below.
		int32 segments = closed ? count : count - 1;
		if (count == 1)
			_Line(coverage, points[0], points[0]);
		// Shared corner pixels are set twice but painted once, as the coverage is composited after
		// the loop.
		for (int32 i = 0; i < segments; i++)
			_Line(coverage, points[i], points[(i + 1) % count]);
		CompositeCoverage(fSurface, coverage, pat, fPaint, fClip, false);
		return;
	}
	PointsPath p;
	p.closed = closed;
	double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
	for (int32 i = 0; i < count; i++) {
		BPoint q(fTransform.X(points[i].x + 0.5f), fTransform.Y(points[i].y + 0.5f));
		p.points.push_back(q);
		minX = std::min(minX, (double)q.x);
		minY = std::min(minY, (double)q.y);
		maxX = std::max(maxX, (double)q.x);
		maxY = std::max(maxY, (double)q.y);
	}
	// A mitred corner may reach half the pen's width times the miter limit past its point. With a
	// pen of 2 and a limit of 10 at scale 1, that is 10 pixels, within the margin of 22.
	double margin = fPen.size * fTransform.scale * fPen.miterLimit + 2;
	_Stroke(PointsPathFunction, &p, BoxOf(minX, minY, maxX, maxY, margin), pat);
}


void
Painter::FillShape(const BShape& shape, const pattern& pat)
{
	BRect bounds = shape.Bounds();
	// A shape whose bounds are not valid has no area to size the coverage from.
	if (!bounds.IsValid())
		return;
	ShapePath s = {&shape, fTransform};
	_Fill(ShapePathFunction, &s,
		BoxOf(fTransform.X(bounds.left), fTransform.Y(bounds.top),
			fTransform.X(bounds.right + 1), fTransform.Y(bounds.bottom + 1), 1),
		pat, false, NULL, 0);
}


void
Painter::StrokeShape(const BShape& shape, const pattern& pat)
{
	BRect bounds = shape.Bounds();
	if (!bounds.IsValid())
		return;
	ShapePath s = {&shape, fTransform};
	// Sharp corners of a shape need the same room for miters as those of a polygon.
	double margin = fPen.size * fTransform.scale * fPen.miterLimit + 2;
	_Stroke(ShapePathFunction, &s,
		BoxOf(fTransform.X(bounds.left), fTransform.Y(bounds.top),
			fTransform.X(bounds.right + 1), fTransform.Y(bounds.bottom + 1),
			margin),
		pat);
}


// The rects of a region do not overlap, and PixelsOf() rounds shared edges alike, so no pixel is
// painted twice. That matters for modes that read the target.
void
Painter::FillRegion(const BRegion& region, const pattern& pat)
{
	for (int32 i = 0; i < region.CountRects(); i++)
		FillRect(region.RectAt(i), pat);
}


// Paints UTF-8 text in the high colour and returns how far the baseline moves, in local units and
// along the rotation. Text that lies off the surface is not painted, but its advance is still
// returned. Empty text, or text cairo cannot turn into glyphs, gives (0, 0).
BPoint
Painter::DrawString(const char* string, int32 length, BPoint baseline,
	const escapement_delta* delta)
{
	if (string == NULL || length <= 0)
		return BPoint(0, 0);
	// The length is an upper limit; a NUL byte ends the text sooner.
	length = (int32)strnlen(string, length);
	if (length == 0)
		return BPoint(0, 0);

	ScaledFont font = ScaledFontFor(fFont, fTransform.scale, true);
	// Glyphs stand on the baseline pixel row.
	double x = fTransform.X(baseline.x);
	double y = fTransform.Y(baseline.y + 1);
	cairo_glyph_t* glyphs = NULL;
	int glyphCount = 0;
	if (cairo_scaled_font_text_to_glyphs(font.Get(), x, y, string, length,
			&glyphs, &glyphCount, NULL, NULL, NULL) != CAIRO_STATUS_SUCCESS) {
		return BPoint(0, 0);
	}

	// The advance of the whole string, unrotated, in local units.
	ScaledFont measure = ScaledFontFor(fFont, 1.0f, false);
	// cairo_scaled_font_text_extents() reads up to a NUL, so it needs a copy that ends where the
	// text does.
	std::string text(string, length);
	cairo_text_extents_t textExtents;
	cairo_scaled_font_text_extents(measure.Get(), text.c_str(), &textExtents);
	double advance = textExtents.x_advance;

	double angle = -fFont.Rotation() * M_PI / 180.0;
	if (delta != NULL && glyphCount > 0) {
		// One glyph a character for the extra spacing.
		double extra = 0;
		const char* p = string;
		// A glyph is moved by the extra of the characters before it, not by its own. For "a b"
		// with 1 for nonspace and 3 for space, the shifts are 0, 1 and 4, and the advance grows by
		// 5.
		for (int i = 0; i < glyphCount; i++) {
			glyphs[i].x += extra * cos(angle) * fTransform.scale;
			glyphs[i].y += extra * sin(angle) * fTransform.scale;
			extra += *p == ' ' ? delta->space : delta->nonspace;
			if (*p != '\0') {
				p++;
				// Bytes of the form 10xxxxxx continue a UTF-8 character, so p moves on by whole
				// characters.
				while ((*p & 0xc0) == 0x80)
					p++;
			}
		}
		advance += extra;
	}

	cairo_text_extents_t ink;
	cairo_scaled_font_glyph_extents(font.Get(), glyphs, glyphCount, &ink);
	// Glyph extents are relative to the first glyph's origin.
	double originX = glyphCount > 0 ? glyphs[0].x : x;
	double originY = glyphCount > 0 ? glyphs[0].y : y;
	// Measured after the glyphs were moved, so the extra spacing is inside the box.
	clipping_rect box = BoxOf(originX + ink.x_bearing, originY + ink.y_bearing,
		originX + ink.x_bearing + ink.width,
		originY + ink.y_bearing + ink.height, 2);
	Coverage coverage(box, _Limit());
	cairo_t* cr = coverage.Context();
	if (cr != nullptr) {
		bool antialias = (fFont.Flags() & B_DISABLE_ANTIALIASING) == 0;
		// Context() turns antialiasing off, so text has to ask for it again.
		cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_GRAY
			: CAIRO_ANTIALIAS_NONE);
		cairo_set_scaled_font(cr, font.Get());
		if (antialias) {
			// Filled as outlines, each glyph stands at its own fractional
			// position; shown as glyph images, cairo would round every
			// origin to a whole pixel and space small text unevenly.
			cairo_glyph_path(cr, glyphs, glyphCount);
			cairo_fill(cr);
		} else
			cairo_show_glyphs(cr, glyphs, glyphCount);
		coverage.Finish();
		// Passing true makes partial coverage in B_OP_COPY blend towards the low colour.
		CompositeCoverage(fSurface, coverage, B_SOLID_HIGH, fPaint, fClip, true);
	}
	// cairo allocated the array, as "glyphs" was passed in as NULL.
	cairo_glyph_free(glyphs);
	return BPoint((float)(advance * cos(angle)), (float)(advance * sin(angle)));
}


void
Painter::DrawBitmap(const BBitmap* bitmap, BRect source, BRect target)
{
	BitmapSource bits;
	if (!SourceFor(bitmap, &bits) || !source.IsValid() || !target.IsValid())
		return;
	BRect bounds = bitmap->Bounds();
	// The compositor counts source pixels from 0, while the rect is given in the bitmap's
	// coordinates, which may start elsewhere.
	clipping_rect sourcePixels = {
		(int32)floorf(source.left - bounds.left + 0.5f),
		(int32)floorf(source.top - bounds.top + 0.5f),
		(int32)floorf(source.right - bounds.left + 0.5f),
		(int32)floorf(source.bottom - bounds.top + 0.5f)};
	CompositeBitmap(fSurface, bits, sourcePixels, PixelsOf(target), fPaint,
		fClip);
}


void
Painter::TileBitmap(const BBitmap* bitmap, BPoint origin, BRect area,
	bool tileX, bool tileY)
{
	if (bitmap == NULL || bitmap->InitCheck() != B_OK || !area.IsValid())
		return;
	BRect bounds = bitmap->Bounds();
	float width = bounds.Width() + 1;
	float height = bounds.Height() + 1;
	float startX = origin.x;
	float startY = origin.y;
	// Moves the start back, or forward, by whole tiles to the last one at or before the area's
	// edge. With origin 10, area from 0 and width 4, ceil(2.5) = 3 tiles give -2; from origin -10
	// it is -2 as well.
	if (tileX)
		startX -= ceilf((origin.x - area.left) / width) * width;
	if (tileY)
		startY -= ceilf((origin.y - area.top) / height) * height;
	// DrawBitmap() clips by fClip, so narrowing it cuts the tiles at the area's edges. The region
	// is in surface pixels, hence PixelsOf(). The old clip must be put back before returning, or
	// later drawing stays confined to this area.
	Clip saved = fClip;
	BRegion limit(BRect(PixelsOf(area).left, PixelsOf(area).top,
		PixelsOf(area).right, PixelsOf(area).bottom));
	fClip.region.IntersectWith(&limit);
	for (float y = startY; y <= area.bottom; y += height) {
		for (float x = startX; x <= area.right; x += width) {
			DrawBitmap(bitmap, bounds, BRect(x, y, x + width - 1, y + height - 1));
			// Without tiling in a direction, one pass draws the single tile at the origin.
			if (!tileX)
				break;
		}
		if (!tileY)
			break;
	}
	fClip = saved;
}

}
