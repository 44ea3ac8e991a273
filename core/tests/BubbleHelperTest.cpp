// Tool tips on the headless display: a resting pointer over a view with a
// text (or inside one) shows the bubble with that text; moving on hides
// it; a held button, a moving pointer or help switched off shows none; how
// long it stays grows with the text; near the screen's edges it stays on
// the screen; a second helper is refused. And one program with a tool tip
// on a real X server (Xvfb), where the bubble is a real window.
#include <BubbleHelper.h>

#include <Application.h>
#include <TempRoot.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <Command.h>
#include <XvfbServer.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

using BPrivate::TestDisplay;

namespace {

const char* const kSignature = "application/x-vnd.vornix-test-bubbles";


template<typename Condition>
bool
WaitFor(Condition condition, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	while (!condition()) {
		if (system_time() > deadline)
			return false;
		snooze(10000);
	}
	return true;
}


class BubbleHelperTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		TestDisplay::UseHeadless(800, 600, 4);
		sem_id made = create_sem(0, "application made");
		fRunner = std::thread([this, made]() {
			fApplication = new BApplication(kSignature);
			release_sem(made);
			fApplication->Run();
		});
		acquire_sem(made);
		delete_sem(made);

		fWindow = new BWindow(BRect(100, 100, 299, 199), "views",
			B_TITLED_WINDOW, 0);
		fOuter = new BView(BRect(0, 0, 99, 99), "outer", B_FOLLOW_NONE,
			B_WILL_DRAW);
		fInner = new BView(BRect(20, 20, 59, 59), "inner", B_FOLLOW_NONE,
			B_WILL_DRAW);
		fOther = new BView(BRect(120, 0, 199, 99), "other", B_FOLLOW_NONE,
			B_WILL_DRAW);
		fOuter->AddChild(fInner);
		fWindow->AddChild(fOuter);
		fWindow->AddChild(fOther);
		fWindow->Show();
		TestDisplay::WaitForIdle();
	}

	void TearDown() override
	{
		fApplication->PostMessage(B_QUIT_REQUESTED);
		fRunner.join();
		delete fApplication;
	}

	// The text of the bubble while it is shown, else "", and its frame.
	std::string Bubble(BRect* frame = NULL)
	{
		std::string text;
		for (int32 i = 0; BWindow* window = fApplication->WindowAt(i); i++) {
			if (!window->Lock())
				continue;
			LTextView* view = dynamic_cast<LTextView*>(window->ChildAt(0));
			if (view != NULL && !window->IsHidden()) {
				text = view->Text();
				if (frame != NULL)
					*frame = window->Frame();
			}
			window->Unlock();
		}
		return text;
	}

	// The bound is far above the bubble's 0.7 s rest: the helper's thread
	// may be slow to run on a busy machine.
	bool WaitForBubble(const std::string& text, bigtime_t timeout = 20000000,
		BRect* frame = NULL)
	{
		return WaitFor([&]() { return Bubble(frame) == text; }, timeout);
	}

	// True when no bubble shows at any look during the whole time.
	bool NoBubbleFor(bigtime_t duration)
	{
		bigtime_t end = system_time() + duration;
		while (system_time() < end) {
			if (!Bubble().empty())
				return false;
			snooze(10000);
		}
		return true;
	}

	void MoveWindowTo(BPoint where)
	{
		ASSERT_TRUE(fWindow->Lock());
		fWindow->MoveTo(where);
		fWindow->Unlock();
		TestDisplay::WaitForIdle();
	}

	vxtest::TempRoot	fRoot;
	BApplication*		fApplication = NULL;
	std::thread			fRunner;
	BWindow*			fWindow = NULL;
	BView*				fOuter = NULL;
	BView*				fInner = NULL;
	BView*				fOther = NULL;
};


TEST_F(BubbleHelperTest, RestingPointerShowsTheViewsText)
{
	LBubbleHelper helper;
	helper.SetHelp(fOther, "first text");
	// A second call replaces the first.
	helper.SetHelp(fOther, "Other view");
	helper.SetHelp(fOuter, "Outer view");

	TestDisplay::MoveMouse(BPoint(260, 150));
	EXPECT_TRUE(WaitForBubble("Other view"));

	// Moving on hides it.
	TestDisplay::MoveMouse(BPoint(262, 152));
	EXPECT_TRUE(WaitForBubble(""));

	// The inner view has no text of its own: its parent's is shown.
	TestDisplay::MoveMouse(BPoint(140, 140));
	EXPECT_TRUE(WaitForBubble("Outer view"));
	TestDisplay::MoveMouse(BPoint(150, 150));
	EXPECT_TRUE(WaitForBubble(""));

	// Without a text nothing comes.
	helper.SetHelp(fOther, NULL);
	TestDisplay::MoveMouse(BPoint(270, 130));
	snooze(1200000);
	EXPECT_EQ("", Bubble());
}


