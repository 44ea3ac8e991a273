/*
 * Prepares a headless display for the layout tests and logs messages. The window hands each
 * message on to MWindow afterwards, while the handler only keeps it.
 */
#include "ArrangeTestSupport.h"

#include <InterfaceDefs.h>
#include <Window.h>

namespace arrangetest {

namespace {

// Initialised with the program's statics, so the display is chosen before a test opens a window.
const bool sHeadless = vxtest::UseHeadlessDisplay(800, 600);

}	// namespace


RecordingWindow::RecordingWindow(BRect frame)
	:
	MWindow(frame, "Arrange", B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS)
{
}


void
RecordingWindow::MessageReceived(BMessage* message)
{
	fLog.Add(message);
	MWindow::MessageReceived(message);
}


RecordingHandler::RecordingHandler()
	:
	BHandler("recorder")
{
}


void
RecordingHandler::MessageReceived(BMessage* message)
{
	fLog.Add(message);
}


int32
CountDark(BWindow* window, BRect rect)
{
	return vxtest::CountPixels(window, rect, vxtest::IsDark);
}


rgb_color
PanelColor()
{
	return ui_color(B_PANEL_BACKGROUND_COLOR);
}

}	// namespace arrangetest
