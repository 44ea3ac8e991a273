// The login server: answers the login window's requests (connections,
// logins through the user manager, statistics, device names, the user list)
// and starts the control panel on request.
#ifndef _P_SERVER_H
#define _P_SERVER_H

#include "LoginThrottle.h"

#include <Application.h>
#include <Entry.h>
#include <OS.h>

#include <memory>
#include <vector>

class BMessage;
class BMessageRunner;
class LUserManager;

// The code that ends the component thread; every other code it is sent
// counts as a request.
static const int32 kComponentQuit = 'TOXX';

// Wakes the server when a login try that waits for its turn is due.
static const uint32 kLoginDue = 'PLdu';

// A login try that waits for its turn: the detached request, when it is
// due, and what wakes the server then.
struct PDelayedLogin {
	BMessage*		request;
	bigtime_t		due;
	BMessageRunner*	runner;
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
			void				_Login(BMessage* msg);
			void				_CheckLogin(BMessage* msg, bool detached);
			void				_DelayedLoginsDue();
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
			std::vector<PDelayedLogin> fDelayedLogins;
};

#endif