TEST_F(BubbleHelperTest, OneHelperAtATime)
{
	LBubbleHelper* first = new LBubbleHelper;
	first->SetHelp(fOther, "from the first");
	{
		// Refused: it shows nothing, and the first one goes on.
		LBubbleHelper second;
		second.SetHelp(fOuter, "from the second");
		TestDisplay::MoveMouse(BPoint(150, 150));
		snooze(1200000);
		EXPECT_EQ("", Bubble());
	}
	TestDisplay::MoveMouse(BPoint(260, 150));
	EXPECT_TRUE(WaitForBubble("from the first"));

	// Once it is gone a new one may be made.
	delete first;
	LBubbleHelper again;
	again.SetHelp(fOuter, "again");
	TestDisplay::MoveMouse(BPoint(150, 150));
	EXPECT_TRUE(WaitForBubble("again"));
}



TEST_F(BubbleHelperTest, NoBubbleWhileAButtonIsHeld)
{
	LBubbleHelper helper;
	helper.SetHelp(fOther, "Other view");
	TestDisplay::MoveMouse(BPoint(260, 150));
	TestDisplay::PressButtons();
	// Three times the rest time: the held button keeps resetting it.
	EXPECT_TRUE(NoBubbleFor(2100000));
	TestDisplay::ReleaseButtons();
	EXPECT_TRUE(WaitForBubble("Other view"));

	// A press while it shows takes it away.
	TestDisplay::PressButtons();
	EXPECT_TRUE(WaitForBubble(""));
	TestDisplay::ReleaseButtons();
}


TEST_F(BubbleHelperTest, OnlyARestingPointerShowsABubble)
{
	LBubbleHelper helper;
	helper.SetHelp(fOther, "Other view");

	// A pointer moving by a pixel at a time never rests long enough.
	for (int32 step = 0; step < 8; step++) {
		TestDisplay::MoveMouse(BPoint(230 + step, 150));
		EXPECT_TRUE(NoBubbleFor(300000)) << "step " << step;
	}

	// Once it rests, the bubble comes after about 0.7 seconds, not before.
	bigtime_t rested = system_time();
	TestDisplay::MoveMouse(BPoint(250, 150));
	ASSERT_TRUE(WaitForBubble("Other view"));
	EXPECT_GE(system_time() - rested, 600000);
}


TEST_F(BubbleHelperTest, SwitchedOffHelpShowsNone)
{
	LBubbleHelper helper;
	helper.SetHelp(fOther, "Other view");
	helper.EnableHelp(false);
	TestDisplay::MoveMouse(BPoint(260, 150));
	EXPECT_TRUE(NoBubbleFor(2100000));

	helper.EnableHelp(true);
	EXPECT_TRUE(WaitForBubble("Other view"));
}


// A bubble stays about 0.1 second per character, 2.1 seconds at least;
// then it goes while the pointer has not moved.
TEST_F(BubbleHelperTest, LongerTextsStayLonger)
{
	struct ShowCase {
		const char*	text;
		bigtime_t	least;
	};
	const ShowCase kCases[] = {
		{"Short", 1900000},
		{"A text of thirty-five characters...", 3400000},
	};

	LBubbleHelper helper;
	std::vector<bigtime_t> shown;
	BPoint where(230, 130);
	for (const ShowCase& show : kCases) {
		SCOPED_TRACE(show.text);
		helper.SetHelp(fOther, show.text);
		where += BPoint(5, 5);
		TestDisplay::MoveMouse(where);
		ASSERT_TRUE(WaitForBubble(show.text));
		bigtime_t appeared = system_time();
		ASSERT_TRUE(WaitForBubble("", 15000000));
		shown.push_back(system_time() - appeared);
		EXPECT_GE(shown.back(), show.least);
		// Gone for good while the pointer stays.
		EXPECT_TRUE(NoBubbleFor(1000000));
	}
	EXPECT_GE(shown[1] - shown[0], 1000000);
}


// Under the pointer; above it near the bottom; shifted left to end at the
// screen's right edge near it (the screen is 800 by 600).
TEST_F(BubbleHelperTest, TheBubbleStaysOnTheScreen)
{
	struct PlaceCase {
		const char*	name;
		BPoint		window;
		BPoint		pointer;
		bool		above;
		bool		shifted;
	};
	const PlaceCase kCases[] = {
		{"middle", BPoint(100, 100), BPoint(260, 150), false, false},
		{"bottom", BPoint(100, 500), BPoint(260, 590), true, false},
		{"right", BPoint(600, 100), BPoint(790, 150), false, true},
		{"bottom right", BPoint(600, 500), BPoint(790, 590), true, true},
	};

	LBubbleHelper helper;
	for (const PlaceCase& place : kCases) {
		SCOPED_TRACE(place.name);
		// The pointer rests away from the views while the window moves,
		// and each place has a text of its own: a bubble of the place
		// before cannot be taken for this one.
		TestDisplay::MoveMouse(BPoint(5, 5));
		ASSERT_TRUE(WaitForBubble(""));
		std::string text = std::string("A tip near the edges: ") + place.name;
		helper.SetHelp(fOther, text.c_str());
		MoveWindowTo(place.window);
		TestDisplay::MoveMouse(place.pointer);
		BRect frame;
		ASSERT_TRUE(WaitForBubble(text, 20000000, &frame));

		float top = place.pointer.y + 20;
		if (place.above)
			top -= frame.Height() + 24;
		EXPECT_EQ(frame.top, top);
		if (place.above) {
			EXPECT_LT(frame.bottom, place.pointer.y);
		}
		if (place.shifted)
			EXPECT_EQ(frame.right, 799);
		else
			EXPECT_EQ(frame.left, place.pointer.x);
		EXPECT_LE(frame.bottom, 599);
	}
}

}	// namespace


