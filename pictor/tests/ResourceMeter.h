// The CPU time and the heap a piece of work takes.
#ifndef _PICTOR_RESOURCE_METER_H
#define _PICTOR_RESOURCE_METER_H

#include <stddef.h>

#include <functional>

namespace pictortest {

struct Usage {
	// The calling thread's CPU time, user and system.
	double	cpuSeconds;
	// The most heap memory the process held at once beyond what it held
	// when the work began.
	size_t	peakBytes;
};

// Runs the work on the calling thread and measures it.
Usage Measure(const std::function<void()>& work);

// The bounds hostile input is held to: a second of CPU and 64 MB in an
// optimised build; instrumented or unoptimised code gets more time.
const size_t kHostileMemoryLimit = 64 * 1024 * 1024;
double HostileCpuLimit();

}	// namespace pictortest

#endif
