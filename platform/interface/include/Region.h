// A set of pixels made of non-overlapping rectangles.
#ifndef _REGION_H
#define _REGION_H

#include <vector>

#include <Rect.h>

// Whole-pixel rectangle; right and bottom are included.
struct clipping_rect {
	int32 left;
	int32 top;
	int32 right;
	int32 bottom;
};

class BRegion {
public:
	BRegion();
	BRegion(const BRegion& other);
	BRegion(BRect rect);
	~BRegion();

	BRegion& operator=(const BRegion& other);
	bool operator==(const BRegion& other) const;

	// The smallest rect holding every pixel (invalid when empty).
	BRect Frame() const;
	clipping_rect FrameInt() const;
	BRect RectAt(int32 index) const;
	clipping_rect RectAtInt(int32 index) const;
	int32 CountRects() const;

	void Set(BRect rect);
	void Set(clipping_rect rect);

	bool Intersects(BRect rect) const;
	bool Intersects(clipping_rect rect) const;
	bool Contains(BPoint point) const;
	bool Contains(int32 x, int32 y) const;

	void PrintToStream() const;

	void OffsetBy(int32 dx, int32 dy);
	void OffsetBy(BPoint delta) { OffsetBy((int32)delta.x, (int32)delta.y); }
	void MakeEmpty();

	void Include(BRect rect);
	void Include(clipping_rect rect);
	void Include(const BRegion* region);
	void Exclude(BRect rect);
	void Exclude(clipping_rect rect);
	void Exclude(const BRegion* region);
	void IntersectWith(const BRegion* region);

	// A rect's pixels: left and top round down, as do right and bottom.
	static clipping_rect ToClipping(BRect rect);
	static BRect ToRect(clipping_rect rect);

private:
	void _Compact();

	std::vector<clipping_rect> fRects;
};

#endif
