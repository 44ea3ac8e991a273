/*
 * Chooses how a picture is scaled and checks its input before handing raw rows to the stages. A
 * destination no larger than the source in either direction is area-averaged; if it is larger in
 * one, both directions are interpolated. Callers may pass plain buffers or bitmaps, whose pixel
 * sizes are first derived from their bounds. Pixels are written straight into the caller's
 * destination, and failures come back as status codes.
 */
#include <BitmapScaling.h>

#include "scaling/ScalingStages.h"

#include <Bitmap.h>

#include <math.h>


namespace BPrivate {

bool
BitmapPixelSize(const BBitmap* bitmap, uint32* _width, uint32* _height)
{
	BRect bounds = bitmap->Bounds();
	// Bounds are inclusive, hence the + 1: 0 to 9 gives 10 pixels, 0 to 9.5 gives 11.
	double width = ceil((double)bounds.right - bounds.left) + 1;
	double height = ceil((double)bounds.bottom - bounds.top) + 1;
	// Written as a negated conjunction so that NaN, which fails every comparison, is refused too.
	// The upper limit keeps the conversions to uint32 in range; the outputs stay untouched on
	// failure.
	if (!(width >= 1 && height >= 1 && width <= 1e9 && height <= 1e9))
		return false;
	*_width = (uint32)width;
	*_height = (uint32)height;
	return true;
}


status_t
scale_bitmap_bilinear(const BBitmap& source, BBitmap& destination)
{
	uint32 sourceWidth, sourceHeight, destinationWidth, destinationHeight;
	if (!source.IsValid() || !destination.IsValid()
		|| !BitmapPixelSize(&source, &sourceWidth, &sourceHeight)
		|| !BitmapPixelSize(&destination, &destinationWidth,
			&destinationHeight))
		return B_NO_INIT;
	return scale_buffer((const uint8*)source.Bits(),
		(uint8*)destination.Bits(), source.ColorSpace(),
		destination.ColorSpace(), sourceWidth, sourceHeight, destinationWidth,
		destinationHeight, source.BytesPerRow(), destination.BytesPerRow());
}

}	// namespace BPrivate


using namespace BPrivate;


static bool
rows_fit(uint32 width, uint32 bytesPerRow)
{
	// The product needs 64 bits: a width of 2^30 times 4 would wrap to 0 in 32 and fit any row.
	return (uint64)width * 4 <= bytesPerRow;
}


status_t
ScaleBitmap(const void* source, uint32 sourceWidth, uint32 sourceHeight,
	uint32 sourceBytesPerRow, color_space sourceSpace, void* destination,
	uint32 destinationWidth, uint32 destinationHeight,
	uint32 destinationBytesPerRow, color_space destinationSpace)
{
	// Equal sizes come here as well, and the averaging then reduces to a copy with weights of 1.
	if (sourceWidth >= destinationWidth && sourceHeight >= destinationHeight) {
		if (sourceSpace != B_RGBA32 || destinationSpace != B_RGBA32)
			return B_ERROR;
		// An empty destination takes nothing.
		if (destinationWidth == 0 || destinationHeight == 0)
			return B_OK;
		if (source == NULL || destination == NULL
			|| !rows_fit(sourceWidth, sourceBytesPerRow)
			|| !rows_fit(destinationWidth, destinationBytesPerRow))
			return B_BAD_VALUE;
		return scale_bitmap((const uint8*)source, (uint8*)destination,
			sourceWidth, sourceHeight, destinationWidth, destinationHeight, 4,
			4, sourceBytesPerRow, destinationBytesPerRow);
	}

	// Pointers and rows are tested only for sizes scale_buffer accepts; smaller ones fall through
	// to its B_ERROR instead of getting B_BAD_VALUE.
	if ((int32)sourceWidth >= 2 && (int32)sourceHeight >= 2
		&& (int32)destinationWidth >= 2 && (int32)destinationHeight >= 2
		&& (source == NULL || destination == NULL
			|| !rows_fit(sourceWidth, sourceBytesPerRow)
			|| !rows_fit(destinationWidth, destinationBytesPerRow)))
		return B_BAD_VALUE;
	return scale_buffer((const uint8*)source, (uint8*)destination,
		sourceSpace, destinationSpace, sourceWidth, sourceHeight,
		destinationWidth, destinationHeight, sourceBytesPerRow,
		destinationBytesPerRow);
}


status_t
ScaleBitmap(const BBitmap& source, BBitmap& destination)
{
	BRect sourceBounds = source.Bounds();
	BRect destinationBounds = destination.Bounds();
	// The bounds decide here, not the pixel counts: widths of 9.2 and 9.5 both make 11 pixels, yet
	// enlarging from the first to the second is interpolated.
	if (sourceBounds.Width() < destinationBounds.Width()
		|| sourceBounds.Height() < destinationBounds.Height())
		return scale_bitmap_bilinear(source, destination);

	uint32 sourceWidth, sourceHeight, destinationWidth, destinationHeight;
	if (!source.IsValid() || !destination.IsValid()
		|| !BitmapPixelSize(&source, &sourceWidth, &sourceHeight)
		|| !BitmapPixelSize(&destination, &destinationWidth,
			&destinationHeight))
		return B_NO_INIT;
	if (source.ColorSpace() != B_RGBA32 || destination.ColorSpace() != B_RGBA32)
		return B_ERROR;
	return scale_bitmap((const uint8*)source.Bits(),
		(uint8*)destination.Bits(), sourceWidth, sourceHeight,
		destinationWidth, destinationHeight, 4, 4, source.BytesPerRow(),
		destination.BytesPerRow());
}
