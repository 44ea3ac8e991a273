/*
 * Blends colours and bitmap pixels into a pixel buffer, cut to a clip region and an optional mask.
 * The public functions narrow their work to a box, walk it through ForEachClipped(), and settle a
 * pixel in Apply(), which holds the drawing modes. Solid fills and unscaled 32-bit bitmap copies
 * without a mask can skip that path and write whole runs. A surface may be coverage-only: it then
 * has one byte per pixel, and a painted pixel is marked with 255 instead of getting a colour.
 */
#include "Compositor.h"

#include <string.h>

#include <algorithm>

#include "PixelFormats.h"

namespace BPrivate {

namespace {

// Weighted mean with rounding. t must not exceed 255, or 255 - t wraps around. The ends are exact:
// t = 0 gives "from" and t = 255 gives "to". Mix(0, 200, 128) is (25600 + 127) / 255 = 100.
inline uint8
Mix(uint8 from, uint8 to, uint32 t)
{
	return (uint8)((from * (255 - t) + to * t + 127) / 255);
}


// Alpha is left out of the comparison. Pixels lie in memory as blue, green, red, alpha.
inline bool
SameRGB(const uint8* d, rgb_color c)
{
	return d[2] == c.red && d[1] == c.green && d[0] == c.blue;
}


// Replaces or mixes all four bytes, alpha included, unlike PutRGB().
inline void
Put(uint8* d, rgb_color s, uint32 t)
{
	if (t >= 255) {
		d[0] = s.blue; d[1] = s.green; d[2] = s.red; d[3] = s.alpha;
	} else {
		d[0] = Mix(d[0], s.blue, t);
		d[1] = Mix(d[1], s.green, t);
		d[2] = Mix(d[2], s.red, t);
		d[3] = Mix(d[3], s.alpha, t);
	}
}


// Leaves the target's alpha byte as it was, for modes that change the colour alone.
inline void
PutRGB(uint8* d, uint8 r, uint8 g, uint8 b, uint32 t)
{
	d[0] = Mix(d[0], b, t);
	d[1] = Mix(d[1], g, t);
	d[2] = Mix(d[2], r, t);
}


// The weights add up to 256, so the result is fit for comparing, not for use as a channel value.
inline uint32
Brightness(uint8 r, uint8 g, uint8 b)
{
	return r * 77u + g * 150u + b * 29u;
}


// Source-over by alpha a (0..255).
inline void
AlphaBlend(uint8* d, rgb_color s, uint32 a, alpha_function function)
{
	if (a == 0)
		return;
	// The result gets its own alpha, and the colour is divided by it again, as the buffer holds
	// colours not multiplied by alpha. Over a target of alpha 0, outA equals a and the source
	// colour comes out unchanged.
	if (function == B_ALPHA_COMPOSITE) {
		uint32 da = d[3];
		uint32 outA = a + (da * (255 - a) + 127) / 255;
		if (outA == 0)
			return;
		auto channel = [&](uint8 sc, uint8 dc) {
			uint32 v = (sc * a * 255 + dc * da * (255 - a) + outA * 127) / (outA * 255);
			return (uint8)std::min(v, 255u);
		};
		d[0] = channel(s.blue, d[0]);
		d[1] = channel(s.green, d[1]);
		d[2] = channel(s.red, d[2]);
		d[3] = (uint8)std::min(outA, 255u);
	} else {
		// Here the target counts as opaque and keeps its alpha byte.
		d[0] = Mix(d[0], s.blue, a);
		d[1] = Mix(d[1], s.green, a);
		d[2] = Mix(d[2], s.red, a);
	}
}


// One source pixel onto one target pixel. "drawn" tells whether the source
// pixel counts (a set pattern bit, a bitmap pixel that is not transparent);
// "source" is its colour; t is the coverage (0..255). Returns whether the
// target pixel was painted.
inline bool
Apply(uint8* d, bool coverageOnly, const PaintState& paint, rgb_color source,
	bool patternBit, bool sourceTransparent, uint32 t)
{
	if (t == 0)
		return false;
	switch (paint.mode) {
		case B_OP_COPY:
			// On a coverage-only surface d points at a single byte, so a mode must not write a
			// colour there; the caller marks the byte when this returns true.
			if (!coverageOnly)
				Put(d, source, t);
			return true;
		case B_OP_OVER:
			if (!patternBit || sourceTransparent)
				return false;
			if (!coverageOnly)
				Put(d, source, t);
			return true;
		case B_OP_ERASE:
			// This mode paints the low colour whatever "source" holds, so a transparent low colour
			// turns it off.
			if (!patternBit || IsTransparentColor(paint.low))
				return false;
			if (!coverageOnly)
				Put(d, paint.low, t);
			return true;
		case B_OP_INVERT:
			if (!patternBit)
				return false;
			if (!coverageOnly)
				PutRGB(d, 255 - d[2], 255 - d[1], 255 - d[0], t);
			return true;
		case B_OP_SELECT:
			if (!patternBit)
				return false;
			if (coverageOnly)
				return true;
			// Swaps the two colours. The "else" matters: without it, a pixel just turned from high
			// to low would be turned back. A pixel of neither colour stays as it is, yet counts as
			// painted.
			if (SameRGB(d, paint.high))
				PutRGB(d, paint.low.red, paint.low.green, paint.low.blue, t);
			else if (SameRGB(d, paint.low))
				PutRGB(d, paint.high.red, paint.high.green, paint.high.blue, t);
			return true;
		case B_OP_BLEND:
		case B_OP_ADD:
		case B_OP_SUBTRACT:
		case B_OP_MIN:
		case B_OP_MAX:
		{
			if (sourceTransparent)
				return false;
			if (coverageOnly)
				return true;
			uint8 r = d[2], g = d[1], b = d[0];
			switch (paint.mode) {
				case B_OP_BLEND:
					r = (uint8)((source.red + r) / 2);
					g = (uint8)((source.green + g) / 2);
					b = (uint8)((source.blue + b) / 2);
					break;
				case B_OP_ADD:
					r = (uint8)std::min(255, source.red + r);
					g = (uint8)std::min(255, source.green + g);
					b = (uint8)std::min(255, source.blue + b);
					break;
				case B_OP_SUBTRACT:
					r = (uint8)std::max(0, r - source.red);
					g = (uint8)std::max(0, g - source.green);
					b = (uint8)std::max(0, b - source.blue);
					break;
				// Picks one whole colour by brightness, not the lower value of each channel: of
				// pure blue (255 * 29 = 7395) and pure red (255 * 77 = 19635), the result is blue,
				// not black.
				case B_OP_MIN:
					if (Brightness(source.red, source.green, source.blue)
							< Brightness(r, g, b)) {
						r = source.red; g = source.green; b = source.blue;
					}
					break;
				default:
					if (Brightness(source.red, source.green, source.blue)
							> Brightness(r, g, b)) {
						r = source.red; g = source.green; b = source.blue;
					}
					break;
			}
			PutRGB(d, r, g, b, t);
			return true;
		}
		case B_OP_ALPHA:
		{
			// With constant alpha the strength comes from the high colour while the colour still
			// comes from the source. Coverage then scales the strength.
			uint32 a = paint.sourceAlpha == B_CONSTANT_ALPHA
				? paint.high.alpha : source.alpha;
			a = (a * t + 127) / 255;
			if (a == 0)
				return false;
			if (!coverageOnly)
				AlphaBlend(d, source, a, paint.alphaFunction);
			return true;
		}
	}
	return false;
}


inline void
Mark(uint8* d)
{
	*d = 255;
}


// Calls the function for each run of pixels of a row, (y, left, right),
// inside both the box and the clip's region, on the surface.
template<typename SpanFunction>
void
ForEachClippedSpan(const Surface& surface, const Clip& clip, clipping_rect box,
	SpanFunction function)
{
	// Cutting to the surface first keeps the callers' row pointers inside the buffer, even where
	// the region reaches past it.
	box.left = std::max(box.left, 0);
	box.top = std::max(box.top, 0);
	box.right = std::min(box.right, surface.width - 1);
	box.bottom = std::min(box.bottom, surface.height - 1);
	if (box.left > box.right || box.top > box.bottom)
		return;
	int32 count = clip.region.CountRects();
	for (int32 i = 0; i < count; i++) {
		clipping_rect r = clip.region.RectAtInt(i);
		int32 left = std::max(r.left, box.left);
		int32 right = std::min(r.right, box.right);
		int32 top = std::max(r.top, box.top);
		int32 bottom = std::min(r.bottom, box.bottom);
		// An empty height needs no such test, as the loop over y then runs zero times.
		if (left > right)
			continue;
		for (int32 y = top; y <= bottom; y++)
			function(y, left, right);
	}
}


// Adds the mask to ForEachClippedSpan(): the function gets the target pixel's address, its
// position and a mask value of 1 to 255, where a missing mask counts as 255.
template<typename PixelFunction>
void
ForEachClipped(const Surface& surface, const Clip& clip, clipping_rect box,
	PixelFunction function)
{
	const Mask* mask = clip.mask.get();
	ForEachClippedSpan(surface, clip, box,
		[&](int32 y, int32 left, int32 right) {
			uint8* row = surface.bits + (size_t)y * surface.bytesPerRow;
			for (int32 x = left; x <= right; x++) {
				uint32 m = mask != nullptr ? mask->At(x, y) : 255;
				if (m == 0)
					continue;
				uint8* d = surface.coverageOnly ? row + x : row + x * 4;
				function(d, x, y, m);
			}
		});
}


// The pattern's colours on one pixel of full coverage, as
// CompositeCoverage() paints it.
inline bool
ApplyPattern(uint8* d, int32 x, int32 y, uint32 m, bool coverageOnly,
	const pattern& pat, const PaintState& paint, bool isText, uint32 c)
{
	// Coverage and mask multiply: 128 under a mask of 128 gives (16384 + 127) / 255 = 64.
	uint32 t = m == 255 ? c : (c * m + 127) / 255;
	// The pattern is an 8 by 8 tile fixed to surface pixels, not to the shape, so neighbouring
	// shapes line up. The high bit is leftmost: x = 10, y = 9 reads bit 5 of row 1.
	bool bit = isText || pat == B_SOLID_HIGH
		|| ((pat.data[y & 7] >> (7 - (x & 7))) & 1) != 0;
	rgb_color source = bit ? paint.high : paint.low;
	uint32 weight = t;
	if (isText && paint.mode == B_OP_COPY) {
		// The platform smooths text in copy mode against the low
		// colour, and paints the whole pixel.
		source.red = Mix(paint.low.red, paint.high.red, c);
		source.green = Mix(paint.low.green, paint.high.green, c);
		source.blue = Mix(paint.low.blue, paint.high.blue, c);
		source.alpha = Mix(paint.low.alpha, paint.high.alpha, c);
		// The coverage is already spent in the colour above; weighting by t would apply it twice.
		weight = m;
	}
	return Apply(d, coverageOnly, paint, source, bit,
		IsTransparentColor(source), weight);
}

}


void
CompositeCoverage(const Surface& surface, const Coverage& coverage,
	const pattern& pat, const PaintState& paint, const Clip& clip, bool isText)
{
	if (coverage.IsEmpty())
		return;
	// Walking the coverage's own box is what keeps At() in range, as it checks no bounds.
	ForEachClipped(surface, clip, coverage.Box(),
		[&](uint8* d, int32 x, int32 y, uint32 m) {
			uint32 c = coverage.At(x, y);
			if (c == 0)
				return;
			if (ApplyPattern(d, x, y, m, surface.coverageOnly, pat, paint,
					isText, c) && surface.coverageOnly) {
				Mark(d);
			}
		});
}


void
CompositeFill(const Surface& surface, clipping_rect box, const pattern& pat,
	const PaintState& paint, const Clip& clip)
{
	// One colour copied over every pixel: whole rows at a time.
	bool solidHigh = pat == B_SOLID_HIGH;
	rgb_color color = solidHigh ? paint.high : paint.low;
	// A low-colour fill in B_OP_OVER paints nothing, and a mask needs mixing, so both stay on the
	// general path below.
	if (!surface.coverageOnly && clip.mask == nullptr
		&& (solidHigh || pat == B_SOLID_LOW)
		&& (paint.mode == B_OP_COPY || (paint.mode == B_OP_OVER && solidHigh
			&& !IsTransparentColor(color)))) {
		// Copying the bytes into a word keeps their memory order whatever the machine's byte
		// order.
		uint8 pixel[4] = {color.blue, color.green, color.red, color.alpha};
		uint32 value;
		memcpy(&value, pixel, sizeof(value));
		ForEachClippedSpan(surface, clip, box,
			[&](int32 y, int32 left, int32 right) {
				// The cast comes before "+ left", so left counts whole pixels, not bytes.
				uint32* row = (uint32*)(surface.bits
					+ (size_t)y * surface.bytesPerRow) + left;
				std::fill(row, row + (right - left + 1), value);
			});
		return;
	}
	ForEachClipped(surface, clip, box,
		[&](uint8* d, int32 x, int32 y, uint32 m) {
			if (ApplyPattern(d, x, y, m, surface.coverageOnly, pat, paint,
					false, 255) && surface.coverageOnly) {
				Mark(d);
			}
		});
}


void
CompositeBitmap(const Surface& surface, const BitmapSource& source,
	clipping_rect sourceRect, clipping_rect targetRect,
	const PaintState& paint, const Clip& clip)
{
	int32 sourceWidth = sourceRect.right - sourceRect.left + 1;
	int32 sourceHeight = sourceRect.bottom - sourceRect.top + 1;
	int32 targetWidth = targetRect.right - targetRect.left + 1;
	int32 targetHeight = targetRect.bottom - targetRect.top + 1;
	if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0
		|| targetHeight <= 0 || !CanRead(source.space)) {
		return;
	}
	if (sourceWidth == targetWidth && sourceHeight == targetHeight
		&& paint.mode == B_OP_COPY && !surface.coverageOnly
		&& clip.mask == nullptr
		&& (source.space == B_RGB32 || source.space == B_RGBA32)) {
		// Unscaled and copied: each run of a row is one copy, the pixels'
		// alpha made opaque where the source has none.
		int32 dx = sourceRect.left - targetRect.left;
		int32 dy = sourceRect.top - targetRect.top;
		// dx and dy lead from a target pixel to its source pixel. Cutting the target to where x +
		// dx lies within the bitmap keeps the copy inside it: with dx = 5 and a width of 20, x
		// runs from -5 to 14.
		clipping_rect inSource = {std::max(targetRect.left, -dx),
			std::max(targetRect.top, -dy),
			std::min(targetRect.right, source.width - 1 - dx),
			std::min(targetRect.bottom, source.height - 1 - dy)};
		ForEachClippedSpan(surface, clip, inSource,
			[&](int32 y, int32 left, int32 right) {
				uint8* d = surface.bits + (size_t)y * surface.bytesPerRow
					+ (size_t)left * 4;
				const uint8* s = source.bits
					+ (size_t)(y + dy) * source.bytesPerRow
					+ (size_t)(left + dx) * 4;
				size_t count = right - left + 1;
				memcpy(d, s, count * 4);
				if (source.space == B_RGB32) {
					for (size_t i = 0; i < count; i++)
						d[i * 4 + 3] = 255;
				}
			});
		return;
	}
	// Doubling both sides expresses the half pixel in whole numbers. For 2 source pixels on 4
	// target pixels, the offsets are 2/8, 6/8, 10/8 and 14/8, which round down to 0, 0, 1, 1.
	ForEachClipped(surface, clip, targetRect,
		[&](uint8* d, int32 x, int32 y, uint32 m) {
			// Nearest neighbour: the source pixel under the target pixel's
			// centre.
			int64 sx = sourceRect.left
				+ ((int64)(x - targetRect.left) * 2 + 1) * sourceWidth
					/ (2 * (int64)targetWidth);
			int64 sy = sourceRect.top
				+ ((int64)(y - targetRect.top) * 2 + 1) * sourceHeight
					/ (2 * (int64)targetHeight);
			// A source rect may reach past the bitmap; target pixels there stay untouched.
			if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height)
				return;
			const uint8* row = source.bits + (size_t)sy * source.bytesPerRow;
			// Tested on the raw index, so these pixels are skipped in B_OP_COPY too, which ignores
			// transparency in Apply().
			if (source.space == B_CMAP8
				&& row[sx] == B_TRANSPARENT_MAGIC_CMAP8) {
				return;
			}
			rgb_color color = ReadPixel(source.space, row, (int32)sx);
			bool transparent = IsTransparentPixel(source.space, row, (int32)sx);
			bool painted = Apply(d, surface.coverageOnly, paint, color, !transparent,
				transparent, m);
			if (painted && surface.coverageOnly)
				Mark(d);
		});
}

}
