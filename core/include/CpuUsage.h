// The load of one processor, in percent, between two measurements, from the
// platform's per-processor active times.
#ifndef _L_CPU_USAGE_H
#define _L_CPU_USAGE_H

#include <OS.h>
#include <SupportDefs.h>

class LCpuUsage {
public:
	// Starts the first interval now. A processor the machine does not have
	// always reads 0.
								LCpuUsage(int32 cpu);
	virtual						~LCpuUsage();

	// The load since the previous measurement (or the construction), 0 to
	// 100. When the counters cannot be read, or no time has passed, the
	// previous result is given again and the interval goes on.
	virtual	float				FloatCpuUsage();
	// The same measurement in whole tens of percent, "0" to "10": a new
	// text that the caller frees with free().
	virtual	const char*			CharCpuUsage();

private:
			bool				_Read(bigtime_t* active, bigtime_t* now);

private:
	// Whole microseconds: up-times of days do not fit a float's precision.
			bigtime_t			a;
			bigtime_t			b;
			bigtime_t			c;
			bigtime_t			d;
			float				percent;
			int32				THIS_CPU;
};

#endif
