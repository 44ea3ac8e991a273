// Windows and views on the headless display: drawing, input delivery,
// pulses, shortcuts, focus, view bitmaps, pictures and shapes.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include <Bitmap.h>
#include <OS.h>
#include <Message.h>
#include <Picture.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

using BPrivate::TestDisplay;

namespace {

// Tests put RecordingViews into a TestWindow, inject input through TestDisplay and read back
// either pixels or the text entries that the hooks wrote. The hooks run in the window's thread and
// add to a Log owned by the test; it is declared before the window is shown, so it outlives the
// Shown that closes the window. Input tests empty the log with Take() after setting up, so that
// the next comparison holds just the events of the input that follows. Entries are compared as
// exact strings, which makes their wording and order part of each check.
const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kGreen = {0, 255, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};

// Google Test runs SetUp() once before the first test, so the headless display is chosen before a
// window exists.
class HeadlessEnvironment : public testing::Environment {
public:
	void SetUp() override { TestDisplay::UseHeadless(800, 600, 4); }
};

// The variable exists only to make the registration run during static initialization; Google Test
// owns the environment and deletes it.
testing::Environment* const sEnvironment
	= testing::AddGlobalTestEnvironment(new HeadlessEnvironment);


// Collects what happened, from the window thread, for the test thread.
class Log {
public:
	void Add(const std::string& entry)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fEntries.push_back(entry);
	}
	// Swapping under the lock returns and empties the entries in one step, so an entry added
	// meanwhile lands in the next Take() and is neither lost nor seen twice.
	std::vector<std::string> Take()
	{
		std::lock_guard<std::mutex> guard(fLock);
		std::vector<std::string> entries;
		entries.swap(fEntries);
		return entries;
	}
	// Counts whole-string matches and leaves the log as it is, so repeated calls give running
	// totals.
	int Count(const std::string& entry)
	{
		std::lock_guard<std::mutex> guard(fLock);
		return (int)std::count(fEntries.begin(), fEntries.end(), entry);
	}

private:
	std::mutex fLock;
	std::vector<std::string> fEntries;
};


std::string
Transit(uint32 transit)
{
	switch (transit) {
		case B_ENTERED_VIEW: return "entered";
		case B_INSIDE_VIEW: return "inside";
		case B_EXITED_VIEW: return "exited";
		default: return "outside";
	}
}


// The casts drop fractions, so the entries hold whole coordinates such as "50,20".
std::string
PointText(BPoint p)
{
	return std::to_string((int)p.x) + "," + std::to_string((int)p.y);
}


// Each view fills itself with its own colour, so a pixel tells which view drew it, and begins its
// entries with its name.
class RecordingView : public BView {
public:
	// Flags given here replace the default, so a caller who still wants Draw() has to repeat
	// B_WILL_DRAW. The log is borrowed, not owned.
	RecordingView(BRect frame, const char* name, Log* log, rgb_color fill,
		uint32 flags = B_WILL_DRAW)
		:
		BView(frame, name, B_FOLLOW_NONE, flags),
		fLog(log),
		fFill(fill)
	{
	}

	void Draw(BRect) override
	{
		SetHighColor(fFill);
		FillRect(Bounds());
		fLog->Add(std::string(Name()) + " draw");
	}
	void MouseDown(BPoint where) override
	{
		int32 buttons = 0;
		// The hook gets only the point, so the buttons come from the message being handled;
		// without that field the entry says b0.
		Window()->CurrentMessage()->FindInt32("buttons", &buttons);
		fLog->Add(std::string(Name()) + " down " + PointText(where) + " b"
			+ std::to_string(buttons));
	}
	void MouseUp(BPoint where) override
	{
		fLog->Add(std::string(Name()) + " up " + PointText(where));
	}
	// Entered, inside, inside, exited is logged as three entries. Only repeats of "inside" are
	// dropped; each "outside" stays, which the drag test relies on.
	void MouseMoved(BPoint, uint32 transit, const BMessage*) override
	{
		std::string entry = std::string(Name()) + " " + Transit(transit);
		// Repeated "inside" moves are noise for these checks.
		if (transit != B_INSIDE_VIEW || fLastTransit != entry)
			fLog->Add(entry);
		fLastTransit = entry;
	}
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		// The length is passed along because the bytes are taken by count, not up to a terminator.
		fLog->Add(std::string(Name()) + " key " + std::string(bytes, numBytes));
		// Logging a key does not use it up: BView still gets it for its default handling.
		BView::KeyDown(bytes, numBytes);
	}
	void Pulse() override { fLog->Add(std::string(Name()) + " pulse"); }
	// The sizes are right minus left and bottom minus top, one less than the pixel count: a view
	// 60 pixels wide reports 59.
	void FrameResized(float width, float height) override
	{
		fLog->Add(std::string(Name()) + " resized "
			+ std::to_string((int)width) + "x" + std::to_string((int)height));
	}

