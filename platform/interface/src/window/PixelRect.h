// How a view's rect in window coordinates becomes whole pixels: each edge
// is rounded half up, the rule the painter uses for the shapes it fills, so
// a view's area and what its background and Draw() paint are the same pixels.
#ifndef _VX_PIXEL_RECT_H
#define _VX_PIXEL_RECT_H

#include <math.h>

#include <Rect.h>
#include <Region.h>

namespace BPrivate {

inline int32
PixelEdge(float coordinate)
{
	return (int32)floorf(coordinate + 0.5f);
}


inline clipping_rect
PixelRect(BRect rect)
{
	return {PixelEdge(rect.left), PixelEdge(rect.top), PixelEdge(rect.right),
		PixelEdge(rect.bottom)};
}


inline BRegion
PixelRegion(BRect rect)
{
	BRegion region;
	region.Set(PixelRect(rect));
	return region;
}

}

#endif
