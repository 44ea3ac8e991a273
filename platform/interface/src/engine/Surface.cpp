/*
 * Allocates coverage masks and changes them in place, applying each operation to the value outside
 * the box as well as to the stored bytes.
 */
#include "Surface.h"

#include <algorithm>

namespace BPrivate {

// An inverted box stores no bytes, so At() gives the outside value everywhere.
Mask::Mask(clipping_rect box, uint8 outside)
	:
	fBox(box),
	fWidth(std::max(0, box.right - box.left + 1)),
	fOutside(outside),
	fData((size_t)fWidth * std::max(0, box.bottom - box.top + 1), 0)
{
}


void
Mask::IntersectWith(const Mask& other)
{
	for (int32 y = fBox.top; y <= fBox.bottom; y++) {
		uint8* row = Row(y);
		for (int32 x = fBox.left; x <= fBox.right; x++) {
			// At() supplies the other mask's outside value where the boxes do not overlap.
			uint8 o = other.At(x, y);
			if (o < row[x - fBox.left])
				row[x - fBox.left] = o;
		}
	}
	fOutside = std::min(fOutside, other.Outside());
}


void
Mask::Invert()
{
	for (uint8& v : fData)
		v = 255 - v;
	fOutside = 255 - fOutside;
}

}
