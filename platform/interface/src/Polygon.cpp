/*
 * Keeps a growing list of points in the order they were added, and can find their bounds or scale
 * them from one rect to another.
 */
#include <Polygon.h>

#include <stdio.h>

#include <algorithm>

BPolygon::BPolygon()
{
}


BPolygon::BPolygon(const BPoint* points, int32 count)
{
	AddPoints(points, count);
}


BPolygon::BPolygon(const BPolygon* other)
{
	if (other != NULL)
		fPoints = other->fPoints;
}


BPolygon::BPolygon(const BPolygon& other)
	:
	fPoints(other.fPoints)
{
}


BPolygon::~BPolygon()
{
}


BPolygon&
BPolygon::operator=(const BPolygon& other)
{
	fPoints = other.fPoints;
	return *this;
}


BRect
BPolygon::Frame() const
{
	if (fPoints.empty())
		return BRect();
	// Starting from a real point keeps the origin out of the bounds when all points lie away from
	// it.
	BRect frame(fPoints[0], fPoints[0]);
	for (const BPoint& p : fPoints) {
		frame.left = std::min(frame.left, p.x);
		frame.top = std::min(frame.top, p.y);
		frame.right = std::max(frame.right, p.x);
		frame.bottom = std::max(frame.bottom, p.y);
	}
	return frame;
}


void
BPolygon::AddPoints(const BPoint* points, int32 count)
{
	if (points == NULL || count <= 0)
		return;
	fPoints.insert(fPoints.end(), points, points + count);
}


int32
BPolygon::CountPoints() const
{
	return (int32)fPoints.size();
}


void
BPolygon::MapTo(BRect source, BRect destination)
{
	// From 0..10 to 100..120 the scale is 2, so x = 5 lands on 110. A source without width or
	// height would divide by zero, so that axis is only moved.
	float sx = source.Width() != 0 ? destination.Width() / source.Width() : 1;
	float sy = source.Height() != 0 ? destination.Height() / source.Height() : 1;
	for (BPoint& p : fPoints) {
		p.x = destination.left + (p.x - source.left) * sx;
		p.y = destination.top + (p.y - source.top) * sy;
	}
}


void
BPolygon::PrintToStream() const
{
	printf("BPolygon(%d points)\n", (int)fPoints.size());
	for (const BPoint& p : fPoints)
		p.PrintToStream();
}
