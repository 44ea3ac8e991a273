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

#include <mutex>
#include <string>
#include <vector>

namespace arrangetest {

using BPrivate::TestDisplay;

class MessageLog {
public:
			void				Add(const BMessage* message);
			int32				Count(uint32 what);
	// The last message of that code (what 0 when there is none).
			BMessage			Last(uint32 what);

private:
			std::mutex			fLock;
			std::vector<BMessage> fMessages;
};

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

// Shows the window and waits until it is drawn; quits it at the end.
class Shown {
public:
	explicit					Shown(BWindow* window);
								~Shown();

private:
			BWindow*			fWindow;
};

template<typename Condition>
bool
WaitUntil(Condition condition, bigtime_t timeout = 20000000)
{
	bigtime_t deadline = system_time() + timeout;
	while (!condition()) {
		if (system_time() > deadline)
			return false;
		snooze(2000);
	}
	TestDisplay::WaitForIdle();
	return true;
}

// A view's frame or a rectangle of it in window coordinates (taken
// under the window's lock).
BRect WindowRect(BView* view);
BRect WindowRect(BView* view, BRect rect);
// The centre of a rectangle of a view, on the screen.
BPoint ScreenCenter(BView* view, BRect rect);
BPoint ScreenCenter(BView* view);

bool SameColor(rgb_color a, rgb_color b, int tolerance = 0);
int32 CountColor(BWindow* window, BRect rect, rgb_color color,
	int tolerance = 0);
// Pixels much darker than the panel: text and marks.
int32 CountDark(BWindow* window, BRect rect);
rgb_color PanelColor();

// Where the tests leave pictures for people to look at.
std::string OutputPath(const char* name);

}	// namespace arrangetest

#endif
