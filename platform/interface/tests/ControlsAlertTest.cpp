// Alerts answered through the test display's alert calls and by keys and
// clicks: Go() from any thread, a window's included, the index it
// returns, the asynchronous form, and what an alert shows.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <Alert.h>
#include <Button.h>
#include <Invoker.h>
#include <MessageQueue.h>
#include <TextView.h>
#include <private/TestAlerts.h>

#include "ControlsTestSupport.h"
#include "display/IdleChecks.h"

using namespace ctltest;
using BPrivate::TestAlerts;

namespace {

const uint32 kAsk = 'ask ';
const uint32 kAnswer = 'answ';
const char* const kQuestion = "\t\tUser Preferences\n\nRemove the user "
	"\"ada\" and all her files?";


// Makes an alert and runs its Go() in a thread of its own, as a
// program's worker would (a new window belongs to the thread that made it
// until it runs).
class Asker {
public:
	explicit Asker(std::function<BAlert*()> make)
		:
		fResult(-2),
		fAlert(NULL),
		fThread([this, make]() {
			BAlert* alert = make();
			fAlert = alert;
			fResult = alert->Go();
		})
	{
	}
	BAlert* Alert()
	{
		while (fAlert == NULL)
			snooze(1000);
		return fAlert;
	}
	~Asker()
	{
		if (fThread.joinable())
			fThread.join();
	}
	int32 Result()
	{
		if (fThread.joinable())
			fThread.join();
		return fResult;
	}

private:
	std::atomic<int32> fResult;
	std::atomic<BAlert*> fAlert;
	std::thread fThread;
};


bool
IsWarningYellow(rgb_color color)
{
	return color.red > 230 && color.green > 180 && color.blue < 60;
}



}


