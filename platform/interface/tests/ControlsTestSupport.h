// Shared by the controls' tests: a window that keeps the messages its
// controls send, showing and closing windows, pointing at views on the
// screen, and looking at what was drawn.
#ifndef _VX_CONTROLS_TEST_SUPPORT_H
#define _VX_CONTROLS_TEST_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include <Message.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <MessageLog.h>
#include <TempRoot.h>
#include <WindowTesting.h>

namespace ctltest {

using BPrivate::TestDisplay;
using vxtest::ClickView;
using vxtest::CountColor;
using vxtest::CountPixels;
using vxtest::IsDark;
using vxtest::MessageLog;
using vxtest::OutputPath;
using vxtest::SameColor;
using vxtest::ScreenCenter;
using vxtest::ScreenPoint;
using vxtest::Shown;
using vxtest::WindowRect;

class RecordingWindow : public BWindow {
public:
								RecordingWindow(BRect frame,
									const char* title = "controls");

	virtual	void				MessageReceived(BMessage* message);

			MessageLog&			Log() { return fLog; }

private:
			MessageLog			fLog;
};

bool IsNavigationBlue(rgb_color color);

}

#endif
