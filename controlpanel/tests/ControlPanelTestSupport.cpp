/*
 * Runs the real control panel in a second thread and lets a test drive it from its own. The
 * constructor starts that thread, waits until the window and main view pointers are published
 * under fLock, then settles. Accessors lock the window around their reads, and clicks go through
 * the test display at screen points, followed by Settle(). Close() asks the window to quit and
 * joins the thread, after which the pointers are NULL. The free functions count pixels, find views
 * by label and read or write files.
 */
#include "ControlPanelTestSupport.h"

#include <Application.h>
#include <Bitmap.h>
#include <Box.h>
#include <Control.h>
#include <MenuField.h>
#include <TextControl.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "ControlPanelSettings.h"
#include "ControlPanelWindow.h"
#include "FileOperations.h"
#include "MainView.h"

namespace cptest {

namespace {

// Programs the tests start draw off screen too.
const bool sHeadless = vxtest::UseHeadlessDisplay(1024, 768)
	&& setenv("VORNIX_HEADLESS", "1", 1) == 0;

// Longer than the delay of the redraw thread that follows a switch.
const bigtime_t kSettleTime = 120000;

}


ControlPanelRun::ControlPanelRun(const std::vector<std::string>& args,
	bool withPictures)
{
	// args is captured by value, so the c_str() pointers put into argv stay valid for as long as
	// the thread runs.
	fThread = std::thread([this, args, withPictures] {
		// As main() does it, in this thread.
		BApplication application(kControlPanelSignature);
		std::vector<const char*> argv;
		argv.push_back("WenkControlPanel");
		for (const std::string& argument : args)
			argv.push_back(argument.c_str());
		argv.push_back(NULL);

		BWindow* window = NULL;
		::View* view = NULL;
		if (application.InitCheck() == B_OK) {
			// The count includes the program's name but not the closing NULL: for { "1" } argv
			// holds three entries and 2 is passed.
			window = CreateControlPanelWindow((int)args.size() + 1,
				argv.data(),
				withPictures ? BApplication::AppResources() : NULL);
			view = dynamic_cast<::View*>(window->ChildAt(0));
		}
		{
			// Both pointers are set before fStarted under the same lock, so the constructor sees
			// them complete once its wait ends. They are published even when NULL, or a failed
			// start would leave it waiting forever.
			std::lock_guard<std::mutex> locker(fLock);
			fWindow = window;
			fView = view;
			fStarted = true;
		}
		fReady.notify_all();
		if (window != NULL) {
			window->Show();
			application.Run();
		}
		std::lock_guard<std::mutex> locker(fLock);
		fEnded = true;
	});

	std::unique_lock<std::mutex> locker(fLock);
	// The predicate covers a notification sent before this wait begins.
	fReady.wait(locker, [this] { return fStarted; });
	locker.unlock();
	EXPECT_NE(fWindow, nullptr);
	EXPECT_NE(fView, nullptr);
	Settle();
}


ControlPanelRun::~ControlPanelRun()
{
	Close();
}


void
ControlPanelRun::Close()
{
	// Makes a second call harmless, such as the destructor's after a test has closed the panel
	// itself.
	if (!fThread.joinable())
		return;
	bool ended;
	{
		std::lock_guard<std::mutex> locker(fLock);
		ended = fEnded;
	}
	// Once the application has ended, the pointer may no longer lead to a window, so nothing is
	// posted.
	if (!ended && fWindow != NULL)
		fWindow->PostMessage(B_QUIT_REQUESTED);
	fThread.join();
	fWindow = NULL;
	fView = NULL;
}


void
ControlPanelRun::Settle()
{
	// The first wait lets a pending switch be handled, the pause gives its delayed redraw thread
	// time to run, and the second wait takes in what that thread asked for.
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	snooze(kSettleTime);
	EXPECT_TRUE(TestDisplay::WaitForIdle());
}


std::vector<int32>
ControlPanelRun::VisiblePanels()
{
	std::vector<int32> visible;
	// A window that cannot be locked gives an empty list, the same result as no visible panel.
	if (!fWindow->Lock())
		return visible;
	for (int32 i = 0; i < 5; i++) {
		BView* panel = fView->PanelAt(i);
		if (panel != NULL && !panel->IsHidden())
			visible.push_back(i);
	}
	fWindow->Unlock();
	return visible;
}


int32
ControlPanelRun::SelectedButton()
{
	if (!fWindow->Lock())
		return -2;
	// Read under the lock; -2 above means that the window could not be locked.
	int32 selected = fView->SelectedButton();
	fWindow->Unlock();
	return selected;
}


int32
ControlPanelRun::CurrentPanel()
{
	if (!fWindow->Lock())
		return -2;
	int32 current = fView->CurrentPanel();
	fWindow->Unlock();
	return current;
}


int32
ControlPanelRun::RefreshThreadsStarted()
{
	if (!fWindow->Lock())
		return -1;
	int32 count = fView->RefreshThreadsStarted();
	fWindow->Unlock();
	return count;
}


BPoint
ControlPanelRun::ScreenPoint(BPoint where)
{
	if (!fWindow->Lock())
		return where;
	BPoint point = fView->ConvertToScreen(where);
	fWindow->Unlock();
	return point;
}


BPoint
ControlPanelRun::ButtonCenter(int32 index)
{
	if (!fWindow->Lock())
		return BPoint();
	BRect frame = fView->ButtonFrame(index);
	// Released here because ScreenPoint() takes the lock itself. The centre is rounded down to a
	// whole pixel: edges 10 and 25 give 17.5, so 17.
	fWindow->Unlock();
	return ScreenPoint(BPoint(floorf((frame.left + frame.right) / 2),
		floorf((frame.top + frame.bottom) / 2)));
}


rgb_color
ControlPanelRun::Pixel(BPoint where)
{
	// The main view fills the window, so its points are window points.
	return TestDisplay::WindowPixel(fWindow, where);
}


PanelDriver::PanelDriver(ControlPanelRun& run, int32 index)
	:
	fRun(run),
	fPanelView(NULL)
{
	EXPECT_TRUE(run.Window()->Lock());
	fPanelView = run.MainView()->PanelAt(index);
	run.Window()->Unlock();
	EXPECT_NE(fPanelView, nullptr);
}


BView*
PanelDriver::Find(const char* label)
{
	return FindLabelled(fPanelView, label);
}


void
PanelDriver::Click(const char* label)
{
	// The lock covers only the search and is released before the click, since the window's thread
	// needs it to handle the click.
	BView* view = Locked([&] { return Find(label); });
	ASSERT_NE(view, nullptr) << label;
	TestDisplay::Click(ScreenCenter(view));
	fRun.Settle();
}


bool
PanelDriver::Enabled(const char* label)
{
	// False also means that no view has this label, or that it belongs to something other than a
	// control or menu field, such as a box.
	return Locked([&] {
		BView* view = Find(label);
		if (BControl* control = dynamic_cast<BControl*>(view))
			return control->IsEnabled();
		if (BMenuField* field = dynamic_cast<BMenuField*>(view))
			return field->IsEnabled();
		return false;
	});
}


std::string
PanelDriver::TextOf(const char* label)
{
	return Locked([&] {
		BTextControl* control = dynamic_cast<BTextControl*>(Find(label));
		// Gives "" for a missing text control as well as for an empty one.
		return std::string(control != NULL ? control->Text() : "");
	});
}


void
PanelDriver::SetText(const char* label, const char* text)
{
	Locked([&] {
		BTextControl* control = dynamic_cast<BTextControl*>(Find(label));
		EXPECT_NE(control, nullptr) << label;
		if (control != NULL)
			control->SetText(text);
		// Locked() keeps the function's result in a variable, so the function has to return some
		// value.
		return 0;
	});
}


int32
CountDifferent(BWindow* window, BRect rect, rgb_color color, int tolerance)
{
	std::unique_ptr<BBitmap> shot(TestDisplay::WindowBitmap(window));
	// Without a picture the result is -1, which cannot be mistaken for a count.
	if (shot == nullptr)
		return -1;
	const uint8* bits = (const uint8*)shot->Bits();
	int32 bytesPerRow = shot->BytesPerRow();
	BRect bounds = shot->Bounds();
	int32 count = 0;
	// Both edges are included: a rectangle from 10 to 12 covers three rows or columns. Points
	// outside the window's bitmap are left out of the count.
	for (int32 y = (int32)rect.top; y <= (int32)rect.bottom; y++) {
		for (int32 x = (int32)rect.left; x <= (int32)rect.right; x++) {
			if (!bounds.Contains(BPoint(x, y)))
				continue;
			const uint8* pixel = bits + y * bytesPerRow + x * 4;
			// Pixels are four bytes in the order blue, green, red, alpha, so the indexes are
			// swapped here; alpha is not compared.
			rgb_color found = { pixel[2], pixel[1], pixel[0], 255 };
			if (!SameColor(found, color, tolerance))
				count++;
		}
	}
	return count;
}


BMessage
ReadSettings()
{
	std::unique_ptr<BMessage> settings(
		UnflattenMessage(kControlPanelSettingsPath));
	return *settings;
}


void
WriteSettings(const BMessage& settings)
{
	// FlattenMessage() gets the address of a copy, which leaves the caller's const message alone.
	BMessage copy(settings);
	EXPECT_TRUE(FlattenMessage(&copy, kControlPanelSettingsPath));
}


BView*
FindLabelled(BView* parent, const char* label)
{
	// ChildAt() returns NULL past the last child, which ends the loop. The parent's own label is
	// not compared.
	for (int32 i = 0; BView* child = parent->ChildAt(i); i++) {
		const char* own = NULL;
		if (BControl* control = dynamic_cast<BControl*>(child))
			own = control->Label();
		else if (BMenuField* field = dynamic_cast<BMenuField*>(child))
			own = field->Label();
		else if (BBox* box = dynamic_cast<BBox*>(child))
			own = box->Label();
		// A child's own label is tested before its children, so an outer view wins over an inner
		// one with the same label.
		if (own != NULL && strcmp(own, label) == 0)
			return child;
		if (BView* found = FindLabelled(child, label))
			return found;
	}
	return NULL;
}


std::string
ReadHostFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	// A file that cannot be opened adds nothing to the stream, so it gives the same "" as an empty
	// file.
	text << in.rdbuf();
	return text.str();
}


}
