// Gradient records and their paint.
#include <SVGCanvas.h>

#include "canvas/CanvasPaint.h"

#include <libart_lgpl/art_affine.h>
#include <libart_lgpl/art_render_svp.h>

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

// A gradient without length or radius is its last stop's colour.
void
paint_last_stop(BSVGCanvasHelper* helper, ArtSVP* area,
	const BGradient* gradient)
{
	const ArtGradientStop& last
		= gradient->Stops()[gradient->CountStops() - 1];
	// Stop alpha runs to 0xffff, a solid mask's opacity to 0x10000.
	uint32 alpha = last.color[3];
	if (alpha == 0)
		return;
	// The stops are premultiplied; solid paint takes the colour straight.
	ArtPixMaxDepth color[3];
	for (int channel = 0; channel < 3; channel++) {
		uint32 value = ((uint32)last.color[channel] * 0xffff + alpha / 2)
			/ alpha;
		color[channel] = (ArtPixMaxDepth)(value > 0xffff ? 0xffff : value);
	}
	BPrivate::PaintSolid(helper, area, color, alpha + (alpha >> 15));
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


// Fills the record's a, b and c for the world matrix; false when the
// gradient has no length there. The bands run square to the gradient's
// vector in its own space: a pixel's position along the gradient is that
// of the point the matrix maps to it.
bool
set_up_linear(const BGradient* gradient, const BMatrix& m)
{
	double dx = gradient->x2 - gradient->x1;
	double dy = gradient->y2 - gradient->y1;
	double length = dx * dx + dy * dy;
	double determinant = m.a * m.d - m.b * m.c;
	ArtGradientLinear* linear = (ArtGradientLinear*)gradient->gradient;
	if (!(length > 0) || !(fabs(determinant) > 0))
		return false;
	// The inverse of the matrix, pixels to the gradient's space.
	double ia = m.d / determinant;
	double ib = -m.b / determinant;
	double ic = -m.c / determinant;
	double id = m.a / determinant;
	double ie = (m.c * m.f - m.d * m.e) / determinant;
	double jf = (m.b * m.e - m.a * m.f) / determinant;
	linear->a = (ia * dx + ib * dy) / length;
	linear->b = (ic * dx + id * dy) / length;
	// libart takes a pixel's colour at its top left corner: the gradient
	// moves by half a pixel so that each pixel shows its centre's.
	linear->c = ((ie - gradient->x1) * dx + (jf - gradient->y1) * dy)
		/ length + 0.5 * (linear->a + linear->b);
	return isfinite(linear->a) && isfinite(linear->b)
		&& isfinite(linear->c) && (linear->a != 0 || linear->b != 0);
}


// Fills the record's affine (pixels to the unit circle) and focal point;
// false when the gradient has no radius there.
bool
set_up_radial(const BGradient* gradient, const BMatrix& m)
{
	ArtGradientRadial* radial = (ArtGradientRadial*)gradient->gradient;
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

	radial->fx = (gradient->fx - gradient->cx) / r;
	radial->fy = (gradient->fy - gradient->cy) / r;
	// A focal point outside the circle is moved onto it, as SVG does; the
	// gradient is not defined beyond it.
	double focal = radial->fx * radial->fx + radial->fy * radial->fy;
	const double kEdge = 0.99;
	if (focal > kEdge * kEdge) {
		double factor = kEdge / sqrt(focal);
		radial->fx *= factor;
		radial->fy *= factor;
	}
	art_affine_invert(radial->affine, all);
	// Each pixel shows the colour at its centre (see set_up_linear).
	double* affine = radial->affine;
	affine[4] += 0.5 * (affine[0] + affine[2]);
	affine[5] += 0.5 * (affine[1] + affine[3]);
	return finite_affine(radial->affine) && isfinite(radial->fx)
		&& isfinite(radial->fy);
}


// libart pads the last colour beyond a linear gradient's end, but runs
// the first stretch of stops again up to a length before its start.
// Painted as the second half of a gradient twice as long whose first half
// is the first colour, that stretch is of one colour.
void
paint_padded_linear(BSVGCanvasHelper* helper, ArtSVP* area,
	const ArtGradientLinear* linear)
{
	int32 count = linear->n_stops;
	ArtGradientStop* stops = new(std::nothrow) ArtGradientStop[count + 1];
	if (stops == NULL)
		return;
	ArtRender* render = BPrivate::NewScratchRender(helper);
	if (render == NULL) {
		delete[] stops;
		return;
	}
	art_render_svp(render, area);
	stops[0] = linear->stops[0];
	stops[0].offset = 0;
	for (int32 i = 0; i < count; i++) {
		stops[i + 1] = linear->stops[i];
		stops[i + 1].offset = 0.5 + linear->stops[i].offset / 2;
	}
	ArtGradientLinear padded = *linear;
	padded.a = linear->a / 2;
	padded.b = linear->b / 2;
	padded.c = (linear->c + 1) / 2;
	padded.n_stops = count + 1;
	padded.stops = stops;
	art_render_gradient_linear(render, &padded, ART_FILTER_HYPER);
	art_render_invoke(render);
	delete[] stops;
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

	BMatrix m(*worldMatrix);
	m.Multiply(gradient->transform);
	bool linear = gradient->kind == BGradient::kLinear;
	bool paintable = linear ? set_up_linear(gradient, m)
		: set_up_radial(gradient, m);
	// Without length or radius the gradient is its last stop's colour,
	// as in SVG; libart would not survive it.
	if (!paintable) {
		paint_last_stop(this, area, gradient);
		return;
	}

	const ArtGradientLinear* record
		= (const ArtGradientLinear*)gradient->gradient;
	if (linear && record->spread == ART_GRADIENT_PAD) {
		paint_padded_linear(this, area, record);
		return;
	}
	ArtRender* render = BPrivate::NewScratchRender(this);
	if (render == NULL)
		return;
	art_render_svp(render, area);
	if (linear)
		art_render_gradient_linear(render, record, ART_FILTER_HYPER);
	else {
		art_render_gradient_radial(render,
			(const ArtGradientRadial*)gradient->gradient, ART_FILTER_HYPER);
	}
	art_render_invoke(render);
}
