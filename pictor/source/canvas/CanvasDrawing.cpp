// The canvas's shapes: outlines built in user units, turned into fill and
// stroke areas with libart, and painted straight onto the bitmap.
#include <SVGCanvas.h>
#include <VPath.h>

#include "canvas/AreaRows.h"
#include "canvas/CanvasMath.h"
#include "canvas/CanvasPaint.h"

#include <libart_lgpl/art_affine.h>
#include <libart_lgpl/art_bpath.h>
#include <libart_lgpl/art_misc.h>
#include <libart_lgpl/art_rect_svp.h>
#include <libart_lgpl/art_svp_intersect.h>
#include <libart_lgpl/art_svp_ops.h>
#include <libart_lgpl/art_svp_render_aa.h>
#include <libart_lgpl/art_svp_vpath.h>
#include <libart_lgpl/art_svp_vpath_stroke.h>
#include <libart_lgpl/art_vpath.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <utility>
#include <vector>

using BPrivate::ClampToInt;


namespace {

// In pixels: curves are flattened after the world matrix, so that their
// pieces suit the size they are drawn at; a tenth of a pixel keeps small
// circles round.
const double kFlatness = 0.1;
// The stroker's, for round joins and caps, in pixels.
const double kStrokeFlatness = 0.25;
// Far beyond any picture; squares of such coordinates stay finite.
const double kFarthest = 1e9;
// Coordinates are held within this range before libart turns them into
// integers.
const double kMaxCoordinate = 1e8;


// A vector path being built; ends with ART_END when handed on.
class Outline {
public:
	void MoveTo(double x, double y, bool open = false)
	{
		_Add(open ? ART_MOVETO_OPEN : ART_MOVETO, x, y);
	}

	void LineTo(double x, double y) { _Add(ART_LINETO, x, y); }

	// A line for the fill only: the stroke ends its subpath here.
	void SpecialClose(double x, double y)
	{
		_Add((ArtPathcode)BVPath::kSpecialClose, x, y);
	}

	// Room for count points.
	void Reserve(size_t count) { fPoints.reserve(count); }

	std::vector<ArtVpath>& Points() { return fPoints; }
	// The points, to be given in pixels.
	std::vector<ArtVpath>& PointsInPixels()
	{
		fInPixels = true;
		return fPoints;
	}
	// Whether the points are in pixels already rather than in user units.
	bool InPixels() const { return fInPixels; }

private:
	void _Add(ArtPathcode code, double x, double y)
	{
		ArtVpath point;
		point.code = code;
		point.x = x;
		point.y = y;
		fPoints.push_back(point);
	}

