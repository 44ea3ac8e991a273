// Reading one pixel of a bitmap by its colour space: the one reader behind
// the launcher's ColorAt and the picture clipper of the burning animation.
#ifndef _PIXEL_READER_H
#define _PIXEL_READER_H

#include <GraphicsDefs.h>
#include <Point.h>

class BBitmap;

namespace U {

// Reads the pixel of the bitmap at point (its x and y truncated, measured
// from the bitmap's own left and top) into color. 32-bit pixels keep their
// own alpha; the other spaces read as opaque, the palette as the main
// screen gives it. A missing bitmap or a point outside its bounds (edges
// included) reads opaque black. Returns false, and leaves color opaque
// black, for a colour space it does not read.
bool ReadPixel(BPoint point, const BBitmap* bitmap, rgb_color* color);

}	// namespace U

#endif
