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
	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run& run : runs) {
			if (!run.error_occurred)
				fTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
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

private:
	std::map<std::string, double> fTimes;
};

#endif
