#include "ControlsTestSupport.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <Bitmap.h>

namespace ctltest {

namespace {

class HeadlessEnvironment : public testing::Environment {
public:
	void SetUp() override { TestDisplay::UseHeadless(800, 600, 4); }
};

testing::Environment* const sEnvironment
	= testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}


void
MessageLog::Add(const BMessage* message)
{
	std::lock_guard<std::mutex> guard(fLock);
	fMessages.push_back(*message);
}


int32
MessageLog::Count(uint32 what)
{
	std::lock_guard<std::mutex> guard(fLock);
	int32 count = 0;
	for (const BMessage& message : fMessages) {
		if (message.what == what)
			count++;
	}
	return count;
}


BMessage
MessageLog::Last(uint32 what)
{
	std::lock_guard<std::mutex> guard(fLock);
	for (auto it = fMessages.rbegin(); it != fMessages.rend(); it++) {
		if (it->what == what)
			return *it;
	}
	return BMessage();
}


std::vector<BMessage>
MessageLog::All(uint32 what)
{
	std::lock_guard<std::mutex> guard(fLock);
	std::vector<BMessage> found;
	for (const BMessage& message : fMessages) {
		if (message.what == what)
			found.push_back(message);
	}
	return found;
}


void
MessageLog::Clear()
{
	std::lock_guard<std::mutex> guard(fLock);
	fMessages.clear();
}


RecordingWindow::RecordingWindow(BRect frame, const char* title)
	:
	BWindow(frame, title, B_TITLED_WINDOW, 0)
{
}


void
RecordingWindow::MessageReceived(BMessage* message)
{
	fLog.Add(message);
	BWindow::MessageReceived(message);
}


Shown::Shown(BWindow* window)
	:
	fWindow(window)
{
	fWindow->Show();
	EXPECT_TRUE(TestDisplay::WaitForIdle());
}


Shown::~Shown()
{
	if (fWindow->Lock())
		fWindow->Quit();
}


BPoint
ScreenPoint(BView* view, BPoint where)
{
	BWindow* window = view->Window();
	if (!window->Lock())
		return where;
	BPoint point = view->ConvertToScreen(where);
	window->Unlock();
	return point;
}


BPoint
ScreenCenter(BView* view)
{
	BWindow* window = view->Window();
	if (!window->Lock())
		return BPoint();
	BRect bounds = view->Bounds();
	BPoint point = view->ConvertToScreen(BPoint(
		floorf((bounds.left + bounds.right) / 2),
		floorf((bounds.top + bounds.bottom) / 2)));
	window->Unlock();
	return point;
}


BRect
WindowRect(BView* view, BRect rect)
{
	BWindow* window = view->Window();
	if (!window->Lock())
		return rect;
	BRect result = window->ConvertFromScreen(view->ConvertToScreen(rect));
	window->Unlock();
	return result;
}


BRect
WindowRect(BView* view)
{
	BWindow* window = view->Window();
	if (!window->Lock())
		return BRect();
	BRect bounds = view->Bounds();
	window->Unlock();
	return WindowRect(view, bounds);
}


void
ClickView(BView* view, BPoint where)
{
	TestDisplay::Click(ScreenPoint(view, where));
}


void
ClickView(BView* view)
{
	TestDisplay::Click(ScreenCenter(view));
}


bool
SameColor(rgb_color a, rgb_color b, int tolerance)
{
	return abs(a.red - b.red) <= tolerance
		&& abs(a.green - b.green) <= tolerance
		&& abs(a.blue - b.blue) <= tolerance;
}


int32
CountPixels(BWindow* window, BRect rect, bool (*test)(rgb_color))
{
	int32 count = 0;
	for (float y = rect.top; y <= rect.bottom; y++) {
		for (float x = rect.left; x <= rect.right; x++) {
			if (test(TestDisplay::WindowPixel(window, BPoint(x, y))))
				count++;
		}
	}
	return count;
}


int32
CountColor(BWindow* window, BRect rect, rgb_color color, int tolerance)
{
	int32 count = 0;
	for (float y = rect.top; y <= rect.bottom; y++) {
		for (float x = rect.left; x <= rect.right; x++) {
			if (SameColor(TestDisplay::WindowPixel(window, BPoint(x, y)),
					color, tolerance))
				count++;
		}
	}
	return count;
}


bool
IsDark(rgb_color color)
{
	return color.red < 90 && color.green < 90 && color.blue < 90;
}


bool
IsNavigationBlue(rgb_color color)
{
	rgb_color blue = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
	return SameColor(color, blue, 40);
}


std::string
OutputPath(const char* name)
{
	const char* build = getenv("VORNIX_BUILD_DIR");
	std::string folder = std::string(build != NULL ? build : "/tmp")
		+ "/test-output";
	mkdir(folder.c_str(), 0755);
	return folder + "/" + name;
}

}
