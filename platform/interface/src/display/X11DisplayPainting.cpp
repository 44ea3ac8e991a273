// The X11 display's painting: the windows' changed pixels and the overlays
// over them made into images with the display locked, sent to the server
// after.
#include "display/X11Display.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "window/WindowBuffer.h"

namespace BPrivate {


void
X11Display::_Flushed(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL) {
		// Never shown: nothing of it is to go to the screen.
		window->sentFlushes = window->flushes;
		return;
	}
	if (!native->drawn) {
		// The first frame goes whole: what the server exposed before it
		// was not sent.
		native->drawn = true;
		fOverlaid.insert(window);
		fFirstFrame = true;
	} else
		fDirty.insert(window);
	_Wake();
}


void
X11Display::_Paint(DisplayWindow* window, bool all)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL || !native->mapped)
		return;
	WindowFrame frame;
	int32 offsetX = 0, offsetY = 0;
	if (native->framed) {
		frame = _FrameOf(window);
		offsetX = (int32)(frame.content.left - frame.outer.left);
		offsetY = (int32)(frame.content.top - frame.outer.top);
		// A document window's knob lies over its content.
		if (frame.resize.IsValid() && window->look == B_DOCUMENT_WINDOW_LOOK)
			all = true;
	}
	std::lock_guard<std::mutex> guard(window->buffer->Lock());
	Surface surface = window->buffer->GetSurface();
	// The image is the X window's size: the buffer's, or the frame's
	// around it.
	int32 width = native->framed ? frame.outer.IntegerWidth() + 1
		: surface.width;
	int32 height = native->framed ? frame.outer.IntegerHeight() + 1
		: surface.height;
	if (native->image == nullptr || native->image->Width() != width
		|| native->image->Height() != height) {
		// One made for it ahead (_PrepareImages()) has been written once
		// already.
		auto prepared = fPreparedImages.find(window);
		bool fresh = prepared == fPreparedImages.end()
			|| prepared->second->Width() != width
			|| prepared->second->Height() != height;
		native->image = fresh ? _MakeImage(width, height, true)
			: prepared->second;
		if (prepared != fPreparedImages.end())
			fPreparedImages.erase(prepared);
		if (native->image == nullptr)
			return;
		// A window shown but not drawn yet gets its image now: its pages
		// are written once before the first frame is copied into them
		// (_TouchNewImages()), while the window draws.
		if (!native->drawn && fresh)
			fNewImages.push_back(native->image);
	}
	if (!native->drawn)
		return;
	BRegion dirty = window->buffer->TakeDirty();
	if (all) {
		_PutPixels(window, native->image, surface, surface.Frame(),
			native->framed ? &frame : NULL, offsetX, offsetY);
		return;
	}
	// Only what changed is sent, a rectangle at a time.
	for (int32 i = 0; i < dirty.CountRects(); i++) {
		clipping_rect r = dirty.RectAtInt(i);
		r.left = std::max(r.left, 0);
		r.top = std::max(r.top, 0);
		r.right = std::min(r.right, surface.width - 1);
		r.bottom = std::min(r.bottom, surface.height - 1);
		if (r.left <= r.right && r.top <= r.bottom)
			_PutPixels(window, native->image, surface, r, NULL, offsetX,
				offsetY);
	}
}


