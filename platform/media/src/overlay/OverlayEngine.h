// The video overlay of the stand-in's display: overlay bitmaps live in
// areas of their own (a producer's buffers are cut from them), and a
// view's overlay is shown by painting the bitmap, converted and scaled,
// wherever the view's pixels are the key colour.
#ifndef _MEDIA_OVERLAY_ENGINE_H
#define _MEDIA_OVERLAY_ENGINE_H

#include <GraphicsDefs.h>
#include <OS.h>
#include <Rect.h>

namespace BPrivate {
namespace media {

// The largest overlay, as a card's scaler would allow.
const uint32 kMaxOverlaySide = 2048;

struct OverlayMemory {
	area_id area = -1;
	void* bits = NULL;
	int32 bytesPerRow = 0;
	int32 length = 0;
};

// Whether an overlay of that space and size can be made.
bool OverlaySupported(color_space space, uint32 width, uint32 height);

// Memory for an overlay bitmap; bytesPerRow B_ANY_BYTES_PER_ROW (-1) or
// at least a row's bytes.
status_t AllocateOverlay(color_space space, uint32 width, uint32 height,
	int32 bytesPerRow, bool clearToWhite, OverlayMemory* _memory);
void FreeOverlay(OverlayMemory* memory);

// Whether the area holds an overlay bitmap's memory.
bool IsOverlayArea(area_id area);

// The colour through which overlays show.
rgb_color OverlayKeyColor();

struct OverlaySource {
	const uint8* bits;
	int32 bytesPerRow;
	color_space space;
	uint32 width;
	uint32 height;
	BRect source;			// the part shown, in the bitmap's pixels
};

// Paints the overlay into a 32-bit target (bytes B, G, R, A): the source
// is scaled onto destination (inclusive, target pixels) and shows at the
// pixels inside clip that hold the key colour. B_OVERLAY_FILTER_HORIZONTAL
// and _VERTICAL in options interpolate between source pixels.
void ComposeOverlay(uint8* target, int32 targetBytesPerRow,
	int32 targetWidth, int32 targetHeight, BRect destination, BRect clip,
	const OverlaySource& overlay, rgb_color key, uint32 options);

}	// namespace media
}	// namespace BPrivate

#endif
