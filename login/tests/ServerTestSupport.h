// The login server in a root of its own: installed under its signature,
// launched by the roster as the login window launches it, its output kept,
// and ended with everything it started.
#ifndef _P_SERVER_TEST_SUPPORT_H
#define _P_SERVER_TEST_SUPPORT_H

#include "MUSTestSupport.h"

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace servertest {

class ServerRoot : public mustest::MUSRoot {
public:
	// Installs the server, and the control panel's stand-in when asked.
								ServerRoot(bool withControlPanel = false);
								~ServerRoot();

	// Launches the server by its signature; its standard output and error
	// go to a file of the root.
			bool				Start();
	// Asks the server to quit and waits until it has ended; false when it
	// had to be killed.
			bool				Stop();
			team_id				ServerTeam() const { return fServerTeam; }

			BMessenger			Server() const;
			std::string			Output() const;

	// The running control panel stand-in, if any.
			team_id				ControlPanelTeam() const;
	// Lines the stand-in recorded, one per launch.
			std::vector<std::string> ControlPanelRuns() const;

private:
			team_id				fServerTeam;
};

// The server's counters from a status request.
struct Counters {
	int32 active = -1;
	int32 total = -1;
	int32 requests = -1;
	int32 unknown = -1;
};
Counters ReadCounters(const BMessage& reply);
bool AskCounters(const BMessenger& server, Counters* counters);

// Sends and waits for the one reply.
status_t Ask(const BMessenger& server, BMessage* request, BMessage* reply);

// Where the login window's replies go: a looper that keeps every reply
// with the time it came. A B_QUIT_REQUESTED is kept, not obeyed.
class ReplyCollector : public BLooper {
public:
	struct Arrival {
		BMessage message;
		bigtime_t when;
	};

								ReplyCollector();

	virtual	void				MessageReceived(BMessage* message);
	virtual	bool				QuitRequested();

	// Waits until count replies have come; false after the time-out.
			bool				WaitFor(size_t count,
									bigtime_t timeout = 20000000);
			std::vector<Arrival> Arrivals();

	// Sends a request whose replies come here.
			status_t			Send(const BMessenger& server,
									BMessage* request);

	// Runs a collector and ends it when it goes.
	class Running {
	public:
								Running();
								~Running();
			ReplyCollector*		operator->() const { return fCollector; }
			ReplyCollector*		Get() const { return fCollector; }
	private:
			ReplyCollector*		fCollector;
	};

private:
			void				_Keep(const BMessage& message);

			std::mutex			fLock;
			std::condition_variable fArrived;
			std::vector<Arrival> fArrivals;
};

// The int32 "error" of a reply, -1 when there is none.
int32 ErrorOf(const BMessage& reply);

// Ends a program that is not our child: a quit request, then a kill.
bool EndProgram(team_id team, bool* killed = NULL);

}

#endif
