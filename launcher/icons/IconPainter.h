// A small painter for the system icons: shapes made of polygons (a sample
// is inside a shape when it is inside any of its polygons), filled with a
// solid colour or a vertical gradient, anti-aliased by 4 x 4 samples a
// pixel and laid over a B_RGBA32 bitmap with their alpha.
//
// Shapes are drawn on a 32-unit design grid, scaled to the bitmap's size.
#ifndef _WQL_ICON_PAINTER_H
#define _WQL_ICON_PAINTER_H

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

#include <initializer_list>
#include <vector>

class BBitmap;

class IconShape {
public:
	static	IconShape			Polygon(std::initializer_list<BPoint> points);
	static	IconShape			Polygon(const std::vector<BPoint>& points);
	static	IconShape			Rect(BRect rect);
	static	IconShape			RoundRect(BRect rect, float radius);
	static	IconShape			Ellipse(BRect rect);
	// A line of that width through the points, with round joints and ends.
	static	IconShape			Stroke(const std::vector<BPoint>& points,
									float width, bool closed = false);
	static	IconShape			Line(BPoint from, BPoint to, float width);

			IconShape&			Add(const IconShape& other);
			// A line of that width along the edge of every polygon.
			IconShape			Outline(float width) const;
			bool				Contains(float x, float y) const;
			BRect				Bounds() const;

private:
	struct Polygon_ {
		std::vector<BPoint>	points;
		// Samples outside it are never tested against the edges.
		BRect				bounds;
	};

			void				_AddPolygon(const std::vector<BPoint>& points);

			std::vector<Polygon_> fPolygons;
};

struct IconPaint {
	rgb_color	top;
	rgb_color	bottom;		// the same as top for a solid colour
};

IconPaint Solid(rgb_color color);
IconPaint Gradient(rgb_color top, rgb_color bottom);
rgb_color Colour(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);

class IconPainter {
public:
	// The bitmap (B_RGBA32) is cleared to transparent; it stays the
	// caller's.
								IconPainter(BBitmap* target);

	// The gradient runs over the shape's own bounds, top to bottom.
			void				Fill(const IconShape& shape,
									const IconPaint& paint);
	// Makes the shape's pixels transparent again (a hole).
			void				Erase(const IconShape& shape);

private:
			template<typename Action>
			void				_Cover(const IconShape& shape,
									Action action);
			void				_Blend(int32 x, int32 y, rgb_color color,
									float coverage);

			BBitmap*			fTarget;
			float				fScale;
};

#endif
