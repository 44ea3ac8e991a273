// A picture in memory in one colour space; with B_BITMAP_ACCEPTS_VIEWS its
// views draw into it.
#ifndef _BITMAP_H
#define _BITMAP_H

#include <memory>

#include <GraphicsDefs.h>
#include <Rect.h>

class BView;
class BWindow;

namespace BPrivate {
class OverlayBuffer;
}

enum {
	B_BITMAP_CLEAR_TO_WHITE = 0x00000001,
	B_BITMAP_ACCEPTS_VIEWS = 0x00000002,
	B_BITMAP_IS_AREA = 0x00000004,
	B_BITMAP_IS_LOCKED = 0x00000008 | B_BITMAP_IS_AREA,
	B_BITMAP_IS_CONTIGUOUS = 0x00000010 | B_BITMAP_IS_LOCKED,
	B_BITMAP_IS_OFFSCREEN = 0x00000020,
	B_BITMAP_WILL_OVERLAY = 0x00000040 | B_BITMAP_IS_OFFSCREEN,
	B_BITMAP_RESERVE_OVERLAY_CHANNEL = 0x00000080
};

#define B_ANY_BYTES_PER_ROW -1

class BBitmap {
public:
	BBitmap(BRect bounds, uint32 flags, color_space space,
		int32 bytesPerRow = B_ANY_BYTES_PER_ROW,
		screen_id screen = B_MAIN_SCREEN_ID);
	BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
		bool needsContiguous = false);
	BBitmap(const BBitmap* source, bool acceptsViews = false,
		bool needsContiguous = false);
	virtual ~BBitmap();

	BBitmap(const BBitmap&) = delete;
	BBitmap& operator=(const BBitmap&) = delete;

	status_t InitCheck() const;
	bool IsValid() const;

	BRect Bounds() const;
	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;
	color_space ColorSpace() const;
	uint32 Flags() const;

	// Copies raw data in when the spaces match, else converts it (data in
	// B_RGB32 or B_CMAP8, the target any space the bitmap supports); an
	// offset is in the bitmap's bytes.
	void SetBits(const void* data, int32 length, int32 offset,
		color_space space);
	// Converts rows of bytesPerRow bytes (B_ANY_BYTES_PER_ROW: packed rows
	// of the source space) starting at offset.
	status_t ImportBits(const void* data, int32 length, int32 bytesPerRow,
		int32 offset, color_space space);
	status_t ImportBits(const BBitmap* source);

	// Overlay bitmaps (B_BITMAP_WILL_OVERLAY): their memory is the overlay
	// engine's; B_ERROR for the others.
	status_t LockBits(uint32* state = NULL);
	void UnlockBits();

	// Views drawing into the bitmap.
	void AddChild(BView* view);
	bool RemoveChild(BView* view);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* FindView(BPoint point) const;
	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// Private: the window that holds the bitmap's views (NULL without).
	BWindow* _Window() const { return fWindow; }
	// Private: an overlay bitmap's memory (NULL for the others).
	std::shared_ptr<BPrivate::OverlayBuffer> _Overlay() const
		{ return fOverlay; }

private:
	void _Init(BRect bounds, uint32 flags, color_space space,
		int32 bytesPerRow);
	status_t _InitViews();
	void _DeleteViews();

	uint8* fBits;
	int32 fBitsLength;
	int32 fBytesPerRow;
	BRect fBounds;
	color_space fSpace;
	uint32 fFlags;
	status_t fInitStatus;
	BWindow* fWindow;
	std::shared_ptr<BPrivate::OverlayBuffer> fOverlay;
};

#endif
