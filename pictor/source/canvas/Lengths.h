// SVG lengths in pixels.
#ifndef _PICTOR_LENGTHS_H
#define _PICTOR_LENGTHS_H

#include <SupportDefs.h>

namespace BPrivate {

// The number in front of the unit, converted by the unit: cm, mm, in, pt
// and pc at the dpi, "%" of the percent base, anything else as pixels.
// No text gives 0, as does a number that is not finite.
double LengthToPixels(const char* length, double percentBase, double dpi);

// A length in whole pixels, truncated and held to 0..2^31-1.
int32 ClampedLength(double length);

}	// namespace BPrivate

#endif
