// Logging a user in, and the echo of a login request.
#include "Server.h"

#include "RequestFields.h"
#include "ServerProtocol.h"

#include <Message.h>
#include <MessageRunner.h>
#include <UserManager.h>


// Tries that wait for their turn at most; further ones are refused at
// once, unchecked.
static const size_t kMaxDelayedLogins = 64;
// A wake-up a little early still takes the tries due then; one that is
// not quite due yet waits again for what is left.
static const bigtime_t kDueSlack = 50000;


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


void
PServer::_Login(BMessage* msg)
{
	atomic_add(&fRequests, 1);
	_CheckLogin(msg, false);
}


// Answered twice when accepted: "in progress" at once, the result once the
// home switch has ended. The looper blocks meanwhile, so later requests
// wait their turn. The password is only handed to the manager, never
// copied or shown. A try at a name refused many times lately waits for its
// turn without holding up the requests of others: detached is true for
// such a request, which is then this server's to delete.
void
PServer::_CheckLogin(BMessage* msg, bool detached)
{
	const char* user = RequestString(msg, P_FIELD_USER);
	bigtime_t wait = fThrottle.Wait(user, system_time());
	if (wait > 0) {
		if (!detached) {
			if (fDelayedLogins.size() >= kMaxDelayedLogins) {
				ReplyWithError(msg, P_LOGIN_WRONG_PASSWORD);
				return;
			}
			msg = DetachCurrentMessage();
		}
		BMessage due(kLoginDue);
		PDelayedLogin delayed;
		delayed.request = msg;
		delayed.due = system_time() + wait;
		delayed.runner = new BMessageRunner(BMessenger(this), &due, wait, 1);
		fDelayedLogins.push_back(delayed);
		return;
	}

	login_status_type result;
	if (RequestFlag(msg, P_FIELD_REMEMBERED))
		result = manager->LoginRemembered(user, true);
	else {
		result = manager->Login(user, RequestString(msg, P_FIELD_PASSWORD),
			true);
	}

	if (result.error != P_LOGIN_OK) {
		fThrottle.Failed(user, system_time());
		ReplyWithError(msg, result.error);
	} else {
		fThrottle.Succeeded(user);
		// Accepted, but the switch could not even start.
		if (result.status != B_OK)
			ReplyWithError(msg, P_LOGIN_HOME_SWITCH_FAILED);
		else {
			ReplyWithError(msg, P_LOGIN_IN_PROGRESS);
			bool switched = WaitForHomeSwitch(result.thread);
			ReplyWithError(msg, switched
				? (int32)P_LOGIN_OK : (int32)P_LOGIN_HOME_SWITCH_FAILED);
		}
	}
	if (detached)
		delete msg;
}


// Checks the delayed tries whose turn has come, in the order they came.
void
PServer::_DelayedLoginsDue()
{
	bigtime_t now = system_time();
	std::vector<PDelayedLogin> due;
	for (auto i = fDelayedLogins.begin(); i != fDelayedLogins.end();) {
		if (i->due <= now + kDueSlack) {
			due.push_back(*i);
			i = fDelayedLogins.erase(i);
		} else
			i++;
	}
	for (PDelayedLogin& delayed : due) {
		delete delayed.runner;
		_CheckLogin(delayed.request, true);
	}
}


void
PServer::_LoginEcho(BMessage* msg)
{
	atomic_add(&fRequests, 1);
	ReplyWithError(msg, P_SERVER_ECHO_REPLY);
}