private:
	Log* fLog;
	rgb_color fFill;
	std::string fLastTransit;
};


class TestWindow : public BWindow {
public:
	TestWindow(BRect frame, Log* log, uint32 flags = 0)
		:
		BWindow(frame, "test", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
			flags),
		fLog(log)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		// Typing with modifiers would otherwise add entries that have nothing to do with the
		// checks.
		if (message->what == B_MODIFIERS_CHANGED)
			return;
		// Unpacks the code from the high byte down, with shifts of 24, 16, 8 and 0, so 'shrt'
		// reads "shrt"; the fifth byte stays zero and ends the string.
		char code[5] = {};
		uint32 what = message->what;
		for (int i = 0; i < 4; i++)
			code[i] = (char)(what >> (24 - 8 * i));
		fLog->Add(std::string("window got ") + code);
		BWindow::MessageReceived(message);
	}
	bool QuitRequested() override
	{
		fLog->Add("window quit requested");
		// Agreeing lets the window close itself, after which its pointer is no longer valid.
		return true;
	}

private:
	Log* fLog;
};


// Shows a window and closes it at the end of the scope.
struct Shown {
	// A test sets this to nullptr when the window closes by itself, so that the destructor leaves
	// it alone.
	BWindow* window;
	explicit Shown(BWindow* w) : window(w)
	{
		window->Show();
		EXPECT_TRUE(TestDisplay::WaitForIdle());
	}
	~Shown()
	{
		if (window != nullptr && window->Lock())
			window->Quit();
	}
};


bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}


TEST(Window, DrawsViewsIntoItsBufferAndTheScreen)
{
	Log log;
	TestWindow* window = new TestWindow(BRect(100, 50, 299, 149), &log);
	RecordingView* left = new RecordingView(BRect(0, 0, 99, 99), "left", &log,
		kRed);
	RecordingView* right = new RecordingView(BRect(100, 0, 199, 99), "right",
		&log, kBlue);
	// A child of the right view, drawn over it.
	RecordingView* inner = new RecordingView(BRect(10, 10, 19, 19), "inner",
		&log, kGreen);
	window->AddChild(left);
	window->AddChild(right);
	right->AddChild(inner);
	Shown shown(window);

	EXPECT_EQ(log.Count("left draw"), 1);
	EXPECT_EQ(log.Count("inner draw"), 1);
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(0, 0)), kRed));
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(99, 99)), kRed));
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(100, 0)), kBlue));
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(110, 10)),
		kGreen));
	// Rectangles include their last row and column: 119 is still the inner view, 120 is its parent
	// again.
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(119, 19)),
		kGreen));
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(120, 19)),
		kBlue));
	// On the screen the window sits at its frame, in its border; the
	// desktop around that.
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(100, 50)), kRed));
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(299, 149)), kBlue));
	// One pixel outside the frame on either side is border, while x 94 and 305 are already
	// desktop, so the border is at most five pixels wide.
	for (BPoint border : {BPoint(99, 80), BPoint(300, 80)}) {
		rgb_color color = TestDisplay::ScreenPixel(border);
		EXPECT_FALSE(SameColor(color, ui_color(B_DESKTOP_COLOR)));
		EXPECT_FALSE(SameColor(color, kRed));
		EXPECT_FALSE(SameColor(color, kBlue));
	}
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(94, 80)),
		ui_color(B_DESKTOP_COLOR)));
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(305, 80)),
		ui_color(B_DESKTOP_COLOR)));

	// A hidden view is not drawn; its parent's colour shows instead.
	ASSERT_TRUE(window->Lock());
	inner->Hide();
	EXPECT_TRUE(inner->IsHidden());
	// The window's thread needs this lock to redraw, so it is released before the wait.
	window->Unlock();
	TestDisplay::WaitForIdle();
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(110, 10)),
		kBlue));

	// Drawing outside Draw reaches the buffer at once.
	ASSERT_TRUE(window->Lock());
	left->SetHighColor(kBlack);
	left->FillRect(BRect(5, 5, 6, 6));
	// Checked with the lock still held, so the pixel cannot come from a later update pass.
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(5, 5)), kBlack));
	// It is clipped to the view.
	left->FillRect(BRect(90, 90, 120, 95));
	// The rectangle reaches x 120, but the left view ends at 99.
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(100, 92)),
		kBlue));
	window->Unlock();
}


