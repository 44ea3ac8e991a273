// Conversions of the canvas that must not overflow.
#ifndef _PICTOR_CANVAS_MATH_H
#define _PICTOR_CANVAS_MATH_H

#include <SupportDefs.h>

#include <math.h>

namespace BPrivate {

// Truncated toward zero and held to the range; NaN gives low.
inline int32
ClampToInt(double value, int32 low, int32 high)
{
	if (!(value >= low))
		return low;
	if (value >= high)
		return high;
	return (int32)value;
}

}	// namespace BPrivate

#endif
