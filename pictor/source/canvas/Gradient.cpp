// Gradient records and their paint.
#include <SVGCanvas.h>

#include "canvas/AreaRows.h"
#include "canvas/CanvasPaint.h"

#include <libart_lgpl/art_affine.h>

#include <math.h>
#include <new>
#include <string.h>


BGradient::BGradient()
	:
	kind(kLinear),
	gradient(NULL),
	x1(0), y1(0), x2(0), y2(0),
	cx(0), cy(0), r(0), fx(0), fy(0)
{
}


BGradient::~BGradient()
{
	delete[] Stops();
	if (kind == kLinear)
		delete (ArtGradientLinear*)gradient;
	else if (kind == kRadial)
		delete (ArtGradientRadial*)gradient;
}


namespace {

// Between two stops of different alpha, the colour runs straight (as SVG
// renderers draw it) through this many steps, each premultiplied.
const int32 kTranslucentSteps = 8;
// Longer lists are not stepped: every pixel looks its stop up among them.
const int32 kMaxSteppedStops = 64;


void
premultiply(ArtGradientStop& stop)
{
	uint32 alpha = stop.color[3];
	for (int channel = 0; channel < 3; channel++) {
		stop.color[channel] = (ArtPixMaxDepth)
			(((uint32)stop.color[channel] * alpha + 0x7fff) / 0xffff);
	}
}


// The stops as libart takes them: colours premultiplied by their alpha.
// A new[] array; its length replaces count.
ArtGradientStop*
premultiplied_stops(const ArtGradientStop* stops, int32* _count)
{
	int32 count = *_count;
	bool step = count <= kMaxSteppedStops;
	int32 total = count;
	for (int32 i = 0; step && i + 1 < count; i++) {
		if (stops[i].color[3] != stops[i + 1].color[3])
			total += kTranslucentSteps - 1;
	}
	ArtGradientStop* result = new(std::nothrow) ArtGradientStop[total];
	if (result == NULL)
		return NULL;
	int32 index = 0;
	for (int32 i = 0; i < count; i++) {
		result[index++] = stops[i];
		if (!step || i + 1 == count
			|| stops[i].color[3] == stops[i + 1].color[3])
			continue;
		const ArtGradientStop& from = stops[i];
		const ArtGradientStop& to = stops[i + 1];
		for (int32 k = 1; k < kTranslucentSteps; k++) {
			double t = (double)k / kTranslucentSteps;
			ArtGradientStop& between = result[index++];
			between = from;
			between.offset = from.offset + (to.offset - from.offset) * t;
			for (int channel = 0; channel < 4; channel++) {
				between.color[channel] = (ArtPixMaxDepth)(from.color[channel]
					+ (to.color[channel] - from.color[channel]) * t + 0.5);
			}
		}
	}
	for (int32 i = 0; i < total; i++)
		premultiply(result[i]);
	*_count = total;
	return result;
}

}	// namespace


bool
BGradient::SetUp(int32 newKind, ArtGradientSpread spread,
	const ArtGradientStop* stops, int32 count)
{
	if (newKind != kLinear && newKind != kRadial)
		return false;
	if (count < 0 || (count > 0 && stops == NULL))
		count = 0;
	ArtGradientStop* copy = NULL;
	if (count > 0) {
		copy = premultiplied_stops(stops, &count);
		if (copy == NULL)
			return false;
	}

	void* record;
	if (newKind == kLinear) {
		ArtGradientLinear* linear = new(std::nothrow) ArtGradientLinear;
		if (linear != NULL) {
			memset(linear, 0, sizeof(*linear));
			linear->spread = spread;
			linear->n_stops = count;
			linear->stops = copy;
		}
		record = linear;
	} else {
		ArtGradientRadial* radial = new(std::nothrow) ArtGradientRadial;
		if (radial != NULL) {
			memset(radial, 0, sizeof(*radial));
			radial->n_stops = count;
			radial->stops = copy;
		}
		record = radial;
	}
	if (record == NULL) {
		delete[] copy;
		return false;
	}

	delete[] Stops();
	if (kind == kLinear)
		delete (ArtGradientLinear*)gradient;
	else if (kind == kRadial)
		delete (ArtGradientRadial*)gradient;
	kind = newKind;
	gradient = record;
	return true;
}


ArtGradientStop*
BGradient::Stops() const
{
	if (gradient == NULL)
		return NULL;
	if (kind == kLinear)
		return ((ArtGradientLinear*)gradient)->stops;
	if (kind == kRadial)
		return ((ArtGradientRadial*)gradient)->stops;
	return NULL;
}