	std::vector<ArtVpath> fPoints;
	bool fInPixels = false;
};


double
clamp_coordinate(double value)
{
	if (value > kMaxCoordinate)
		return kMaxCoordinate;
	if (value < -kMaxCoordinate)
		return -kMaxCoordinate;
	return value;
}


// The outline in pixels; false when a point is not finite.
bool
transform(Outline& outline, const BMatrix& m)
{
	if (outline.InPixels()) {
		for (ArtVpath& p : outline.Points()) {
			p.x = clamp_coordinate(p.x);
			p.y = clamp_coordinate(p.y);
		}
		return true;
	}
	for (ArtVpath& p : outline.Points()) {
		double x = m.a * p.x + m.c * p.y + m.e;
		double y = m.b * p.x + m.d * p.y + m.f;
		if (!isfinite(x) || !isfinite(y))
			return false;
		p.x = clamp_coordinate(x);
		p.y = clamp_coordinate(y);
	}
	return true;
}


// The outline for filling: every subpath closed back to its start (an
// open outline would fill as a half-plane), special closes as lines.
std::vector<ArtVpath>
fill_outline(const std::vector<ArtVpath>& points)
{
	std::vector<ArtVpath> fill;
	// Room for the end and a few closing lines.
	fill.reserve(points.size() + 8);
	size_t start = 0;
	auto close = [&]() {
		if (fill.empty() || start >= fill.size())
			return;
		const ArtVpath& first = fill[start];
		const ArtVpath& last = fill.back();
		if (last.x != first.x || last.y != first.y) {
			ArtVpath line = { ART_LINETO, first.x, first.y };
			fill.push_back(line);
		}
	};
	for (const ArtVpath& p : points) {
		ArtVpath point = p;
		if (p.code == ART_MOVETO || p.code == ART_MOVETO_OPEN) {
			close();
			start = fill.size();
			point.code = ART_MOVETO;
		} else if (p.code != ART_LINETO)
			point.code = ART_LINETO;
		if (fill.empty() && point.code != ART_MOVETO)
			continue;
		fill.push_back(point);
	}
	close();
	ArtVpath end = { ART_END, 0, 0 };
	fill.push_back(end);
	return fill;
}


// The outline for stroking: a special close ends its subpath's outline.
std::vector<ArtVpath>
stroke_outline(const std::vector<ArtVpath>& points)
{
	std::vector<ArtVpath> stroke;
	stroke.reserve(points.size() + 1);
	for (const ArtVpath& p : points) {
		if (p.code == (ArtPathcode)BVPath::kSpecialClose)
			continue;
		if (stroke.empty() && p.code != ART_MOVETO
			&& p.code != ART_MOVETO_OPEN)
			continue;
		stroke.push_back(p);
	}
	ArtVpath end = { ART_END, 0, 0 };
	stroke.push_back(end);
	return stroke;
}


// +1 or -1 for count points that are a single closed contour that is
// convex (every turn the same way, never back, around once), 0 for any
// other outline.
int
convex_turn(const ArtVpath* outline, size_t count)
{
	if (count < 4 || outline[0].code != ART_MOVETO
		|| outline[count - 1].x != outline[0].x
		|| outline[count - 1].y != outline[0].y)
		return 0;
	for (size_t i = 1; i < count; i++) {
		if (outline[i].code != ART_LINETO)
			return 0;
	}
	int turn = 0;
	// Once round, the edge directions change sign twice along each axis;
	// more means the contour winds more than once.
	int xChanges = 0;
	int yChanges = 0;
	int xSign = 0;
	int ySign = 0;
	double firstDx = 0;
	double firstDy = 0;
	double lastDx = 0;
	double lastDy = 0;
	// The edges, then the first one again for the turn that closes.
	for (size_t i = 1; i <= count; i++) {
		double dx = firstDx;
		double dy = firstDy;
		if (i < count) {
			dx = outline[i].x - outline[i - 1].x;
			dy = outline[i].y - outline[i - 1].y;
			if (dx == 0 && dy == 0)
				continue;
			int newX = dx > 0 ? 1 : dx < 0 ? -1 : 0;
			int newY = dy > 0 ? 1 : dy < 0 ? -1 : 0;
			if (newX != 0) {
				xChanges += xSign != 0 && newX != xSign;
				xSign = newX;
			}
			if (newY != 0) {
				yChanges += ySign != 0 && newY != ySign;
				ySign = newY;
			}
		}
		if (lastDx == 0 && lastDy == 0) {
			firstDx = dx;
			firstDy = dy;
		} else {
			double cross = lastDx * dy - lastDy * dx;
			if (cross == 0 && lastDx * dx + lastDy * dy < 0)
				return 0;
			int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
			if (sign != 0 && turn != 0 && sign != turn)
				return 0;
			if (sign != 0)
				turn = sign;
		}
		lastDx = dx;
		lastDy = dy;
	}
	if (xChanges > 2 || yChanges > 2)
		return 0;
	return turn;
}


// Turns a closed contour of count points the other way round.
void
reverse_contour(ArtVpath* contour, size_t count)
{
	size_t last = count - 1;
	for (size_t i = 0; i < last - i; i++) {
		std::swap(contour[i].x, contour[last - i].x);
		std::swap(contour[i].y, contour[last - i].y);
	}
}


}	// namespace


bool
BPrivate::SimpleStroke(ArtVpath* outline, size_t count)
{
	size_t second = 1;
	while (second < count && outline[second].code != ART_MOVETO)
		second++;
	if (second >= count) {
		int turn = convex_turn(outline, count);
		if (turn > 0)
			reverse_contour(outline, count);
		return turn != 0;
	}
	for (size_t i = second + 1; i < count; i++) {
		if (outline[i].code != ART_LINETO)
			return false;
	}
	ArtVpath* contours[2] = { outline, outline + second };
	size_t sizes[2] = { second, count - second };
	int turns[2];
	ArtDRect boxes[2];
	for (int k = 0; k < 2; k++) {
		turns[k] = convex_turn(contours[k], sizes[k]);
		if (turns[k] == 0)
			return false;
		ArtDRect& box = boxes[k];
		box.x0 = box.x1 = contours[k][0].x;
		box.y0 = box.y1 = contours[k][0].y;
		for (size_t i = 1; i < sizes[k]; i++) {
			// The points are finite: plain comparisons, not fmin and fmax
			// calls.
			const ArtVpath& p = contours[k][i];
			if (p.x < box.x0)
				box.x0 = p.x;
			if (p.x > box.x1)
				box.x1 = p.x;
			if (p.y < box.y0)
				box.y0 = p.y;
			if (p.y > box.y1)
				box.y1 = p.y;
		}
	}
	if (turns[0] == turns[1])
		return false;
	int outer;
	if (boxes[1].x0 > boxes[0].x0 && boxes[1].x1 < boxes[0].x1
		&& boxes[1].y0 > boxes[0].y0 && boxes[1].y1 < boxes[0].y1)
		outer = 0;
	else if (boxes[0].x0 > boxes[1].x0 && boxes[0].x1 < boxes[1].x1
		&& boxes[0].y0 > boxes[1].y0 && boxes[0].y1 < boxes[1].y1)
		outer = 1;
	else
		return false;
	if (turns[outer] > 0) {
		reverse_contour(contours[0], sizes[0]);
		reverse_contour(contours[1], sizes[1]);
	}
	return true;
}


namespace {

// An area, freed as it was made: by libart (art_svp_free), or by the
// canvas in one block (art_free).
class Area {
public:
	Area() = default;
	Area(ArtSVP* svp, bool oneBlock) : fSVP(svp), fOneBlock(oneBlock) {}
	Area(Area&& other) : fSVP(other.fSVP), fOneBlock(other.fOneBlock)
	{
		other.fSVP = NULL;
	}
	Area& operator=(Area&& other)
	{
		if (this != &other) {
			_Free();
			fSVP = other.fSVP;
			fOneBlock = other.fOneBlock;
			other.fSVP = NULL;
		}
		return *this;
	}
	Area(const Area&) = delete;
	Area& operator=(const Area&) = delete;
	~Area() { _Free(); }

