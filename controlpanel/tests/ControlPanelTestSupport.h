// Running the control panel inside a test: its application in a thread of
// its own (as main() runs it) in a root of the test's own, on the headless
// display, with helpers to click, look at pixels and read its settings.
#ifndef _CONTROL_PANEL_TEST_SUPPORT_H
#define _CONTROL_PANEL_TEST_SUPPORT_H

#include <Message.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <TempRoot.h>
#include <WaitUntil.h>
#include <WindowTesting.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class View;

namespace cptest {

using BPrivate::TestDisplay;
using vxtest::OutputPath;
using vxtest::SameColor;
using vxtest::ScreenCenter;

// The control panel started with arguments (after the program's name),
// with or without its pictures. The window is shown and drawn when the
// constructor returns; the destructor closes it if it is still open.
class ControlPanelRun {
public:
								ControlPanelRun(
									const std::vector<std::string>& args,
									bool withPictures = true);
								~ControlPanelRun();

			BWindow*			Window() const { return fWindow; }
			::View*				MainView() const { return fView; }

	// Closes the window as its close box does and waits until the
	// application has ended.
			void				Close();
	// Waits until the window has handled everything and the redraw
	// thread of the last switch has run.
			void				Settle();

	// The side-bar index of each panel that is not hidden.
			std::vector<int32>	VisiblePanels();
			int32				SelectedButton();
			int32				CurrentPanel();
			int32				RefreshThreadsStarted();

	// A point of the main view on the screen.
			BPoint				ScreenPoint(BPoint where);
			BPoint				ButtonCenter(int32 index);
			rgb_color			Pixel(BPoint where);

private:
			std::thread			fThread;
			std::mutex			fLock;
			std::condition_variable fReady;
			bool				fStarted = false;
			bool				fEnded = false;
			BWindow*			fWindow = NULL;
			::View*				fView = NULL;
};

// Drives one panel of a running control panel: runs code with the window
// locked, and finds, reads and clicks its controls by their labels, as a
// user finds them.
class PanelDriver {
public:
								PanelDriver(ControlPanelRun& run,
									int32 index);

	template<typename F>
			auto				Locked(F f)
								{
									EXPECT_TRUE(fRun.Window()->Lock());
									auto result = f();
									fRun.Window()->Unlock();
									return result;
								}

	// With the window locked.
			BView*				Find(const char* label);

			void				Click(const char* label);
	// A control's or menu field's state.
			bool				Enabled(const char* label);
			std::string			TextOf(const char* label);
			void				SetText(const char* label, const char* text);

protected:
			ControlPanelRun&	fRun;
			BView*				fPanelView;
};

// Polls a condition until it holds or the time is up.
inline bool
WaitFor(const std::function<bool()>& condition, bigtime_t timeout = 10000000)
{
	return vxtest::WaitUntil(condition, timeout, 20000);
}

// Window pixels in a rectangle of the window that differ from a colour.
int32 CountDifferent(BWindow* window, BRect rect, rgb_color color,
	int tolerance = 0);

// The settings file's message (empty when it cannot be read).
BMessage ReadSettings();
void WriteSettings(const BMessage& settings);

// The first view under parent (depth first) whose control, menu field or
// box label is label; NULL when there is none. Call with the window locked.
BView* FindLabelled(BView* parent, const char* label);

// The whole content of a file outside the platform layer ("" when none).
std::string ReadHostFile(const std::string& path);

}

#endif
