// Logging a user in, and the echo of a login request.
#include "Server.h"

#include "RequestFields.h"
#include "ServerProtocol.h"

#include <Message.h>
#include <MessageRunner.h>
#include <UserManager.h>
#include <private/AppPrivate.h>

#include <vector>


// A wake-up a little early still takes the tries due then.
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


// A login try is held by the server from the moment it comes until it is
// answered. A try at a name tried too often lately waits for its turn;
// the password of every try is checked on the checker's threads, so that
// neither the wait nor the hash holds up the requests of others. A try is
// never answered with a verdict on its password before that password was
// checked, and a try whose client has gone is dropped unanswered.
// msg is the server's from here on.
void
PServer::_Login(BMessage* msg)
{
	atomic_add(&fRequests, 1);

	team_id client = BPrivate::MessageSourceTeam(msg);
	if (fLoginTries.size() >= kMaxLoginTries
		|| _LoginTriesOf(client) >= kMaxLoginTriesPerClient) {
		ReplyWithError(msg, P_LOGIN_TRY_LATER);
		delete msg;
		return;
	}

	int64 id = fNextLoginTry++;
	PLoginTry& login = fLoginTries[id];
	login.request = msg;
	login.client = client;
	login.state = PLoginTry::CHECKING;
	login.due = 0;
	_Admit(id, false);
}


// Lets a held try be checked, or has it wait for its turn. A try whose
// turn came is checked whatever other tries at its name did meanwhile: the
// wait it was given when it came is all it waits.
void
PServer::_Admit(int64 id, bool turnCame)
{
	PLoginTry& login = fLoginTries[id];
	const char* user = RequestString(login.request, P_FIELD_USER);
	bigtime_t now = system_time();
	bigtime_t wait = turnCame ? 0 : fThrottle.Wait(user, now);
	if (wait > 0) {
		login.state = PLoginTry::WAITING;
		login.due = now + wait;
		_WakeForNextDue();
		return;
	}

	// Counted against the name until it is let in, so that the tries that
	// are being checked already make the next ones wait.
	fThrottle.Tried(user, now);
	login.state = PLoginTry::CHECKING;
	login.due = 0;
	// A remembered login has no password to check.
	if (RequestFlag(login.request, P_FIELD_REMEMBERED))
		_Answer(id, P_LOGIN_OK);
	else if (fLoginChecker && fLoginChecker->IsRunning())
		fLoginChecker->Add(id, login.client, login.request);
	else {
		_Answer(id, (int32)LUserManager::CheckLogin(user,
			RequestString(login.request, P_FIELD_PASSWORD)));
	}
}


void
PServer::_LoginChecked(BMessage* msg)
{
	int64 id = -1;
	int32 verdict = kLoginClientGone;
	msg->FindInt64("id", &id);
	msg->FindInt32("verdict", &verdict);
	auto found = fLoginTries.find(id);
	if (found == fLoginTries.end()
		|| found->second.state != PLoginTry::CHECKING) {
		return;
	}
	_Answer(id, verdict);
}


// Answers a checked try and lets it go. An accepted one is logged in
// through the manager, which reads the database afresh, and answered
// twice: "in progress" at once, the result once the home switch has ended.
// The looper blocks meanwhile, so later requests wait their turn. The
// password is only handed to the manager, never copied or shown.
void
PServer::_Answer(int64 id, int32 verdict)
{
	auto found = fLoginTries.find(id);
	team_id client = found->second.client;
	_AnswerTry(id, verdict);
	_ResumeDeferred(client);
}


void
PServer::_AnswerTry(int64 id, int32 verdict)
{
	auto found = fLoginTries.find(id);
	std::unique_ptr<BMessage> msg(found->second.request);
	fLoginTries.erase(found);
	if (verdict == kLoginClientGone
		|| !BPrivate::MessageSourceConnected(msg.get())) {
		return;
	}
	const char* user = RequestString(msg.get(), P_FIELD_USER);
	if (verdict != P_LOGIN_OK) {
		fThrottle.Refused(user, system_time());
		ReplyWithError(msg.get(), verdict);
		return;
	}

	login_status_type result;
	if (RequestFlag(msg.get(), P_FIELD_REMEMBERED))
		result = manager->LoginRemembered(user, true);
	else {
		result = manager->Login(user,
			RequestString(msg.get(), P_FIELD_PASSWORD), true);
	}

	if (result.error != P_LOGIN_OK) {
		fThrottle.Refused(user, system_time());
		ReplyWithError(msg.get(), result.error);
		return;
	}
	fThrottle.Succeeded(user);
	// Accepted, but the switch could not even start.
	if (result.status != B_OK) {
		ReplyWithError(msg.get(), P_LOGIN_HOME_SWITCH_FAILED);
		return;
	}
	ReplyWithError(msg.get(), P_LOGIN_IN_PROGRESS);
	bool switched = WaitForHomeSwitch(result.thread);
	ReplyWithError(msg.get(), switched
		? (int32)P_LOGIN_OK : (int32)P_LOGIN_HOME_SWITCH_FAILED);
}