// Copies the rectangle r of the window's pixels into the window's image
// and has it sent, with the overlays over it; with a frame, the whole image
// with the frame drawn around the pixels. The buffer's lock is held.
void
X11Display::_PutPixels(DisplayWindow* window,
	const std::shared_ptr<ServerImage>& image, const Surface& surface,
	clipping_rect r, const WindowFrame* frame, int32 offsetX, int32 offsetY)
{
	NativeWindow* native = (NativeWindow*)window->native;
	int32 width = image->Width();
	int32 height = image->Height();
	int32 bytesPerRow = image->BytesPerRow();
	uint8* bits = image->Bits();
	int32 left = offsetX + r.left;
	int32 top = offsetY + r.top;
	int32 columns = std::min(r.right - r.left + 1, width - left);
	int32 rows = std::min(r.bottom - r.top + 1, height - top);
	if ((columns <= 0 || rows <= 0) && frame == NULL)
		return;
	columns = std::max(columns, 0);
	rows = std::max(rows, 0);
	// The fourth byte of each pixel is padding to the X server.
	for (int32 y = 0; y < rows; y++) {
		const uint8* source = surface.bits
			+ (size_t)(r.top + y) * surface.bytesPerRow + r.left * 4;
		memcpy(bits + (size_t)(top + y) * bytesPerRow + left * 4, source,
			(size_t)columns * 4);
	}
	if (frame != NULL) {
		// The frame is drawn over cleared pixels around the content.
		for (int32 y = 0; y < height; y++) {
			uint8* row = bits + (size_t)y * bytesPerRow;
			if (y < top || y >= top + rows)
				memset(row, 0, (size_t)width * 4);
			else {
				memset(row, 0, (size_t)left * 4);
				memset(row + (size_t)(left + columns) * 4, 0,
					(size_t)(width - left - columns) * 4);
			}
		}
		DrawWindowFrame(bits, bytesPerRow, width, height,
			frame->outer.LeftTop(), *frame, window->look, window->title,
			window == fActive);
	}
	// The overlays show through the key colour, as on the screen; they
	// are composed once the display's lock is let go.
	PendingImage pending;
	pending.target = native->window;
	pending.image = image;
	pending.sourceX = pending.x = frame != NULL ? 0 : left;
	pending.sourceY = pending.y = frame != NULL ? 0 : top;
	pending.width = frame != NULL ? width : columns;
	pending.height = frame != NULL ? height : rows;
	pending.composeLeft = left;
	pending.composeTop = top;
	pending.composeWidth = columns;
	pending.composeHeight = rows;
	pending.origin = window->frame.LeftTop() + BPoint(r.left, r.top);
	fPendingImages.push_back(pending);
}


void
X11Display::_PrepareImages()
{
	// A window's first frame need not wait for its image to be made and
	// written once: it is made as soon as the window has its size, while
	// the window is still being put together.
	for (DisplayWindow* window : fToPrepare) {
		if (window->native != NULL || window->look != B_NO_BORDER_WINDOW_LOOK)
			continue;
		int32 width = window->frame.IntegerWidth() + 1;
		int32 height = window->frame.IntegerHeight() + 1;
		std::shared_ptr<ServerImage>& image = fPreparedImages[window];
		if (image != nullptr && image->Width() == width
			&& image->Height() == height) {
			continue;
		}
		image = _MakeImage(width, height, true);
		if (image == nullptr)
			fPreparedImages.erase(window);
		else
			fNewImages.push_back(image);
	}
	fToPrepare.clear();
}


void
X11Display::_TouchNewImages()
{
	// The first write to each page of new memory costs far more than the
	// copy itself; done here, in the display's thread with its lock let
	// go, it is not part of the first frame. Only this thread writes into
	// the images.
	for (const std::shared_ptr<ServerImage>& image : fNewImages) {
		volatile uint8* bits = image->Bits();
		size_t size = (size_t)image->BytesPerRow() * image->Height();
		long page = sysconf(_SC_PAGESIZE);
		for (size_t offset = 0; offset < size; offset += page)
			bits[offset] = 0;
	}
	fNewImages.clear();
}


void
X11Display::_PutImage(const PendingImage& pending)
{
	// A window gone meanwhile takes nothing: the error is ignored.
	GC gc = DefaultGC(fDisplay, fScreen);
	const ServerImage& image = *pending.image;
	if (image.shared) {
		XShmPutImage(fDisplay, pending.target, gc, image.image,
			pending.sourceX, pending.sourceY, pending.x, pending.y,
			pending.width, pending.height, False);
	} else {
		XPutImage(fDisplay, pending.target, gc, image.image, pending.sourceX,
			pending.sourceY, pending.x, pending.y, pending.width,
			pending.height);
	}
}


