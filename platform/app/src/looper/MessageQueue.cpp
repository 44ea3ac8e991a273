/*
 * Holds a looper's pending messages in arrival order and lets the looper sleep until one comes.
 * The queue owns what it holds: messages still inside are deleted with it, while those taken out
 * belong to the caller. Each access takes a recursive mutex, so a thread that has called Lock can
 * go on using the other methods.
 */
#include <MessageQueue.h>

#include <Message.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "../transport/Reception.h"

namespace BPrivate {

struct MessageQueueData {
	std::recursive_mutex		mutex;
	std::deque<BMessage*>		messages;
	// Set by Lock alone, not by the methods' internal guards. It is atomic because IsLocked and
	// Unlock read it without holding the mutex.
	std::atomic<thread_id>		owner{-1};
	int32						ownerCount = 0;
	// A looper waits on the queue (and may read the program's connections
	// meanwhile); set once it has waited at all.
	Waiter						waiter;
	bool						waited = false;
};

}

using BPrivate::MessageQueueData;


BMessageQueue::BMessageQueue()
	:
	fData(new MessageQueueData)
{
}


BMessageQueue::~BMessageQueue()
{
	for (BMessage* message : fData->messages)
		delete message;
	delete fData;
}


void
BMessageQueue::AddMessage(BMessage* message)
{
	if (message == NULL)
		return;
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	fData->messages.push_back(message);
	// Woken under the lock: the looper cannot take the message, end and
	// delete the queue before it is woken.
	if (fData->waited)
		BPrivate::Reception::Default().Wake(&fData->waiter);
}


// Takes the message out without deleting it; a message that is not in the queue is ignored.
void
BMessageQueue::RemoveMessage(BMessage* message)
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	for (auto i = fData->messages.begin(); i != fData->messages.end(); i++) {
		if (*i == message) {
			fData->messages.erase(i);
			return;
		}
	}
}


int32
BMessageQueue::CountMessages() const
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	return (int32)fData->messages.size();
}


bool
BMessageQueue::IsEmpty() const
{
	return CountMessages() == 0;
}


BMessage*
BMessageQueue::FindMessage(int32 index) const
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	if (index < 0 || index >= (int32)fData->messages.size())
		return NULL;
	return fData->messages[index];
}


BMessage*
BMessageQueue::FindMessage(uint32 what, int32 index) const
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	for (BMessage* message : fData->messages) {
		// The index counts down on matching messages only: with index 1, the first match lowers it
		// to 0 and the second is returned.
		if (message->what == what && index-- == 0)
			return message;
	}
	return NULL;
}


bool
BMessageQueue::Lock()
{
	fData->mutex.lock();
	fData->owner = find_thread(NULL);
	fData->ownerCount++;
	return true;
}


void
BMessageQueue::Unlock()
{
	// Unlocking a mutex the thread does not hold is undefined, so such calls stop here.
	if (fData->owner != find_thread(NULL))
		return;
	// Cleared before the mutex is let go; afterwards it could overwrite the id of the next owner.
	if (--fData->ownerCount == 0)
		fData->owner = -1;
	fData->mutex.unlock();
}


bool
BMessageQueue::IsLocked() const
{
	return fData->owner == find_thread(NULL);
}


BMessage*
BMessageQueue::NextMessage()
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	if (fData->messages.empty())
		return NULL;
	BMessage* message = fData->messages.front();
	fData->messages.pop_front();
	return message;
}


BMessage*
BMessageQueue::_WaitForMessage(bigtime_t timeout)
{
	// An infinite timeout is kept as it is, since adding the current time to it would overflow.
	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT
		? B_INFINITE_TIMEOUT : system_time() + timeout;
	// After a failed wait the queue is looked at once more, so a message that came in just at the
	// deadline is still returned.
	bool last = false;
	while (true) {
		{
			std::lock_guard<std::recursive_mutex> locker(fData->mutex);
			// Set under the lock: a message added after the look below
			// wakes the waiter.
			fData->waited = true;
			if (!fData->messages.empty()) {
				BMessage* message = fData->messages.front();
				fData->messages.pop_front();
				return message;
			}
			if (last)
				return NULL;
		}
		// The queue's mutex is free during the wait; otherwise AddMessage could never get in to
		// wake it.
		if (BPrivate::Reception::Default().Wait(&fData->waiter, deadline)
				!= B_OK)
			last = true;
	}
}
