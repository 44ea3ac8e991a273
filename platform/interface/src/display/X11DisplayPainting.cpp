// The X11 display's painting: the windows' changed pixels and the overlays
// over them made into images with the display locked, sent to the server
// after.
#include "display/X11Display.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <X11/Xutil.h>

#include "window/WindowBuffer.h"

namespace BPrivate {


void
X11Display::_Flushed(DisplayWindow* window)
{
	if (window->native == NULL)
		return;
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
	BRegion dirty = window->buffer->TakeDirty();
	Surface surface = window->buffer->GetSurface();
	if (all) {
		_PutPixels(window, surface, surface.Frame(), native->framed ? &frame
			: NULL, offsetX, offsetY);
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
			_PutPixels(window, surface, r, NULL, offsetX, offsetY);
	}
}


// Sends the rectangle r of the window's pixels, with the overlays over it;
// with a frame, the whole window in it instead. The buffer's lock is held.
void
X11Display::_PutPixels(DisplayWindow* window, const Surface& surface,
	clipping_rect r, const WindowFrame* frame, int32 offsetX, int32 offsetY)
{
	NativeWindow* native = (NativeWindow*)window->native;
	bool whole = frame != NULL;
	int32 width = whole ? frame->outer.IntegerWidth() + 1 : r.right - r.left + 1;
	int32 height = whole ? frame->outer.IntegerHeight() + 1
		: r.bottom - r.top + 1;
	int32 left = whole ? offsetX + r.left : 0;
	int32 top = whole ? offsetY + r.top : 0;
	// XDestroyImage frees the data with free(). Around the content of a
	// framed window lies the frame, drawn below over cleared pixels.
	size_t bytes = (size_t)width * height * 4;
	char* data = (char*)(whole ? calloc(bytes, 1) : malloc(bytes));
	if (data == NULL)
		return;
	int32 rows = r.bottom - r.top + 1;
	int32 columns = std::min(r.right - r.left + 1, width - left);
	// The fourth byte of each pixel is padding to the X server.
	for (int32 y = 0; y < rows; y++) {
		if (top + y < 0 || top + y >= height)
			continue;
		const uint8* source = surface.bits + (size_t)(r.top + y) * surface.bytesPerRow
			+ r.left * 4;
		uint8* target = (uint8*)data + ((size_t)(top + y) * width + left) * 4;
		memcpy(target, source, (size_t)columns * 4);
	}
	if (whole) {
		DrawWindowFrame((uint8*)data, width * 4, width, height,
			frame->outer.LeftTop(), *frame, window->look, window->title,
			window == fActive);
	}
	// The overlays show through the key colour, as on the screen; they
	// are composed once the display's lock is let go.
	PendingImage pending;
	pending.target = native->window;
	pending.data = data;
	pending.width = width;
	pending.height = height;
	pending.x = whole ? 0 : offsetX + r.left;
	pending.y = whole ? 0 : offsetY + r.top;
	pending.composeLeft = left;
	pending.composeTop = top;
	pending.composeWidth = std::min(columns, width - left);
	pending.composeHeight = std::min(rows, height - top);
	pending.origin = window->frame.LeftTop() + BPoint(r.left, r.top);
	fPendingImages.push_back(pending);
}


void
X11Display::_PutPendingImages(const ScreenOverlays& overlays)
{
	Visual* visual = DefaultVisual(fDisplay, fScreen);
	int depth = DefaultDepth(fDisplay, fScreen);
	GC gc = DefaultGC(fDisplay, fScreen);
	for (PendingImage& pending : fPendingImages) {
		if (pending.composeWidth > 0 && pending.composeHeight > 0
			&& !overlays.empty()) {
			_ComposeOverlays(overlays, (uint8*)pending.data
					+ ((size_t)pending.composeTop * pending.width
						+ pending.composeLeft) * 4,
				pending.width * 4, pending.composeWidth, pending.composeHeight,
				pending.origin);
		}
		XImage* image = XCreateImage(fDisplay, visual, depth, ZPixmap, 0,
			pending.data, pending.width, pending.height, 32,
			pending.width * 4);
		if (image == NULL) {
			free(pending.data);
			continue;
		}
		image->byte_order = LSBFirst;
		// A window gone meanwhile takes nothing: the error is ignored.
		XPutImage(fDisplay, pending.target, gc, image, 0, 0, pending.x,
			pending.y, pending.width, pending.height);
		XDestroyImage(image);
	}
	if (!fPendingImages.empty())
		XFlush(fDisplay);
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
			char* data = (char*)malloc((size_t)width * height * 4);
			if (data == NULL)
				continue;
			for (size_t i = 0; i < (size_t)width * height; i++) {
				data[i * 4] = (char)desktop.blue;
				data[i * 4 + 1] = (char)desktop.green;
				data[i * 4 + 2] = (char)desktop.red;
				data[i * 4 + 3] = 0;
			}
			// The default context leaves the windows on the desktop alone.
			PendingImage pending;
			pending.target = root;
			pending.data = data;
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
