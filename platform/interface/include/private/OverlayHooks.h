/*
 * Overlay memory, its key colour and its drawing are reached through a replaceable table of
 * functions, so callers need only this header and not the code behind it.
 */
#ifndef _VX_OVERLAY_HOOKS_H
#define _VX_OVERLAY_HOOKS_H

#include <GraphicsDefs.h>
#include <OS.h>
#include <Rect.h>
namespace BPrivate {
struct OverlayHooks {
	status_t (*allocate)(color_space space, uint32 width, uint32 height,
		int32 bytesPerRow, bool clearToWhite, area_id* area, void** bits,
		int32* outBytesPerRow, int32* length);
	// Takes the area_id that allocate() stored, not the bits pointer.
	void (*free)(area_id area);
	rgb_color (*key_color)();
	void (*compose)(uint8* target, int32 targetBytesPerRow, int32 targetWidth,
		int32 targetHeight, BRect destination, BRect clip, const uint8* bits,
		int32 bitsBytesPerRow, color_space space, uint32 width, uint32 height,
		BRect source, rgb_color key, uint32 options);
};
void set_overlay_hooks(const OverlayHooks* hooks);	// NULL: no overlay
const OverlayHooks* overlay_hooks();
void overlay_changed(area_id area);	// a new frame is in that memory
}

#endif
