/*
 * Keeps the program-wide registry of handlers and loopers and puts messages into a looper's queue.
 * Loopers are keyed by the token they carry as handlers, and their locks are kept in a second map
 * keyed by pointer, which also serves as the test for whether a looper is alive. One non-recursive
 * mutex covers all the maps: the methods ending in Locked expect the caller to hold it, while the
 * others take it themselves and would deadlock if called with it held.
 */
#include "LooperList.h"

#include <Looper.h>
#include <MessageQueue.h>

#include "LooperAccess.h"
#include "LooperLock.h"
#include "../message/MessageData.h"

namespace BPrivate {

LooperList&
LooperList::Default()
{
	// Never destroyed: threads of the program may still post while it
	// ends.
	static LooperList* list = new LooperList;
	return *list;
}


int32
LooperList::AddHandler(BHandler* handler)
{
	std::lock_guard<std::mutex> locker(fMutex);
	int32 token = fNextToken++;
	fHandlers[token] = handler;
	return token;
}


void
LooperList::RemoveHandler(int32 token)
{
	std::lock_guard<std::mutex> locker(fMutex);
	fHandlers.erase(token);
}


void
LooperList::AddLooper(BLooper* looper, const std::shared_ptr<LooperLock>& lock)
{
	std::lock_guard<std::mutex> locker(fMutex);
	fLoopers[HandlerAccess::Token(looper)] = looper;
	fLocks[looper] = lock;
}


void
LooperList::RemoveLooper(BLooper* looper)
{
	std::lock_guard<std::mutex> locker(fMutex);
	// The token is read from the looper itself, so this has to run while the object still exists
	// and still carries the token it was added under.
	fLoopers.erase(HandlerAccess::Token(looper));
	fLocks.erase(looper);
}


std::shared_ptr<LooperLock>
LooperList::LockFor(const BLooper* looper)
{
	std::lock_guard<std::mutex> locker(fMutex);
	auto found = fLocks.find(looper);
	// The shared pointer is copied under the mutex, so the lock outlives the looper's removal for
	// whoever is about to wait on it.
	return found == fLocks.end() ? nullptr : found->second;
}


bool
LooperList::IsLooper(const BLooper* looper)
{
	std::lock_guard<std::mutex> locker(fMutex);
	return IsLooperLocked(looper);
}


bool
LooperList::IsLooperLocked(const BLooper* looper)
{
	return fLocks.find(looper) != fLocks.end();
}


BLooper*
LooperList::LooperForThread(thread_id thread)
{
	std::lock_guard<std::mutex> locker(fMutex);
	for (auto& entry : fLoopers) {
		if (LooperAccess::Thread(entry.second) == thread)
			return entry.second;
	}
	return NULL;
}


// Returns a snapshot. The mutex is free again on return, so a pointer in it should be checked with
// IsLooper or IsLooperLocked before use.
std::vector<BLooper*>
LooperList::Loopers()
{
	std::lock_guard<std::mutex> locker(fMutex);
	std::vector<BLooper*> loopers;
	for (auto& entry : fLoopers)
		loopers.push_back(entry.second);
	return loopers;
}


BHandler*
LooperList::HandlerLocked(int32 token)
{
	auto found = fHandlers.find(token);
	return found == fHandlers.end() ? NULL : found->second;
}


BLooper*
LooperList::LooperLocked(int32 token)
{
	auto found = fLoopers.find(token);
	return found == fLoopers.end() ? NULL : found->second;
}


status_t
LooperList::Deliver(int32 looperToken, BMessage* message)
{
	std::lock_guard<std::mutex> locker(fMutex);
	BLooper* looper = LooperLocked(looperToken);
	if (looper == NULL)
		return B_BAD_PORT_ID;
	int32 target = MessageAccess::Delivery(*message).target;
	// A negative target names no particular handler, and the looper's own token needs no lookup.
	// With looper 5 and target 7, handler 7 must exist and still belong to looper 5.
	if (target >= 0 && target != looperToken) {
		BHandler* handler = HandlerLocked(target);
		if (handler == NULL || HandlerAccess::Looper(handler) != looper)
			return B_BAD_HANDLER;
	}
	// The queue's mutex is taken inside the list's, so code holding a queue's lock must not call
	// into the list.
	LooperAccess::Queue(looper)->AddMessage(message);
	return B_OK;
}

}
