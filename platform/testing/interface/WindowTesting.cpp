/*
 * Puts test windows on a headless display and turns view coordinates into screen or window
 * coordinates, so that tests can click views and count drawn pixels. A gtest environment chooses
 * the display before the first test; a Shown object then brings a window up and waits for the
 * display to go idle. The conversion helpers hold the window's lock only while they read the view,
 * and the click helpers hand their result to TestDisplay.
 */
#include "WindowTesting.h"

#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <stdlib.h>

using BPrivate::TestDisplay;

namespace vxtest {

namespace {

class HeadlessDisplay : public testing::Environment {
public:
	HeadlessDisplay(int32 width, int32 height, int32 workspaces)
		:
		fWidth(width),
		fHeight(height),
		fWorkspaces(workspaces)
	{
	}

	void SetUp() override
	{
		TestDisplay::UseHeadless(fWidth, fHeight, fWorkspaces);
	}

private:
	int32 fWidth;
	int32 fHeight;
	int32 fWorkspaces;
};

}


bool
UseHeadlessDisplay(int32 width, int32 height, int32 workspaces)
{
	// Google Test owns the environment from here on and deletes it itself. The constant true only
	// gives the caller's variable a value, so that its initialisation makes this call before
	// main() runs the tests.
	testing::AddGlobalTestEnvironment(new HeadlessDisplay(width, height,
		workspaces));
	return true;
}


Shown::Shown(BWindow* window)
	:
	fWindow(window)
{
	fWindow->Show();
	// A failed wait marks the test as failed but does not end it.
	EXPECT_TRUE(TestDisplay::WaitForIdle());
}


Shown::~Shown()
{
	// Quit() needs the window locked and deletes it, so the pointer is dead afterwards.
	if (fWindow->Lock())
		fWindow->Quit();
}


BPoint
ScreenPoint(BView* view, BPoint where)
{
	BWindow* window = view->Window();
	if (window == NULL || !window->Lock())
		return where;
	BPoint point = view->ConvertToScreen(where);
	window->Unlock();
	return point;
}


BPoint
ScreenCenter(BView* view, BRect rect)
{
	BWindow* window = view->Window();
	if (window == NULL || !window->Lock())
		return BPoint(-1, -1);
	// Rounding down gives a whole pixel: a side from 0 to 9 has its middle at 4.5, which becomes
	// 4.
	BPoint point = view->ConvertToScreen(BPoint(
		floorf((rect.left + rect.right) / 2),
		floorf((rect.top + rect.bottom) / 2)));
	window->Unlock();
	return point;
}


BPoint
ScreenCenter(BView* view)
{
	BWindow* window = view->Window();
	if (window == NULL || !window->Lock())
		return BPoint(-1, -1);
	BRect bounds = view->Bounds();
	window->Unlock();
	return ScreenCenter(view, bounds);
}


BRect
WindowRect(BView* view, BRect rect)
{
	BWindow* window = view->Window();
	if (window == NULL || !window->Lock())
		return BRect();
	BRect result = window->ConvertFromScreen(view->ConvertToScreen(rect));
	window->Unlock();
	return result;
}


BRect
WindowRect(BView* view)
{
	BWindow* window = view->Window();
	if (window == NULL || !window->Lock())
		return BRect();
	BRect bounds = view->Bounds();
	window->Unlock();
	return WindowRect(view, bounds);
}


void
ClickView(BView* view, BPoint where)
{
	TestDisplay::Click(ScreenPoint(view, where));
}


void
ClickView(BView* view)
{
	TestDisplay::Click(ScreenCenter(view));
}


bool
SameColor(rgb_color a, rgb_color b, int tolerance)
{
	// The channels become int before the subtraction, so 10 - 20 is -10 and not a wrapped byte.
	// Alpha is not compared.
	return abs(a.red - b.red) <= tolerance
		&& abs(a.green - b.green) <= tolerance
		&& abs(a.blue - b.blue) <= tolerance;
}


bool
IsDark(rgb_color color)
{
	return color.red < 90 && color.green < 90 && color.blue < 90;
}


int32
CountPixels(BWindow* window, BRect rect, bool (*test)(rgb_color))
{
	int32 count = 0;
	// Both edges belong to the rectangle: 0 to 9 gives ten rows, and a bottom above the top gives
	// none.
	for (float y = rect.top; y <= rect.bottom; y++) {
		for (float x = rect.left; x <= rect.right; x++) {
			if (test(TestDisplay::WindowPixel(window, BPoint(x, y))))
				count++;
		}
	}
	return count;
}


int32
CountColor(BWindow* window, BRect rect, rgb_color color, int tolerance)
{
	int32 count = 0;
	for (float y = rect.top; y <= rect.bottom; y++) {
		for (float x = rect.left; x <= rect.right; x++) {
			if (SameColor(TestDisplay::WindowPixel(window, BPoint(x, y)),
					color, tolerance))
				count++;
		}
	}
	return count;
}

}