int32
BGradient::CountStops() const
{
	if (gradient == NULL)
		return 0;
	if (kind == kLinear)
		return ((ArtGradientLinear*)gradient)->n_stops;
	if (kind == kRadial)
		return ((ArtGradientRadial*)gradient)->n_stops;
	return 0;
}


namespace {

// Stops closer than this make a hard edge.
const double kStopEpsilon = 1e-5;


// A colour in the bitmap's byte order, straight, and its alpha.
struct PixelColour {
	uint8	channels[3];
	uint8	alpha;
};


// The colours of the stops (premultiplied, in libart's 16-bit channels)
// along the gradient, as libart works them out: at a position, the last
// stop at or before it and the first beyond it, mixed; the first stop's
// colour before them all and the last one's after. Neighbouring pixels
// mostly lie between the same two stops: that stretch is kept, worked
// out for mixing, until a position falls outside it.
class StopRamp {
public:
	StopRamp(const ArtGradientStop* stops, int32 count)
		:
		fStops(stops),
		fCount(count)
	{
		_Select(0);
	}

	PixelColour At(double position)
	{
		if (!(position >= fLow && position < fHigh))
			_Find(position);
		PixelColour colour;
		if (!fMixed) {
			colour = fColour;
			return colour;
		}
		// Between the two stops' values, so never below 0: rounded by
		// truncation.
		double mix = (position - fStart) * fScale;
		uint32 alpha = fOpaque ? 0xffff
			: (uint32)(fBase[3] + fSpan[3] * mix + 0.5);
		colour.alpha = (uint8)ART_PIX_8_FROM_MAX(alpha);
		for (int channel = 0; channel < 3; channel++) {
			uint32 value = (uint32)(fBase[channel] + fSpan[channel] * mix
				+ 0.5);
			colour.channels[channel] = _Straight(value, alpha);
		}
		return colour;
	}

private:
	static uint8 _Straight(uint32 value, uint32 alpha)
	{
		if (alpha == 0xffff)
			return (uint8)ART_PIX_8_FROM_MAX(value);
		value = alpha == 0 ? 0 : (value * 255 + alpha / 2) / alpha;
		return (uint8)(value > 255 ? 255 : value);
	}

	// Finds the first stop beyond the position.
	void _Find(double position)
	{
		int32 low = 0;
		int32 high = fCount;
		while (low < high) {
			int32 middle = low + (high - low) / 2;
			if (fStops[middle].offset > position)
				high = middle;
			else
				low = middle + 1;
		}
		_Select(low);
		// A position that is no number stays outside every stretch.
		if (!(position >= fLow && position < fHigh)) {
			fLow = -HUGE_VAL;
			fHigh = -HUGE_VAL;
		}
	}

	// The stretch up to the stop at index (the first beyond the
	// positions it holds).
	void _Select(int32 index)
	{
		fLow = index > 0 ? fStops[index - 1].offset : -HUGE_VAL;
		fHigh = index < fCount ? fStops[index].offset : HUGE_VAL;
		fMixed = index > 0 && index < fCount
			&& fabs(fHigh - fLow) > kStopEpsilon;
		if (fMixed) {
			const ArtGradientStop& from = fStops[index - 1];
			const ArtGradientStop& to = fStops[index];
			fStart = from.offset;
			fScale = 1 / (to.offset - from.offset);
			for (int channel = 0; channel < 4; channel++) {
				fBase[channel] = from.color[channel];
				fSpan[channel] = (double)to.color[channel]
					- from.color[channel];
			}
			fOpaque = from.color[3] == 0xffff && to.color[3] == 0xffff;
			return;
		}
		const ArtGradientStop& stop
			= fStops[index == fCount ? index - 1 : index];
		uint32 alpha = stop.color[3];
		fColour.alpha = (uint8)ART_PIX_8_FROM_MAX(alpha);
		for (int channel = 0; channel < 3; channel++)
			fColour.channels[channel] = _Straight(stop.color[channel], alpha);
	}

	const ArtGradientStop*	fStops;
	int32					fCount;
	// The positions of the stretch: fLow <= position < fHigh.
	double					fLow;
	double					fHigh;
	// Mixed between two stops, or of one colour.
	bool					fMixed;
	bool					fOpaque;
	double					fStart;
	double					fScale;
	double					fBase[4];
	double					fSpan[4];
	PixelColour				fColour;
};


// A gradient's paint over the rows of the shape's box.
struct GradientRows {
	uint8*					row;
	int32					bytesPerRow;
	int32					left;
	int32					right;
	StopRamp*				ramp;
	bool					linear;
	// Linear: a pixel's position along the gradient is a x + b y + c.
	double					a;
	double					b;
	double					c;
	ArtGradientSpread		spread;
	// Radial: pixels to the unit circle, the focal point in it, and
	// 1 - its distance from the centre squared.
	double					affine[6];
	double					fx;
	double					fy;
	double					focalRest;