	ArtSVP* Get() const { return fSVP; }

private:
	void _Free()
	{
		if (fSVP == NULL)
			return;
		if (fOneBlock)
			art_free(fSVP);
		else
			art_svp_free(fSVP);
		fSVP = NULL;
	}

	ArtSVP*	fSVP = NULL;
	bool	fOneBlock = false;
};


// The area of an outline as it runs, in one block.
Area
outline_area(const ArtVpath* outline)
{
	return Area(BPrivate::SVPFromOutline(outline, true), true);
}


// The area of a closed outline (ended by ART_END) under the winding
// rule, its crossing edges resolved, or none.
Area
uncrossed_area(ArtVpath* outline, ArtWindRule rule)
{
	Area raw = outline_area(outline);
	if (raw.Get() == NULL)
		return Area();
	ArtSvpWriter* writer = art_svp_writer_rewind_new(rule);
	if (writer == NULL)
		return Area();
	art_svp_intersector(raw.Get(), writer);
	return Area(art_svp_writer_rewind_reap(writer), false);
}


Area
fill_area(std::vector<ArtVpath>& outline, int32 fillRule)
{
	if (outline.size() < 2)
		return Area();
	// A convex contour is its own area under either rule: uncrossing it
	// would give it back unchanged, running the way libart's areas run
	// (turning negatively), so it is only turned that way.
	int turn = convex_turn(outline.data(), outline.size() - 1);
	if (turn != 0) {
		if (turn > 0)
			reverse_contour(outline.data(), outline.size() - 1);
		return outline_area(outline.data());
	}
	return uncrossed_area(outline.data(), fillRule == BSVGCanvas::EVEN_ODD
		? ART_WIND_RULE_ODDEVEN : ART_WIND_RULE_NONZERO);
}


// The two scales of a matrix: the longest and the shortest a unit vector
// becomes.
void
matrix_scales(const BMatrix& m, double* _largest, double* _smallest)
{
	double sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
	double determinant = fabs(m.a * m.d - m.b * m.c);
	double root = sum * sum - 4 * determinant * determinant;
	double largest = sqrt((sum + sqrt(root > 0 ? root : 0)) / 2);
	*_largest = largest;
	*_smallest = largest > 0 ? determinant / largest : 0;
}


// The space a stroke is built in: the pixels themselves under a matrix
// that keeps shapes (rotation, uniform scale, mirroring), else the user
// space, where the pen is round, mapped to pixels afterwards.
struct StrokeSpace {
	bool	user;
	BMatrix	toUser;
	BMatrix	toPixels;
	// Pixels per unit of the space: the least and the most in any
	// direction.
	double	smallest;
	double	largest;

