// Tool tips on the headless display: a resting pointer over a view with a
// text (or inside one) shows the bubble with that text; moving on hides
// it; a second helper is refused.
#include <BubbleHelper.h>

#include <Application.h>
#include <TempRoot.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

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

	// The text of the bubble while it is shown, else "".
	std::string Bubble()
	{
		std::string text;
		for (int32 i = 0; BWindow* window = fApplication->WindowAt(i); i++) {
			if (!window->Lock())
				continue;
			LTextView* view = dynamic_cast<LTextView*>(window->ChildAt(0));
			if (view != NULL && !window->IsHidden())
				text = view->Text();
			window->Unlock();
		}
		return text;
	}

	bool WaitForBubble(const std::string& text, bigtime_t timeout = 3000000)
	{
		return WaitFor([&]() { return Bubble() == text; }, timeout);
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

}	// namespace
