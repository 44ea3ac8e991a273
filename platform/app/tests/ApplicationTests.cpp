// The application object of a program: its hooks, pulses, windows, and
// quitting before it runs.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>
#include <private/AppPrivate.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <TempRoot.h>

namespace {

const char* const kSignature = "application/x-vnd.vornix-test-hooks";

// Records its hooks as strings in the order they run, so that a test can compare the whole
// sequence afterwards. The counters are atomic and the list is locked because a test may look at
// them from another thread.
class HookApp : public BApplication {
public:
	HookApp() : BApplication(kSignature) {}

	virtual void ReadyToRun()
	{
		// Taken inside the hook, as the launching state is over by the time Run() has returned.
		launchingInReady = IsLaunching();
		Record("ready");
	}

	virtual void AboutRequested() { Record("about"); }

	virtual void Pulse()
	{
		// Pulses keep coming, so only one of them is recorded; the count goes on.
		if (++pulses == 3)
			Record("third pulse");
	}

	virtual void RefsReceived(BMessage* message)
	{
		entry_ref ref;
		if (message->FindRef("refs", &ref) == B_OK)
			Record(std::string("refs:") + ref.name);
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what == 'last')
			Record("last");
		BApplication::MessageReceived(message);
	}

	void Record(const std::string& event)
	{
		std::lock_guard<std::mutex> locker(lock);
		events.push_back(event);
	}

	std::vector<std::string> Events()
	{
		std::lock_guard<std::mutex> locker(lock);
		return events;
	}

	std::mutex lock;
	std::vector<std::string> events;
	std::atomic<int> pulses{0};
	std::atomic<bool> launchingInReady{false};
};

}


// A quit request queued before the loop starts must end it rather than get lost. The roster entry
// is gone once Run() returns, but be_app stays set until the object is deleted.
TEST(Application, QuitRequestPostedBeforeRunIsHandled)
{
	vxtest::TempRoot root;
	HookApp* app = new HookApp;
	ASSERT_EQ(app->InitCheck(), B_OK);
	EXPECT_EQ(be_app, app);
	EXPECT_TRUE(be_app_messenger.IsValid());
	EXPECT_TRUE(be_roster->IsRunning(kSignature));
	EXPECT_TRUE(app->IsLaunching());

	// Asserted, since Run() would have nothing to end it if the post failed.
	ASSERT_EQ(app->PostMessage(B_QUIT_REQUESTED), B_OK);
	// Run() returns once the request is handled.
	app->Run();
	EXPECT_FALSE(be_roster->IsRunning(kSignature));
	delete app;
	EXPECT_EQ(be_app, (BApplication*)NULL);
	EXPECT_FALSE(be_app_messenger.IsValid());
}


TEST(Application, HooksPulsesAndRefsWhileRunning)
{
	vxtest::TempRoot root;
	BFile("/boot/home/dropped", B_CREATE_FILE | B_WRITE_ONLY);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path("/boot/home/dropped", &ref), B_OK);

	HookApp* app = new HookApp;
	ASSERT_EQ(app->InitCheck(), B_OK);
	// In microseconds: a pulse every 20 ms, so the third is due after about 60 ms.
	app->SetPulseRate(20000);
	std::atomic<bool> sentEarly{false};
	// A separate thread sends the messages because Run() keeps this one busy.
	std::thread driver([&] {
		BMessenger messenger(kSignature);
		EXPECT_TRUE(messenger.IsValid());
		// Sent before Run(): ReadyToRun() comes first all the same, since
		// it was queued before the application could be reached.
		messenger.SendMessage(B_ABOUT_REQUESTED);
		BMessage refs(B_REFS_RECEIVED);
		refs.AddRef("refs", &ref);
		messenger.SendMessage(&refs);
		sentEarly = true;
		// The count rises in the hook that records the third pulse, so "last", sent after this
		// wait, is handled after that event and ends the list.
		while (app->pulses < 3)
			snooze(5000);
		messenger.SendMessage('last');
		messenger.SendMessage(B_QUIT_REQUESTED);
	});
	bigtime_t deadline = system_time() + 20000000;
	while (!sentEarly && system_time() < deadline)
		snooze(1000);
	// Not an assertion: returning here would destroy a thread that was not joined, which
	// terminates the program.
	EXPECT_TRUE(sentEarly);
	app->Run();
	driver.join();

	std::vector<std::string> events = app->Events();
	ASSERT_GE(events.size(), 4u);
	EXPECT_EQ(events[0], "ready");
	EXPECT_TRUE(app->launchingInReady);
	EXPECT_FALSE(app->IsLaunching());
	EXPECT_EQ(events[1], "about");
	EXPECT_EQ(events[2], "refs:dropped");
	EXPECT_EQ(events.back(), "last");
	delete app;
}


TEST(Application, WindowsAreCountedAndAskedToQuit)
{
	vxtest::TempRoot root;
	HookApp* app = new HookApp;
	ASSERT_EQ(app->InitCheck(), B_OK);

	// Stand-ins for windows: loopers that join and leave the window list
	// as the interface kit's windows do.
	struct FakeWindow : BLooper {
		// Window list entries are compared by pointer, so the cast looper serves as the window's
		// identity.
		FakeWindow(bool agree) : BLooper("fake window"), fAgree(agree)
		{
			BPrivate::RegisterWindow((BWindow*)this, this);
		}
		// Runs when the looper quits and deletes itself, which is what lowers the window count.
		~FakeWindow() { BPrivate::UnregisterWindow((BWindow*)this); }
		bool QuitRequested() { return fAgree; }
		bool fAgree;
	};
	FakeWindow* willing = new FakeWindow(true);
	FakeWindow* stubborn = new FakeWindow(false);
	willing->Run();
	stubborn->Run();
	EXPECT_EQ(app->CountWindows(), 2);
	EXPECT_EQ(app->WindowAt(0), (BWindow*)willing);
	// With two windows the valid indexes are 0 and 1.
	EXPECT_EQ(app->WindowAt(2), (BWindow*)NULL);

	// The willing window goes; the stubborn one keeps the application.
	EXPECT_FALSE(app->QuitRequested());
	ASSERT_EQ(app->CountWindows(), 1);
	EXPECT_EQ(app->WindowAt(0), (BWindow*)stubborn);

	// The window's own thread is running, so its answer is changed under its lock.
	ASSERT_TRUE(stubborn->Lock());
	stubborn->fAgree = true;
	stubborn->Unlock();
	EXPECT_TRUE(app->QuitRequested());
	EXPECT_EQ(app->CountWindows(), 0);
	app->Quit();
	delete app;
}
