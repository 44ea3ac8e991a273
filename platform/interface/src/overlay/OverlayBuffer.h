// The memory of an overlay bitmap, taken from the overlay engine and given
// back when the last user lets go: the bitmap, and the views and display
// still showing it.
#ifndef _VX_OVERLAY_BUFFER_H
#define _VX_OVERLAY_BUFFER_H

#include <memory>

#include <GraphicsDefs.h>
#include <OS.h>

namespace BPrivate {

class OverlayBuffer {
public:
	// B_UNSUPPORTED without an overlay engine, else the engine's answer.
	static status_t Allocate(color_space space, uint32 width, uint32 height,
		int32 bytesPerRow, bool clearToWhite,
		std::shared_ptr<OverlayBuffer>* _buffer);
	~OverlayBuffer();

	OverlayBuffer(const OverlayBuffer&) = delete;
	OverlayBuffer& operator=(const OverlayBuffer&) = delete;

	area_id Area() const { return fArea; }
	uint8* Bits() const { return fBits; }
	int32 BytesPerRow() const { return fBytesPerRow; }
	int32 Length() const { return fLength; }
	color_space Space() const { return fSpace; }
	uint32 Width() const { return fWidth; }
	uint32 Height() const { return fHeight; }

private:
	OverlayBuffer() = default;

	void (*fFree)(area_id) = NULL;
	area_id fArea = -1;
	uint8* fBits = NULL;
	int32 fBytesPerRow = 0;
	int32 fLength = 0;
	color_space fSpace = B_NO_COLOR_SPACE;
	uint32 fWidth = 0;
	uint32 fHeight = 0;
};

}

#endif