void
X11Display::_PutPendingImages(const ScreenOverlays& overlays)
{
	bool shared = false;
	for (PendingImage& pending : fPendingImages) {
		ServerImage& image = *pending.image;
		if (pending.composeWidth > 0 && pending.composeHeight > 0
			&& !overlays.empty()) {
			_ComposeOverlays(overlays, image.Bits()
					+ (size_t)pending.composeTop * image.BytesPerRow()
					+ (size_t)pending.composeLeft * 4,
				image.BytesPerRow(), pending.composeWidth,
				pending.composeHeight, pending.origin);
		}
		_PutImage(pending);
		shared = shared || image.shared;
	}
	if (shared)
		_SyncSharedImages();
	else if (!fPendingImages.empty())
		_SendRequests();
	fPendingImages.clear();
}


void
X11Display::_OverlaysChanged()
{
	_RepaintOverlays(true);
}


void
X11Display::_OverlayFrame(area_id)
{
	_RepaintOverlays(false);
}


void
X11Display::_RepaintOverlays(bool desktopToo)
{
	// Where overlays show on the screen.
	BRegion shown;
	for (DisplayWindow* window : fWindows) {
		if (!_ShowsOverlays(window))
			continue;
		for (const DisplayOverlay& overlay : window->overlays) {
			BRegion area = overlay.clip;
			BRegion destination(overlay.destination);
			area.IntersectWith(&destination);
			area.OffsetBy(window->frame.LeftTop());
			shown.Include(&area);
		}
	}
	for (DisplayWindow* window : fWindows) {
		NativeWindow* native = (NativeWindow*)window->native;
		if (native != NULL && native->mapped
			&& (desktopToo || shown.Intersects(window->frame))) {
			fOverlaid.insert(window);
		}
	}
	// Overlays that went leave the desktop's own colour behind.
	if (desktopToo)
		fDesktopCleared = true;
	fDesktopOverlaid = true;
	_Wake();
}


void
X11Display::_PaintDesktopOverlays()
{
	fDesktopOverlaid = false;
	::Window root = RootWindow(fDisplay, fScreen);
	if (fDesktopCleared) {
		XClearWindow(fDisplay, root);
		fDesktopCleared = false;
	}
	rgb_color desktop = _DesktopColorOf(fCurrentWorkspace);
	for (DisplayWindow* window : fWindows) {
		if (!_ShowsOverlays(window))
			continue;
		for (const DisplayOverlay& overlay : window->overlays) {
			// Only a desktop of the key colour shows an overlay.
			if (overlay.key.red != desktop.red || overlay.key.green
					!= desktop.green || overlay.key.blue != desktop.blue) {
				continue;
			}
			BRect area = overlay.clip.Frame() & overlay.destination;
			area.OffsetBy(window->frame.LeftTop());
			area = area & Frame();
			if (!area.IsValid())
				continue;
			int32 left = (int32)floorf(area.left), top = (int32)floorf(area.top);
			int32 width = (int32)floorf(area.right) - left + 1;
			int32 height = (int32)floorf(area.bottom) - top + 1;
			std::shared_ptr<ServerImage> image = _MakeImage(width, height,
				false);
			if (image == nullptr)
				continue;
			for (int32 y = 0; y < height; y++) {
				uint8* row = image->Bits() + (size_t)y * image->BytesPerRow();
				for (int32 x = 0; x < width; x++) {
					row[x * 4] = desktop.blue;
					row[x * 4 + 1] = desktop.green;
					row[x * 4 + 2] = desktop.red;
					row[x * 4 + 3] = 0;
				}
			}
			// The default context leaves the windows on the desktop alone.
			PendingImage pending;
			pending.target = root;
			pending.image = image;
			pending.width = pending.composeWidth = width;
			pending.height = pending.composeHeight = height;
			pending.x = left;
			pending.y = top;
			pending.origin = BPoint(left, top);
			fPendingImages.push_back(pending);
		}
	}
}

}
