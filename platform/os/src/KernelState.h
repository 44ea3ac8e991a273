// State shared by the kernel kit's calls: one lock, deadlines on the
// monotonic clock, and a guard that keeps cancellation out of the kit.
#ifndef _VX_KERNEL_STATE_H
#define _VX_KERNEL_STATE_H

#include <OS.h>

#include <pthread.h>

#include <mutex>

namespace BPrivate {

// Every thread, semaphore and datum record is guarded by this lock; no call
// blocks while holding it except on a condition variable that releases it.
std::mutex& KernelLock();
typedef std::unique_lock<std::mutex> KernelLocker;

// Microseconds of CLOCK_MONOTONIC.
bigtime_t MonotonicNow();

// The absolute deadline a wait with these flags and time-out ends at, or
// B_INFINITE_TIMEOUT when it has none. Never overflows.
bigtime_t DeadlineFor(uint32 flags, bigtime_t timeout);

// Thread cancellation (kill_thread) must never act while the kit's lock is
// held or a record is half changed: kit calls run with it disabled, and a
// killed thread leaves through ExitKilledThread() once it is safe.
class CancelGuard {
public:
	CancelGuard()
	{
		pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &fPrevious);
	}

	~CancelGuard()
	{
		int ignored;
		pthread_setcancelstate(fPrevious, &ignored);
	}

	CancelGuard(const CancelGuard&) = delete;
	CancelGuard& operator=(const CancelGuard&) = delete;

private:
	int fPrevious;
};

}

#endif
