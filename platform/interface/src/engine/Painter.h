// Draws the platform's primitives onto a surface: geometry in local
// coordinates goes through a transform, is rasterised without antialiasing
// (text with it) and is composited by the drawing mode inside a clip.
#ifndef _VX_ENGINE_PAINTER_H
#define _VX_ENGINE_PAINTER_H

#include <cairo.h>

#include <Bitmap.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Polygon.h>
#include <Shape.h>

#include "Surface.h"

struct escapement_delta;

namespace BPrivate {

struct PenState {
	float size = 1.0f;
	cap_mode cap = B_BUTT_CAP;
	join_mode join = B_MITER_JOIN;
	float miterLimit = B_DEFAULT_MITER_LIMIT;
};

class Painter {
public:
	Painter(const Surface& surface, const Clip& clip, const Transform& transform);

	void SetPaint(const PaintState& paint) { fPaint = paint; }
	void SetPen(const PenState& pen) { fPen = pen; }
	void SetFont(const BFont& font) { fFont = font; }
	const Transform& GetTransform() const { return fTransform; }
	const Clip& GetClip() const { return fClip; }
	const Surface& GetSurface() const { return fSurface; }

	void FillRect(BRect rect, const pattern& pat);
	void StrokeRect(BRect rect, const pattern& pat);
	void FillRoundRect(BRect rect, float rx, float ry, const pattern& pat);
	void StrokeRoundRect(BRect rect, float rx, float ry, const pattern& pat);
	void FillEllipse(BRect rect, const pattern& pat);
	void StrokeEllipse(BRect rect, const pattern& pat);
	// Angles in degrees, counter-clockwise from three o'clock.
	void FillArc(BRect rect, float start, float span, const pattern& pat);
	void StrokeArc(BRect rect, float start, float span, const pattern& pat);
	void StrokeLine(BPoint from, BPoint to, const pattern& pat);
	void FillPolygon(const BPoint* points, int32 count, const pattern& pat);
	void StrokePolygon(const BPoint* points, int32 count, bool closed,
		const pattern& pat);
	void FillShape(const BShape& shape, const pattern& pat);
	void StrokeShape(const BShape& shape, const pattern& pat);
	void FillRegion(const BRegion& region, const pattern& pat);
	// Returns the advance along the baseline, in local units.
	BPoint DrawString(const char* string, int32 length, BPoint baseline,
		const escapement_delta* delta);
	// Inclusive rects: source in the bitmap's bounds, target in local units.
	void DrawBitmap(const BBitmap* bitmap, BRect source, BRect target);
	// Repeats the bitmap from "origin" over "area" (local units).
	void TileBitmap(const BBitmap* bitmap, BPoint origin, BRect area,
		bool tileX, bool tileY);

	// Target pixels a local rect covers.
	clipping_rect PixelsOf(BRect rect) const;

private:
	clipping_rect _Limit() const;
	void _Fill(void (*path)(cairo_t*, void*), void* data, clipping_rect box,
		const pattern& pat, bool withOutline, const BPoint* outline,
		int32 outlineCount);
	void _Stroke(void (*path)(cairo_t*, void*), void* data, clipping_rect box,
		const pattern& pat);
	void _Composite(class Coverage& coverage, const pattern& pat, bool isText);
	void _Line(class Coverage& coverage, BPoint from, BPoint to);
	bool _ThinPen() const;

	Surface fSurface;
	Clip fClip;
	Transform fTransform;
	PaintState fPaint;
	PenState fPen;
	BFont fFont;
};

// The bits of a bitmap, for the compositor.
struct BitmapSource;
bool SourceFor(const BBitmap* bitmap, BitmapSource* source);

}

// Extra space added after characters and spaces when drawing a string.
struct escapement_delta {
	float nonspace;
	float space;
};

#endif
