// Shared by the layout library's tests: a headless display, windows and
// handlers that keep the messages they get, and looking at views and
// pixels from the test's thread.
#ifndef _ARRANGE_TEST_SUPPORT_H
#define _ARRANGE_TEST_SUPPORT_H

#include <Handler.h>
#include <MWindow.h>
#include <Message.h>
#include <OS.h>
#include <View.h>
#include <private/TestDisplay.h>

#include <MessageLog.h>
#include <TempRoot.h>
#include <WaitUntil.h>
#include <WindowTesting.h>

#include <mutex>
#include <string>
#include <vector>

namespace arrangetest {

using BPrivate::TestDisplay;
using vxtest::CountColor;
using vxtest::MessageLog;
using vxtest::OutputPath;
using vxtest::SameColor;
using vxtest::ScreenCenter;
using vxtest::Shown;
using vxtest::WindowRect;

// A layout window that keeps what reaches it.
class RecordingWindow : public MWindow {
public:
								RecordingWindow(BRect frame);

	virtual	void				MessageReceived(BMessage* message);

			MessageLog&			Log() { return fLog; }

private:
			MessageLog			fLog;
};

// A handler of a window other than the window itself.
class RecordingHandler : public BHandler {
public:
								RecordingHandler();

	virtual	void				MessageReceived(BMessage* message);

			MessageLog&			Log() { return fLog; }

private:
			MessageLog			fLog;
};

// Waits for the condition, then for the windows to have drawn.
template<typename Condition>
bool
WaitUntil(Condition condition, bigtime_t timeout = 20000000)
{
	if (!vxtest::WaitUntil(condition, timeout, 2000))
		return false;
	TestDisplay::WaitForIdle();
	return true;
}

// Pixels much darker than the panel: text and marks.
int32 CountDark(BWindow* window, BRect rect);
rgb_color PanelColor();

}	// namespace arrangetest

#endif
