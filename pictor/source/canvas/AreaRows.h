// The rows of an area, as libart's anti-aliased renderer hands them over.
#ifndef _PICTOR_CANVAS_AREA_ROWS_H
#define _PICTOR_CANVAS_AREA_ROWS_H

#include <libart_lgpl/art_svp.h>
#include <libart_lgpl/art_svp_render_aa.h>

#include <math.h>
#include <string.h>

#include <memory>
#include <new>

namespace BPrivate {

// floor(value) as an int, without the library's rounding: the same for
// every value an int holds, and floor's own conversion for the others.
inline int
FloorToInt(double value)
{
	if (value > -2147483648.0 && value < 2147483647.0) {
		int truncated = (int)value;
		return value < truncated ? truncated - 1 : truncated;
	}
	return (int)floor(value);
}


// Calls row(y, start, steps, count) for each row y from y0 up to y1 of the
// area between x0 and x1: the coverage at x0 (in 1/65536ths of 0..255,
// with 0x8000 for rounding) and the steps where it changes, in order of x.
// The steps and the coverage are libart's art_svp_render_aa's to the last
// bit, worked out the same way; the renderer is kept here so that the
// painting of a row is inlined and the set-up takes no allocation for the
// small areas of icons. False without memory (nothing was painted then).
template<typename Row>
bool
ForEachAreaRow(const ArtSVP* area, int x0, int y0, int x1, int y1, Row row)
{
	int segmentCount = area->n_segs;
	int width = x1 > x0 ? x1 - x0 : 0;

	// The per-segment state and the steps of a row, in one block: on the
	// stack for small areas.
	const size_t kSmall = 4096;
	size_t bytes = (size_t)segmentCount * (3 * sizeof(double) + 2 * sizeof(int))
		+ (size_t)width * sizeof(ArtSVPRenderAAStep) + 4 * sizeof(double);
	alignas(double) char small[kSmall];
	std::unique_ptr<char[]> large;
	char* block = small;
	if (bytes > kSmall) {
		large.reset(new(std::nothrow) char[bytes]);
		if (!large)
			return false;
		block = large.get();
	}
	double* segmentX = (double*)block;
	double* segmentDx = segmentX + segmentCount;
	// 1 / |dx|, worked out once for each piece that needs it (-1 until
	// then).
	double* segmentSlope = segmentDx + segmentCount;
	ArtSVPRenderAAStep* steps
		= (ArtSVPRenderAAStep*)(segmentSlope + segmentCount);
	int* active = (int*)(steps + width);
	int* cursor = active + segmentCount;
	int activeCount = 0;
	int next = 0;

	const double kEpsilon = 1e-6;
	const double kFull = 16711680.0;

	for (int y = y0; y < y1; y++) {
		// Segments that reach this row join the active ones, sorted by
		// where they cross its top (nudged along their slope, so that two
		// that start at one point come in the order they part).
		for (; next < segmentCount && area->segs[next].bbox.y0 < y + 1;
				next++) {
			const ArtSVPSeg& segment = area->segs[next];
			if (!(segment.bbox.y1 > y && segment.bbox.x0 < x1))
				continue;
			int k = 0;
			while (segment.points[k + 1].y < y)
				k++;
			cursor[next] = k;
			double dy = segment.points[k + 1].y - segment.points[k].y;
			segmentDx[next] = fabs(dy) >= kEpsilon
				? (segment.points[k + 1].x - segment.points[k].x) / dy : 1e12;
			segmentX[next] = segment.points[k].x
				+ (y - segment.points[k].y) * segmentDx[next];
			segmentSlope[next] = -1;
			double x = segmentX[next] + 0.001 * segmentDx[next];
			int j = 0;
			while (j < activeCount && segmentX[active[j]] < x)
				j++;
			memmove(active + j + 1, active + j,
				(size_t)(activeCount - j) * sizeof(int));
			active[j] = next;
			activeCount++;
		}

		int count = 0;
		// Steps mostly come in order of x; one that does not is merged
		// with a step at its x or put in its place.
		auto addStep = [&](int x, int delta) {
			if (count == 0 || steps[count - 1].x < x) {
				steps[count].x = x;
				steps[count].delta = delta;
				count++;
				return;
			}
			int at = count;
			for (; at > 0; at--) {
				if (steps[at - 1].x == x) {
					steps[at - 1].delta += delta;
					return;
				}
				if (steps[at - 1].x < x)
					break;
			}
			// Only a step or two lie beyond it, mostly.
			for (int i = count; i > at; i--)
				steps[i] = steps[i - 1];
			steps[at].x = x;
			steps[at].delta = delta;
			count++;
		};

		int start = 0x8000;
		for (int j = 0; j < activeCount; j++) {
			int index = active[j];
			const ArtSVPSeg& segment = area->segs[index];
			const ArtPoint* points = segment.points;
			int last = segment.n_points - 1;
			int k = cursor[index];
			double full = segment.dir ? kFull : -kFull;
			while (k != last && points[k].y < y + 1) {
				double yTop = y;
				if (yTop < points[k].y)
					yTop = points[k].y;
				double yBottom = y + 1;
				if (yBottom > points[k + 1].y)
					yBottom = points[k + 1].y;
				if (yTop != yBottom) {
					double delta = full * (yBottom - yTop);
					double xTop = segmentX[index] + (yTop - y) * segmentDx[index];
					double xBottom = segmentX[index]
						+ (yBottom - y) * segmentDx[index];
					double xMin = xTop < xBottom ? xTop : xBottom;
					double xMax = xTop < xBottom ? xBottom : xTop;
					int left = FloorToInt(xMin);
					int right = FloorToInt(xMax);
					if (left >= x1) {
						// Starts right of the area: nothing in it.
					} else if (right < x0) {
						// Ends left of it: the whole row is covered.
						start = (int)(start + delta);
					} else if (left == right) {
						// Within one pixel.
						int share = (int)((left + 1 - (xMin + xMax) * 0.5)
							* delta);
						addStep(left, share);
						if (left + 1 < x1)
							addStep(left + 1, (int)(delta - share));
					} else {
						// Across a run of pixels.
						if (segmentSlope[index] < 0)
							segmentSlope[index] = 1.0 / fabs(segmentDx[index]);
						double slope = segmentSlope[index];
						double deltaSlope = delta * slope;
						int before = (int)(deltaSlope * 0.5
							* (left + 1 - xMin) * (left + 1 - xMin));
						int x;
						if (left >= x0) {
							addStep(left, before);
							x = left + 1;
						} else {
							start += before;
							x = x0;
						}
						if (right > x1)
							right = x1;
						for (; x < right; x++) {
							int now = (int)(full * slope * (x + 0.5 - xMin));
							addStep(x, now - before);
							before = now;
						}
						if (x < x1) {
							int now = (int)(delta * (1 - 0.5 * (xMax - right)
								* (xMax - right) * slope));
							addStep(x, now - before);
							before = now;
							if (x + 1 < x1)
								addStep(x + 1, (int)(delta - before));
						}
					}
				}
				k++;
				if (k != last && points[k].y < y + 1) {
					double dy = points[k + 1].y - points[k].y;
					segmentDx[index] = fabs(dy) >= kEpsilon
						? (points[k + 1].x - points[k].x) / dy : 1e12;
					segmentX[index] = points[k].x
						+ (y - points[k].y) * segmentDx[index];
					segmentSlope[index] = -1;
				}
			}
			if (points[k].y >= y + 1) {
				cursor[index] = k - 1;
				segmentX[index] += segmentDx[index];
			} else {
				// The segment ends in this row.
				memmove(active + j, active + j + 1,
					(size_t)(activeCount - j - 1) * sizeof(int));
				activeCount--;
				j--;
			}
		}
		row(y, start, steps, count);
	}
	return true;
}

}	// namespace BPrivate

#endif
