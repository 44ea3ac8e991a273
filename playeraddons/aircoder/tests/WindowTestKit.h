// What the window's tests share: a headless display, the window an
// instance made, and looking at its views from the test's thread.
#ifndef _AIRCODER_WINDOW_TEST_KIT_H
#define _AIRCODER_WINDOW_TEST_KIT_H

#include <OS.h>
#include <Rect.h>
#include <private/TestDisplay.h>

#include <string>

#include "LoggerWindow.h"

class BView;
#include "../../tests/WaitFor.h"

class BWindow;

namespace airtest {

using BPrivate::TestDisplay;

// Makes the plug-in's window as the plug-in does, and keeps it here.
ServerWindow* MakeKeptLoggerWindow(EncoderWrapper* owner, entry_ref* file,
	TunevarController* controller);
extern LoggerWindow* sKeptWindow;

using ::WaitFor;

// Runs "work" with the window locked.
template<typename Work>
auto
Locked(BWindow* window, Work work)
{
	struct Unlocker {
		BWindow* window;
		~Unlocker() { window->Unlock(); }
	};
	window->Lock();
	Unlocker unlocker{window};
	return work();
}

std::string EventsText(LoggerWindow* window);
int32 CountRows(LoggerWindow* window);
std::string RowText(LoggerWindow* window, int32 index);
// How many lines of the log hold the text.
int CountLogLines(LoggerWindow* window, const std::string& part);

// The centre of a view's rectangle (its bounds by default) on the screen.
BPoint ScreenCenter(BView* view, BRect rect);
BPoint ScreenCenter(BView* view);

}	// namespace airtest

#endif
