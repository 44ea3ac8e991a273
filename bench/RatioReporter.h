// A console reporter that keeps each benchmark's time per iteration, so a
// benchmark's main can print the ratio of ours to the same work by hand.
#ifndef _VX_BENCH_RATIO_REPORTER_H
#define _VX_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
	// With cpuTime, the times kept are CPU times rather than real times.
	explicit RatioReporter(bool cpuTime = false) : fCpuTime(cpuTime) {}

	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run& run : runs) {
			if (!run.error_occurred) {
				fTimes[run.benchmark_name()] = fCpuTime
					? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
			}
		}
	}

	void PrintRatio(const char* what, const char* ours, const char* byHand)
	{
		auto a = fTimes.find(ours);
		auto b = fTimes.find(byHand);
		if (a == fTimes.end() || b == fTimes.end() || b->second <= 0)
			return;
		printf("%s: %.2fx the work done by hand (%s / %s)\n", what,
			a->second / b->second, ours, byHand);
	}

	// A benchmark's time per iteration in its unit, -1 when it did not run.
	double Time(const char* name) const
	{
		auto found = fTimes.find(name);
		return found != fTimes.end() ? found->second : -1;
	}

private:
	bool fCpuTime;
	std::map<std::string, double> fTimes;
};

#endif
