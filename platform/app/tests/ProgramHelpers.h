// Helpers for tests that start real programs: installing the test peer,
// waiting for programs to end, running tools, and an application of the
// test's own in a thread.
#ifndef _VX_APP_PROGRAM_HELPERS_H
#define _VX_APP_PROGRAM_HELPERS_H

#include <Application.h>
#include <Message.h>
#include <OS.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

extern const char* const kPeerSignature;

// Installs the test peer into the current root under a signature.
std::string InstallPeer(const char* signature, uint32 flags);

// Waits until a process (not necessarily a child) has ended.
bool WaitForExit(team_id team, bigtime_t timeout);
// Asks the application to quit, then kills it if it does not end.
void EndProgram(team_id team);

// The events the peer recorded, in order.
std::vector<std::string> PeerEvents(const char* signature);
// The same once there are at least that many (or after the time-out):
// the peer records some events only after its launch has returned.
std::vector<std::string> PeerEvents(const char* signature, size_t count,
	bigtime_t timeout = 10000000);

// Runs a program of the build with its arguments, one by one; returns its
// exit status and output.
int RunTool(const std::vector<std::string>& argv, std::string* output);

// An application of the test process, running in a thread of its own,
// that records every message it gets.
class TestApp : public BApplication {
public:
								TestApp(const char* signature);

	virtual	void				MessageReceived(BMessage* message);

	// Waits for a message of that command; false after the timeout.
			bool				WaitFor(uint32 what, BMessage* message,
									bigtime_t timeout = 10000000);
			std::vector<BMessage> Received();

private:
			std::mutex			fLock;
			std::condition_variable fArrived;
			std::vector<BMessage> fReceived;
};

// Makes and runs a TestApp in a thread; ends it when destroyed.
class RunningApp {
public:
								RunningApp(const char* signature);
								~RunningApp();

			TestApp*			App() const { return fApp; }
			status_t			InitCheck() const { return fStatus; }

private:
			std::thread			fThread;
			TestApp*			fApp = NULL;
			status_t			fStatus = B_NO_INIT;
			std::mutex			fLock;
			std::condition_variable fStarted;
};

}

#endif
