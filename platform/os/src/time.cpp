// Time: the monotonic system clock, sleeping, and the real-time clock.
#include <OS.h>

#include <time.h>

#include <private/KernelChecks.h>

#include "ThreadRegistry.h"

using namespace BPrivate;


bigtime_t
system_time(void)
{
	return MonotonicNow();
}


status_t
snooze_until(bigtime_t time, int timeBase)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	if (const KernelCallChecks* checks = CurrentKernelCallChecks()) {
		if (checks->mayBlock != nullptr)
			checks->mayBlock("snooze");
	}

	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadEntry& self = CurrentThread();
	// The condition is never true, so the sleep ends only by the deadline, a signal or a kill.
	// Reaching the deadline is the success here, hence B_TIMED_OUT becomes B_OK below.
	status_t status = Block(locker, self, self.wake, B_THREAD_ASLEEP, time,
		true, [] { return false; });
	if (status == kThreadKilled)
		ExitKilledThread(locker);
	return status == B_TIMED_OUT ? B_OK : status;
}


status_t
snooze(bigtime_t amount)
{
	// Nothing to wait for, but the thread still gives up its turn. The check is repeated here
	// because this path does not pass through snooze_until().
	if (amount <= 0) {
		if (const KernelCallChecks* checks = CurrentKernelCallChecks()) {
			if (checks->mayBlock != nullptr)
				checks->mayBlock("snooze");
		}
		sched_yield();
		return B_OK;
	}
	return snooze_until(DeadlineFor(B_RELATIVE_TIMEOUT, amount),
		B_SYSTEM_TIMEBASE);
}


uint32
real_time_clock(void)
{
	return (uint32)::time(nullptr);
}


bigtime_t
real_time_clock_usecs(void)
{
	struct timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	// The cast comes before the multiplication to keep it in 64 bits; 3 seconds and 7000
	// nanoseconds give 3000007.
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}
