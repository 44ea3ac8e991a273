#include <VPath.h>

#include <stdio.h>


BVPath::BVPath()
	:
	fX(0),
	fY(0),
	fCount(0)
{
}


BVPath::~BVPath()
{
}


void
BVPath::EnsureSpace(int32 n)
{
	int32 capacity = CountItems();
	if (capacity > fCount + n)
		return;
	// The records in the buffer grow by a few at a time; the memory below
	// them by blocks that grow with the buffer, so that a long path is not
	// copied again for every few records.
	SetBlockSize(GrowthBlockSize(BufferLength()));
	SetCount(fCount + (n > 4 ? n : 4));
}


bool
BVPath::_Append(int32 code, double x1, double y1, double x2, double y2,
	double x3, double y3)
{
	EnsureSpace(1);
	if (CountItems() <= fCount)
		return false;
	ArtBpath& record = Items()[fCount];
	record.code = (ArtPathcode)code;
	record.x1 = x1;
	record.y1 = y1;
	record.x2 = x2;
	record.y2 = y2;
	record.x3 = x3;
	record.y3 = y3;
	fCount++;
	return true;
}


void
BVPath::_Start(bool relative)
{
	if (!relative) {
		fX = 0;
		fY = 0;
	}
}


void
BVPath::AddMoveTo(BPoint point, bool relative)
{
	_Start(relative);
	double x = fX + point.x;
	double y = fY + point.y;
	int32 index = fCount;
	if (!_Append(fCount == 0 ? ART_MOVETO_OPEN : ART_MOVETO, 0, 0, 0, 0, x,
			y))
		return;
	fSubpaths.push_back(index);
	fX = x;
	fY = y;
}


void
BVPath::AddLineTo(BPoint point, bool relative)
{
	_Start(relative);
	double x = fX + point.x;
	double y = fY + point.y;
	_Append(ART_LINETO, 0, 0, 0, 0, x, y);
	fX = x;
	fY = y;
}


void
BVPath::AddCurveTo(BPoint control1, BPoint control2, BPoint end,
	bool relative)
{
	_Start(relative);
	double x = fX + end.x;
	double y = fY + end.y;
	_Append(ART_CURVETO, fX + control1.x, fY + control1.y, fX + control2.x,
		fY + control2.y, x, y);
	fX = x;
	fY = y;
}


void
BVPath::AddQuadraticTo(BPoint control, BPoint end, bool relative)
{
	double startX = fX;
	double startY = fY;
	double offsetX = relative ? fX : 0;
	double offsetY = relative ? fY : 0;
	double qx = offsetX + control.x;
	double qy = offsetY + control.y;
	double ex = offsetX + end.x;
	double ey = offsetY + end.y;
	const double twoThirds = 2 * (1.0 / 3.0);
	_Append(ART_CURVETO, startX + twoThirds * (qx - startX),
		startY + twoThirds * (qy - startY), ex + twoThirds * (qx - ex),
		ey + twoThirds * (qy - ey), ex, ey);
	fX = ex;
	fY = ey;
}


void
BVPath::_CloseSubpath(bool special)
{
	if (fSubpaths.empty())
		return;
	int32 index = fSubpaths.back();
	fSubpaths.pop_back();
	const ArtBpath& start = Items()[index];
	double x = start.x3;
	double y = start.y3;
	if (special)
		_Append(kSpecialClose, 0, 0, 0, 0, x, y);
	else if (fX != x || fY != y || index == fCount - 1) {
		// A subpath of its move-to alone gets a line of no length: closed,
		// it is a point that round and square caps draw.
		// The line's end passes through a float point.
		BPoint end((float)x, (float)y);
		_Append(ART_LINETO, 0, 0, 0, 0, end.x, end.y);
	}
	fX = x;
	fY = y;
}


void
BVPath::AddCloseSubpath()
{
	_CloseSubpath(false);
}


void
BVPath::AddSpecialCloseSubpath()
{
	_CloseSubpath(true);
}


void
BVPath::AddClose()
{
	_Append(ART_END, 0, 0, 0, 0, 0, 0);
}


void
BVPath::PrintToStream() const
{
	int32 count = CountItems();
	if (count == 0) {
		printf("\n");
		return;
	}
	printf("[%i entries] ", (int)count);
	const ArtBpath* records = Items();
	for (int32 i = 0; i < count; i++) {
		const ArtBpath& r = records[i];
		switch ((int32)r.code) {
			case ART_MOVETO:
			case ART_MOVETO_OPEN:
				printf("Move(%f,%f) ", r.x3, r.y3);
				break;
			case ART_LINETO:
				printf("LineTo(%f,%f) ", r.x3, r.y3);
				break;
			case ART_CURVETO:
				printf("CurveTo(%f,%f,%f,%f,%f,%f) ", r.x1, r.y1, r.x2, r.y2,
					r.x3, r.y3);
				break;
			case kSpecialClose:
				printf("End2(%f,%f) ", r.x3, r.y3);
				break;
			case ART_END:
				printf("End ");
				break;
		}
	}
	printf("\n");
}
