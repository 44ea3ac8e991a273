// Applications in tests: one of the test's own that keeps what it is sent,
// run in a thread of its own as the platform wants, and ending another
// program as a user would, by asking it to quit.
#ifndef _VX_TEST_APPLICATIONS_H
#define _VX_TEST_APPLICATIONS_H

#include <Application.h>
#include <OS.h>

#include <WaitUntil.h>

#include "MessageLog.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vxtest {

// An application that keeps a copy of every message it gets.
class RecordingApp : public BApplication {
public:
	explicit					RecordingApp(const char* signature);

	virtual	void				MessageReceived(BMessage* message);

			MessageLog&			Log() { return fLog; }

			bool				WaitFor(uint32 what, BMessage* message = NULL,
									bigtime_t timeout = 20000000)
								{ return fLog.WaitFor(what, message, timeout); }
			int32				Count(uint32 what)
								{ return fLog.Count(what); }
			std::vector<BMessage> All(uint32 what)
								{ return fLog.All(what); }
			std::vector<BMessage> Received() { return fLog.All(); }

private:
			MessageLog			fLog;
};

// Makes an application of class App (from the arguments given) in a thread
// of its own and runs it there; asks it to quit when destroyed. The
// application object is deleted only then, so tests can look at what it
// recorded after it has ended.
template<class App>
class RunningApp {
public:
	template<typename... Arguments>
	explicit RunningApp(Arguments... arguments)
	{
		fThread = std::thread([this, arguments...] {
			App* app = new App(arguments...);
			status_t status = app->InitCheck();
			{
				std::lock_guard<std::mutex> locker(fLock);
				fApp = app;
				fStatus = status;
			}
			fStarted.notify_all();
			if (status == B_OK)
				app->Run();
			std::lock_guard<std::mutex> locker(fLock);
			fEnded = true;
		});
		std::unique_lock<std::mutex> locker(fLock);
		fStarted.wait(locker, [this] { return fApp != NULL; });
	}

	~RunningApp()
	{
		if (!HasEnded() && fStatus == B_OK)
			be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		fThread.join();
		delete fApp;
	}

	RunningApp(const RunningApp&) = delete;
	RunningApp& operator=(const RunningApp&) = delete;

	App* Get() const { return fApp; }
	status_t InitCheck() const { return fStatus; }

	bool HasEnded()
	{
		std::lock_guard<std::mutex> locker(fLock);
		return fEnded;
	}

	// Waits until the application has quit by itself.
	bool WaitForEnd(bigtime_t timeout = 10000000)
	{
		return WaitUntil([this] { return HasEnded(); }, timeout, 2000);
	}

private:
	std::thread fThread;
	App* fApp = NULL;
	status_t fStatus = B_NO_INIT;
	bool fEnded = false;
	std::mutex fLock;
	std::condition_variable fStarted;
};

// Asks a running program to quit, and kills it when it has not ended
// within the grace time. A child of the test is reaped.
void EndProgram(team_id team, bigtime_t grace = 5000000);

}

#endif