	double LinearPosition(int32 x, int y) const
	{
		double position = a * x + b * y + c;
		if (spread == ART_GRADIENT_REPEAT)
			return position - floor(position);
		if (spread == ART_GRADIENT_REFLECT) {
			double twice = position - 2 * floor(position / 2);
			return twice > 1 ? 2 - twice : twice;
		}
		// Padded: the stops give the first colour before them and the
		// last after.
		return position;
	}

	// The radius of the circle, grown from the focal point to the
	// gradient's own, that runs through the pixel.
	double RadialPosition(int32 x, int y) const
	{
		double dx = affine[0] * x + affine[2] * y + affine[4] - fx;
		double dy = affine[1] * x + affine[3] * y + affine[5] - fy;
		double b = (dx * fx + dy * fy) / focalRest;
		double c = (dx * dx + dy * dy) / focalRest;
		return b + sqrt(b * b + c);
	}
};


inline void
paint_gradient_row(GradientRows* rows, int y, int start,
	const ArtSVPRenderAAStep* steps, int count)
{
	// Across a linear gradient that runs down the picture, a row is of one
	// colour.
	bool rowOfOneColour = rows->linear && rows->a == 0;
	PixelColour rowColour = { { 0, 0, 0 }, 0 };
	if (rowOfOneColour) {
		rowColour = rows->ramp->At(rows->LinearPosition(rows->left, y));
	}
	BPrivate::ForEachRun(start, steps, count, rows->left, rows->right,
		[&](int32 x, int32 end, int coverage) {
			uint8* pixel = rows->row + (size_t)(x - rows->left) * 4;
			if (rowOfOneColour) {
				int alpha = (coverage * rowColour.alpha + 127) / 255;
				if (alpha != 0) {
					BPrivate::CompositeRun(pixel, rowColour.channels[0],
						rowColour.channels[1], rowColour.channels[2], alpha,
						end - x);
				}
				return;
			}
			for (; x < end; x++, pixel += 4) {
				PixelColour colour = rows->ramp->At(rows->linear
					? rows->LinearPosition(x, y) : rows->RadialPosition(x, y));
				int alpha = (coverage * colour.alpha + 127) / 255;
				if (alpha != 0) {
					BPrivate::CompositeOver(pixel, colour.channels[0],
						colour.channels[1], colour.channels[2], alpha);
				}
			}
		});
	rows->row += rows->bytesPerRow;
}


// A gradient without length or radius is its last stop's colour.
void
paint_last_stop(BSVGCanvasHelper* helper, ArtSVP* area,
	const BGradient* gradient)
{
	const ArtGradientStop& last
		= gradient->Stops()[gradient->CountStops() - 1];
	PixelColour colour = StopRamp(&last, 1).At(0);
	BPrivate::PaintSolid(helper, area, make_color(colour.channels[2],
		colour.channels[1], colour.channels[0], colour.alpha));
}


bool
finite_affine(const double affine[6])
{
	for (int i = 0; i < 6; i++) {
		if (!isfinite(affine[i]))
			return false;
	}
	return true;
}


// Sets the rows' a, b and c for the world matrix; false when the gradient
// has no length there. The bands run square to the gradient's vector in
// its own space: a pixel's position along the gradient is that of the
// point the matrix maps to it.
bool
set_up_linear(const BGradient* gradient, const BMatrix& m, GradientRows& rows)
{
	double dx = gradient->x2 - gradient->x1;
	double dy = gradient->y2 - gradient->y1;
	double length = dx * dx + dy * dy;
	double determinant = m.a * m.d - m.b * m.c;
	if (!(length > 0) || !(fabs(determinant) > 0))
		return false;
	// The inverse of the matrix, pixels to the gradient's space.
	double ia = m.d / determinant;
	double ib = -m.b / determinant;
	double ic = -m.c / determinant;
	double id = m.a / determinant;
	double ie = (m.c * m.f - m.d * m.e) / determinant;
	double jf = (m.b * m.e - m.a * m.f) / determinant;
	rows.a = (ia * dx + ib * dy) / length;
	rows.b = (ic * dx + id * dy) / length;
	// Each pixel shows the colour at its centre.
	rows.c = ((ie - gradient->x1) * dx + (jf - gradient->y1) * dy)
		/ length + 0.5 * (rows.a + rows.b);
	return isfinite(rows.a) && isfinite(rows.b) && isfinite(rows.c)
		&& (rows.a != 0 || rows.b != 0);
}


// Sets the rows' affine (pixels to the unit circle) and focal point; false
// when the gradient has no radius there.
bool
set_up_radial(const BGradient* gradient, const BMatrix& m, GradientRows& rows)
{
	double r = gradient->r;
	double scale[6];
	double translate[6];
	double matrix[6] = { m.a, m.b, m.c, m.d, m.e, m.f };
	double step[6];
	double all[6];
	art_affine_scale(scale, r, r);
	art_affine_translate(translate, gradient->cx, gradient->cy);
	art_affine_multiply(step, scale, translate);
	art_affine_multiply(all, step, matrix);
	double determinant = all[0] * all[3] - all[1] * all[2];
	if (!(r > 0) || !(fabs(determinant) > 0) || !finite_affine(all))
		return false;

	rows.fx = (gradient->fx - gradient->cx) / r;
	rows.fy = (gradient->fy - gradient->cy) / r;
	// A focal point outside the circle is moved onto it, as SVG does; the
	// gradient is not defined beyond it.
	double focal = rows.fx * rows.fx + rows.fy * rows.fy;
	const double kEdge = 0.99;
	if (focal > kEdge * kEdge) {
		double factor = kEdge / sqrt(focal);
		rows.fx *= factor;
		rows.fy *= factor;
	}
	rows.focalRest = 1 - rows.fx * rows.fx - rows.fy * rows.fy;
	art_affine_invert(rows.affine, all);
	// Each pixel shows the colour at its centre.
	double* affine = rows.affine;
	affine[4] += 0.5 * (affine[0] + affine[2]);
	affine[5] += 0.5 * (affine[1] + affine[3]);
	return finite_affine(rows.affine) && isfinite(rows.fx)
		&& isfinite(rows.fy) && rows.focalRest > 0;
}

}	// namespace


