/*
 * Implements a recursive lock out of a mutex, an owner thread and a nesting count, with a
 * condition variable for waiters. The mutex is held just for the bookkeeping, not for as long as
 * the lock is owned. Kill marks the lock dead and wakes all waiters, after which each Acquire
 * fails, even one by the owner.
 */
#include "LooperLock.h"

#include <chrono>

namespace BPrivate {

status_t
LooperLock::Acquire(bigtime_t timeout)
{
	thread_id self = find_thread(NULL);
	std::unique_lock<std::mutex> locker(fMutex);
	if (fDead)
		return B_BAD_VALUE;
	if (fOwner == self) {
		fCount++;
		return B_OK;
	}

	auto free = [this] { return fDead || fOwner < 0; };
	// Counts callers in the wait below, including those that do not block; nested acquires return
	// earlier and are not counted.
	fRequests++;
	if (timeout == B_INFINITE_TIMEOUT)
		fReleased.wait(locker, free);
	else if (timeout > 0) {
		// A zero or negative timeout skips both waits and falls through to the checks below.
		fReleased.wait_for(locker, std::chrono::microseconds(timeout),
			free);
	}
	fRequests--;

	if (fDead)
		return B_BAD_VALUE;
	if (fOwner >= 0)
		return timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
	fOwner = self;
	fCount = 1;
	return B_OK;
}


void
LooperLock::Release()
{
	std::lock_guard<std::mutex> locker(fMutex);
	// A release by a thread that does not own the lock is ignored.
	if (fOwner != find_thread(NULL) || fCount <= 0)
		return;
	if (--fCount == 0) {
		fOwner = -1;
		fReleased.notify_all();
	}
}


int32
LooperLock::ReleaseAll()
{
	std::lock_guard<std::mutex> locker(fMutex);
	if (fOwner != find_thread(NULL))
		return 0;
	// The count is returned so that the caller can later take the same number of levels again.
	int32 count = fCount;
	fCount = 0;
	fOwner = -1;
	fReleased.notify_all();
	return count;
}


void
LooperLock::Kill()
{
	std::lock_guard<std::mutex> locker(fMutex);
	fDead = true;
	fReleased.notify_all();
}


bool
LooperLock::IsOwnedByCaller()
{
	std::lock_guard<std::mutex> locker(fMutex);
	return !fDead && fOwner == find_thread(NULL);
}


thread_id
LooperLock::Owner()
{
	std::lock_guard<std::mutex> locker(fMutex);
	return fDead ? -1 : fOwner;
}


int32
LooperLock::Count()
{
	std::lock_guard<std::mutex> locker(fMutex);
	return fCount;
}


int32
LooperLock::Requests()
{
	std::lock_guard<std::mutex> locker(fMutex);
	return fRequests;
}

}
