/*
 * Gives tests a headless screen and lets them read a window's views from another thread. The
 * readers run a lambda under the window's lock through Locked and return a copied value, so
 * nothing they hand back points into a view after unlocking.
 */
#include "WindowTestKit.h"

#include <ListView.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <sstream>

namespace airtest {

namespace {

class HeadlessDisplay : public testing::Environment {
public:
	void SetUp() override { TestDisplay::UseHeadless(1024, 768, 4); }
};

// Registered during static initialisation, so googletest runs SetUp before the first test; it also
// takes ownership.
testing::Environment* const sHeadless
	= testing::AddGlobalTestEnvironment(new HeadlessDisplay);

}	// namespace


LoggerWindow* sKeptWindow = NULL;


ServerWindow*
MakeKeptLoggerWindow(EncoderWrapper* owner, entry_ref* file,
	TunevarController* controller)
{
	ServerWindow* window = MakeLoggerWindow(owner, file, controller);
	sKeptWindow = static_cast<LoggerWindow*>(window);
	return window;
}


std::string
EventsText(LoggerWindow* window)
{
	return Locked(window, [&] {
		return std::string(window->EventsView()->Text());
	});
}


int32
CountRows(LoggerWindow* window)
{
	return Locked(window, [&] { return window->ClientsView()->CountItems(); });
}


std::string
RowText(LoggerWindow* window, int32 index)
{
	return Locked(window, [&] {
		// An index out of range, or a row of another class, gives an empty string.
		BStringItem* row = dynamic_cast<BStringItem*>(
			window->ClientsView()->ItemAt(index));
		return std::string(row != NULL ? row->Text() : "");
	});
}


int
CountLogLines(LoggerWindow* window, const std::string& part)
{
	std::istringstream lines(EventsText(window));
	std::string line;
	int count = 0;
	while (std::getline(lines, line)) {
		// A line counts once even if it holds the text twice.
		if (line.find(part) != std::string::npos)
			count++;
	}
	return count;
}


BPoint
ScreenCenter(BView* view, BRect rect)
{
	return Locked(view->Window(), [&] {
		BRect screen = view->ConvertToScreen(rect);
		// Rounds down to whole pixels: edges 10 and 21 give 15, not 15.5.
		return BPoint(floorf((screen.left + screen.right) / 2),
			floorf((screen.top + screen.bottom) / 2));
	});
}


BPoint
ScreenCenter(BView* view)
{
	BRect bounds = Locked(view->Window(), [&] { return view->Bounds(); });
	return ScreenCenter(view, bounds);
}

}	// namespace airtest
