// Windows and views on the headless display in tests: a display for the
// whole test program, showing a window until the end of a scope, where a
// view stands on the screen and in its window, and counting what was
// drawn.
#ifndef _VX_WINDOW_TESTING_H
#define _VX_WINDOW_TESTING_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BView;
class BWindow;

namespace vxtest {

// Makes the test program's display headless, with a screen of that size,
// before its first test. Kept in a variable of the test program:
//   const bool sHeadless = vxtest::UseHeadlessDisplay(800, 600);
bool UseHeadlessDisplay(int32 width, int32 height, int32 workspaces = 4);

// Shows a window, waits until it is drawn, and quits it at the end of the
// scope.
class Shown {
public:
	explicit					Shown(BWindow* window);
								~Shown();

								Shown(const Shown&) = delete;
			Shown&				operator=(const Shown&) = delete;

private:
			BWindow*			fWindow;
};

// Where a point of a view stands on the screen (taken under the window's
// lock).
BPoint ScreenPoint(BView* view, BPoint where);
// The centre of a rectangle of a view, or of the whole view, on the
// screen; (-1, -1) when the view's window cannot be locked.
BPoint ScreenCenter(BView* view, BRect rect);
BPoint ScreenCenter(BView* view);
// A rectangle of a view, or the whole view, in its window's coordinates.
BRect WindowRect(BView* view, BRect rect);
BRect WindowRect(BView* view);

// Clicks a point of a view, or its centre, on the headless display.
void ClickView(BView* view, BPoint where);
void ClickView(BView* view);

bool SameColor(rgb_color a, rgb_color b, int tolerance = 0);
// Text and marks: much darker than any panel.
bool IsDark(rgb_color color);
// How many pixels of a window rectangle pass the test, or have that colour.
int32 CountPixels(BWindow* window, BRect rect, bool (*test)(rgb_color));
int32 CountColor(BWindow* window, BRect rect, rgb_color color,
	int tolerance = 0);

}

#endif
