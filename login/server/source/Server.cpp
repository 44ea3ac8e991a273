#include "Server.h"

#include "ServerProtocol.h"

#include <AppDefs.h>
#include <Message.h>
#include <MessageRunner.h>
#include <UserManager.h>

#include <stdint.h>
#include <stdio.h>


// Counters stop at their largest value instead of running over.
static void
Count(int32* counter)
{
	if (*counter < INT32_MAX)
		(*counter)++;
}


PServer::PServer()
	:
	BApplication(P_SERVER_SIGNATURE),
	fActive(0),
	fTotal(0),
	fRequests(1),
	fUnhandled(0),
	fComID(-1),
	manager(new LUserManager()),
	fNextLoginTry(0),
	fDueRunner(NULL),
	fDueRunnerAt(0),
	fDeferredCount(0),
	fResuming(false)
{
	fComTask.thread = -1;
	fComTask.op_mask = 0;
	fComTask.server_state = 0;
	fComTask.toStore = NULL;

	fComID = spawn_thread(Component, "Vorn Component Manager", 10, this);
	if (fComID >= 0)
		resume_thread(fComID);

	fLoginChecker.reset(new PLoginChecker(BMessenger(this), kLoginCheckers));
}


PServer::~PServer()
{
	// The component thread reads this object: it ends before the object
	// goes. A thread that has ended already takes no code.
	if (fComID >= 0) {
		if (send_data(fComID, kComponentQuit, NULL, 0) == B_OK) {
			status_t exitValue;
			while (wait_for_thread(fComID, &exitValue) == B_INTERRUPTED)
				;
		}
		fComID = -1;
	}
	// Tries still held are not answered; the checks under way end first,
	// as they read them.
	fLoginChecker.reset();
	delete fDueRunner;
	for (auto& held : fLoginTries)
		delete held.second.request;
	for (auto& deferred : fDeferred) {
		for (BMessage* request : deferred.second)
			delete request;
	}
	// The manager waits for a home switch still running.
	manager.reset();
}


void
PServer::MessageReceived(BMessage* msg)
{
	// A client's requests are answered in the order it sent them: while a
	// password of its is being checked, what it sends next waits.
	if (msg->IsSourceRemote() && _Defer(msg))
		return;
	_Handle(msg, false);
}


// Handles a request; owned tells that msg is the server's to delete (a
// request that waited), otherwise it is the looper's current message.
void
PServer::_Handle(BMessage* msg, bool owned)
{
	std::unique_ptr<BMessage> owner(owned ? msg : NULL);
	switch (msg->what) {
		case P_SERVER_STATUS:
			_ReplyStatus(msg);
			break;
		case P_SERVER_CONNECT:
			_Connect(msg);
			break;
		case P_SERVER_DISCONNECT:
			_Disconnect(msg);
			break;
		case P_SERVER_LOGIN:
			_Login(owned ? owner.release() : DetachCurrentMessage());
			break;
		case P_SERVER_LOGIN_ECHO:
			_LoginEcho(msg);
			break;
		// The server's own: from another program they are unknown codes.
		case kLoginDue:
			if (msg->IsSourceRemote())
				Count(&fUnhandled);
			else
				_LoginsDue();
			break;
		case kLoginChecked:
			if (msg->IsSourceRemote())
				Count(&fUnhandled);
			else
				_LoginChecked(msg);
			break;
		case P_SERVER_DEVICE_NAME:
		case P_SERVER_GET_DEVICE:
			_DeviceName(msg);
			break;
		case P_SERVER_USER_INFO:
			_UserList(msg);
			break;
		case P_SERVER_CONTROL_PANEL_1:
		case P_SERVER_CONTROL_PANEL_2:
		case P_SERVER_CONTROL_PANEL_3:
		case P_SERVER_CONTROL_PANEL_4:
		case P_SERVER_CONTROL_PANEL_5:
			_LaunchControlPanel();
			break;
		default:
			Count(&fUnhandled);
			break;
	}
}


bool
PServer::QuitRequested()
{
	return true;
}


void
PServer::Pulse()
{
}


void
PServer::ReadyToRun()
{
}


void
PServer::RefsReceived(BMessage*)
{
}


void
PServer::AboutRequested()
{
}


void
PServer::_ReplyStatus(BMessage* msg)
{
	msg->MakeEmpty();
	msg->AddInt32(P_FIELD_ACTIVE_CONNECTIONS, fActive);
	msg->AddInt32(P_FIELD_TOTAL_CONNECTIONS, fTotal);
	msg->AddInt32(P_FIELD_REQUESTS, atomic_get(&fRequests));
	msg->AddInt32(P_FIELD_UNKNOWN_REQUESTS, fUnhandled);
	msg->SendReply(msg);
}


void
PServer::_Connect(BMessage* msg)
{
	Count(&fTotal);
	Count(&fActive);
	BMessage connected(P_SERVER_CONNECTED);
	msg->SendReply(&connected);
}


void
PServer::_Disconnect(BMessage* msg)
{
	fActive--;
	if (fActive >= 0)
		return;

	// A client that closes more than it opened is told to go away.
	fActive = 0;
	Count(&fUnhandled);
	printf("Server sent termination signal to errant client\n");
	fflush(stdout);
	BMessage quit(B_QUIT_REQUESTED);
	msg->SendReply(&quit);
}
