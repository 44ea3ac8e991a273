// For the add-ons' tests: waiting for a condition with a bound, never a
// fixed sleep followed by one look.
#ifndef _PLAYERADDONS_WAIT_FOR_H
#define _PLAYERADDONS_WAIT_FOR_H

#include <OS.h>

// Whether the condition came true within the timeout, looked at every few
// milliseconds.
template<typename Condition>
bool
WaitFor(Condition condition, bigtime_t timeout = 10000000)
{
	bigtime_t deadline = system_time() + timeout;
	while (!condition()) {
		if (system_time() > deadline)
			return false;
		snooze(2000);
	}
	return true;
}

#endif