	void Map(ArtVpath* points, size_t count, const BMatrix& m) const
	{
		for (size_t i = 0; i < count; i++) {
			double x = m.a * points[i].x + m.c * points[i].y + m.e;
			double y = m.b * points[i].x + m.d * points[i].y + m.f;
			points[i].x = clamp_coordinate(x);
			points[i].y = clamp_coordinate(y);
		}
	}
};


// Beyond this ratio of its scales a matrix is taken as flat: the stroke
// is built in pixels with the mean width.
const double kMaxStretch = 1e4;


void
add_point(std::vector<ArtVpath>& path, ArtPathcode code, double x, double y)
{
	ArtVpath point = { code, x, y };
	path.push_back(point);
}


// The caps of subpaths that have no length (a move-to and lines or a
// close back to the same point), which the stroker leaves out: a disc for
// round caps, a square along the user space's x axis for square caps.
// Points in the stroke's space, width in its units.
void
add_zero_length_caps(std::vector<ArtVpath>& caps,
	const std::vector<ArtVpath>& outline, const StrokeSpace& space,
	const BMatrix& world, ArtPathStrokeCapType cap, double width)
{
	if (cap == ART_PATH_STROKE_CAP_BUTT)
		return;
	double radius = width / 2;
	size_t count = outline.size() - 1;
	for (size_t start = 0; start < count;) {
		size_t end = start + 1;
		bool moves = false;
		while (end < count && outline[end].code == ART_LINETO) {
			if (outline[end].x != outline[start].x
				|| outline[end].y != outline[start].y)
				moves = true;
			end++;
		}
		bool zeroLength = !moves && end > start + 1;
		double x = outline[start].x;
		double y = outline[start].y;
		start = end;
		if (!zeroLength)
			continue;
		if (cap == ART_PATH_STROKE_CAP_ROUND) {
			// As finely as the stroker draws its round joins.
			double pixels = radius * space.largest;
			int sides = 8;
			if (pixels > kStrokeFlatness) {
				double step = 2 * acos(1 - kStrokeFlatness / pixels);
				double needed = ceil(2 * M_PI / step);
				sides = needed < 8 ? 8 : needed > 256 ? 256 : (int)needed;
			}
			for (int i = 0; i <= sides; i++) {
				double angle = i % sides * 2 * M_PI / sides;
				add_point(caps, i == 0 ? ART_MOVETO : ART_LINETO,
					x + radius * cos(angle), y - radius * sin(angle));
			}
		} else {
			// The user space's x axis in the stroke's space.
			double dx = 1;
			double dy = 0;
			if (!space.user) {
				double length = sqrt(world.a * world.a + world.b * world.b);
				if (length > 0) {
					dx = world.a / length;
					dy = world.b / length;
				}
			}
			double ux = dx * radius;
			double uy = dy * radius;
			add_point(caps, ART_MOVETO, x - ux + uy, y - uy - ux);
			add_point(caps, ART_LINETO, x - ux - uy, y - uy + ux);
			add_point(caps, ART_LINETO, x + ux - uy, y + uy + ux);
			add_point(caps, ART_LINETO, x + ux + uy, y + uy - ux);
			add_point(caps, ART_LINETO, x - ux + uy, y - uy - ux);
		}
	}
}


// The area of the whole picture.
Area
whole_picture(BSVGCanvasHelper* helper)
{
	ArtVpath box[6] = {
		{ ART_MOVETO, 0, 0 },
		{ ART_LINETO, 0, (double)helper->height },
		{ ART_LINETO, (double)helper->width, (double)helper->height },
		{ ART_LINETO, (double)helper->width, 0 },
		{ ART_LINETO, 0, 0 },
		{ ART_END, 0, 0 } };
	return outline_area(box);
}


// The stroke of an outline given in pixels. The width is bounded by the
// picture: from the vertex farthest from it, a pen wider than the way to
// its farthest corner covers the picture no more than that.
Area
stroke_area(std::vector<ArtVpath>& outline, BSVGCanvasHelper* helper)
{
	if (outline.size() < 2)
		return Area();
	const BMatrix& m = *helper->worldMatrix;
	double width = helper->strokeWidth;
	if (!(width > 0) || !isfinite(width))
		return Area();

	StrokeSpace space;
	matrix_scales(m, &space.largest, &space.smallest);
	space.user = space.smallest > 0
		&& space.largest - space.smallest > 1e-9 * space.largest
		&& space.largest < kMaxStretch * space.smallest;
	if (space.user) {
		space.toPixels = m;
		double determinant = m.a * m.d - m.b * m.c;
		space.toUser.SetMatrix(m.d / determinant, -m.b / determinant,
			-m.c / determinant, m.a / determinant,
			(m.c * m.f - m.d * m.e) / determinant,
			(m.b * m.e - m.a * m.f) / determinant);
	} else {
		// The width's scale: the root mean square of the matrix's column
		// lengths, right under rotation and skew alike.
		double scale = sqrt((m.a * m.a + m.b * m.b + m.c * m.c
			+ m.d * m.d) / 2.0);
		space.smallest = space.largest = scale;
	}

	ArtPathStrokeJoinType join = ART_PATH_STROKE_JOIN_MITER;
	if (helper->joinStyle == BSVGCanvas::ROUND_JOIN)
		join = ART_PATH_STROKE_JOIN_ROUND;
	else if (helper->joinStyle == BSVGCanvas::BEVEL_JOIN)
		join = ART_PATH_STROKE_JOIN_BEVEL;
	ArtPathStrokeCapType cap = ART_PATH_STROKE_CAP_BUTT;
	if (helper->capStyle == BSVGCanvas::ROUND_CAP)
		cap = ART_PATH_STROKE_CAP_ROUND;
	else if (helper->capStyle == BSVGCanvas::SQUARE_CAP)
		cap = ART_PATH_STROKE_CAP_SQUARE;

	// Round joins and caps put a disc of the pen around their vertex: one
	// that reaches every corner of the picture covers it all.
	// Distances are compared squared (coordinates are held far below
	// where squares would overflow).
	double radius = width / 2 * space.smallest;
	double reachSquared = 0;
	double corners[4][2] = { { 0, 0 }, { (double)helper->width, 0 },
		{ 0, (double)helper->height },
		{ (double)helper->width, (double)helper->height } };
	size_t last = outline.size() - 1;
	for (size_t i = 0; i < last; i++) {
		const ArtVpath& p = outline[i];
		double farthestSquared = 0;
		for (const auto& corner : corners) {
			double dx = p.x - corner[0];
			double dy = p.y - corner[1];
			double squared = dx * dx + dy * dy;
			if (squared > farthestSquared)
				farthestSquared = squared;
		}
		if (farthestSquared > reachSquared)
			reachSquared = farthestSquared;
		// A vertex between two lines has a join; one at an end of lines a
		// cap, or a join where the subpath closes there.
		bool before = p.code == ART_LINETO;
		bool after = outline[i + 1].code == ART_LINETO;
		bool disc = join == ART_PATH_STROKE_JOIN_ROUND && (before || after)
			&& ((before && after) || cap == ART_PATH_STROKE_CAP_ROUND);
		if (disc && radius * radius >= farthestSquared)
			return whole_picture(helper);
	}
	double reach = sqrt(reachSquared);
	// In the stroke's space: beyond this, every pixel is as near.
	double widest = 2 * (reach + 1) / space.smallest;
	if (width > widest)
		width = widest;
	if (!space.user)
		width *= space.smallest;
	if (!(width > 0) || !isfinite(width))
		return Area();
	// Round joins of a pen far wider than the picture are drawn coarser,
	// so that each takes a few hundred points at most.
	double flatness = kStrokeFlatness;
	double pixelWidth = space.user ? width * space.largest : width;
	if (pixelWidth * 1e-5 > flatness)
		flatness = pixelWidth * 1e-5;
	if (space.user) {
		flatness /= space.largest;
		space.Map(outline.data(), outline.size() - 1, space.toUser);
	}

	ArtVpath* raw = art_svp_vpath_stroke_raw(outline.data(), join, cap,
		width, (double)helper->miterLimit, flatness);
	if (raw == NULL)
		return Area();
	size_t count = 0;
	while (raw[count].code != ART_END)
		count++;
	if (space.user)
		space.Map(raw, count, space.toPixels);
	Area area = BPrivate::SimpleStroke(raw, count) ? outline_area(raw)
		: uncrossed_area(raw, ART_WIND_RULE_NONZERO);
	art_free(raw);

	std::vector<ArtVpath> caps;
	add_zero_length_caps(caps, outline, space, m, cap, width);
	if (caps.empty())
		return area;
	if (space.user)
		space.Map(caps.data(), caps.size(), space.toPixels);
	add_point(caps, ART_END, 0, 0);
	Area capArea = uncrossed_area(caps.data(), ART_WIND_RULE_NONZERO);
	if (capArea.Get() == NULL || area.Get() == NULL)
		return area.Get() != NULL ? std::move(area) : std::move(capArea);
	return Area(art_svp_union(area.Get(), capArea.Get()), false);
}


void
paint(BSVGCanvasHelper* helper, Outline& outline)
{
	std::vector<ArtVpath>& points = outline.Points();
	bool drawable = helper->width > 0 && helper->height > 0
		&& transform(outline, *helper->worldMatrix);

	Area fillArea;
	Area strokeArea;
	if (drawable && (helper->useFill || helper->useFillGradient)) {
		std::vector<ArtVpath> fillPoints = fill_outline(points);
		fillArea = fill_area(fillPoints, helper->fillRule);
	}
	if (drawable) {
		if (helper->useStroke || helper->useStrokeGradient) {
			std::vector<ArtVpath> strokePoints = stroke_outline(points);
			strokeArea = stroke_area(strokePoints, helper);
		}
	}
	ArtSVP* fill = fillArea.Get();
	ArtSVP* stroke = strokeArea.Get();

	// Only the pixels the painted areas touch are painted and composited.
	ArtDRect box = { 0, 0, 0, 0 };
	if (fill != NULL && (helper->useFill || helper->useFillGradient))
		art_drect_svp_union(&box, fill);
	if (stroke != NULL && (helper->useStroke || helper->useStrokeGradient))
		art_drect_svp_union(&box, stroke);
	int32 left = ClampToInt(floor(box.x0), 0, helper->width);
	int32 top = ClampToInt(floor(box.y0), 0, helper->height);
	int32 right = ClampToInt(ceil(box.x1), 0, helper->width);
	int32 bottom = ClampToInt(ceil(box.y1), 0, helper->height);
	bool visible = drawable && right > left && bottom > top;
	if (visible) {
		// Each paint goes straight onto the bitmap in turn: the stroke
		// laid over the fill there is the stroke over the fill laid over
		// it.
		helper->areaLeft = left;
		helper->areaTop = top;
		helper->areaWidth = right - left;
		helper->areaHeight = bottom - top;
		if (helper->useFillGradient)
			helper->applyGradient(fill, true);
		if (helper->useStrokeGradient)
			helper->applyGradient(stroke, false);
		if (helper->useFill && fill != NULL)
			BPrivate::PaintSolid(helper, fill, helper->fillColor);
		if (helper->useStroke && stroke != NULL)
			BPrivate::PaintSolid(helper, stroke, helper->strokeColor);
	} else {
		// Nothing to paint into: the gradients count as painted.
		helper->useFillGradient = false;
		helper->useStrokeGradient = false;
	}

	if (helper->clip != NULL) {
		art_svp_free(helper->clip);
		helper->clip = NULL;
	}
	helper->fillOpacity = 255;
	helper->strokeOpacity = 255;
}


// Bézier records mapped through the matrix and flattened there, in pixels.
// libart subdivides until a curve is that flat, about sqrt(extent /
// flatness) pieces a curve: far beyond any picture's size the flatness
// grows with the coordinates, so a curve never takes more than about a
// hundred pieces (hostile data with huge coordinates would otherwise take
// gigabytes). Records that are not finite, or so far out that libart's
// arithmetic on them overflows, give no outline.
void
flatten(Outline& outline, const ArtBpath* records, const BMatrix& m)
{
	size_t count = 1;
	for (const ArtBpath* r = records; r->code != ART_END; r++)
		count++;
	std::vector<ArtBpath> mapped;
	mapped.reserve(count);
	double largest = 0;
	bool usable = true;
	auto map = [&](double& x, double& y) {
		double mappedX = m.a * x + m.c * y + m.e;
		double mappedY = m.b * x + m.d * y + m.f;
		x = mappedX;
		y = mappedY;
		for (double value : { x, y }) {
			if (!isfinite(value) || fabs(value) > kFarthest)
				usable = false;
			else if (fabs(value) > largest)
				largest = fabs(value);
		}
	};
	for (const ArtBpath* r = records; usable; r++) {
		ArtBpath record = *r;
		if (record.code == ART_END) {
			mapped.push_back(record);
			break;
		}
		if (record.code == ART_CURVETO) {
			map(record.x1, record.y1);
			map(record.x2, record.y2);
		}
		map(record.x3, record.y3);
		mapped.push_back(record);
	}
	std::vector<ArtVpath>& points = outline.PointsInPixels();
	if (!usable)
		return;
	double flatness = kFlatness;
	if (largest * 1e-4 > flatness)
		flatness = largest * 1e-4;
	// Enough for the curves of icons at their sizes, mostly.
	points.reserve(count < 256 ? count * 16 : 4096);
	BPrivate::FlattenCurves(mapped.data(), flatness, points);
}


// One cubic Bézier from (x0, y0) flattened into lines, their end points
// added to points: as libart's art_vpath_render_bez subdivides, in its
// order and with its arithmetic.
void
flatten_curve(std::vector<ArtVpath>& points, double x0, double y0,
	double x1, double y1, double x2, double y2, double x3, double y3,
	double flatness)
{
	double chordX = x3 - x0;
	double chordY = y3 - y0;
	double chordSquared = chordX * chordX + chordY * chordY;
	bool divide;
	if (chordSquared < 0.001) {
		// Ends (almost) together: the distances below mean nothing, so
		// the curve is a point only when its control points are there too.
		divide = !(hypot(x1 - x0, y1 - y0) < 0.001
			&& hypot(x2 - x0, y2 - y0) < 0.001);
	} else {
		// Flat enough when each control point lies within the flatness of
		// the chord, and neither before its end nor past its middle along
		// it (distances times the chord's length).
		double limit = flatness * flatness * chordSquared;
		double across1 = (y1 - y0) * chordX - (x1 - x0) * chordY;
		double across2 = (y3 - y2) * chordX - (x3 - x2) * chordY;
		double along1 = (x1 - x0) * chordX + (y1 - y0) * chordY;
		double along2 = (x3 - x2) * chordX + (y3 - y2) * chordY;
		divide = across1 * across1 > limit || across2 * across2 > limit
			|| (along1 < 0 && along1 * along1 > limit)
			|| (along2 < 0 && along2 * along2 > limit)
			|| along1 + along1 > chordSquared
			|| along2 + along2 > chordSquared;
	}
	if (!divide) {
		points.push_back(ArtVpath{ ART_LINETO, x3, y3 });
		return;
	}
	// Halved at its middle (de Casteljau).
	double ax1 = (x0 + x1) * 0.5;
	double ay1 = (y0 + y1) * 0.5;
	double ax2 = (x0 + 2 * x1 + x2) * 0.25;
	double ay2 = (y0 + 2 * y1 + y2) * 0.25;
	double bx1 = (x1 + 2 * x2 + x3) * 0.25;
	double by1 = (y1 + 2 * y2 + y3) * 0.25;
	double bx2 = (x2 + x3) * 0.5;
	double by2 = (y2 + y3) * 0.5;
	double middleX = (ax2 + bx1) * 0.5;
	double middleY = (ay2 + by1) * 0.5;
	flatten_curve(points, x0, y0, ax1, ay1, ax2, ay2, middleX, middleY,
		flatness);
	flatten_curve(points, middleX, middleY, bx1, by1, bx2, by2, x3, y3,
		flatness);
}

}	// namespace


