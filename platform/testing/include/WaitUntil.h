// Waiting in tests for a condition, with a bound: a slow, busy machine gets
// the whole timeout, a quick one goes on at once.
#ifndef _VX_WAIT_UNTIL_H
#define _VX_WAIT_UNTIL_H

#include <SupportDefs.h>

#include <functional>

namespace vxtest {

// Looks at the condition every interval until it holds; false when it
// still does not once the timeout has passed.
bool WaitUntil(const std::function<bool()>& condition,
	bigtime_t timeout = 20000000, bigtime_t interval = 5000);

}

#endif