void
BSVGCanvasHelper::applyGradient(ArtSVP* area, bool fill)
{
	BGradient* gradient;
	if (fill) {
		useFillGradient = false;
		gradient = fillGradient;
	} else {
		useStrokeGradient = false;
		gradient = strokeGradient;
	}
	if (gradient == NULL || area == NULL || gradient->gradient == NULL
		|| (gradient->kind != BGradient::kLinear
			&& gradient->kind != BGradient::kRadial))
		return;
	// Without stops there is nothing to paint.
	if (gradient->CountStops() <= 0 || gradient->Stops() == NULL)
		return;
	if (areaWidth <= 0 || areaHeight <= 0)
		return;

	BMatrix m(*worldMatrix);
	m.Multiply(gradient->transform);
	GradientRows rows;
	rows.linear = gradient->kind == BGradient::kLinear;
	bool paintable = rows.linear ? set_up_linear(gradient, m, rows)
		: set_up_radial(gradient, m, rows);
	// Without length or radius the gradient is its last stop's colour,
	// as in SVG.
	if (!paintable) {
		paint_last_stop(this, area, gradient);
		return;
	}

	// The record keeps what it was painted with.
	if (rows.linear) {
		ArtGradientLinear* linear = (ArtGradientLinear*)gradient->gradient;
		linear->a = rows.a;
		linear->b = rows.b;
		linear->c = rows.c;
	} else {
		ArtGradientRadial* radial = (ArtGradientRadial*)gradient->gradient;
		memcpy(radial->affine, rows.affine, sizeof(radial->affine));
		radial->fx = rows.fx;
		radial->fy = rows.fy;
	}

	rows.row = bits + (size_t)areaTop * bytesPerRow + (size_t)areaLeft * 4;
	rows.bytesPerRow = bytesPerRow;
	rows.left = areaLeft;
	rows.right = areaLeft + areaWidth;
	StopRamp ramp(gradient->Stops(), gradient->CountStops());
	rows.ramp = &ramp;
	// Radial gradients are padded.
	rows.spread = rows.linear
		? ((const ArtGradientLinear*)gradient->gradient)->spread
		: ART_GRADIENT_PAD;
	BPrivate::ForEachAreaRow(area, rows.left, areaTop, rows.right,
		areaTop + areaHeight,
		[&rows](int y, int start, const ArtSVPRenderAAStep* steps, int count) {
			paint_gradient_row(&rows, y, start, steps, count);
		});
}