namespace BPrivate {

void
PaintSolid(BSVGCanvasHelper* helper, ArtSVP* area, rgb_color color)
{
	if (area == NULL || helper->areaWidth <= 0 || helper->areaHeight <= 0)
		return;
	struct Rows {
		uint8*	row;
		int32	bytesPerRow;
		int32	left;
		int32	right;
		// The bitmap's byte order: blue, green, red.
		uint8	channels[3];
		int		alpha;
	} rows;
	rows.row = helper->bits + (size_t)helper->areaTop * helper->bytesPerRow
		+ (size_t)helper->areaLeft * 4;
	rows.bytesPerRow = helper->bytesPerRow;
	rows.left = helper->areaLeft;
	rows.right = helper->areaLeft + helper->areaWidth;
	rows.channels[0] = color.blue;
	rows.channels[1] = color.green;
	rows.channels[2] = color.red;
	rows.alpha = color.alpha;
	ForEachAreaRow(area, rows.left, helper->areaTop, rows.right,
		helper->areaTop + helper->areaHeight,
		[&rows](int, int start, const ArtSVPRenderAAStep* steps, int count) {
			ForEachRun(start, steps, count, rows.left, rows.right,
				[&rows](int32 x, int32 end, int coverage) {
					// The colour's alpha at the coverage (0..255).
					int alpha = (coverage * rows.alpha + 127) / 255;
					if (alpha != 0) {
						CompositeRun(rows.row + (size_t)(x - rows.left) * 4,
							rows.channels[0], rows.channels[1],
							rows.channels[2], alpha, end - x);
					}
				});
			rows.row += rows.bytesPerRow;
		});
}

void
FlattenCurves(const ArtBpath* records, double flatness,
	std::vector<ArtVpath>& points)
{
	double x = 0;
	double y = 0;
	for (const ArtBpath* r = records; r->code != ART_END; r++) {
		if (r->code == ART_CURVETO) {
			flatten_curve(points, x, y, r->x1, r->y1, r->x2, r->y2, r->x3,
				r->y3, flatness);
		} else if (r->code == ART_MOVETO || r->code == ART_MOVETO_OPEN
			|| r->code == ART_LINETO)
			points.push_back(ArtVpath{ r->code, r->x3, r->y3 });
		else
			continue;
		x = r->x3;
		y = r->y3;
	}
}


ArtSVP*
SVPFromOutline(const ArtVpath* outline, bool oneBlock)
{
	struct Run {
		size_t	first;
		size_t	last;
		int		dir;
	};
	// The runs of the outlines of icons fit here; longer lists go to the
	// heap.
	Run shortRuns[32];
	size_t runCount = 0;
	std::vector<Run> longRuns;
	bool open = false;
	size_t first = 0;
	int dir = 0;
	auto finish = [&](size_t last) {
		if (!open || last <= first)
			return;
		if (runCount < sizeof(shortRuns) / sizeof(shortRuns[0]))
			shortRuns[runCount] = Run{ first, last, dir };
		else {
			if (longRuns.empty())
				longRuns.assign(shortRuns, shortRuns + runCount);
			longRuns.push_back(Run{ first, last, dir });
		}
		runCount++;
	};
	size_t i = 0;
	for (; outline[i].code != ART_END; i++) {
		const ArtVpath& point = outline[i];
		if (point.code == ART_MOVETO || point.code == ART_MOVETO_OPEN) {
			finish(i - 1);
			open = true;
			first = i;
			dir = 0;
			continue;
		}
		if (!open)
			continue;
		const ArtVpath& before = outline[i - 1];
		int newDir = point.y > before.y
			|| (point.y == before.y && point.x > before.x) ? 1 : -1;
		if (dir != 0 && dir != newDir) {
			finish(i - 1);
			first = i - 1;
		}
		dir = newDir;
	}
	finish(i - 1);

	const Run* runs = longRuns.empty() ? shortRuns : longRuns.data();
	size_t count = runCount;
	size_t header = sizeof(ArtSVP)
		+ (count > 0 ? count - 1 : 0) * sizeof(ArtSVPSeg);
	// In one block, the points follow the runs, aligned for doubles.
	header = (header + alignof(ArtPoint) - 1) / alignof(ArtPoint)
		* alignof(ArtPoint);
	size_t pointCount = 0;
	for (size_t r = 0; oneBlock && r < count; r++)
		pointCount += runs[r].last - runs[r].first + 1;
	ArtSVP* svp = (ArtSVP*)art_alloc(header
		+ pointCount * sizeof(ArtPoint));
	if (svp == NULL)
		return NULL;
	svp->n_segs = 0;
	ArtPoint* nextPoints = (ArtPoint*)((char*)svp + header);
	for (size_t r = 0; r < count; r++) {
		const Run& run = runs[r];
		int points = (int)(run.last - run.first + 1);
		ArtPoint* copy = nextPoints;
		if (oneBlock)
			nextPoints += points;
		else {
			copy = (ArtPoint*)art_alloc(points * sizeof(ArtPoint));
			if (copy == NULL) {
				art_svp_free(svp);
				return NULL;
			}
		}
		ArtSVPSeg& segment = svp->segs[svp->n_segs++];
		segment.n_points = points;
		segment.dir = run.dir > 0;
		segment.points = copy;
		double xMin = outline[run.first].x;
		double xMax = xMin;
		for (int k = 0; k < points; k++) {
			const ArtVpath& point = outline[run.dir > 0
				? run.first + k : run.last - k];
			copy[k].x = point.x;
			copy[k].y = point.y;
			if (point.x < xMin)
				xMin = point.x;
			else if (point.x > xMax)
				xMax = point.x;
		}
		segment.bbox.x0 = xMin;
		segment.bbox.x1 = xMax;
		segment.bbox.y0 = copy[0].y;
		segment.bbox.y1 = copy[points - 1].y;
	}
	qsort(&svp->segs, svp->n_segs, sizeof(ArtSVPSeg), art_svp_seg_compare);
	return svp;
}

}	// namespace BPrivate


