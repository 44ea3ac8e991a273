/*
 * Takes an overlay's memory from the engine's hooks and wraps it in a shared buffer, whose last
 * owner gives the area back through the free hook.
 */
#include "overlay/OverlayBuffer.h"

#include <private/OverlayHooks.h>

namespace BPrivate {

status_t
OverlayBuffer::Allocate(color_space space, uint32 width, uint32 height,
	int32 bytesPerRow, bool clearToWhite,
	std::shared_ptr<OverlayBuffer>* _buffer)
{
	const OverlayHooks* hooks = overlay_hooks();
	// Without a way to free the memory, none is taken.
	if (hooks == NULL || hooks->allocate == NULL || hooks->free == NULL)
		return B_UNSUPPORTED;
	area_id area = -1;
	void* bits = NULL;
	int32 rowBytes = 0;
	int32 length = 0;
	status_t status = hooks->allocate(space, width, height, bytesPerRow,
		clearToWhite, &area, &bits, &rowBytes, &length);
	if (status != B_OK)
		return status;
	// An engine may report success without a usable area or address; an area that did come is
	// returned first. The caller's pointer is set only on full success.
	if (area < 0 || bits == NULL) {
		if (area >= 0)
			hooks->free(area);
		return B_ERROR;
	}
	std::shared_ptr<OverlayBuffer> buffer(new(std::nothrow) OverlayBuffer);
	if (buffer == nullptr) {
		hooks->free(area);
		return B_NO_MEMORY;
	}
	// Given back to the engine that gave it, whatever is set later.
	buffer->fFree = hooks->free;
	buffer->fArea = area;
	buffer->fBits = (uint8*)bits;
	buffer->fBytesPerRow = rowBytes;
	buffer->fLength = length;
	buffer->fSpace = space;
	buffer->fWidth = width;
	buffer->fHeight = height;
	*_buffer = std::move(buffer);
	return B_OK;
}


OverlayBuffer::~OverlayBuffer()
{
	if (fFree != NULL && fArea >= 0)
		fFree(fArea);
}

}
