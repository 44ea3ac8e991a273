// Logging a user in, and the echo of a login request.
#include "Server.h"

#include "RequestFields.h"
#include "ServerProtocol.h"

#include <Message.h>
#include <UserManager.h>


// Waits for the home switch; true when it made the user's home the active
// one.
static bool
WaitForHomeSwitch(thread_id thread)
{
	status_t exitValue = -1;
	status_t status;
	while ((status = wait_for_thread(thread, &exitValue)) == B_INTERRUPTED)
		snooze(100000);
	return status == B_OK && exitValue == 0;
}


static void
ReplyWithError(BMessage* msg, int32 error)
{
	msg->MakeEmpty();
	msg->AddInt32(P_FIELD_ERROR, error);
	msg->SendReply(msg);
}


// Answered twice when accepted: "in progress" at once, the result once the
// home switch has ended. The looper blocks meanwhile, so later requests
// wait their turn. The password is only handed to the manager, never
// copied or shown.
void
PServer::_Login(BMessage* msg)
{
	atomic_add(&fRequests, 1);

	const char* user = RequestString(msg, P_FIELD_USER);
	login_status_type result;
	if (RequestFlag(msg, P_FIELD_REMEMBERED))
		result = manager->LoginRemembered(user, true);
	else {
		result = manager->Login(user, RequestString(msg, P_FIELD_PASSWORD),
			true);
	}

	if (result.error != P_LOGIN_OK) {
		ReplyWithError(msg, result.error);
		return;
	}
	// Accepted, but the switch could not even start.
	if (result.status != B_OK) {
		ReplyWithError(msg, P_LOGIN_HOME_SWITCH_FAILED);
		return;
	}

	ReplyWithError(msg, P_LOGIN_IN_PROGRESS);
	bool switched = WaitForHomeSwitch(result.thread);
	ReplyWithError(msg, switched
		? (int32)P_LOGIN_OK : (int32)P_LOGIN_HOME_SWITCH_FAILED);
}


void
PServer::_LoginEcho(BMessage* msg)
{
	atomic_add(&fRequests, 1);
	ReplyWithError(msg, P_SERVER_ECHO_REPLY);
}