TEST(ControlsAlert, GoReturnsThePressedButtonsIndex)
{
	Asker asker([]() {
		return new BAlert("Remove", kQuestion, "Cancel", "Keep files",
			"Remove", B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	});
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	TestDisplay::WaitForIdle();
	BAlert* alert = asker.Alert();
	BTextView* text = alert->TextView();
	BButton* remove = alert->ButtonAt(2);

	EXPECT_STREQ(TestAlerts::Text().String(), kQuestion);
	EXPECT_STREQ(TestAlerts::Title().String(), "Remove");
	ASSERT_EQ(TestAlerts::CountButtons(), 3);
	EXPECT_STREQ(TestAlerts::ButtonLabel(1).String(), "Keep files");

	// What it shows: the warning sign, the text, the default frame around
	// the last button.
	ASSERT_TRUE(alert->Lock());
	EXPECT_TRUE(remove->IsDefault());
	BRect textRect = WindowRect(text);
	BRect removeFrame = remove->Frame();
	alert->Unlock();
	EXPECT_GT(CountPixels(alert, BRect(18, 6, 49, 37), IsWarningYellow), 100);
	EXPECT_GT(CountPixels(alert, textRect, IsDark), 50);
	EXPECT_LT(TestDisplay::WindowPixel(alert, BPoint(
		(removeFrame.left + removeFrame.right) / 2, removeFrame.top)).red,
		130);

	EXPECT_EQ(TestAlerts::Press("Keep files"), B_OK);
	EXPECT_EQ(asker.Result(), 1);
	EXPECT_EQ(TestAlerts::CountOpen(), 0);
	EXPECT_EQ(TestAlerts::Press(0), B_BAD_INDEX);
}


TEST(ControlsAlert, QueuedAnswersAndKeys)
{
	// Answers queued beforehand let Go() run in the test's own thread.
	TestAlerts::QueueAnswer(1);
	TestAlerts::QueueAnswer("Stop");
	BAlert* first = new BAlert("", "First", "A", "B");
	EXPECT_EQ(first->Go(), 1);
	BAlert* second = new BAlert("", "Second", "Go on", "Stop", NULL,
		B_WIDTH_AS_USUAL, B_STOP_ALERT);
	EXPECT_EQ(second->Go(), 1);
	int32 shown = TestAlerts::CountShown();
	EXPECT_STREQ(TestAlerts::ShownText(shown - 1).String(), "Second");

	struct KeyCase {
		const char* key;
		const char* labels[3];
		int32 expected;
	};
	const KeyCase cases[] = {
		// Enter presses the last (default) button.
		{"\n", {"Cancel", "OK", NULL}, 1},
		// Escape presses Cancel wherever it stands ...
		{"\x1b", {"Delete", "Cancel", "Save"}, 1},
		// ... or else the first button.
		{"\x1b", {"No", "Yes", NULL}, 0},
	};
	for (const KeyCase& keyCase : cases) {
		Asker asker([&keyCase]() {
			return new BAlert("", "Keys", keyCase.labels[0],
				keyCase.labels[1], keyCase.labels[2]);
		});
		ASSERT_TRUE(TestAlerts::WaitForAlert());
		TestDisplay::WaitForIdle();
		TestDisplay::TypeKey(keyCase.key);
		EXPECT_EQ(asker.Result(), keyCase.expected) << keyCase.labels[0];
	}

	// A click on a button answers too.
	Asker asker([]() { return new BAlert("", "Click", "Left", "Right"); });
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	TestDisplay::WaitForIdle();
	ClickView(asker.Alert()->ButtonAt(0));
	EXPECT_EQ(asker.Result(), 0);
}


namespace {

// A window that asks from its own thread when its button is pressed.
class AskingWindow : public RecordingWindow {
public:
	AskingWindow()
		:
		RecordingWindow(BRect(100, 100, 299, 199), "asking"),
		fAnswer(-2)
	{
		fPanel = new BView(Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
		fPanel->SetViewColor(255, 255, 255);
		AddChild(fPanel);
		fButton = new BButton(BRect(10, 10, 100, 35), "ask", "Ask",
			new BMessage(kAsk));
		fPanel->AddChild(fButton);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kAsk) {
			// Drawing asked for before the alert still happens while it
			// is open.
			fPanel->SetViewColor(0, 160, 0);
			fPanel->Invalidate();
			BAlert* alert = new BAlert("", "From the window", "Zero", "One");
			fAnswer = alert->Go();
			return;
		}
		RecordingWindow::MessageReceived(message);
	}

	BView* fPanel;
	BButton* fButton;
	std::atomic<int32> fAnswer;
};

}


TEST(ControlsAlert, GoFromAWindowThreadKeepsItsLockAndDraws)
{
	AskingWindow* window = new AskingWindow;
	Shown shown(window);

	bigtime_t start = system_time();
	ClickView(window->fButton);
	// The click returned although the window waits in Go().
	EXPECT_LT(system_time() - start, 2000000);
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	EXPECT_STREQ(TestAlerts::Text().String(), "From the window");
	EXPECT_EQ(window->fAnswer, -2);

	// Its thread holds the window locked meanwhile, and it has drawn.
	EXPECT_NE(window->LockWithTimeout(50000), B_OK);
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(150, 80)),
		make_color(0, 160, 0)));

	EXPECT_EQ(TestAlerts::Press(1), B_OK);
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(window->fAnswer, 1);
	ASSERT_EQ(window->LockWithTimeout(1000000), B_OK);
	window->Unlock();
}


TEST(ControlsAlert, WaitForIdleAnswersForAWindowWaitingInGo)
{
	const uint32 kMark = 'mark';
	AskingWindow* window = new AskingWindow;
	Shown shown(window);
	ClickView(window->fButton);
	ASSERT_TRUE(TestAlerts::WaitForAlert());

	// The waiting loop answers the test display, promptly and every time;
	// the window's blocked queue is not filled with questions.
	auto questionsQueued = [window]() {
		BMessageQueue* queue = window->MessageQueue();
		EXPECT_TRUE(queue->Lock());
		int32 count = 0;
		for (int32 i = 0; BMessage* message = queue->FindMessage(i); i++)
			count += message->what == BPrivate::kMsgIdleCheck ? 1 : 0;
		queue->Unlock();
		return count;
	};
	int32 queued = questionsQueued();
	for (int i = 0; i < 5; i++) {
		bigtime_t start = system_time();
		EXPECT_TRUE(TestDisplay::WaitForIdle(2000000));
		EXPECT_LT(system_time() - start, 500000);
	}
	EXPECT_EQ(questionsQueued(), queued);

	// What reaches the window meanwhile waits for the alert, which keys
	// answer through the same waits.
	window->PostMessage(kMark);
	TestDisplay::TypeKey("\n");
	bigtime_t deadline = system_time() + 2000000;
	while (window->fAnswer != 1 && system_time() < deadline)
		snooze(2000);
	EXPECT_EQ(window->fAnswer, 1);
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(window->Log().Count(kMark), 1);
	EXPECT_EQ(TestAlerts::CountOpen(), 0);
}


