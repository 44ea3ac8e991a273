// A bound on the CPU time a fuzz target spends on one input.
//
// libFuzzer's own -timeout counts wall-clock time, which a busy machine
// stretches many times over, so that a bound tight enough to catch slow
// inputs fails on load alone. The CPU time the process spends on an input
// is what the input costs whoever reads it, whatever else runs beside it:
// with VX_FUZZ_CPU_SECONDS set, an input that takes more than that many
// seconds of it (user and system, all threads) is stopped by a CPU-time
// timer (ITIMER_PROF) while it runs, endless ones included, and aborts
// the run; libFuzzer keeps the input as the failing one.
#ifndef _VX_FUZZ_CPU_LIMIT_H
#define _VX_FUZZ_CPU_LIMIT_H

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

namespace vxtest {

class FuzzCpuLimit {
public:
	// Starts the timer for one input.
	FuzzCpuLimit()
	{
		double limit = _Limit();
		if (limit <= 0)
			return;
		struct itimerval timer;
		memset(&timer, 0, sizeof(timer));
		timer.it_value.tv_sec = (time_t)limit;
		timer.it_value.tv_usec
			= (suseconds_t)((limit - (double)(time_t)limit) * 1e6);
		setitimer(ITIMER_PROF, &timer, NULL);
	}

	// Stops it.
	~FuzzCpuLimit()
	{
		if (_Limit() <= 0)
			return;
		struct itimerval timer;
		memset(&timer, 0, sizeof(timer));
		setitimer(ITIMER_PROF, &timer, NULL);
	}

	FuzzCpuLimit(const FuzzCpuLimit&) = delete;
	FuzzCpuLimit& operator=(const FuzzCpuLimit&) = delete;

private:
	static void _Expired(int)
	{
		const char message[] = "ERROR: the input took more CPU time than "
			"VX_FUZZ_CPU_SECONDS allows\n";
		ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
		(void)written;
		abort();
	}

	// The limit in seconds, 0 without one; the signal handler is set on
	// the first call.
	static double _Limit()
	{
		static const double sLimit = [] {
			const char* text = getenv("VX_FUZZ_CPU_SECONDS");
			double limit = text != NULL ? strtod(text, NULL) : 0;
			if (!(limit > 0) || limit > 1e6)
				return 0.0;
			struct sigaction action;
			memset(&action, 0, sizeof(action));
			action.sa_handler = _Expired;
			sigemptyset(&action.sa_mask);
			sigaction(SIGPROF, &action, NULL);
			return limit;
		}();
		return sLimit;
	}
};

}	// namespace vxtest

#endif