TEST(Window, GeometryAndViewTree)
{
	Log log;
	TestWindow* window = new TestWindow(BRect(10, 20, 209, 119), &log);
	BView* a = new BView(BRect(0, 0, 49, 49), "a", B_FOLLOW_ALL, B_FRAME_EVENTS);
	RecordingView* b = new RecordingView(BRect(60, 0, 99, 39), "b", &log, kRed,
		B_WILL_DRAW | B_FRAME_EVENTS);
	b->SetResizingMode(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM);
	BView* c = new BView(BRect(5, 5, 14, 14), "c", B_FOLLOW_NONE, 0);
	window->AddChild(b);
	// Inserted before b, so a is child 0 although it was added second.
	window->AddChild(a, b);
	a->AddChild(c);
	window->Show();
	// The lock is held from here to Quit(), so the window's thread changes nothing between the
	// checks.
	ASSERT_TRUE(window->Lock());

	EXPECT_EQ(window->Frame(), BRect(10, 20, 209, 119));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 199, 99));
	EXPECT_EQ(window->CountChildren(), 2);
	EXPECT_EQ(window->ChildAt(0), a);
	EXPECT_EQ(window->ChildAt(1), b);
	// A view added straight to the window reports no parent.
	EXPECT_EQ(a->Parent(), nullptr);
	EXPECT_EQ(c->Parent(), a);
	EXPECT_EQ(c->Window(), window);
	EXPECT_EQ(window->FindView("c"), c);
	// The deepest view at a point wins: (7, 7) lies in both a and c, (20, 20) only in a.
	EXPECT_EQ(window->FindView(BPoint(7, 7)), c);
	EXPECT_EQ(window->FindView(BPoint(20, 20)), a);
	EXPECT_EQ(window->FindView(BPoint(150, 90)), nullptr);
	// The window's (10, 20), a's (0, 0) and c's (5, 5) add up to (15, 25).
	EXPECT_EQ(c->ConvertToScreen(BPoint(0, 0)), BPoint(15, 25));
	EXPECT_EQ(c->ConvertFromScreen(BPoint(15, 25)), BPoint(0, 0));
	EXPECT_EQ(b->ConvertToParent(BPoint(1, 1)), BPoint(61, 1));

	// Scrolling moves the content, not the frame.
	a->ScrollTo(3, 4);
	EXPECT_EQ(a->Bounds(), BRect(3, 4, 52, 53));
	// Scrolling a by (3, 4) shifts its child the other way: 15 - 3 and 25 - 4.
	EXPECT_EQ(c->ConvertToScreen(BPoint(0, 0)), BPoint(12, 21));
	a->ScrollTo(0, 0);

	// Resizing the window moves and grows children by their modes.
	window->ResizeBy(20, 10);
	EXPECT_EQ(a->Frame(), BRect(0, 0, 69, 59));
	// Both edges follow the window: the left stays at 60 and the right goes from 99 to 119, hence
	// the width of 59 in the log. The view c follows nothing and keeps its frame.
	EXPECT_EQ(b->Frame(), BRect(60, 0, 119, 49));
	EXPECT_EQ(c->Frame(), BRect(5, 5, 14, 14));
	EXPECT_EQ(log.Count("b resized 59x49"), 1);

	// Hide and Show nest; an extra Show changes nothing.
	c->Hide();
	c->Hide();
	c->Show();
	EXPECT_TRUE(c->IsHidden());
	c->Show();
	EXPECT_FALSE(c->IsHidden());
	// The view is already visible, so this one must not be saved up: the single Hide() after it
	// has to hide the view.
	c->Show();
	c->Hide();
	EXPECT_TRUE(c->IsHidden());
	c->Show();
	// Hidden ancestors count.
	a->Hide();
	EXPECT_TRUE(c->IsHidden());
	a->Show();

	EXPECT_TRUE(c->RemoveSelf());
	EXPECT_EQ(c->Window(), nullptr);
	EXPECT_EQ(a->CountChildren(), 0);
	// A removed view belongs to the caller again; the window would no longer delete it.
	delete c;
	window->Quit();
}