TEST(ControlsAlert, AsynchronousGoSendsWhichAndDeletesItself)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 299, 199));
	Shown shown(window);
	BAlert* alert = new BAlert("", "Later", "No", "Yes", NULL,
		B_WIDTH_FROM_WIDEST, B_IDEA_ALERT);
	ASSERT_TRUE(alert->Lock());
	// From the widest: both buttons as wide.
	EXPECT_EQ(alert->ButtonAt(0)->Frame().Width() + 6,
		alert->ButtonAt(1)->Frame().Width());
	alert->Unlock();
	EXPECT_EQ(alert->Go(new BInvoker(new BMessage(kAnswer), window)), B_OK);
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	EXPECT_EQ(TestAlerts::Press("No"), B_OK);
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	bigtime_t deadline = system_time() + 2000000;
	while (window->Log().Count(kAnswer) == 0 && system_time() < deadline)
		snooze(2000);
	ASSERT_EQ(window->Log().Count(kAnswer), 1);
	int32 which = -1;
	window->Log().Last(kAnswer).FindInt32("which", &which);
	EXPECT_EQ(which, 0);
	EXPECT_EQ(TestAlerts::CountOpen(), 0);
}


TEST(ControlsAlert, ClosedOrUnansweredGivesMinusOne)
{
	// Closed without a button.
	Asker asker([]() { return new BAlert("", "Closed", "OK", "Cancel"); });
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	asker.Alert()->PostMessage(B_QUIT_REQUESTED);
	EXPECT_EQ(asker.Result(), -1);

	// Nobody answers: the alert gives up after the timeout.
	TestAlerts::SetUnansweredTimeout(200000);
	bigtime_t start = system_time();
	BAlert* ignored = new BAlert("", "Ignored", "OK");
	EXPECT_EQ(ignored->Go(), -1);
	EXPECT_LT(system_time() - start, 3000000);
	TestAlerts::SetUnansweredTimeout(60000000);
	EXPECT_EQ(TestAlerts::CountOpen(), 0);
}


TEST(ControlsAlert, WhileShownItTakesTheInputOfTheProgramsOtherWindows)
{
	const uint32 kPressed = 'prsd';
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	BButton* button = new BButton(BRect(10, 10, 110, 40), "button", "Press",
		new BMessage(kPressed));
	BTextView* text = new BTextView(BRect(10, 60, 280, 90), "text",
		BRect(2, 2, 268, 28), B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
	window->AddChild(button);
	window->AddChild(text);
	ASSERT_TRUE(window->Lock());
	text->MakeFocus(true);
	window->Unlock();
	Shown shown(window);

	BAlert* alert = new BAlert("", "Wait", "OK");
	EXPECT_EQ(alert->Go(new BInvoker(new BMessage(kAnswer), window)), B_OK);
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	ASSERT_TRUE(TestDisplay::WaitForIdle());

	// Clicks and keys meant for the window behind reach neither it nor
	// its views; Enter still answers the alert.
	TestDisplay::Click(ScreenCenter(button));
	TestDisplay::Click(ScreenPoint(text, BPoint(20, 10)));
	TestDisplay::TypeKey("x");
	EXPECT_EQ(window->Log().Count(kPressed), 0);
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(text->Text(), "");
	window->Unlock();
	EXPECT_EQ(TestAlerts::CountOpen(), 1);
	TestDisplay::TypeKey("\n");
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	bigtime_t deadline = system_time() + 5000000;
	while (window->Log().Count(kAnswer) == 0 && system_time() < deadline)
		snooze(2000);
	EXPECT_EQ(window->Log().Count(kAnswer), 1);

	// Gone, it leaves the window its input again.
	TestDisplay::Click(ScreenCenter(button));
	EXPECT_EQ(window->Log().Count(kPressed), 1);
}
