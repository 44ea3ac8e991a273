/*
 * Lets a test act as the user of the display and look at the outcome. The input calls inject an
 * event into Display and then run WaitForIdle(), so the next step starts after the windows have
 * had time to react; they don't report whether that wait timed out. Screen pixels come from
 * Display's ComposeScreen(), window pixels from the window's own WindowBuffer under its lock, and
 * the PNG calls pass either kind on to WritePNG().
 */
#include <private/TestDisplay.h>

#include <string.h>

#include <Application.h>
#include <Bitmap.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include "display/Display.h"
#include "display/IdleChecks.h"
#include "display/PngWriter.h"
#include "window/WindowBuffer.h"

namespace BPrivate {

// Gives the functions below a window's buffer as a plain pointer, without ownership; it can be
// NULL, which they check before locking.
class WindowAccess {
public:
	static WindowBuffer* Buffer(BWindow* window) { return window->fBuffer.get(); }
};


void
TestDisplay::UseHeadless(int32 width, int32 height, int32 workspaces)
{
	Display::UseHeadless(width, height, workspaces);
}


bool
TestDisplay::IsHeadless()
{
	return Display::Get()->IsHeadless();
}


void
TestDisplay::MoveMouse(BPoint where)
{
	Display* display = Display::Get();
	// The held buttons are passed along, so a move between press and release counts as a drag.
	display->InjectMouse(where, display->Buttons());
	WaitForIdle();
}


void
TestDisplay::PressButtons(uint32 buttons)
{
	Display* display = Display::Get();
	// Adds to the buttons already held, where ReleaseButtons() lets go of all of them at once.
	display->InjectMouse(display->Pointer(), display->Buttons() | buttons);
	WaitForIdle();
}


void
TestDisplay::ReleaseButtons()
{
	Display* display = Display::Get();
	display->InjectMouse(display->Pointer(), 0);
	WaitForIdle();
}


void
TestDisplay::Click(BPoint where, uint32 buttons)
{
	// The move comes first because PressButtons() acts wherever the pointer is.
	MoveMouse(where);
	PressButtons(buttons);
	ReleaseButtons();
}


void
TestDisplay::Drag(BPoint from, BPoint to, int32 steps, uint32 buttons)
{
	MoveMouse(from);
	PressButtons(buttons);
	// With fewer than one step the loop would not run, and the buttons would be released at the
	// starting point.
	if (steps < 1)
		steps = 1;
	for (int32 i = 1; i <= steps; i++) {
		// From x 10 to 30 in 4 steps the pointer stops at 15, 20, 25 and 30, so the last step
		// lands on the target.
		MoveMouse(BPoint(from.x + (to.x - from.x) * i / steps,
			from.y + (to.y - from.y) * i / steps));
	}
	ReleaseButtons();
}


void
TestDisplay::PressKey(const char* bytes, uint32 modifiers, uint32 key)
{
	Display::Get()->InjectKey(true, key, bytes, modifiers);
	WaitForIdle();
}


void
TestDisplay::ReleaseKey(const char* bytes, uint32 modifiers, uint32 key)
{
	Display::Get()->InjectKey(false, key, bytes, modifiers);
	WaitForIdle();
}


void
TestDisplay::TypeKey(const char* bytes, uint32 modifiers, uint32 key)
{
	PressKey(bytes, modifiers, key);
	ReleaseKey(bytes, modifiers, key);
}


void
TestDisplay::DropMessage(BMessage* message, BPoint where)
{
	Display::Get()->InjectDrop(message, where);
	WaitForIdle();
}


bool
TestDisplay::WaitForIdle(bigtime_t timeout)
{
	// Both rounds share this one deadline; the second gets just the time the first left over.
	bigtime_t deadline = system_time() + timeout;
	// Twice: drawing caused by the first round is done by the second.
	for (int round = 0; round < 2; round++) {
		if (!IdleChecks::Get().Round(deadline))
			return false;
	}
	return true;
}


BWindow*
TestDisplay::WaitForWindow(const char* title, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	// The windows are looked through at least once, even with a timeout of 0.
	do {
		for (int32 i = 0; be_app != NULL; i++) {
			BWindow* window = be_app->WindowAt(i);
			if (window == NULL)
				break;
			// A window closed meanwhile fails the lock.
			if (window->LockWithTimeout(100000) != B_OK)
				continue;
			bool match = strcmp(window->Title(), title) == 0
				&& !window->IsHidden();
			// The window is handed back unlocked, so a caller has to lock it again before using
			// it.
			window->Unlock();
			if (match)
				return window;
		}
		snooze(5000);
	} while (system_time() < deadline);
	return NULL;
}


BBitmap*
TestDisplay::ScreenBitmap()
{
	int32 width, height;
	std::vector<uint8> pixels = Display::Get()->ComposeScreen(&width, &height);
	// BRect edges are inclusive, so a width of 640 gives the bounds 0 to 639. The caller owns the
	// bitmap, which is returned even when its InitCheck() fails.
	BBitmap* bitmap = new BBitmap(BRect(0, 0, width - 1, height - 1), B_RGBA32);
	if (bitmap->InitCheck() == B_OK)
		memcpy(bitmap->Bits(), pixels.data(), pixels.size());
	return bitmap;
}


BBitmap*
TestDisplay::WindowBitmap(BWindow* window)
{
	WindowBuffer* buffer = window != NULL ? WindowAccess::Buffer(window) : NULL;
	if (buffer == NULL)
		return NULL;
	std::lock_guard<std::mutex> guard(buffer->Lock());
	Surface surface = buffer->GetSurface();
	BBitmap* bitmap = new BBitmap(BRect(0, 0, surface.width - 1,
		surface.height - 1), B_RGBA32);
	if (bitmap->InitCheck() == B_OK) {
		for (int32 y = 0; y < surface.height; y++) {
			// Copied row by row, since the two sides may pad their rows differently.
			memcpy((uint8*)bitmap->Bits() + (size_t)y * bitmap->BytesPerRow(),
				surface.bits + (size_t)y * surface.bytesPerRow,
				(size_t)surface.width * 4);
		}
	}
	return bitmap;
}


rgb_color
TestDisplay::ScreenPixel(BPoint where)
{
	int32 width, height;
	std::vector<uint8> pixels = Display::Get()->ComposeScreen(&width, &height);
	int32 x = (int32)where.x, y = (int32)where.y;
	if (x < 0 || y < 0 || x >= width || y >= height)
		return {0, 0, 0, 0};
	// In a screen 100 wide, the pixel at 3, 2 starts at byte (2 * 100 + 3) * 4 = 812. Blue is
	// stored first, hence the reversed order below.
	const uint8* p = &pixels[((size_t)y * width + x) * 4];
	return {p[2], p[1], p[0], p[3]};
}


rgb_color
TestDisplay::WindowPixel(BWindow* window, BPoint where)
{
	WindowBuffer* buffer = window != NULL ? WindowAccess::Buffer(window) : NULL;
	if (buffer == NULL)
		return {0, 0, 0, 0};
	std::lock_guard<std::mutex> guard(buffer->Lock());
	return buffer->PixelAt((int32)where.x, (int32)where.y);
}


bool
TestDisplay::WindowShapeContains(BWindow* window, BPoint where)
{
	WindowBuffer* buffer = window != NULL ? WindowAccess::Buffer(window) : NULL;
	if (buffer == NULL)
		return false;
	std::lock_guard<std::mutex> guard(buffer->Lock());
	std::shared_ptr<const Mask> shape = buffer->Shape();
	int32 x = (int32)where.x, y = (int32)where.y;
	if (x < 0 || y < 0 || x >= buffer->Width() || y >= buffer->Height())
		return false;
	// Without a shape the whole rectangle of the window counts as inside.
	return shape == nullptr || shape->At(x, y) != 0;
}


status_t
TestDisplay::SaveScreenPNG(const char* path)
{
	int32 width, height;
	std::vector<uint8> pixels = Display::Get()->ComposeScreen(&width, &height);
	return WritePNG(path, pixels.data(), width, height, width * 4);
}


status_t
TestDisplay::SaveWindowPNG(BWindow* window, const char* path)
{
	BBitmap* bitmap = WindowBitmap(window);
	if (bitmap == NULL)
		return B_BAD_VALUE;
	status_t status = SaveBitmapPNG(bitmap, path);
	delete bitmap;
	return status;
}


status_t
TestDisplay::SaveBitmapPNG(const BBitmap* bitmap, const char* path)
{
	if (bitmap == NULL || bitmap->InitCheck() != B_OK)
		return B_BAD_VALUE;
	if (bitmap->ColorSpace() == B_RGBA32 || bitmap->ColorSpace() == B_RGB32) {
		return WritePNG(path, (const uint8*)bitmap->Bits(),
			bitmap->Bounds().IntegerWidth() + 1,
			bitmap->Bounds().IntegerHeight() + 1, bitmap->BytesPerRow());
	}
	BBitmap converted(bitmap->Bounds(), B_RGBA32);
	status_t status = converted.ImportBits(bitmap);
	if (status != B_OK)
		return status;
	// Goes one level deep: the copy is B_RGBA32 and takes the direct branch above.
	return SaveBitmapPNG(&converted, path);
}

}