TEST(Window, ClickReachesTheViewUnderIt)
{
	Log log;
	TestWindow* window = new TestWindow(BRect(100, 100, 299, 199), &log);
	window->AddChild(new RecordingView(BRect(0, 0, 99, 99), "left", &log, kRed));
	window->AddChild(new RecordingView(BRect(100, 0, 199, 99), "right", &log,
		kBlue));
	Shown shown(window);
	// Drops the entries of the first draws.
	log.Take();

	TestDisplay::Click(BPoint(250, 120), B_PRIMARY_MOUSE_BUTTON);
	std::vector<std::string> events = log.Take();
	// Screen (250, 120) is (150, 20) in the window and, as the right view starts at x 100, (50,
	// 20) in the view.
	std::vector<std::string> expected = {"right entered", "right down 50,20 b1",
		"right up 50,20"};
	EXPECT_EQ(events, expected);

	TestDisplay::Click(BPoint(105, 110), B_SECONDARY_MOUSE_BUTTON);
	events = log.Take();
	// The view that is left hears of it before the one that is entered.
	expected = {"right exited", "left entered", "left down 5,10 b2",
		"left up 5,10"};
	EXPECT_EQ(events, expected);
	EXPECT_TRUE(window->IsActive());
}


TEST(Window, DragStaysWithThePressedView)
{
	Log log;
	TestWindow* window = new TestWindow(BRect(100, 100, 299, 199), &log);
	window->AddChild(new RecordingView(BRect(0, 0, 99, 99), "left", &log, kRed));
	window->AddChild(new RecordingView(BRect(100, 0, 199, 99), "right", &log,
		kBlue));
	Shown shown(window);
	// Parks the pointer outside the window, so that the move into it logs "entered".
	TestDisplay::MoveMouse(BPoint(50, 50));
	log.Take();

	// Press in the left view, leave it across the right one and the window,
	// come back, release outside the window.
	TestDisplay::MoveMouse(BPoint(150, 150));
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	TestDisplay::MoveMouse(BPoint(160, 150));
	TestDisplay::MoveMouse(BPoint(250, 150));
	TestDisplay::MoveMouse(BPoint(260, 150));
	TestDisplay::MoveMouse(BPoint(400, 150));
	TestDisplay::MoveMouse(BPoint(150, 150));
	TestDisplay::MoveMouse(BPoint(400, 400));
	TestDisplay::ReleaseButtons();
	std::vector<std::string> events = log.Take();
	// While the button is down, moves go to the left view alone. At x 160 it is inside, at 250
	// exited, at 260 and 400 outside; back at 150 it is entered, and (400, 400) exits again. The
	// release is told in its coordinates, (300, 300), far outside its bounds. The right view logs
	// nothing.
	std::vector<std::string> expected = {
		"left entered",
		"left down 50,50 b1",
		"left inside",
		"left exited",
		"left outside",
		"left outside",
		"left entered",
		"left exited",
		"left up 300,300",
	};
	EXPECT_EQ(events, expected);

	// Without a button, views hear the pointer come and go.
	TestDisplay::MoveMouse(BPoint(150, 150));
	TestDisplay::MoveMouse(BPoint(250, 150));
	TestDisplay::MoveMouse(BPoint(400, 150));
	events = log.Take();
	expected = {"left entered", "left exited", "right entered", "right exited"};
	EXPECT_EQ(events, expected);
}


TEST(Window, PulsesReachViewsThatAskEvenHidden)
{
	Log log;
	TestWindow* window = new TestWindow(BRect(0, 0, 99, 99), &log);
	RecordingView* pulsing = new RecordingView(BRect(0, 0, 9, 9), "pulsing",
		&log, kRed, B_PULSE_NEEDED);
	// The control: visible but without B_PULSE_NEEDED, so it must get no pulse.
	RecordingView* quiet = new RecordingView(BRect(10, 0, 19, 9), "quiet", &log,
		kRed, 0);
	window->AddChild(pulsing);
	window->AddChild(quiet);
	pulsing->Hide();
	window->SetPulseRate(10000);
	EXPECT_EQ(window->PulseRate(), 10000);
	Shown shown(window);
	// The wait ends as soon as three pulses came, at a rate of 10 ms about 30 ms; the five seconds
	// only keep a failure from hanging the test.
	bigtime_t deadline = system_time() + 5000000;
	while (log.Count("pulsing pulse") < 3 && system_time() < deadline)
		snooze(5000);
	EXPECT_GE(log.Count("pulsing pulse"), 3);
	EXPECT_EQ(log.Count("quiet pulse"), 0);

	// A very short rate is accepted and does not flood the window.
	window->SetPulseRate(100);
	// At 100 microseconds this pause has room for 500 pulses; if they piled up in the queue, the
	// window would be slow to come to rest.
	snooze(50000);
	EXPECT_TRUE(TestDisplay::WaitForIdle(2000000));
}


