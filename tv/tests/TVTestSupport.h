// Shared by the viewer's tests: applications run in a thread of their own,
// waiting for conditions, finding windows, and the stand-in programs for
// the desktop and the platform's TV application.
#ifndef _TV_TEST_SUPPORT_H
#define _TV_TEST_SUPPORT_H

#include <Application.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>
#include <private/OverlayHooks.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tvtest {

extern const char* const kTestSignature;
extern const char* const kDesktopRecord;
extern const char* const kTVAppRecord;

// Polls until the condition holds; false after the timeout.
bool WaitUntil(const std::function<bool()>& condition,
	bigtime_t timeout = 20000000);

// How many live media nodes have that name (-1 when they cannot be
// listed).
int32 CountLiveNodes(const char* name);

// The application's window of that title (NULL when none).
BWindow* FindWindow(const char* title);
// Waits for it.
BWindow* WaitForWindow(const char* title, bigtime_t timeout = 20000000);

// An application that keeps a copy of every message it gets.
class RecordingApp : public BApplication {
public:
								RecordingApp(const char* signature
									= kTestSignature);

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				ArgvReceived(int32 argc, char** argv);

			bool				WaitFor(uint32 what, BMessage* message = NULL,
									bigtime_t timeout = 20000000);
			int32				Count(uint32 what);
			std::vector<BMessage> All(uint32 what);

private:
			std::mutex			fLock;
			std::condition_variable fArrived;
			std::vector<BMessage> fReceived;
};

// Makes an application of class App in a thread of its own and runs it
// there, as the platform wants; asks it to quit when destroyed.
template<class App>
class RunningApp {
public:
	RunningApp()
	{
		fThread = std::thread([this] {
			App* app = new App();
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
		// Kept until here, so tests can look at what it recorded.
		delete fApp;
	}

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
		return WaitUntil([this] { return HasEnded(); }, timeout);
	}

private:
	std::thread fThread;
	App* fApp = NULL;
	status_t fStatus = B_NO_INIT;
	bool fEnded = false;
	std::mutex fLock;
	std::condition_variable fStarted;
};

// While it lives the display has no overlay engine, as on a card without
// overlays; the engine is back afterwards. Made before the overlay
// bitmaps of the test and ended after them.
class NoOverlays {
public:
								NoOverlays();
								~NoOverlays();

								NoOverlays(const NoOverlays&) = delete;
			NoOverlays&			operator=(const NoOverlays&) = delete;

private:
			const BPrivate::OverlayHooks* fHooks;
};

// Installs a stand-in program of the build (bin/<program>) under its
// signature into the current root.
void InstallStandIn(const char* program, const char* signature);
// Launches an installed program by signature and gives its team.
team_id LaunchStandIn(const char* signature);
// Asks a program to quit and waits for its end (killing it if need be).
void EndProgram(team_id team);

// The lines of a platform file; empty when it is missing.
std::vector<std::string> ReadLines(const char* platformPath);

// Runs a program of the build with its arguments; gives its exit status
// and what it wrote on standard output and standard error.
int RunProgram(const std::vector<std::string>& argv,
	const std::vector<std::string>& environment, std::string* output,
	std::string* errors);

}	// namespace tvtest

#endif
