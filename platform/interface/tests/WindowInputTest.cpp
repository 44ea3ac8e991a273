// Drag and drop, GetMouse, workspaces and window order on the headless
// display.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include <Message.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include "display/Display.h"

using BPrivate::Display;
using BPrivate::TestDisplay;

namespace {

// The window tests build windows with small views in them, show them through Shown, inject input
// through TestDisplay and then check the views' fields, the windows' state or single screen
// pixels. DropTarget's hooks run in the window's thread while the test reads the results from its
// own, so what it records sits behind a mutex or in an atomic. Shown closes each window at the end
// of the test, so pointers to a window and its views are good only until then. The pointer test
// needs no window: it races a reader thread against Display::InjectMouse().
const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};

// Alpha is left out, so a pixel read back matches whatever its fourth byte holds.
bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


// Starts a drag of a 'DRAG' message when pressed; records what it sees.
class DragSource : public BView {
public:
	DragSource(BRect frame)
		:
		BView(frame, "source", B_FOLLOW_NONE, 0)
	{
	}

	// A press at (10, 20) gives a drag rectangle from (8, 18) to (12, 22). GetMouse() comes after
	// DragMessage(), and the test expects it to give the press point in view coordinates with the
	// button still down, although the drag goes on to other places.
	void MouseDown(BPoint where) override
	{
		BMessage drag('DRAG');
		drag.AddString("text", "hello");
		DragMessage(&drag, BRect(where.x - 2, where.y - 2, where.x + 2,
			where.y + 2));
		GetMouse(&fMouse, &fButtons);
	}

	BPoint fMouse;
	uint32 fButtons = 0;
};


class DropTarget : public BView {
public:
	DropTarget(BRect frame)
		:
		BView(frame, "target", B_FOLLOW_NONE, 0)
	{
	}

	// The pointer is NULL while nothing is dragged, so it is tested before its what is read. The
	// flag is atomic because it is set here without fLock.
	void MouseMoved(BPoint, uint32, const BMessage* dragged) override
	{
		if (dragged != NULL && dragged->what == 'DRAG')
			fSawDrag = true;
	}

	// WasDropped() tells a drop from an ordinary message; the code is kept whatever it is, so one
	// path serves 'DRAG' and B_SIMPLE_DATA. A drop without "text" leaves the previous fText in
	// place.
	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (message->WasDropped()) {
			fDropped = message->what;
			fDropPoint = message->DropPoint();
			const char* text = NULL;
			if (message->FindString("text", &text) == B_OK)
				fText = text;
			return;
		}
		BView::MessageReceived(message);
	}

	// Guards fDropped, fDropPoint and fText, which belong to one drop and are read together.
	std::mutex fLock;
	std::atomic<bool> fSawDrag{false};
	uint32 fDropped = 0;
	BPoint fDropPoint;
	std::string fText;
};


// Returning from the constructor means the window was shown and the display came to rest, so the
// first draws are over before a test injects input.
struct Shown {
	BWindow* window;
	explicit Shown(BWindow* w) : window(w)
	{
		window->Show();
		EXPECT_TRUE(TestDisplay::WaitForIdle());
	}
	// Quit() has to be called with the window locked, and it deletes the window with its views, so
	// no Unlock() follows.
	~Shown()
	{
		if (window->Lock())
			window->Quit();
	}
};

}