TEST(Window, ShortcutsFocusAndDefaultButton)
{
	Log log;
	TestWindow* window = new TestWindow(BRect(0, 0, 199, 99), &log);
	RecordingView* first = new RecordingView(BRect(0, 0, 49, 49), "first", &log,
		kRed, B_WILL_DRAW | B_NAVIGABLE);
	RecordingView* second = new RecordingView(BRect(50, 0, 99, 49), "second",
		&log, kRed, B_WILL_DRAW | B_NAVIGABLE);
	// Not navigable, so Tab does not stop here; it gets keys only as the default button.
	RecordingView* button = new RecordingView(BRect(100, 0, 149, 49), "button",
		&log, kRed);
	window->AddChild(first);
	window->AddChild(second);
	window->AddChild(button);
	// Command is implied, so the shortcut needs Command and Shift. The key is given as 's' and
	// typed as "S": case does not matter for the match.
	window->AddShortcut('s', B_SHIFT_KEY, new BMessage('shrt'));
	Shown shown(window);
	log.Take();

	TestDisplay::TypeKey("S", B_COMMAND_KEY | B_SHIFT_KEY);
	EXPECT_EQ(log.Count("window got shrt"), 1);
	// Without Shift it is a different shortcut (none).
	TestDisplay::TypeKey("s", B_COMMAND_KEY);
	EXPECT_EQ(log.Count("window got shrt"), 1);
	ASSERT_TRUE(window->Lock());
	// Names the same key and modifiers as when the shortcut was added.
	window->RemoveShortcut('s', B_SHIFT_KEY);
	window->Unlock();
	TestDisplay::TypeKey("S", B_COMMAND_KEY | B_SHIFT_KEY);
	// Count() does not clear the log, so an unchanged 1 means that the removed shortcut did not
	// fire.
	EXPECT_EQ(log.Count("window got shrt"), 1);

	// Keys go to the focus; Tab moves it among navigable views.
	ASSERT_TRUE(window->Lock());
	first->MakeFocus();
	EXPECT_TRUE(first->IsFocus());
	EXPECT_EQ(window->CurrentFocus(), first);
	window->_SetDefaultButtonView(button);
	window->Unlock();
	log.Take();
	TestDisplay::TypeKey("x");
	TestDisplay::TypeKey("\t");
	TestDisplay::TypeKey("y");
	std::vector<std::string> events = log.Take();
	// Tab itself still goes to the first view; the focus moves after that, so only "y" reaches the
	// second.
	std::vector<std::string> expected = {"first key x", "first key \t",
		"second key y"};
	EXPECT_EQ(events, expected);
	// Enter in a view that does not take it presses the default button.
	TestDisplay::TypeKey("\n");
	events = log.Take();
	// The focused view sees Enter first, then the default button gets it.
	expected = {"second key \n", "button key \n"};
	EXPECT_EQ(events, expected);

	// The default Cmd+W asks the window to close.
	ASSERT_TRUE(window->Lock());
	// Takes over Cmd+Q for this window; the single quit request counted at the end shows that this
	// key asked for none.
	window->AddShortcut('q', 0, new BMessage('keep'));
	window->Unlock();
	TestDisplay::TypeKey("q", B_COMMAND_KEY);
	EXPECT_EQ(log.Count("window got keep"), 1);
	// The window deletes itself once it agrees to quit, so Shown must not touch it any more, and
	// the thread id has to be fetched before the key is pressed.
	shown.window = nullptr;
	thread_id thread = window->Thread();
	TestDisplay::PressKey("w", B_COMMAND_KEY);
	// The window quits in its own thread; the test ends after it.
	status_t result;
	status_t waited = wait_for_thread(thread, &result);
	// B_BAD_THREAD_ID means that the thread had already ended before the wait began. Waiting also
	// keeps the log alive until the window's last entry is in it.
	EXPECT_TRUE(waited == B_OK || waited == B_BAD_THREAD_ID) << waited;
	EXPECT_EQ(log.Count("window quit requested"), 1);
}
