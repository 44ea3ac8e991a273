#include "KernelState.h"

#include <time.h>

namespace BPrivate {

std::mutex&
KernelLock()
{
	// Never destroyed: detached threads may still use it while the program
	// runs its exit handlers.
	static std::mutex* lock = new std::mutex;
	return *lock;
}


bigtime_t
MonotonicNow()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}


bigtime_t
DeadlineFor(uint32 flags, bigtime_t timeout)
{
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
		return timeout;
	if ((flags & B_RELATIVE_TIMEOUT) == 0)
		return B_INFINITE_TIMEOUT;
	bigtime_t now = MonotonicNow();
	if (timeout <= 0)
		return now;
	if (timeout >= B_INFINITE_TIMEOUT - now)
		return B_INFINITE_TIMEOUT;
	return now + timeout;
}

}
