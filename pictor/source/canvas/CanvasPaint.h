// Areas of outlines, and painting them straight onto the canvas's bitmap.
#ifndef _PICTOR_CANVAS_PAINT_H
#define _PICTOR_CANVAS_PAINT_H

#include <SVGCanvas.h>

#include <libart_lgpl/art_bpath.h>
#include <libart_lgpl/art_svp_render_aa.h>
#include <libart_lgpl/art_vpath.h>

#include <string.h>

#include <vector>

namespace BPrivate {

// The sorted vector path of an outline (ended by ART_END) exactly as
// libart's art_svp_from_vpath makes it: each subpath cut into runs that go
// one way down the picture (a level line going right counts as going
// down), each run's points from top to bottom, the runs sorted as libart
// sorts them. libart grows each run's points by doubling; here the runs
// are found first, so that each takes a single allocation of its size.
// NULL without memory. With oneBlock, the area and its points are a single
// allocation, freed with art_free alone (not art_svp_free).
ArtSVP* SVPFromOutline(const ArtVpath* outline, bool oneBlock = false);

// The records (ended by ART_END) flattened into lines, the points added to
// points without an end: exactly the points of libart's
// art_bez_path_to_vec, without its allocations.
void FlattenCurves(const ArtBpath* records, double flatness,
	std::vector<ArtVpath>& points);

// Whether the outline (ended by ART_END, count points before it) of a
// stroke is an area that libart can take as it is, without uncrossing: a
// closed convex contour (as a straight line's stroke), or a ring of two
// closed convex contours turned opposite ways, one inside the other (as
// the stroke of a convex contour with a pen narrower than it). If so, the
// contours are turned so that the area counts once and the ring's hole
// not at all, as uncrossing would give them: an outer contour the way
// libart's areas run (negatively), an inner one the other way.
bool SimpleStroke(ArtVpath* outline, size_t count);

// One colour laid over the bitmap's pixels as far as the area covers
// them, within the box of the shape being painted (the helper's area).
void PaintSolid(BSVGCanvasHelper* helper, ArtSVP* area, rgb_color color);


// The runs of one row of the area between left and right that it covers
// alike, as libart's renderer hands them over: paint(x, end, coverage)
// for each with a coverage of 1..255.
template<typename Paint>
inline void
ForEachRun(int start, const ArtSVPRenderAAStep* steps, int count,
	int32 left, int32 right, Paint paint)
{
	uint32 coverage = (uint32)start;
	int32 x = left;
	auto runTo = [&](int32 end) {
		if (end > right)
			end = right;
		if (end <= x)
			return;
		int alpha = (coverage >> 16) & 0xff;
		if (alpha != 0)
			paint(x, end, alpha);
		x = end;
	};
	for (int i = 0; i < count; i++) {
		runTo(steps[i].x);
		coverage += steps[i].delta;
	}
	runTo(right);
}


// The colour (three channels in the pixel's own order) laid over one
// 8-bit pixel with separate alpha at an alpha of 0..255: exactly what
// libart's art_rgba_run_alpha makes of the pixel, without a call for each
// pixel or run. The pixel's four bytes are taken and given as one value
// (in memory order), so that it is written once, not byte by byte.
inline uint32
OverPixel(uint32 value, uint8 c0, uint8 c1, uint8 c2, int alpha)
{
	uint8 pixel[4];
	memcpy(pixel, &value, 4);
	int below = pixel[3];
	// Opaque paint, or paint on nothing, is taken as it is.
	if (below == 0 || alpha == 255) {
		pixel[0] = c0;
		pixel[1] = c1;
		pixel[2] = c2;
		pixel[3] = (uint8)alpha;
	} else {
		int rest = (255 - alpha) * (255 - below) + 0x80;
		int total = 255 - ((rest + (rest >> 8)) >> 8);
		int share = ((alpha << 16) + (total >> 1)) / total;
		pixel[0] += ((c0 - pixel[0]) * share + 0x8000) >> 16;
		pixel[1] += ((c1 - pixel[1]) * share + 0x8000) >> 16;
		pixel[2] += ((c2 - pixel[2]) * share + 0x8000) >> 16;
		pixel[3] = (uint8)total;
	}
	memcpy(&value, pixel, 4);
	return value;
}


inline void
CompositeOver(uint8* pixel, uint8 c0, uint8 c1, uint8 c2, int alpha)
{
	uint32 value;
	memcpy(&value, pixel, 4);
	value = OverPixel(value, c0, c1, c2, alpha);
	memcpy(pixel, &value, 4);
}


// The same over count pixels in a row. Runs mostly lie over pixels that
// are all alike: a pixel like the one before it gets the same result
// without working it out again.
inline void
CompositeRun(uint8* pixels, uint8 c0, uint8 c1, uint8 c2, int alpha,
	int32 count)
{
	if (alpha == 255) {
		// Opaque paint replaces what is there.
		const uint8 bytes[4] = { c0, c1, c2, 255 };
		uint32 opaque;
		memcpy(&opaque, bytes, 4);
		for (int32 i = 0; i < count; i++, pixels += 4)
			memcpy(pixels, &opaque, 4);
		return;
	}
	uint32 before = 0;
	uint32 after = 0;
	bool known = false;
	for (int32 i = 0; i < count; i++, pixels += 4) {
		uint32 pixel;
		memcpy(&pixel, pixels, 4);
		if (!known || pixel != before) {
			before = pixel;
			after = OverPixel(pixel, c0, c1, c2, alpha);
			known = true;
		}
		memcpy(pixels, &after, 4);
	}
}

}	// namespace BPrivate

#endif