// Whether a password of client is being checked.
bool
PServer::_IsChecking(team_id client) const
{
	for (const auto& held : fLoginTries) {
		if (held.second.client == client
			&& held.second.state == PLoginTry::CHECKING) {
			return true;
		}
	}
	return false;
}


// The login tries of client held, and those among its requests that wait.
size_t
PServer::_LoginTriesOf(team_id client) const
{
	size_t count = 0;
	for (const auto& held : fLoginTries) {
		if (held.second.client == client)
			count++;
	}
	auto deferred = fDeferred.find(client);
	if (deferred != fDeferred.end()) {
		for (const BMessage* request : deferred->second) {
			if (request->what == P_SERVER_LOGIN)
				count++;
		}
	}
	return count;
}


// Keeps the looper's current message, from another program, until the
// check under way of a password of its client has been answered; false
// when it is to be handled now. A client's login tries beyond what it may
// have held are answered at once, and so are requests beyond what may
// wait.
bool
PServer::_Defer(BMessage* msg)
{
	team_id client = BPrivate::MessageSourceTeam(msg);
	auto deferred = fDeferred.find(client);
	bool waiting = deferred != fDeferred.end() && !deferred->second.empty();
	if (!waiting && !_IsChecking(client))
		return false;
	if (fDeferredCount >= kMaxDeferred
		|| (waiting && deferred->second.size() >= kMaxDeferredPerClient)
		|| (msg->what == P_SERVER_LOGIN
			&& _LoginTriesOf(client) >= kMaxLoginTriesPerClient)) {
		return false;
	}
	fDeferred[client].push_back(DetachCurrentMessage());
	fDeferredCount++;
	return true;
}


// Handles the requests of client that waited, in order, until one of them
// starts another check. Those of a client that has gone are dropped.
void
PServer::_ResumeDeferred(team_id client)
{
	// Handling one may answer a try, which comes back here: the loop
	// below goes on with what is left.
	if (fResuming)
		return;
	fResuming = true;
	while (true) {
		auto deferred = fDeferred.find(client);
		if (deferred == fDeferred.end())
			break;
		if (deferred->second.empty()) {
			fDeferred.erase(deferred);
			break;
		}
		if (_IsChecking(client))
			break;
		BMessage* msg = deferred->second.front();
		deferred->second.pop_front();
		fDeferredCount--;
		if (!BPrivate::MessageSourceConnected(msg)) {
			delete msg;
			continue;
		}
		_Handle(msg, true);
	}
	fResuming = false;
}


// Lets the waiting tries whose turn has come be checked, in the order they
// came, and drops the waiting tries whose client has gone: left behind,
// they would only count against their name.
void
PServer::_LoginsDue()
{
	// The wake-up has come; the next is set below.
	delete fDueRunner;
	fDueRunner = NULL;

	bigtime_t now = system_time();
	std::vector<int64> due;
	for (auto i = fLoginTries.begin(); i != fLoginTries.end();) {
		PLoginTry& login = i->second;
		if (login.state != PLoginTry::WAITING) {
			i++;
			continue;
		}
		if (!BPrivate::MessageSourceConnected(login.request)) {
			delete login.request;
			i = fLoginTries.erase(i);
			continue;
		}
		if (login.due <= now + kDueSlack)
			due.push_back(i->first);
		i++;
	}
	for (int64 id : due) {
		// An accepted remembered login before it may have taken long, but
		// it lets nothing go.
		if (fLoginTries.count(id) != 0)
			_Admit(id, true);
	}
	_WakeForNextDue();
}


// Keeps one wake-up set for the first waiting try that is due.
void
PServer::_WakeForNextDue()
{
	bigtime_t next = B_INFINITE_TIMEOUT;
	for (const auto& held : fLoginTries) {
		if (held.second.state == PLoginTry::WAITING && held.second.due < next)
			next = held.second.due;
	}
	if (fDueRunner != NULL && fDueRunnerAt == next)
		return;
	delete fDueRunner;
	fDueRunner = NULL;
	if (next == B_INFINITE_TIMEOUT)
		return;
	bigtime_t wait = next - system_time();
	if (wait < 1)
		wait = 1;
	BMessage due(kLoginDue);
	fDueRunner = new BMessageRunner(BMessenger(this), &due, wait, 1);
	fDueRunnerAt = next;
}


void
PServer::_LoginEcho(BMessage* msg)
{
	atomic_add(&fRequests, 1);
	ReplyWithError(msg, P_SERVER_ECHO_REPLY);
}
