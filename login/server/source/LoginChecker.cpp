/*
 * Worker threads turn queued login tries into verdict messages. Add() files a try under its client
 * and wakes a thread; _Next() hands it out, and _Run() checks it without holding the lock and
 * reports to the target. fLock guards the queues, the turns and fQuitting.
 */
#include "LoginChecker.h"

#include "RequestFields.h"
#include "ServerProtocol.h"

#include <Message.h>
#include <UserManager.h>
#include <private/AppPrivate.h>


PLoginChecker::PLoginChecker(const BMessenger& target, int32 threads)
	:
	fTarget(target),
	fQuitting(false)
{
	for (int32 i = 0; i < threads; i++) {
		thread_id thread = spawn_thread(_Thread, "login checker",
			B_NORMAL_PRIORITY, this);
		if (thread < 0)
			break;
		fThreads.push_back(thread);
		resume_thread(thread);
	}
}


PLoginChecker::~PLoginChecker()
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		// Set under the lock: a thread about to sleep could otherwise miss the wake-up, and the
		// wait below would never end.
		fQuitting = true;
	}
	fChanged.notify_all();
	for (thread_id thread : fThreads) {
		status_t exitValue;
		while (wait_for_thread(thread, &exitValue) == B_INTERRUPTED)
			;
	}
}


void
PLoginChecker::Add(int64 id, team_id client, const BMessage* request)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		std::deque<Try>& queue = fQueues[client];
		// A client stands in fTurns only once: a second entry would outlive its erased queue.
		if (queue.empty())
			fTurns.push_back(client);
		queue.push_back(Try{ id, request });
	}
	fChanged.notify_one();
}


int32
PLoginChecker::_Thread(void* data)
{
	((PLoginChecker*)data)->_Run();
	return 0;
}


void
PLoginChecker::_Run()
{
	Try next;
	while (_Next(&next)) {
		int32 verdict = kLoginClientGone;
		// Nobody is left to hear about a try whose client has gone: its
		// password is not worth the work.
		if (BPrivate::MessageSourceConnected(next.request)) {
			verdict = (int32)LUserManager::CheckLogin(
				RequestString(next.request, P_FIELD_USER),
				RequestString(next.request, P_FIELD_PASSWORD));
		}
		BMessage checked(kLoginChecked);
		checked.AddInt64("id", next.id);
		checked.AddInt32("verdict", verdict);
		// The request is not touched after this: its owner may delete it once the verdict arrives.
		fTarget.SendMessage(&checked);
	}
}


// Takes the first try of the client whose turn it is, waiting for one;
// false when the checker quits.
bool
PLoginChecker::_Next(Try* next)
{
	std::unique_lock<std::mutex> locker(fLock);
	fChanged.wait(locker, [this] { return fQuitting || !fTurns.empty(); });
	if (fQuitting)
		return false;
	team_id client = fTurns.front();
	fTurns.pop_front();
	auto found = fQueues.find(client);
	*next = found->second.front();
	found->second.pop_front();
	// With tries a1, a2 of A and b1 of B, the order is a1, b1, a2.
	if (found->second.empty())
		fQueues.erase(found);
	else
		fTurns.push_back(client);
	return true;
}