// The bubble as a real window on an X server: a program with a tool tip
// (qarvick_test_bubble_window) on Xvfb, the pointer warped over its view.
namespace {

const char* const kTipped = "Bubbles";


// The top-level X window with that title, or None.
Window
FindTitled(Display* display, const char* title)
{
	Window root = DefaultRootWindow(display);
	Window parent;
	Window* children = NULL;
	unsigned int count = 0;
	Window found = None;
	if (!XQueryTree(display, root, &root, &parent, &children, &count))
		return None;
	for (unsigned int i = 0; i < count && found == None; i++) {
		char* name = NULL;
		if (XFetchName(display, children[i], &name) && name != NULL) {
			if (strcmp(name, title) == 0)
				found = children[i];
			XFree(name);
		}
	}
	if (children != NULL)
		XFree(children);
	return found;
}


// A shown borderless (override-redirect) top-level window and where it is;
// false when there is none.
bool
FindBubble(Display* display, XWindowAttributes* bubble, Window* window)
{
	Window root = DefaultRootWindow(display);
	Window parent;
	Window* children = NULL;
	unsigned int count = 0;
	bool found = false;
	if (!XQueryTree(display, root, &root, &parent, &children, &count))
		return false;
	for (unsigned int i = 0; i < count && !found; i++) {
		XWindowAttributes attributes;
		if (XGetWindowAttributes(display, children[i], &attributes)
			&& attributes.map_state == IsViewable
			&& attributes.override_redirect) {
			*bubble = attributes;
			*window = children[i];
			found = true;
		}
	}
	if (children != NULL)
		XFree(children);
	return found;
}

}	// namespace


TEST(BubbleHelperX11Test, TheBubbleIsARealWindowUnderThePointer)
{
	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";
	vxtest::TempRoot root;
	vxtest::XvfbServer server("800x600x24");
	ASSERT_EQ(server.InitCheck(), B_OK);

	vxtest::Environment environment({"DISPLAY=" + server.Name(),
		"VORNIX_HEADLESS="});
	char* argv[] = {(char*)QARVICK_BUBBLE_WINDOW, NULL};
	pid_t program;
	ASSERT_EQ(posix_spawn(&program, QARVICK_BUBBLE_WINDOW, NULL, NULL, argv,
		environment.Variables()), 0);
	struct Ender {
		pid_t pid;
		~Ender()
		{
			kill(pid, SIGTERM);
			waitpid(pid, NULL, 0);
		}
	} ender = {program};

	Display* display = XOpenDisplay(server.Name().c_str());
	ASSERT_NE(display, nullptr);
	struct Closer {
		Display* display;
		~Closer() { XCloseDisplay(display); }
	} closer = {display};

	Window tipped = None;
	ASSERT_TRUE(WaitFor([&]() {
		tipped = FindTitled(display, kTipped);
		XWindowAttributes attributes;
		return tipped != None
			&& XGetWindowAttributes(display, tipped, &attributes)
			&& attributes.map_state == IsViewable;
	}, 20000000));

	// Over the view, away from any edge: the bubble comes 20 pixels under
	// the pointer.
	XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0,
		200, 180);
	XSync(display, False);
	XWindowAttributes bubble;
	Window bubbleWindow = None;
	ASSERT_TRUE(WaitFor([&]() {
		return FindBubble(display, &bubble, &bubbleWindow);
	}, 10000000));
	EXPECT_EQ(bubble.x, 200);
	EXPECT_EQ(bubble.y, 200);
	EXPECT_GT(bubble.width, 40);
	EXPECT_GT(bubble.height, 8);

	// Its text is drawn: the window shows more than one colour.
	ASSERT_TRUE(WaitFor([&]() {
		XImage* image = XGetImage(display, bubbleWindow, 0, 0, bubble.width,
			bubble.height, AllPlanes, ZPixmap);
		if (image == NULL)
			return false;
		unsigned long first = XGetPixel(image, 0, 0);
		int differing = 0;
		for (int y = 0; y < bubble.height; y++) {
			for (int x = 0; x < bubble.width; x++)
				differing += XGetPixel(image, x, y) != first;
		}
		XDestroyImage(image);
		return differing > 20;
	}, 5000000));

	// Moving the pointer takes it away.
	XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0,
		230, 190);
	XSync(display, False);
	EXPECT_TRUE(WaitFor([&]() {
		return !FindBubble(display, &bubble, &bubbleWindow);
	}, 5000000));
}
