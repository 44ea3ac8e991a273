// A point in a view's or the screen's coordinate space.
#ifndef _POINT_H
#define _POINT_H

#include <stdio.h>

#include <SupportDefs.h>

class BRect;

class BPoint {
public:
	float x;
	float y;

	constexpr BPoint() : x(0), y(0) {}
	constexpr BPoint(float X, float Y) : x(X), y(Y) {}

	void Set(float X, float Y) { x = X; y = Y; }

	// Moves the point to the nearest place inside the rect.
	inline void ConstrainTo(BRect rect);

	void PrintToStream() const { printf("BPoint(x:%.0f, y:%.0f)\n", x, y); }

	constexpr BPoint operator-() const { return BPoint(-x, -y); }
	constexpr BPoint operator+(const BPoint& o) const { return BPoint(x + o.x, y + o.y); }
	constexpr BPoint operator-(const BPoint& o) const { return BPoint(x - o.x, y - o.y); }
	BPoint& operator+=(const BPoint& o) { x += o.x; y += o.y; return *this; }
	BPoint& operator-=(const BPoint& o) { x -= o.x; y -= o.y; return *this; }
	constexpr bool operator==(const BPoint& o) const { return x == o.x && y == o.y; }
	constexpr bool operator!=(const BPoint& o) const { return !(*this == o); }
};

inline constexpr BPoint B_ORIGIN(0, 0);

// BRect completes BPoint (ConstrainTo needs it).
#include <Rect.h>

#endif