void
BSVGCanvas::drawRectangle(double x, double y, double w, double h,
	double rx, double ry)
{
	Outline outline;
	if (ClampToInt(rx, -1, 1) != 0 && ClampToInt(ry, -1, 1) != 0) {
		if (w / 2 < rx)
			rx = w / 2;
		if (h / 2 < ry)
			ry = h / 2;
		const double k = 1 - 0.552;
		ArtBpath records[10];
		int count = 0;
		auto add = [&](ArtPathcode code, double x1, double y1, double x2,
				double y2, double x3, double y3) {
			records[count++] = ArtBpath{ code, x1, y1, x2, y2, x3, y3 };
		};
		add(ART_MOVETO, 0, 0, 0, 0, x + rx, y);
		add(ART_CURVETO, x + k * rx, y, x, y + k * ry, x, y + ry);
		if (ry < h / 2)
			add(ART_LINETO, 0, 0, 0, 0, x, y + h - ry);
		add(ART_CURVETO, x, y + h - k * ry, x + k * rx, y + h, x + rx, y + h);
		if (rx < w / 2)
			add(ART_LINETO, 0, 0, 0, 0, x + w - rx, y + h);
		add(ART_CURVETO, x + w - k * rx, y + h, x + w, y + h - k * ry, x + w,
			y + h - ry);
		if (ry < h / 2)
			add(ART_LINETO, 0, 0, 0, 0, x + w, y + ry);
		add(ART_CURVETO, x + w, y + k * ry, x + w - k * rx, y, x + w - rx, y);
		if (rx < w / 2)
			add(ART_LINETO, 0, 0, 0, 0, x + rx, y);
		add(ART_END, 0, 0, 0, 0, 0, 0);
		flatten(outline, records, *Helper()->worldMatrix);
	} else {
		outline.Reserve(5);
		outline.MoveTo(x, y);
		outline.LineTo(x, y + h);
		outline.LineTo(x + w, y + h);
		outline.LineTo(x + w, y);
		outline.LineTo(x, y);
	}
	paint(Helper(), outline);
}