TEST(DragAndDrop, AMessageDraggedBetweenViews)
{
	// On the screen the source covers x 100 to 199 and the target x 200 to 299, both y 100 to 199.
	BWindow* window = new BWindow(BRect(100, 100, 299, 199), "dnd",
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
	DragSource* source = new DragSource(BRect(0, 0, 99, 99));
	DropTarget* target = new DropTarget(BRect(100, 0, 199, 99));
	window->AddChild(source);
	window->AddChild(target);
	Shown shown(window);

	TestDisplay::Drag(BPoint(110, 120), BPoint(260, 150), 3);
	EXPECT_EQ(source->fMouse, BPoint(10, 20));
	EXPECT_EQ(source->fButtons, (uint32)B_PRIMARY_MOUSE_BUTTON);
	EXPECT_TRUE(target->fSawDrag);
	{
		// Held for this block only: the next drop makes MessageReceived() take the same mutex in
		// the window's thread.
		std::lock_guard<std::mutex> guard(target->fLock);
		EXPECT_EQ(target->fDropped, (uint32)'DRAG');
		// The drop point is in screen coordinates; in the target's own it would be (60, 50).
		EXPECT_EQ(target->fDropPoint, BPoint(260, 150));
		EXPECT_EQ(target->fText, "hello");
	}

	// Files from the file manager arrive the same way.
	BMessage refs(B_SIMPLE_DATA);
	refs.AddString("text", "from outside");
	TestDisplay::DropMessage(&refs, BPoint(280, 110));
	// Declared after shown and so destroyed before it: the mutex is released before the window
	// deletes the view that holds it.
	std::lock_guard<std::mutex> guard(target->fLock);
	EXPECT_EQ(target->fDropped, (uint32)B_SIMPLE_DATA);
	EXPECT_EQ(target->fText, "from outside");
}


// A menu held open by a press reads the pointer from another thread while
// the press moves and comes up: each reading is one moment, never the place
// from before a release with the buttons from after it.
TEST(Pointer, ReadsThePlaceAndTheButtonsTogether)
{
	TestDisplay::UseHeadless(800, 600, 1);
	Display* display = Display::Get();
	const BPoint kHeld(100, 100);
	const BPoint kReleased(300, 200);
	std::atomic<bool> done(false);
	std::atomic<int32> torn(0);
	std::atomic<int32> reads(0);
	std::thread reader([&] {
		while (!done) {
			BPoint where;
			uint32 buttons;
			get_mouse(&where, &buttons);
			// A whole reading is kHeld with a button or another place with none, and both sides
			// then agree. kReleased with a button compares false with true and counts as torn.
			if ((where == kHeld) != (buttons != 0))
				torn++;
			reads++;
		}
	});
	// Each injection sets the place and the buttons at once.
	for (int32 i = 0; i < 20000 || reads < 1000; i++) {
		// The loop runs at least 20000 rounds and goes on until the reader has made 1000 readings,
		// so a thread that starts late still meets moving input. The last injection leaves no
		// button down.
		display->InjectMouse(kHeld, B_PRIMARY_MOUSE_BUTTON);
		display->InjectMouse(kReleased, 0);
	}
	done = true;
	// The reader uses this function's locals by reference, so it has to end before they go and
	// before torn is judged.
	reader.join();
	EXPECT_EQ(0, torn.load());
}


TEST(Workspaces, WindowsShowOnTheirWorkspaces)
{
	BWindow* here = new BWindow(BRect(0, 0, 49, 49), "here",
		B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE);
	BView* hereView = new BView(here->Bounds(), "v", B_FOLLOW_ALL, 0);
	hereView->SetViewColor(kRed);
	here->AddChild(hereView);
	// The last argument is a mask: bit 1 is the workspace that activate_workspace(1) selects. Both
	// windows have the same frame, so the pixel at (10, 10) tells which one shows.
	BWindow* there = new BWindow(BRect(0, 0, 49, 49), "there",
		B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, 1u << 1);
	BView* thereView = new BView(there->Bounds(), "v", B_FOLLOW_ALL, 0);
	thereView->SetViewColor(kBlue);
	there->AddChild(thereView);
	Shown a(here);
	Shown b(there);
	EXPECT_EQ(here->Workspaces(), 1u << current_workspace());
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(10, 10)), kRed));
	activate_workspace(1);
	TestDisplay::WaitForIdle();
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(10, 10)), kBlue));
	activate_workspace(0);
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(10, 10)), kRed));

	// On all workspaces.
	ASSERT_TRUE(there->Lock());
	there->SetWorkspaces(B_ALL_WORKSPACES);
	// With both windows now on workspace 0, being in front is what turns the shared pixel blue.
	there->Activate();
	there->Unlock();
	EXPECT_EQ(there->Workspaces(), B_ALL_WORKSPACES);
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(10, 10)), kBlue));
	EXPECT_TRUE(there->IsFront());
	EXPECT_FALSE(here->IsFront());

	// A click brings a window forward and activates it.
	ASSERT_TRUE(there->Lock());
	// Moved to (30, 30), this window no longer covers (5, 5), so the click there can only hit the
	// other one.
	there->MoveTo(30, 30);
	there->Unlock();
	TestDisplay::Click(BPoint(5, 5));
	EXPECT_TRUE(here->IsFront());
	EXPECT_TRUE(here->IsActive());
	EXPECT_FALSE(there->IsActive());
}


TEST(Window, FloatingAndModalFeelsStayInFront)
{
	BWindow* floating = new BWindow(BRect(0, 0, 49, 49), "floating",
		B_FLOATING_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL, B_AVOID_FOCUS);
	BWindow* normal = new BWindow(BRect(0, 0, 49, 49), "normal",
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
	// Shown before the normal window on the same frame, so plain showing order would put it
	// behind.
	Shown a(floating);
	Shown b(normal);
	EXPECT_TRUE(floating->IsFront());
	// B_AVOID_FOCUS: never the active window.
	EXPECT_TRUE(normal->IsActive());
	EXPECT_FALSE(floating->IsActive());
	TestDisplay::Click(BPoint(10, 10));
	EXPECT_FALSE(floating->IsActive());

	BWindow* modal = new BWindow(BRect(0, 0, 49, 49), "modal",
		B_MODAL_WINDOW_LOOK, B_MODAL_ALL_WINDOW_FEEL, 0);
	Shown c(modal);
	EXPECT_TRUE(modal->IsFront());
	EXPECT_TRUE(modal->IsActive());
}


TEST(Window, UpdateIfNeededDrawsNow)
{
	struct CountingView : BView {
		CountingView(BRect frame)
			: BView(frame, "counting", B_FOLLOW_NONE, B_WILL_DRAW) {}
		void Draw(BRect) override { draws++; }
		int draws = 0;
	};
	struct UpdatingWindow : BWindow {
		UpdatingWindow()
			: BWindow(BRect(0, 0, 49, 49), "updating", B_TITLED_WINDOW, 0) {}
		void MessageReceived(BMessage* message) override
		{
			if (message->what == 'updt') {
				// The count is taken after Invalidate(), so only a draw made inside
				// UpdateIfNeeded() satisfies the check: with one draw before, it must be two on
				// return.
				view->Invalidate();
				int before = view->draws;
				UpdateIfNeeded();
				drawnAtOnce = view->draws == before + 1;
				return;
			}
			BWindow::MessageReceived(message);
		}
		CountingView* view = nullptr;
		std::atomic<bool> drawnAtOnce{false};
	};
	UpdatingWindow* window = new UpdatingWindow;
	// Set before the window runs, since MessageReceived() uses the pointer unchecked.
	window->view = new CountingView(BRect(0, 0, 9, 9));
	window->AddChild(window->view);
	Shown shown(window);
	// Posted rather than called, so that the update happens in the window's own thread, where
	// draws is also counted.
	window->PostMessage('updt');
	TestDisplay::WaitForIdle();
	EXPECT_TRUE(window->drawnAtOnce);
}
