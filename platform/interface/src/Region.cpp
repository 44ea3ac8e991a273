/*
 * Represents an area of pixels as a list of integer rects with inclusive edges. Include, Exclude
 * and IntersectWith build a new set of pieces with Subtract or Intersect, then let _Compact join
 * neighbours. The rects do not overlap, and empty ones are left out, so an empty list means an
 * empty region. BRect arguments are first turned into integer rects by ToClipping.
 */
#include <Region.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>

namespace {

// Edges are inclusive, so a rect with left equal to right is one pixel wide and not empty.
inline bool
Empty(const clipping_rect& r)
{
	return r.left > r.right || r.top > r.bottom;
}


// Rects that do not meet give a result with crossed edges, which callers have to test with
// Empty().
inline clipping_rect
Intersect(const clipping_rect& a, const clipping_rect& b)
{
	return {std::max(a.left, b.left), std::max(a.top, b.top),
		std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}


// The parts of "r" outside "cut", appended to "out".
void
Subtract(const clipping_rect& r, const clipping_rect& cut,
	std::vector<clipping_rect>& out)
{
	clipping_rect inter = Intersect(r, cut);
	if (Empty(inter)) {
		out.push_back(r);
		return;
	}
	// Strips above and below take the full width, the side pieces only the height of the cut, so
	// no two overlap. Cutting 3..5 by 3..5 out of 0..9 by 0..9 leaves pieces of 30, 40, 9 and 12
	// pixels, together 100 - 9 = 91.
	if (r.top < inter.top)
		out.push_back({r.left, r.top, r.right, inter.top - 1});
	if (inter.bottom < r.bottom)
		out.push_back({r.left, inter.bottom + 1, r.right, r.bottom});
	if (r.left < inter.left)
		out.push_back({r.left, inter.top, inter.left - 1, inter.bottom});
	if (inter.right < r.right)
		out.push_back({inter.right + 1, inter.top, r.right, inter.bottom});
}

}


BRegion::BRegion()
{
}


BRegion::BRegion(const BRegion& other)
	:
	fRects(other.fRects)
{
}


BRegion::BRegion(BRect rect)
{
	Set(rect);
}


BRegion::~BRegion()
{
}


BRegion&
BRegion::operator=(const BRegion& other)
{
	fRects = other.fRects;
	return *this;
}


bool
BRegion::operator==(const BRegion& other) const
{
	// Same pixels, whatever the split into rects.
	BRegion a(*this);
	a.Exclude(&other);
	BRegion b(other);
	b.Exclude(this);
	// Nothing may be left over in either direction; one test alone would accept a region lying
	// inside the other.
	return a.CountRects() == 0 && b.CountRects() == 0;
}


clipping_rect
BRegion::ToClipping(BRect rect)
{
	// Rounds down rather than toward zero, so -0.5 becomes -1 and pixels left of the origin are
	// not folded onto column 0.
	return {(int32)floorf(rect.left), (int32)floorf(rect.top),
		(int32)floorf(rect.right), (int32)floorf(rect.bottom)};
}


BRect
BRegion::ToRect(clipping_rect rect)
{
	return BRect(rect.left, rect.top, rect.right, rect.bottom);
}


BRect
BRegion::Frame() const
{
	if (fRects.empty())
		return BRect();
	return ToRect(FrameInt());
}


clipping_rect
BRegion::FrameInt() const
{
	// These crossed edges are what Empty() recognises.
	if (fRects.empty())
		return {0, 0, -1, -1};
	clipping_rect frame = fRects[0];
	for (const clipping_rect& r : fRects) {
		frame.left = std::min(frame.left, r.left);
		frame.top = std::min(frame.top, r.top);
		frame.right = std::max(frame.right, r.right);
		frame.bottom = std::max(frame.bottom, r.bottom);
	}
	return frame;
}


BRect
BRegion::RectAt(int32 index) const
{
	if (index < 0 || index >= (int32)fRects.size())
		return BRect();
	return ToRect(fRects[index]);
}


clipping_rect
BRegion::RectAtInt(int32 index) const
{
	if (index < 0 || index >= (int32)fRects.size())
		return {0, 0, -1, -1};
	return fRects[index];
}


int32
BRegion::CountRects() const
{
	return (int32)fRects.size();
}


void
BRegion::Set(BRect rect)
{
	Set(ToClipping(rect));
}


void
BRegion::Set(clipping_rect rect)
{
	fRects.clear();
	// An empty rect is dropped, which leaves the region empty.
	if (!Empty(rect))
		fRects.push_back(rect);
}


bool
BRegion::Intersects(BRect rect) const
{
	return Intersects(ToClipping(rect));
}


bool
BRegion::Intersects(clipping_rect rect) const
{
	for (const clipping_rect& r : fRects) {
		if (!Empty(Intersect(r, rect)))
			return true;
	}
	return false;
}


bool
BRegion::Contains(BPoint point) const
{
	// Rounded the same way as in ToClipping, so a point at 9.7 still belongs to a rect whose right
	// edge is 9.
	return Contains((int32)floorf(point.x), (int32)floorf(point.y));
}


bool
BRegion::Contains(int32 x, int32 y) const
{
	for (const clipping_rect& r : fRects) {
		if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
			return true;
	}
	return false;
}


void
BRegion::PrintToStream() const
{
	BRect frame = Frame();
	printf("BRegion(frame: l:%.1f, t:%.1f, r:%.1f, b:%.1f; %d rects)\n",
		frame.left, frame.top, frame.right, frame.bottom, (int)fRects.size());
	for (const clipping_rect& r : fRects)
		printf("  l:%d, t:%d, r:%d, b:%d\n", (int)r.left, (int)r.top,
			(int)r.right, (int)r.bottom);
}


void
BRegion::OffsetBy(int32 dx, int32 dy)
{
	for (clipping_rect& r : fRects) {
		r.left += dx;
		r.right += dx;
		r.top += dy;
		r.bottom += dy;
	}
}


void
BRegion::MakeEmpty()
{
	fRects.clear();
}


void
BRegion::Include(BRect rect)
{
	Include(ToClipping(rect));
}


void
BRegion::Include(clipping_rect rect)
{
	if (Empty(rect))
		return;
	// Add only the parts not already in the region, keeping rects disjoint.
	std::vector<clipping_rect> pieces = {rect};
	// Each pass cuts one existing rect out of the remaining pieces. When none are left the new
	// rect was covered already, and the region stays as it is.
	for (const clipping_rect& existing : fRects) {
		std::vector<clipping_rect> next;
		for (const clipping_rect& piece : pieces)
			Subtract(piece, existing, next);
		pieces.swap(next);
		if (pieces.empty())
			return;
	}
	fRects.insert(fRects.end(), pieces.begin(), pieces.end());
	_Compact();
}


void
BRegion::Include(const BRegion* region)
{
	if (region == NULL)
		return;
	for (const clipping_rect& r : region->fRects)
		Include(r);
}


void
BRegion::Exclude(BRect rect)
{
	Exclude(ToClipping(rect));
}


void
BRegion::Exclude(clipping_rect rect)
{
	if (Empty(rect))
		return;
	std::vector<clipping_rect> next;
	// A rect the cut misses passes through whole, one it covers vanishes, and others split into up
	// to four.
	for (const clipping_rect& r : fRects)
		Subtract(r, rect, next);
	fRects.swap(next);
	_Compact();
}


void
BRegion::Exclude(const BRegion* region)
{
	if (region == NULL)
		return;
	for (const clipping_rect& r : region->fRects)
		Exclude(r);
}


void
BRegion::IntersectWith(const BRegion* region)
{
	// A NULL region counts as empty here and clears this one, whereas Include and Exclude ignore
	// NULL.
	if (region == NULL) {
		fRects.clear();
		return;
	}
	std::vector<clipping_rect> next;
	// Neither list has overlaps within itself, so the pairwise intersections have none either.
	for (const clipping_rect& a : fRects) {
		for (const clipping_rect& b : region->fRects) {
			clipping_rect inter = Intersect(a, b);
			if (!Empty(inter))
				next.push_back(inter);
		}
	}
	fRects.swap(next);
	_Compact();
}


void
BRegion::_Compact()
{
	// Join rects that share a whole edge, so repeated edits stay small.
	bool merged = true;
	while (merged) {
		merged = false;
		for (size_t i = 0; i < fRects.size() && !merged; i++) {
			for (size_t j = i + 1; j < fRects.size() && !merged; j++) {
				clipping_rect& a = fRects[i];
				const clipping_rect& b = fRects[j];
				// Side by side with equal top and bottom: 0..4 and 5..9 touch because 4 + 1 == 5,
				// and become 0..9. The other branch does the same for stacked rects.
				if (a.top == b.top && a.bottom == b.bottom
					&& (a.right + 1 == b.left || b.right + 1 == a.left)) {
					a.left = std::min(a.left, b.left);
					a.right = std::max(a.right, b.right);
					merged = true;
				} else if (a.left == b.left && a.right == b.right
					&& (a.bottom + 1 == b.top || b.bottom + 1 == a.top)) {
					a.top = std::min(a.top, b.top);
					a.bottom = std::max(a.bottom, b.bottom);
					merged = true;
				}
				// Erasing shifts the entries behind j, and the grown rect may now fit one passed
				// before, so both loops stop and the search starts over.
				if (merged)
					fRects.erase(fRects.begin() + j);
			}
		}
	}
}
