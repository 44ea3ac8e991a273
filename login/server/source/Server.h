// The login server: answers the login window's requests (connections,
// logins through the user manager, statistics, device names, the user list)
// and starts the control panel on request.
#ifndef _P_SERVER_H
#define _P_SERVER_H

#include "LoginChecker.h"
#include "LoginThrottle.h"

#include <Application.h>
#include <Entry.h>
#include <OS.h>

#include <deque>
#include <map>
#include <memory>

class BMessage;
class BMessageRunner;
class LUserManager;

// The code that ends the component thread; every other code it is sent
// counts as a request.
static const int32 kComponentQuit = 'TOXX';

// Wakes the server when a login try that waits for its turn is due.
static const uint32 kLoginDue = 'PLdu';

// Threads that check passwords.
static const int32 kLoginCheckers = 2;
// Login tries held at most, and of one client (one program): a further try
// is answered P_LOGIN_TRY_LATER, unchecked.
static const size_t kMaxLoginTries = 1024;
static const size_t kMaxLoginTriesPerClient = 4;
// Requests that wait behind a check, of one client and of all: further
// ones are handled at once.
static const size_t kMaxDeferredPerClient = 64;
static const size_t kMaxDeferred = 4096;

// A login try the server holds: the detached request, the program that
// sent it, and where it is on its way. A try waits for its turn when its
// name was tried too often lately (due tells when it comes), is then
// checked (its password away from the looper), and is answered once its
// verdict is in.
struct PLoginTry {
	enum State {
		WAITING,
		CHECKING,
	};

	BMessage*		request;
	team_id			client;
	State			state;
	bigtime_t		due;
};

// State of the component thread.
struct PComponentTask {
	thread_id	thread;
	uint32		op_mask;
	uint32		server_state;
	BMessage*	toStore;
	entry_ref	ref;
};

class PServer : public BApplication {
public:
								PServer();
	virtual						~PServer();

	virtual	void				MessageReceived(BMessage* msg);
	virtual	bool				QuitRequested();
	virtual	void				Pulse();
	virtual	void				ReadyToRun();
	virtual	void				RefsReceived(BMessage* msg);
	virtual	void				AboutRequested();

private:
	static	int32				Component(void* serv);

			void				_ReplyStatus(BMessage* msg);
			void				_Connect(BMessage* msg);
			void				_Disconnect(BMessage* msg);
			void				_Handle(BMessage* msg, bool owned);
			bool				_Defer(BMessage* msg);
			void				_ResumeDeferred(team_id client);
			bool				_IsChecking(team_id client) const;
			size_t				_LoginTriesOf(team_id client) const;
			void				_Login(BMessage* msg);
			void				_Admit(int64 id, bool turnCame);
			void				_LoginChecked(BMessage* msg);
			void				_Answer(int64 id, int32 verdict);
			void				_AnswerTry(int64 id, int32 verdict);
			void				_LoginsDue();
			void				_WakeForNextDue();
			void				_LoginEcho(BMessage* msg);
			void				_DeviceName(BMessage* msg);
			void				_UserList(BMessage* msg);
			void				_LaunchControlPanel();

			PComponentTask		fComTask;
			int32				fActive;
			int32				fTotal;
			// Counted by the looper and by the component thread alike.
			vint32				fRequests;
			int32				fUnhandled;
			thread_id			fComID;
			std::unique_ptr<LUserManager> manager;
			PLoginThrottle		fThrottle;
			// Every try held, by the order they came in.
			std::map<int64, PLoginTry> fLoginTries;
			int64				fNextLoginTry;
			BMessageRunner*		fDueRunner;
			bigtime_t			fDueRunnerAt;
			std::unique_ptr<PLoginChecker> fLoginChecker;
			// The requests of each client that wait for the check of its
			// password, in the order they came.
			std::map<team_id, std::deque<BMessage*> > fDeferred;
			size_t				fDeferredCount;
			bool				fResuming;
};

#endif
