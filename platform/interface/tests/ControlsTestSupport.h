// Shared by the controls' tests: a window that keeps the messages its
// controls send, showing and closing windows, pointing at views on the
// screen, and looking at what was drawn.
#ifndef _VX_CONTROLS_TEST_SUPPORT_H
#define _VX_CONTROLS_TEST_SUPPORT_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <Message.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

namespace ctltest {

using BPrivate::TestDisplay;

// Copies of the messages a window (or handler) was sent, for the test
// thread to look at.
class MessageLog {
public:
			void				Add(const BMessage* message);
			int32				Count(uint32 what);
	// The last message of that code (empty, what 0, when there is none).
			BMessage			Last(uint32 what);
			std::vector<BMessage> All(uint32 what);
			void				Clear();

private:
			std::mutex			fLock;
			std::vector<BMessage> fMessages;
};

class RecordingWindow : public BWindow {
public:
								RecordingWindow(BRect frame,
									const char* title = "controls");

	virtual	void				MessageReceived(BMessage* message);

			MessageLog&			Log() { return fLog; }

private:
			MessageLog			fLog;
};

// Shows a window, waits until it is drawn, and closes it at the end of
// the scope.
class Shown {
public:
	explicit					Shown(BWindow* window);
								~Shown();

private:
			BWindow*			fWindow;
};

// A point of a view on the screen (taken under the window's lock).
BPoint ScreenPoint(BView* view, BPoint where);
// The centre of a view on the screen.
BPoint ScreenCenter(BView* view);
// A view's rectangle in its window's coordinates.
BRect WindowRect(BView* view, BRect rect);
BRect WindowRect(BView* view);

void ClickView(BView* view, BPoint where);
void ClickView(BView* view);

bool SameColor(rgb_color a, rgb_color b, int tolerance = 0);
// How many pixels in a window rectangle satisfy the test.
int32 CountPixels(BWindow* window, BRect rect, bool (*test)(rgb_color));
int32 CountColor(BWindow* window, BRect rect, rgb_color color,
	int tolerance = 0);
bool IsDark(rgb_color color);
bool IsNavigationBlue(rgb_color color);

// Where the tests write pictures for people to look at.
std::string OutputPath(const char* name);

}

#endif
