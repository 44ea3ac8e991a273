// The stages of bitmap scaling, for the library and its tests.
#ifndef _PICTOR_SCALING_STAGES_H
#define _PICTOR_SCALING_STAGES_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

class BBitmap;

namespace BPrivate {

// Area averaging; the sizes are not checked here. B_NO_MEMORY when its
// tables cannot be allocated.
status_t scale_bitmap(const uint8* source, uint8* destination,
	uint32 sourceWidth, uint32 sourceHeight, uint32 destinationWidth,
	uint32 destinationHeight, uint32 sourceBytesPerPixel,
	uint32 destinationBytesPerPixel, uint32 sourceBytesPerRow,
	uint32 destinationBytesPerRow);

status_t scale_bitmap_bilinear(const BBitmap& source, BBitmap& destination);

status_t scale_buffer(const uint8* source, uint8* destination,
	color_space sourceSpace, color_space destinationSpace,
	uint32 sourceWidth, uint32 sourceHeight, uint32 destinationWidth,
	uint32 destinationHeight, uint32 sourceBytesPerRow,
	uint32 destinationBytesPerRow);

status_t scale_buffer_bilinear(const uint8* source, uint8* destination,
	color_space sourceSpace, color_space destinationSpace,
	uint32 sourceWidth, uint32 sourceHeight, uint32 destinationWidth,
	uint32 destinationHeight, uint32 sourceBytesPerRow,
	uint32 destinationBytesPerRow);

status_t scale_buffer_bilinear_prec(const uint8* source, uint8* destination,
	color_space sourceSpace, color_space destinationSpace,
	uint32 sourceWidth, uint32 sourceHeight, uint32 destinationWidth,
	uint32 destinationHeight, uint32 nx, uint32 dx, uint32 ny, uint32 dy,
	uint32 sourceBytesPerRow, uint32 destinationBytesPerRow);

uint32 gcd(uint32 a, uint32 b);

// A bitmap's pixel size from its bounds: ceil(right - left) + 1.
bool BitmapPixelSize(const BBitmap* bitmap, uint32* _width, uint32* _height);

}	// namespace BPrivate

#endif
