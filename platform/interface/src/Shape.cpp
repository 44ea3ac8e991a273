/*
 * Stores a path as a list of ops beside one flat array of points, and replays it through the
 * iterator's hooks. Apart from the close op, each op keeps the index of its first point, so an op
 * is pushed before its points and the index is simply the array's size at that moment. Bounds
 * works on the points alone, while joining two shapes has to shift the second one's indices.
 */
#include <Shape.h>

#include <algorithm>

BShapeIterator::BShapeIterator()
{
}


BShapeIterator::~BShapeIterator()
{
}


status_t
BShapeIterator::IterateMoveTo(BPoint*)
{
	return B_OK;
}


status_t
BShapeIterator::IterateLineTo(int32, BPoint*)
{
	return B_OK;
}


status_t
BShapeIterator::IterateBezierTo(int32, BPoint*)
{
	return B_OK;
}


status_t
BShapeIterator::IterateClose()
{
	return B_OK;
}


status_t
BShapeIterator::Iterate(BShape* shape)
{
	if (shape == NULL)
		return B_BAD_VALUE;
	// Hooks get pointers into this copy, so a hook that alters a point leaves the shape as it was.
	std::vector<BPoint> points = shape->fPoints;
	for (const BShape::Op& op : shape->fOps) {
		status_t status = B_OK;
		switch (op.code) {
			case BShape::kMoveTo:
				status = IterateMoveTo(&points[op.pointIndex]);
				break;
			case BShape::kLineTo:
				status = IterateLineTo(1, &points[op.pointIndex]);
				break;
			case BShape::kBezierTo:
				// The count is of curves, not points: the pointer leads to three consecutive
				// points.
				status = IterateBezierTo(1, &points[op.pointIndex]);
				break;
			case BShape::kClose:
				status = IterateClose();
				break;
		}
		if (status != B_OK)
			return status;
	}
	return B_OK;
}


BShape::BShape()
{
}


BShape::BShape(const BShape& other)
	:
	fOps(other.fOps),
	fPoints(other.fPoints)
{
}


BShape::~BShape()
{
}


BShape&
BShape::operator=(const BShape& other)
{
	fOps = other.fOps;
	fPoints = other.fPoints;
	return *this;
}


void
BShape::Clear()
{
	fOps.clear();
	fPoints.clear();
}


// Control points count too, so the result can be larger than the visible curve.
BRect
BShape::Bounds() const
{
	if (fPoints.empty())
		return BRect();
	BRect bounds(fPoints[0], fPoints[0]);
	for (const BPoint& p : fPoints) {
		bounds.left = std::min(bounds.left, p.x);
		bounds.top = std::min(bounds.top, p.y);
		bounds.right = std::max(bounds.right, p.x);
		bounds.bottom = std::max(bounds.bottom, p.y);
	}
	return bounds;
}


status_t
BShape::AddShape(const BShape* other)
{
	if (other == NULL)
		return B_BAD_VALUE;
	// Taken before points are appended: with 4 points here, the other shape's index 0 becomes 4.
	int32 base = (int32)fPoints.size();
	for (Op op : other->fOps) {
		op.pointIndex += base;
		fOps.push_back(op);
	}
	fPoints.insert(fPoints.end(), other->fPoints.begin(), other->fPoints.end());
	return B_OK;
}


status_t
BShape::MoveTo(BPoint point)
{
	fOps.push_back({kMoveTo, (int32)fPoints.size()});
	fPoints.push_back(point);
	return B_OK;
}


status_t
BShape::LineTo(BPoint point)
{
	if (fOps.empty())
		return MoveTo(point);
	fOps.push_back({kLineTo, (int32)fPoints.size()});
	fPoints.push_back(point);
	return B_OK;
}


status_t
BShape::BezierTo(BPoint controlPoints[3])
{
	if (controlPoints == NULL)
		return B_BAD_VALUE;
	return BezierTo(controlPoints[0], controlPoints[1], controlPoints[2]);
}


status_t
BShape::BezierTo(const BPoint& control1, const BPoint& control2,
	const BPoint& end)
{
	// A curve needs a starting point; an empty shape starts at the first control point, which is
	// then stored twice.
	if (fOps.empty())
		MoveTo(control1);
	fOps.push_back({kBezierTo, (int32)fPoints.size()});
	fPoints.push_back(control1);
	fPoints.push_back(control2);
	fPoints.push_back(end);
	return B_OK;
}


status_t
BShape::Close()
{
	if (fOps.empty())
		return B_ERROR;
	// Closing uses no point, hence the index of -1, which Iterate doesn't read.
	fOps.push_back({kClose, -1});
	return B_OK;
}
