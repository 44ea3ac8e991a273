// A rectangle whose right and bottom edges belong to it: a rect from 0 to 9
// covers ten pixels, and Width() is 9.
#ifndef _RECT_H
#define _RECT_H

#include <math.h>
#include <stdio.h>

#include <Point.h>

// Does rectangle arithmetic inline on four float edges and never reorders them, so a constructor,
// setter, inset or intersection can leave right below left; IsValid() is the test for that. Most
// changes come in three forms: the By or To call alters the rect, the Self form does the same and
// returns it for chaining, and the Copy form leaves it alone and returns a changed rect. The one
// BPoint method that needs a complete BRect is defined after the class.
class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// An invalid rect, as on the platform.
	constexpr BRect() : left(0), top(0), right(-1), bottom(-1) {}
	constexpr BRect(float l, float t, float r, float b)
		: left(l), top(t), right(r), bottom(b) {}
	constexpr BRect(BPoint leftTop, BPoint rightBottom)
		: left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}

	void Set(float l, float t, float r, float b)
		{ left = l; top = t; right = r; bottom = b; }

	constexpr BPoint LeftTop() const { return BPoint(left, top); }
	constexpr BPoint RightBottom() const { return BPoint(right, bottom); }
	constexpr BPoint LeftBottom() const { return BPoint(left, bottom); }
	constexpr BPoint RightTop() const { return BPoint(right, top); }
	// Moves one corner and leaves the opposite one, so the size changes; OffsetTo keeps the size.
	void SetLeftTop(BPoint p) { left = p.x; top = p.y; }
	void SetRightBottom(BPoint p) { right = p.x; bottom = p.y; }
	void SetLeftBottom(BPoint p) { left = p.x; bottom = p.y; }
	void SetRightTop(BPoint p) { right = p.x; top = p.y; }

	// Width drops by twice dx, and a negative dx grows the rect. Insetting 0 to 9 by 5 gives 5 to
	// 4, which is invalid.
	void InsetBy(float dx, float dy)
		{ left += dx; top += dy; right -= dx; bottom -= dy; }
	void InsetBy(BPoint d) { InsetBy(d.x, d.y); }
	BRect& InsetBySelf(float dx, float dy) { InsetBy(dx, dy); return *this; }
	BRect& InsetBySelf(BPoint d) { InsetBy(d); return *this; }
	BRect InsetByCopy(float dx, float dy) const
		{ BRect r(*this); r.InsetBy(dx, dy); return r; }
	BRect InsetByCopy(BPoint d) const { return InsetByCopy(d.x, d.y); }

	void OffsetBy(float dx, float dy)
		{ left += dx; top += dy; right += dx; bottom += dy; }
	void OffsetBy(BPoint d) { OffsetBy(d.x, d.y); }
	// Right and bottom must move first, since they need the old left and top: 10 to 19 moved to 0
	// gives right 19 + (0 - 10) = 9, then left 0.
	void OffsetTo(float x, float y)
		{ right += x - left; bottom += y - top; left = x; top = y; }
	void OffsetTo(BPoint p) { OffsetTo(p.x, p.y); }
	BRect& OffsetBySelf(float dx, float dy) { OffsetBy(dx, dy); return *this; }
	BRect& OffsetBySelf(BPoint d) { OffsetBy(d); return *this; }
	BRect OffsetByCopy(float dx, float dy) const
		{ BRect r(*this); r.OffsetBy(dx, dy); return r; }
	BRect OffsetByCopy(BPoint d) const { return OffsetByCopy(d.x, d.y); }
	BRect& OffsetToSelf(float x, float y) { OffsetTo(x, y); return *this; }
	BRect& OffsetToSelf(BPoint p) { OffsetTo(p); return *this; }
	BRect OffsetToCopy(float x, float y) const
		{ BRect r(*this); r.OffsetTo(x, y); return r; }
	BRect OffsetToCopy(BPoint p) const { return OffsetToCopy(p.x, p.y); }

	// Intersection and union (the smallest rect holding both).
	BRect operator&(BRect o) const
	{
		// Rects that do not meet give an invalid result: 0 to 9 with 20 to 29 gives left 20, right
		// 9.
		return BRect(fmaxf(left, o.left), fmaxf(top, o.top),
			fminf(right, o.right), fminf(bottom, o.bottom));
	}
	BRect operator|(BRect o) const
	{
		// An invalid operand still counts: a default rect joined with 20 to 29 gives 0 to 29.
		return BRect(fminf(left, o.left), fminf(top, o.top),
			fmaxf(right, o.right), fmaxf(bottom, o.bottom));
	}

	constexpr bool IsValid() const { return left <= right && top <= bottom; }
	constexpr float Width() const { return right - left; }
	constexpr float Height() const { return bottom - top; }
	int32 IntegerWidth() const { return (int32)ceilf(right - left); }
	int32 IntegerHeight() const { return (int32)ceilf(bottom - top); }

	bool Intersects(BRect o) const
	{
		// Without the validity tests a default rect, 0 to -1, would pass the edge comparisons
		// against -5 to 5.
		return IsValid() && o.IsValid() && left <= o.right && o.left <= right
			&& top <= o.bottom && o.top <= bottom;
	}
	constexpr bool Contains(BPoint p) const
		{ return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
	constexpr bool Contains(BRect r) const
	{
		return r.left >= left && r.right <= right && r.top >= top
			&& r.bottom <= bottom;
	}

	constexpr bool operator==(BRect o) const
	{
		return left == o.left && top == o.top && right == o.right
			&& bottom == o.bottom;
	}
	constexpr bool operator!=(BRect o) const { return !(*this == o); }

	void PrintToStream() const
	{
		printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", left, top, right,
			bottom);
	}
};

inline void
BPoint::ConstrainTo(BRect rect)
{
	x = x < rect.left ? rect.left : (x > rect.right ? rect.right : x);
	y = y < rect.top ? rect.top : (y > rect.bottom ? rect.bottom : y);
}

#endif
