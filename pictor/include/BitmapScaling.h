// Resizing 32-bit pictures: area averaging when they shrink (or keep their
// size) both ways, bilinear interpolation when they grow either way.
#ifndef _PICTOR_BITMAP_SCALING_H
#define _PICTOR_BITMAP_SCALING_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

class BBitmap;

status_t ScaleBitmap(const void* source, uint32 sourceWidth,
	uint32 sourceHeight, uint32 sourceBytesPerRow, color_space sourceSpace,
	void* destination, uint32 destinationWidth, uint32 destinationHeight,
	uint32 destinationBytesPerRow, color_space destinationSpace);

status_t ScaleBitmap(const BBitmap& source, BBitmap& destination);

#endif