void
BSVGCanvas::drawEllipse(double cx, double cy, double rx, double ry)
{
	ArtBpath circle[6];
	circle[0] = ArtBpath{ ART_MOVETO, 0, 0, 0, 0, 1, 0 };
	for (int quarter = 0; quarter < 4; quarter++) {
		double a = quarter * M_PI / 2;
		double e = a + M_PI / 2;
		double k = (e - a) * 0.552 / (M_PI / 2);
		circle[1 + quarter] = ArtBpath{ ART_CURVETO,
			cos(a) + k * cos(a + M_PI / 2), sin(a) + k * sin(a + M_PI / 2),
			cos(e) + k * cos(e - M_PI / 2), sin(e) + k * sin(e - M_PI / 2),
			cos(e), sin(e) };
	}
	circle[5] = ArtBpath{ ART_END, 0, 0, 0, 0, 0, 0 };

	// The unit circle scaled to the radii and moved to the centre, then
	// through the world matrix.
	const BMatrix& m = *Helper()->worldMatrix;
	BMatrix ellipse(m.a * rx, m.b * rx, m.c * ry, m.d * ry,
		m.a * cx + m.c * cy + m.e, m.b * cx + m.d * cy + m.f);
	Outline outline;
	flatten(outline, circle, ellipse);
	paint(Helper(), outline);
}


