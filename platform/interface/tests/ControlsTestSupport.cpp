/*
 * Keeps a log of what a test window receives and matches the navigation colour loosely.
 */
#include "ControlsTestSupport.h"

namespace ctltest {

namespace {

// Initialised for its side effect, before any test opens a window.
const bool sHeadless = vxtest::UseHeadlessDisplay(800, 600);

}


RecordingWindow::RecordingWindow(BRect frame, const char* title)
	:
	BWindow(frame, title, B_TITLED_WINDOW, 0)
{
}


void
RecordingWindow::MessageReceived(BMessage* message)
{
	// Logged first, so messages BWindow handles itself are kept too.
	fLog.Add(message);
	BWindow::MessageReceived(message);
}


bool
IsNavigationBlue(rgb_color color)
{
	rgb_color blue = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
	return SameColor(color, blue, 40);
}

}
