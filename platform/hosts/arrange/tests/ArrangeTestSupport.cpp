#include "ArrangeTestSupport.h"

#include <InterfaceDefs.h>
#include <Window.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace arrangetest {

namespace {

class HeadlessEnvironment : public testing::Environment {
public:
	void SetUp() override { TestDisplay::UseHeadless(800, 600, 4); }
};

testing::Environment* const sEnvironment
	= testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}	// namespace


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
	for (const BMessage& message : fMessages)
		count += message.what == what ? 1 : 0;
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


BRect
WindowRect(BView* view, BRect rect)
{
	BWindow* window = view->Window();
	if (window == NULL || !window->Lock())
		return BRect();
	BRect result = window->ConvertFromScreen(view->ConvertToScreen(rect));
	window->Unlock();
	return result;
}


BRect
WindowRect(BView* view)
{
	BWindow* window = view->Window();
	if (window == NULL || !window->Lock())
		return BRect();
	BRect bounds = view->Bounds();
	window->Unlock();
	return WindowRect(view, bounds);
}


BPoint
ScreenCenter(BView* view, BRect rect)
{
	BWindow* window = view->Window();
	if (window == NULL || !window->Lock())
		return BPoint(-1, -1);
	BPoint point = view->ConvertToScreen(BPoint(
		floorf((rect.left + rect.right) / 2),
		floorf((rect.top + rect.bottom) / 2)));
	window->Unlock();
	return point;
}


BPoint
ScreenCenter(BView* view)
{
	BWindow* window = view->Window();
	if (window == NULL || !window->Lock())
		return BPoint(-1, -1);
	BRect bounds = view->Bounds();
	window->Unlock();
	return ScreenCenter(view, bounds);
}


bool
SameColor(rgb_color a, rgb_color b, int tolerance)
{
	return abs(a.red - b.red) <= tolerance
		&& abs(a.green - b.green) <= tolerance
		&& abs(a.blue - b.blue) <= tolerance;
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


int32
CountDark(BWindow* window, BRect rect)
{
	int32 count = 0;
	for (float y = rect.top; y <= rect.bottom; y++) {
		for (float x = rect.left; x <= rect.right; x++) {
			rgb_color color = TestDisplay::WindowPixel(window, BPoint(x, y));
			if (color.red < 90 && color.green < 90 && color.blue < 90)
				count++;
		}
	}
	return count;
}


rgb_color
PanelColor()
{
	return ui_color(B_PANEL_BACKGROUND_COLOR);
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

}	// namespace arrangetest
