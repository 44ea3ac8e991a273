// Legacy 8-bit pictures through the system colour map, and stretching
// pictures to a target bitmap.
#include <RealIcon.h>

#include <BitmapScaling.h>

#include "scaling/ScalingStages.h"

#include <Bitmap.h>
#include <Screen.h>

#include <math.h>
#include <memory>
#include <new>
#include <string.h>


namespace BPrivate {

void
ConvertBitmap8bitTo32bit(uint8* source, int width, int height,
	int sourceBytesPerRow, uint8* target, int targetBytesPerRow)
{
	BScreen screen(B_MAIN_SCREEN_ID);
	for (int y = 0; y < height; y++) {
		const uint8* in = source + (size_t)y * sourceBytesPerRow;
		uint8* out = target + (size_t)y * targetBytesPerRow;
		for (int x = 0; x < width; x++) {
			rgb_color color;
			if (in[x] == B_TRANSPARENT_8_BIT) {
				color = B_TRANSPARENT_32_BIT;
				color.alpha = 0;
			} else
				color = screen.ColorForIndex(in[x]);
			out[0] = color.blue;
			out[1] = color.green;
			out[2] = color.red;
			out[3] = color.alpha;
			out += 4;
		}
	}
}


// Scales a width x height B_RGBA32 picture to the target.
static void
stretch(const uint8* source, uint32 width, uint32 height,
	uint32 sourceBytesPerRow, BBitmap* target)
{
	uint32 targetWidth, targetHeight;
	if (!BitmapPixelSize(target, &targetWidth, &targetHeight))
		return;
	ScaleBitmap(source, width, height, sourceBytesPerRow, B_RGBA32,
		target->Bits(), targetWidth, targetHeight, target->BytesPerRow(),
		target->ColorSpace());
}


void
StretchBitmap32bit(uint8* source, uint32 size, uint32 sourceBytesPerRow,
	BBitmap* target)
{
	if (source == NULL || target == NULL || !target->IsValid())
		return;
	stretch(source, size, size, sourceBytesPerRow, target);
}


static bool
rect_size(BRect bounds, uint32* _width, uint32* _height)
{
	double width = ceil((double)bounds.right - bounds.left) + 1;
	double height = ceil((double)bounds.bottom - bounds.top) + 1;
	if (!(width >= 1 && height >= 1 && width <= 65536 && height <= 65536))
		return false;
	*_width = (uint32)width;
	*_height = (uint32)height;
	return true;
}


// The four cases of both ConvertOldIcon forms. Only a B_RGBA32 target is
// written: the conversions write four bytes a pixel.
static void
convert_old_icon(const uint8* bits, BRect bounds, uint32 bytesPerRow,
	color_space space, BBitmap* target)
{
	uint32 width, height;
	if (bits == NULL || target == NULL || !target->IsValid()
		|| target->ColorSpace() != B_RGBA32
		|| !rect_size(bounds, &width, &height))
		return;

	// Only palette pictures and B_RGBA32 pictures are read; any other
	// layout (another depth, another byte order) would be misread.
	if (space != B_CMAP8 && space != B_RGBA32)
		return;
	// Rows shorter than the pixels they should hold are not read past.
	uint32 bytesPerPixel = space == B_CMAP8 ? 1 : 4;
	if (bytesPerRow < (uint64)width * bytesPerPixel)
		return;

	bool sameBounds = bounds == target->Bounds();
	if (space == B_CMAP8) {
		if (sameBounds) {
			ConvertBitmap8bitTo32bit((uint8*)bits, width, height, bytesPerRow,
				(uint8*)target->Bits(), target->BytesPerRow());
			return;
		}
		std::unique_ptr<BBitmap> temporary(
			new(std::nothrow) BBitmap(bounds, B_RGBA32));
		if (!temporary || !temporary->IsValid())
			return;
		ConvertBitmap8bitTo32bit((uint8*)bits, width, height, bytesPerRow,
			(uint8*)temporary->Bits(), temporary->BytesPerRow());
		stretch((const uint8*)temporary->Bits(), width, height,
			temporary->BytesPerRow(), target);
		return;
	}

	if (sameBounds) {
		uint8* out = (uint8*)target->Bits();
		for (uint32 y = 0; y < height; y++) {
			memcpy(out + (size_t)y * target->BytesPerRow(),
				bits + (size_t)y * bytesPerRow, (size_t)width * 4);
		}
		return;
	}
	stretch(bits, width, height, bytesPerRow, target);
}


void
ConvertOldIcon(uint8* bits, BRect bounds, color_space space, BBitmap* target)
{
	uint32 width, height;
	if (!rect_size(bounds, &width, &height))
		return;
	convert_old_icon(bits, bounds, space == B_CMAP8 ? width : width * 4,
		space, target);
}


void
ConvertOldIcon(BBitmap* source, BBitmap* target, bool deleteSource)
{
	if (source != NULL && source->IsValid()) {
		convert_old_icon((const uint8*)source->Bits(), source->Bounds(),
			source->BytesPerRow(), source->ColorSpace(), target);
	}
	if (deleteSource)
		delete source;
}

}	// namespace BPrivate
