// A console reporter that keeps each benchmark's time per iteration, so a
// benchmark's main can print the ratio of ours to the same work by hand.
//
// Run with --benchmark_repetitions=N (best with
// --benchmark_enable_random_interleaving=true) the times kept are the
// medians of the repetitions.
#ifndef _VX_BENCH_RATIO_REPORTER_H
#define _VX_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
	// With cpuTime, the times kept are CPU times rather than real times,
	// except for benchmarks that ask for real (or manual) time: on a
	// shared, busy machine the CPU time of work that never waits is what
	// stays put.
	explicit RatioReporter(bool cpuTime = false) : fCpuTime(cpuTime) {}

	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run& run : runs) {
			if (run.error_occurred)
				continue;
			bool cpu = fCpuTime && run.run_name.time_type.empty();
			double time = cpu ? run.GetAdjustedCPUTime()
				: run.GetAdjustedRealTime();
			if (run.run_type == Run::RT_Aggregate) {
				if (run.aggregate_name == "median")
					fMedians[run.run_name.str()] = time;
			} else
				fTimes[run.run_name.str()] = time;
		}
	}

	void PrintRatio(const char* what, const char* ours, const char* byHand)
	{
		double a = Time(ours);
		double b = Time(byHand);
		if (a < 0 || b <= 0)
			return;
		printf("%s: %.2fx the work done by hand (%s / %s)\n", what, a / b,
			ours, byHand);
	}

	// A benchmark's time per iteration in its unit (the median of its
	// repetitions), -1 when it did not run.
	double Time(const char* name) const
	{
		auto median = fMedians.find(name);
		if (median != fMedians.end())
			return median->second;
		auto found = fTimes.find(name);
		return found != fTimes.end() ? found->second : -1;
	}

private:
	bool fCpuTime;
	std::map<std::string, double> fTimes;
	std::map<std::string, double> fMedians;
};

#endif
