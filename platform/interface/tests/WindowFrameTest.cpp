// The frames the display draws around windows on the headless screen, and
// what the pointer does on them: the tab moves the window, the corner
// resizes it, the close box asks it to quit and the zoom box zooms it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include <Screen.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include "ControlsTestSupport.h"
#include "display/Display.h"
#include "display/WindowFrame.h"

using BPrivate::TestDisplay;

namespace {

const rgb_color kActiveTab = {255, 203, 0, 255};
const rgb_color kInactiveTab = {232, 232, 232, 255};
const rgb_color kBorder = {216, 216, 216, 255};
const rgb_color kContent = {10, 120, 200, 255};


bool
Same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


// A window of one colour that counts what the frame asks of it.
class FramedWindow : public BWindow {
public:
	FramedWindow(BRect frame, window_look look, uint32 flags,
		const char* title = "Framed")
		:
		BWindow(frame, title, look, B_NORMAL_WINDOW_FEEL, flags)
	{
		BView* view = new BView(Bounds(), "content", B_FOLLOW_ALL,
			B_WILL_DRAW);
		view->SetViewColor(kContent);
		AddChild(view);
	}

	bool QuitRequested() override
	{
		fQuitRequests++;
		return false;
	}

	void DispatchMessage(BMessage* message, BHandler* target) override
	{
		if (message->what == B_MOUSE_DOWN)
			fMouseDowns++;
		BWindow::DispatchMessage(message, target);
	}

	BRect LockedFrame()
	{
		BRect frame;
		if (Lock()) {
			frame = Frame();
			Unlock();
		}
		return frame;
	}

	std::atomic<int32> fQuitRequests{0};
	std::atomic<int32> fMouseDowns{0};
};


// Waits until the window's frame is the one expected.
bool
WaitForFrame(FramedWindow* window, BRect expected)
{
	for (int tries = 0; tries < 500; tries++) {
		TestDisplay::WaitForIdle();
		if (window->LockedFrame() == expected)
			return true;
		snooze(10000);
	}
	return false;
}


template<typename Condition>
bool
WaitFor(Condition condition)
{
	for (int tries = 0; tries < 500; tries++) {
		TestDisplay::WaitForIdle();
		if (condition())
			return true;
		snooze(10000);
	}
	return false;
}

}


TEST(WindowFrames, EachLookShowsItsFrameOnTheScreen)
{
	TestDisplay::UseHeadless(800, 600, 1);
	const BRect frame(200, 150, 399, 299);
	struct Case {
		window_look look;
		// A point outside the content and the colour it shows.
		BPoint where;
		rgb_color color;
	} cases[] = {
		{ B_TITLED_WINDOW_LOOK, BPoint(198, 140), kActiveTab },
		{ B_TITLED_WINDOW_LOOK, BPoint(197, 200), kBorder },
		{ B_DOCUMENT_WINDOW_LOOK, BPoint(198, 140), kActiveTab },
		{ B_FLOATING_WINDOW_LOOK, BPoint(198, 142), kActiveTab },
		{ B_MODAL_WINDOW_LOOK, BPoint(197, 200), kBorder },
		{ B_MODAL_WINDOW_LOOK, BPoint(198, 140), ui_color(B_DESKTOP_COLOR) },
		{ B_NO_BORDER_WINDOW_LOOK, BPoint(197, 200),
			ui_color(B_DESKTOP_COLOR) },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.look);
		SCOPED_TRACE(test.where.x);
		FramedWindow* window = new FramedWindow(frame, test.look, 0);
		ctltest::Shown shown(window);
		ASSERT_TRUE(TestDisplay::WaitForIdle());
		EXPECT_TRUE(Same(TestDisplay::ScreenPixel(test.where), test.color));
		// The window's own pixels stay its own.
		EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(300, 200)),
			kContent));
	}

	// A bordered window has a one-pixel line around it.
	FramedWindow* bordered = new FramedWindow(frame, B_BORDERED_WINDOW_LOOK, 0);
	ctltest::Shown shownBordered(bordered);
	rgb_color line = TestDisplay::ScreenPixel(BPoint(199, 200));
	EXPECT_FALSE(Same(line, ui_color(B_DESKTOP_COLOR)));
	EXPECT_FALSE(Same(line, kContent));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(198, 200)),
		ui_color(B_DESKTOP_COLOR)));
}


TEST(WindowFrames, OnlyTheActiveWindowsTabIsYellowAndTheTabFitsItsTitle)
{
	TestDisplay::UseHeadless(800, 600, 1);
	FramedWindow* back = new FramedWindow(BRect(100, 100, 399, 299),
		B_TITLED_WINDOW_LOOK, 0, "Back");
	ctltest::Shown shownBack(back);
	FramedWindow* front = new FramedWindow(BRect(450, 100, 749, 299),
		B_TITLED_WINDOW_LOOK, 0,
		"A much longer title than the other window has");
	ctltest::Shown shownFront(front);
	ASSERT_TRUE(WaitFor([&] { return front->IsActive(); }));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(98, 90)), kInactiveTab));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(448, 90)), kActiveTab));
	// A short title makes a short tab; the long one reaches further.
	EXPECT_FALSE(Same(TestDisplay::ScreenPixel(BPoint(250, 90)),
		kInactiveTab));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(650, 90)), kActiveTab));

	// A click on the back window's tab brings it to the front.
	TestDisplay::Click(BPoint(98, 90));
	ASSERT_TRUE(WaitFor([&] { return back->IsActive(); }));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(98, 90)), kActiveTab));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(448, 90)), kInactiveTab));
	// The frame took the click: the window's views never saw it.
	EXPECT_EQ(back->fMouseDowns, 0);
}


