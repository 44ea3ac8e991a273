// Driving the headless display from tests: the screen's size, the pointer,
// buttons and keys, waiting for windows to finish, and reading pixels.
#ifndef _VX_TEST_DISPLAY_H
#define _VX_TEST_DISPLAY_H

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BBitmap;
class BMessage;
class BWindow;

namespace BPrivate {

class TestDisplay {
public:
	// Makes this program's display headless (call before the first window)
	// with a screen of that size and workspace count.
	static void UseHeadless(int32 width = 1024, int32 height = 768,
		int32 workspaces = 4);
	static bool IsHeadless();

	// Pointer and buttons, in screen coordinates; each call returns once
	// the windows have handled what it caused.
	static void MoveMouse(BPoint where);
	static void PressButtons(uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
	static void ReleaseButtons();
	static void Click(BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
	// A press at "from", moves in steps to "to", and the release there.
	static void Drag(BPoint from, BPoint to, int32 steps = 4,
		uint32 buttons = B_PRIMARY_MOUSE_BUTTON);

	// Keys go to the active window. "bytes" is the UTF-8 text of the key
	// (B_ENTER, "a", ...); "key" the raw key code.
	static void PressKey(const char* bytes, uint32 modifiers = 0,
		uint32 key = 0);
	static void ReleaseKey(const char* bytes, uint32 modifiers = 0,
		uint32 key = 0);
	static void TypeKey(const char* bytes, uint32 modifiers = 0,
		uint32 key = 0);
	// Drops a copy of a message (files from the file manager: "refs") at a
	// screen point.
	static void DropMessage(BMessage* message, BPoint where);

	// Waits until every window has handled its messages and drawn what is
	// pending; false when that takes longer than the timeout.
	static bool WaitForIdle(bigtime_t timeout = 20000000);
	// Waits for a shown window of this program with that title. A window
	// is listed from its BWindow constructor on, while a subclass may
	// still be under construction in another thread; it is only handed
	// out once shown, which its maker does after construction. NULL when
	// none shows within the timeout.
	static BWindow* WaitForWindow(const char* title,
		bigtime_t timeout = 20000000);

	// The screen as shown (desktop and windows), or one window's buffer.
	static BBitmap* ScreenBitmap();
	static BBitmap* WindowBitmap(BWindow* window);
	static rgb_color ScreenPixel(BPoint where);
	static rgb_color WindowPixel(BWindow* window, BPoint where);
	// Whether a window point belongs to the window's shape.
	static bool WindowShapeContains(BWindow* window, BPoint where);
	static status_t SaveScreenPNG(const char* path);
	static status_t SaveWindowPNG(BWindow* window, const char* path);
	static status_t SaveBitmapPNG(const BBitmap* bitmap, const char* path);
};

}

#endif
