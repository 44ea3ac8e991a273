// Hands the overlay engine to the interface kit, which makes the bitmaps
// and shows the screen: it builds before this kit, so it calls the engine
// through the hooks set here when the kit loads.
#if __has_include(<private/OverlayHooks.h>)

#include <private/OverlayHooks.h>

#include "OverlayEngine.h"

namespace BPrivate {
namespace media {

namespace {

status_t
allocate(color_space space, uint32 width, uint32 height, int32 bytesPerRow,
	bool clearToWhite, area_id* _area, void** _bits, int32* _bytesPerRow,
	int32* _length)
{
	OverlayMemory memory;
	status_t status = AllocateOverlay(space, width, height, bytesPerRow,
		clearToWhite, &memory);
	if (status != B_OK)
		return status;
	*_area = memory.area;
	*_bits = memory.bits;
	*_bytesPerRow = memory.bytesPerRow;
	*_length = memory.length;
	return B_OK;
}


void
release(area_id area)
{
	OverlayMemory memory;
	memory.area = area;
	FreeOverlay(&memory);
}


void
compose(uint8* target, int32 targetBytesPerRow, int32 targetWidth,
	int32 targetHeight, BRect destination, BRect clip, const uint8* bits,
	int32 bitsBytesPerRow, color_space space, uint32 width, uint32 height,
	BRect source, rgb_color key, uint32 options)
{
	OverlaySource overlay = { bits, bitsBytesPerRow, space, width, height,
		source };
	ComposeOverlay(target, targetBytesPerRow, targetWidth, targetHeight,
		destination, clip, overlay, key, options);
}


const OverlayHooks kHooks = {
	allocate,
	release,
	OverlayKeyColor,
	compose
};


struct Registration {
	Registration() { set_overlay_hooks(&kHooks); }
	~Registration() { set_overlay_hooks(NULL); }
} sRegistration;

}	// namespace

}	// namespace media
}	// namespace BPrivate

#endif
