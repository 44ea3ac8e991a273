// Processor load from the machine's real counters: a processor kept busy by
// a thread pinned to it reads nearly full, every reading agrees with the
// kernel's own busy time over the same interval, the text form gives whole
// tens, and processors the machine does not have read 0.
#include <CpuUsage.h>

#include <OS.h>

#include <gtest/gtest.h>

#include <math.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>


namespace {

struct ProcessorTimes {
	int number;
	// Busy and total time in clock ticks, as the kernel counts them.
	unsigned long long busy;
	unsigned long long total;
};


std::vector<ProcessorTimes>
ReadProcStat()
{
	std::vector<ProcessorTimes> times;
	FILE* file = fopen("/proc/stat", "re");
	if (file == NULL)
		return times;
	char line[512];
	while (fgets(line, sizeof(line), file) != NULL) {
		if (strncmp(line, "cpu", 3) != 0 || line[3] < '0' || line[3] > '9')
			continue;
		int number;
		unsigned long long user = 0, nice = 0, system = 0, idle = 0,
			ioWait = 0, irq = 0, softIrq = 0, steal = 0;
		if (sscanf(line, "cpu%d %llu %llu %llu %llu %llu %llu %llu %llu",
				&number, &user, &nice, &system, &idle, &ioWait, &irq, &softIrq,
				&steal) < 5)
			continue;
		unsigned long long busy = user + nice + system + irq + softIrq + steal;
		times.push_back({ number, busy, busy + idle + ioWait });
	}
	fclose(file);
	return times;
}


// The kernel's busy share of one processor (by its index among the
// processors listed) between two readings, in percent.
double
KernelPercent(const std::vector<ProcessorTimes>& before,
	const std::vector<ProcessorTimes>& after, size_t index)
{
	double total = after[index].total - before[index].total;
	if (total <= 0)
		return 0;
	return (after[index].busy - before[index].busy) * 100.0 / total;
}


// The index, among the processors the machine lists, of one this process
// may run on.
int32
UsableProcessor(int* number)
{
	cpu_set_t set;
	CPU_ZERO(&set);
	if (sched_getaffinity(0, sizeof(set), &set) != 0)
		return -1;
	std::vector<ProcessorTimes> times = ReadProcStat();
	for (size_t i = 0; i < times.size(); i++) {
		if (CPU_ISSET(times[i].number, &set)) {
			*number = times[i].number;
			return (int32)i;
		}
	}
	return -1;
}


struct Spinner {
	int processor;
	std::atomic<bool> stop;
};


status_t
Spin(void* data)
{
	Spinner* spinner = (Spinner*)data;
	cpu_set_t set;
	CPU_ZERO(&set);
	CPU_SET(spinner->processor, &set);
	if (sched_setaffinity(0, sizeof(set), &set) != 0)
		return B_ERROR;
	volatile uint64 counter = 0;
	while (!spinner->stop.load(std::memory_order_relaxed))
		counter = counter + 1;
	return B_OK;
}


// Keeps one processor busy while it lives.
class BusyProcessor {
public:
	BusyProcessor(int processor)
	{
		fSpinner.processor = processor;
		fSpinner.stop = false;
		fThread = spawn_thread(Spin, "busy processor", B_NORMAL_PRIORITY,
			&fSpinner);
		if (fThread >= 0)
			resume_thread(fThread);
		// Let it settle on its processor.
		snooze(50000);
	}

	~BusyProcessor()
	{
		fSpinner.stop = true;
		status_t result;
		if (fThread >= 0)
			wait_for_thread(fThread, &result);
	}

	bool Running() const { return fThread >= 0; }

private:
	Spinner fSpinner;
	thread_id fThread;
};


void
ExpectWholeTens(const char* text, int atLeast)
{
	ASSERT_NE(text, nullptr);
	std::string value = text;
	EXPECT_EQ(value.find('.'), std::string::npos) << value;
	char* end;
	long tens = strtol(text, &end, 10);
	EXPECT_EQ(*end, '\0') << value;
	EXPECT_GE(tens, atLeast) << value;
	EXPECT_LE(tens, 10) << value;
}

}	// namespace


TEST(CpuUsage, ABusyProcessorReadsNearlyFullAsTheKernelCountsIt)
{
	int number = -1;
	int32 index = UsableProcessor(&number);
	ASSERT_GE(index, 0);
	BusyProcessor busy(number);
	ASSERT_TRUE(busy.Running());

	std::vector<ProcessorTimes> before = ReadProcStat();
	LCpuUsage usage(index);
	snooze(500000);
	float percent = usage.FloatCpuUsage();
	std::vector<ProcessorTimes> after = ReadProcStat();

	EXPECT_GE(percent, 60.0f);
	EXPECT_LE(percent, 100.0f);
	EXPECT_NEAR(percent, KernelPercent(before, after, index), 10.0);

	// The next interval starts where this one ended.
	snooze(300000);
	const char* text = usage.CharCpuUsage();
	ExpectWholeTens(text, 6);
	free((void*)text);
}


TEST(CpuUsage, EveryProcessorAgreesWithTheKernel)
{
	system_info info;
	ASSERT_EQ(get_system_info(&info), B_OK);
	ASSERT_GT(info.cpu_count, 0);
	int32 count = std::min<int32>(info.cpu_count, 8);

	std::vector<LCpuUsage*> usages;
	std::vector<ProcessorTimes> before = ReadProcStat();
	for (int32 i = 0; i < count; i++)
		usages.push_back(new LCpuUsage(i));
	snooze(400000);
	std::vector<float> percents;
	for (LCpuUsage* usage : usages)
		percents.push_back(usage->FloatCpuUsage());
	std::vector<ProcessorTimes> after = ReadProcStat();

	for (int32 i = 0; i < count; i++) {
		SCOPED_TRACE(i);
		EXPECT_GE(percents[i], 0.0f);
		EXPECT_LE(percents[i], 100.0f);
		EXPECT_NEAR(percents[i], KernelPercent(before, after, i), 10.0);
	}

	// Readings right after each other stay numbers within the range.
	for (LCpuUsage* usage : usages) {
		for (int32 i = 0; i < 3; i++) {
			float percent = usage->FloatCpuUsage();
			EXPECT_FALSE(isnan(percent));
			EXPECT_GE(percent, 0.0f);
			EXPECT_LE(percent, 100.0f);
		}
		delete usage;
	}
}


TEST(CpuUsage, ProcessorsTheMachineDoesNotHaveReadZero)
{
	system_info info;
	ASSERT_EQ(get_system_info(&info), B_OK);
	const int32 processors[] = { -1, info.cpu_count, B_MAX_CPU_COUNT,
		B_MAX_CPU_COUNT + 100, INT32_MAX };
	for (int32 processor : processors) {
		SCOPED_TRACE(processor);
		LCpuUsage usage(processor);
		snooze(1000);
		EXPECT_EQ(usage.FloatCpuUsage(), 0.0f);
		const char* text = usage.CharCpuUsage();
		ASSERT_NE(text, nullptr);
		EXPECT_STREQ(text, "0");
		free((void*)text);
	}
}
