// An ordered list of points, drawn as a closed or open outline.
#ifndef _POLYGON_H
#define _POLYGON_H

#include <vector>

#include <Rect.h>

class BPolygon {
public:
	BPolygon();
	BPolygon(const BPoint* points, int32 count);
	BPolygon(const BPolygon* other);
	BPolygon(const BPolygon& other);
	~BPolygon();

	BPolygon& operator=(const BPolygon& other);

	BRect Frame() const;
	void AddPoints(const BPoint* points, int32 count);
	int32 CountPoints() const;
	// Maps every point from the source rect's space into the destination's.
	void MapTo(BRect source, BRect destination);
	void PrintToStream() const;

	const BPoint* Points() const { return fPoints.data(); }

private:
	std::vector<BPoint> fPoints;
};

#endif
