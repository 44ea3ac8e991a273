/*
 * Keeps copies of messages in the order they came, under one mutex shared by all methods. Add()
 * stores a copy and wakes the waiting threads; the readers return copies, so callers hold nothing
 * that a later Add() or Clear() could change. WaitFor() also accepts a message logged before the
 * call.
 */
#include "MessageLog.h"

#include <chrono>

namespace vxtest {

void
MessageLog::Add(const BMessage* message)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fMessages.push_back(*message);
	}
	fArrived.notify_all();
}


int32
MessageLog::Count(uint32 what)
{
	std::lock_guard<std::mutex> locker(fLock);
	int32 count = 0;
	for (const BMessage& message : fMessages)
		count += message.what == what ? 1 : 0;
	return count;
}


BMessage
MessageLog::Last(uint32 what)
{
	std::lock_guard<std::mutex> locker(fLock);
	for (auto it = fMessages.rbegin(); it != fMessages.rend(); it++) {
		if (it->what == what)
			return *it;
	}
	return BMessage();
}


std::vector<BMessage>
MessageLog::All(uint32 what)
{
	std::lock_guard<std::mutex> locker(fLock);
	std::vector<BMessage> found;
	for (const BMessage& message : fMessages) {
		if (message.what == what)
			found.push_back(message);
	}
	return found;
}


std::vector<BMessage>
MessageLog::All()
{
	std::lock_guard<std::mutex> locker(fLock);
	return fMessages;
}


void
MessageLog::Clear()
{
	std::lock_guard<std::mutex> locker(fLock);
	fMessages.clear();
}


bool
MessageLog::WaitFor(uint32 what, BMessage* message, bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	const BMessage* found = NULL;
	fArrived.wait_for(locker, std::chrono::microseconds(timeout), [&] {
		for (const BMessage& received : fMessages) {
			if (received.what == what) {
				// The pointer is good only while the lock is held; wait_for() returns holding it,
				// so the copy below comes before any change.
				found = &received;
				return true;
			}
		}
		return false;
	});
	if (found != NULL && message != NULL)
		*message = *found;
	return found != NULL;
}

}
