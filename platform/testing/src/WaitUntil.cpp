/*
 * Polls a condition until it holds or the deadline passes, looking at least once.
 */
#include "WaitUntil.h"

#include <OS.h>

namespace vxtest {

bool
WaitUntil(const std::function<bool()>& condition, bigtime_t timeout,
	bigtime_t interval)
{
	bigtime_t deadline = system_time() + timeout;
	while (!condition()) {
		if (system_time() > deadline)
			return false;
		snooze(interval);
	}
	return true;
}

}