TEST(WindowFrames, TheTabMovesTheCornerResizesAndTheBoxesCloseAndZoom)
{
	TestDisplay::UseHeadless(800, 600, 1);
	const BRect frame(200, 150, 399, 299);
	FramedWindow* window = new FramedWindow(frame, B_TITLED_WINDOW_LOOK, 0);
	window->SetSizeLimits(120, 500, 80, 400);
	ctltest::Shown shown(window);
	float left, top, right, bottom;
	BPrivate::Display::Get()->GetFrameInsets(B_TITLED_WINDOW_LOOK, 0, &left,
		&top, &right, &bottom);
	BPrivate::WindowFrame look = BPrivate::FrameOf(frame, B_TITLED_WINDOW_LOOK,
		0, "Framed");
	ASSERT_TRUE(look.tab.IsValid());
	ASSERT_TRUE(look.close.IsValid());
	ASSERT_TRUE(look.zoom.IsValid());

	// Dragging the tab (between the boxes) moves the window.
	BPoint grip((look.close.right + look.zoom.left) / 2,
		(look.tab.top + look.tab.bottom) / 2);
	TestDisplay::Drag(grip, grip + BPoint(60, 40));
	BRect moved = frame.OffsetByCopy(60, 40);
	ASSERT_TRUE(WaitForFrame(window, moved));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(grip.x + 60,
		look.tab.top + 42)), kActiveTab));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(moved.LeftTop() + BPoint(5, 5)),
		kContent));
	EXPECT_EQ(window->fMouseDowns, 0);

	// The corner resizes, within the window's size limits.
	BPoint corner = moved.RightBottom() + BPoint(3, 3);
	TestDisplay::Drag(corner, corner + BPoint(50, 30));
	BRect resized(moved.left, moved.top, moved.right + 50, moved.bottom + 30);
	ASSERT_TRUE(WaitForFrame(window, resized));
	corner = resized.RightBottom() + BPoint(3, 3);
	TestDisplay::Drag(corner, corner - BPoint(400, 400));
	BRect smallest(moved.left, moved.top, moved.left + 120, moved.top + 80);
	ASSERT_TRUE(WaitForFrame(window, smallest));

	// The close box asks the window to quit when let go over it, not
	// when the pointer left it first.
	look = BPrivate::FrameOf(smallest, B_TITLED_WINDOW_LOOK, 0, "Framed");
	BPoint close((look.close.left + look.close.right) / 2,
		(look.close.top + look.close.bottom) / 2);
	TestDisplay::Drag(close, close + BPoint(0, 60));
	TestDisplay::Click(close);
	ASSERT_TRUE(WaitFor([&] { return window->fQuitRequests > 0; }));
	snooze(50000);
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(window->fQuitRequests, 1);

	// The zoom box fills the screen but for the frame, and brings the
	// window back when pressed again.
	BPoint zoom((look.zoom.left + look.zoom.right) / 2,
		(look.zoom.top + look.zoom.bottom) / 2);
	TestDisplay::Click(zoom);
	BRect zoomed(left, top, 799 - right, 599 - bottom);
	zoomed.right = std::min(zoomed.right, zoomed.left + 500);
	zoomed.bottom = std::min(zoomed.bottom, zoomed.top + 400);
	ASSERT_TRUE(WaitForFrame(window, zoomed));
	look = BPrivate::FrameOf(zoomed, B_TITLED_WINDOW_LOOK, 0, "Framed");
	EXPECT_GE(look.outer.top, 0);
	EXPECT_GE(look.outer.left, 0);
	zoom = BPoint((look.zoom.left + look.zoom.right) / 2,
		(look.zoom.top + look.zoom.bottom) / 2);
	TestDisplay::Click(zoom);
	ASSERT_TRUE(WaitForFrame(window, smallest));
	EXPECT_EQ(window->fMouseDowns, 0);
}


TEST(WindowFrames, FlagsTakeTheirPartsAway)
{
	TestDisplay::UseHeadless(800, 600, 1);
	const BRect frame(200, 150, 399, 299);
	FramedWindow* window = new FramedWindow(frame, B_TITLED_WINDOW_LOOK,
		B_NOT_MOVABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
	ctltest::Shown shown(window);
	BPrivate::WindowFrame look = BPrivate::FrameOf(frame, B_TITLED_WINDOW_LOOK,
		B_NOT_MOVABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_RESIZABLE,
		"Framed");
	EXPECT_TRUE(look.tab.IsValid());
	EXPECT_FALSE(look.close.IsValid());
	EXPECT_FALSE(look.zoom.IsValid());
	EXPECT_FALSE(look.resize.IsValid());

	BPoint tab(look.tab.left + 8, (look.tab.top + look.tab.bottom) / 2);
	TestDisplay::Drag(tab, tab + BPoint(60, 40));
	BPoint corner = frame.RightBottom() + BPoint(3, 3);
	TestDisplay::Drag(corner, corner + BPoint(50, 30));
	TestDisplay::Click(tab);
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	snooze(50000);
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(window->LockedFrame(), frame);
	EXPECT_EQ(window->fQuitRequests, 0);
}
