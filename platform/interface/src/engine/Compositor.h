// Puts source pixels onto a surface by the platform's drawing modes.
#ifndef _VX_ENGINE_COMPOSITOR_H
#define _VX_ENGINE_COMPOSITOR_H

#include "Coverage.h"
#include "Surface.h"

namespace BPrivate {

// Paints the pattern's colours wherever the coverage is set. Text blends its
// partial coverage (against the low colour in B_OP_COPY, as the platform
// does); shapes come in with full or no coverage.
void CompositeCoverage(const Surface& surface, const Coverage& coverage,
	const pattern& pat, const PaintState& paint, const Clip& clip,
	bool isText);

// Paints the pattern over the box (target pixels, inclusive) as
// CompositeCoverage() does with a coverage full over the box.
void CompositeFill(const Surface& surface, clipping_rect box,
	const pattern& pat, const PaintState& paint, const Clip& clip);

// A source bitmap's pixels: "sample" gives the source pixel for a target
// pixel (false where there is none).
struct BitmapSource {
	const uint8* bits;
	int32 bytesPerRow;
	color_space space;
	int32 width;
	int32 height;
};

// Copies the source rect (in source pixels, inclusive) onto the target rect
// (target pixels, inclusive), nearest neighbour when the sizes differ.
void CompositeBitmap(const Surface& surface, const BitmapSource& source,
	clipping_rect sourceRect, clipping_rect targetRect,
	const PaintState& paint, const Clip& clip);

}

#endif
