// An outline of lines and Bézier curves, in one or more closed or open parts.
#ifndef _SHAPE_H
#define _SHAPE_H

#include <vector>

#include <Rect.h>

class BShape;

// Walks a shape's operations; subclasses override what they need.
class BShapeIterator {
public:
	BShapeIterator();
	virtual ~BShapeIterator();

	virtual status_t IterateMoveTo(BPoint* point);
	virtual status_t IterateLineTo(int32 lineCount, BPoint* linePoints);
	virtual status_t IterateBezierTo(int32 bezierCount, BPoint* bezierPoints);
	virtual status_t IterateClose();

	status_t Iterate(BShape* shape);
};

class BShape {
public:
	BShape();
	BShape(const BShape& other);
	~BShape();

	BShape& operator=(const BShape& other);

	void Clear();
	BRect Bounds() const;
	status_t AddShape(const BShape* other);

	status_t MoveTo(BPoint point);
	status_t LineTo(BPoint point);
	// Three points: two control points and the end.
	status_t BezierTo(BPoint controlPoints[3]);
	status_t BezierTo(const BPoint& control1, const BPoint& control2,
		const BPoint& end);
	status_t Close();

private:
	friend class BShapeIterator;

public:
	enum op_code { kMoveTo, kLineTo, kBezierTo, kClose };
	struct Op {
		op_code code;
		int32 pointIndex;
	};
	// Read by the drawing code.
	const std::vector<Op>& Ops() const { return fOps; }
	const std::vector<BPoint>& ShapePoints() const { return fPoints; }

private:
	std::vector<Op> fOps;
	std::vector<BPoint> fPoints;
};

#endif
