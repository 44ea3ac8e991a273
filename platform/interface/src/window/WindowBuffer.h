// The pixels of a window (or of a bitmap with views): 32-bit B, G, R, A,
// guarded by a lock of its own so the display can read while the window
// thread draws.
#ifndef _VX_WINDOW_BUFFER_H
#define _VX_WINDOW_BUFFER_H

#include <memory>
#include <mutex>
#include <vector>

#include "engine/Surface.h"

namespace BPrivate {

class WindowBuffer {
public:
	// A buffer of its own.
	WindowBuffer(int32 width, int32 height);
	// Someone else's pixels (a bitmap's).
	WindowBuffer(uint8* bits, int32 width, int32 height, int32 bytesPerRow);

	std::mutex& Lock() { return fLock; }

	// Under the lock.
	Surface GetSurface() const;
	void Resize(int32 width, int32 height, rgb_color fill);
	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }
	void MarkDirty(const BRegion& region);
	BRegion TakeDirty();
	rgb_color PixelAt(int32 x, int32 y) const;

	// The window's shape (NULL: the whole rectangle).
	void SetShape(std::shared_ptr<const Mask> shape);
	std::shared_ptr<const Mask> Shape() const { return fShape; }

private:
	// The pixels of a buffer of its own: mapped with their pages in
	// place, as they are all written at once.
	struct Pages {
		void operator()(uint8* bits) const;
		size_t size;
	};
	std::mutex fLock;
	std::unique_ptr<uint8, Pages> fOwn;
	uint8* fBits;
	int32 fWidth;
	int32 fHeight;
	int32 fBytesPerRow;
	BRegion fDirty;
	std::shared_ptr<const Mask> fShape;
};

}

#endif