void
BSVGCanvas::drawLine(double x1, double y1, double x2, double y2)
{
	Outline outline;
	outline.Reserve(2);
	outline.MoveTo(x1, y1, true);
	outline.LineTo(x2, y2);
	paint(Helper(), outline);
}


void
BSVGCanvas::drawPolyline(BPointArray points, int32 count)
{
	int32 available = points.CountItems();
	if (available == 0)
		return;
	const BPoint* list = points.Items();
	if (list[0].x == -1 || list[0].y == -1)
		return;
	if (count < 0 || count > available)
		count = available;

	Outline outline;
	outline.Reserve((size_t)count + 1);
	outline.MoveTo(list[0].x, list[0].y);
	for (int32 i = 1; i < count; i++)
		outline.LineTo(list[i].x, list[i].y);
	if (Helper()->useFill)
		outline.SpecialClose(list[0].x, list[0].y);
	paint(Helper(), outline);
}


void
BSVGCanvas::drawPolygon(BPointArray points)
{
	int32 count = points.CountItems();
	if (count == 0)
		return;
	const BPoint* list = points.Items();
	Outline outline;
	outline.Reserve((size_t)count + 1);
	outline.MoveTo(list[0].x, list[0].y);
	for (int32 i = 1; i < count; i++)
		outline.LineTo(list[i].x, list[i].y);
	outline.LineTo(list[0].x, list[0].y);
	paint(Helper(), outline);
}


void
BSVGCanvas::drawPath(BVPath& path)
{
	// Only the records in use, from the first move-to, up to an end
	// record that is always there; special closes are lines here.
	std::vector<ArtBpath> records;
	records.reserve(path.CountRecords() + 1);
	const ArtBpath* source = path.Records();
	bool started = false;
	for (int32 i = 0; i < path.CountRecords(); i++) {
		ArtBpath record = source[i];
		int32 code = record.code;
		if (code == ART_END)
			break;
		if (code == ART_MOVETO || code == ART_MOVETO_OPEN)
			started = true;
		else if (!started)
			continue;
		if (code == BVPath::kSpecialClose)
			record.code = ART_LINETO;
		else if (code != ART_MOVETO && code != ART_MOVETO_OPEN
			&& code != ART_LINETO && code != ART_CURVETO)
			continue;
		records.push_back(record);
	}
	ArtBpath end = { ART_END, 0, 0, 0, 0, 0, 0 };
	records.push_back(end);

	Outline outline;
	flatten(outline, records.data(), *Helper()->worldMatrix);
	paint(Helper(), outline);
}
