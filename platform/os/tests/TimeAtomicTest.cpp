// Time and atomics.
#include <OS.h>

#include <gtest/gtest.h>

#include <time.h>

#include <thread>
#include <vector>

// Checks sleeping and clock reading against Linux's own clocks, then the values that the atomic
// operations return and leave behind. Times are in microseconds. Lower bounds are exact, while
// upper bounds are loose to allow for a busy machine.
TEST(TimeTest, SnoozeSleepsAtLeastItsTime)
{
	bigtime_t start = system_time();
	ASSERT_EQ(snooze(20000), B_OK);
	bigtime_t slept = system_time() - start;
	EXPECT_GE(slept, 20000);
	EXPECT_LT(slept, 1000000);

	start = system_time();
	ASSERT_EQ(snooze_until(start + 20000, B_SYSTEM_TIMEBASE), B_OK);
	EXPECT_GE(system_time(), start + 20000);

	// A time already past returns at once
	start = system_time();
	ASSERT_EQ(snooze_until(start - 1000000, B_SYSTEM_TIMEBASE), B_OK);
	EXPECT_LT(system_time() - start, 100000);
	// 7 is no known timebase; it is refused although the time has already passed.
	EXPECT_EQ(snooze_until(start, 7), B_BAD_VALUE);
}


TEST(TimeTest, ClocksAgreeWithLinux)
{
	struct timespec now;
	// Linux is read first, so system_time() may not be smaller; both count whole microseconds.
	clock_gettime(CLOCK_MONOTONIC, &now);
	bigtime_t linuxMonotonic = (bigtime_t)now.tv_sec * 1000000
		+ now.tv_nsec / 1000;
	bigtime_t ours = system_time();
	EXPECT_GE(ours, linuxMonotonic);
	EXPECT_LT(ours - linuxMonotonic, 100000);

	uint32 seconds = real_time_clock();
	// The second may turn between the two calls, so a difference of 1 is accepted.
	EXPECT_LE(labs((long)seconds - (long)time(nullptr)), 1);
	EXPECT_LE(labs((long)(real_time_clock_usecs() / 1000000)
		- (long)time(nullptr)), 1);
}


TEST(AtomicTest, OperationsReturnThePreviousValue)
{
	vint32 value = 6;
	EXPECT_EQ(atomic_add(&value, 3), 6);
	EXPECT_EQ(value, 9);
	// 9 & 12 is 1001 & 1100, which leaves 8; the or with 3 then gives 11.
	EXPECT_EQ(atomic_and(&value, 12), 9);
	EXPECT_EQ(value, 8);
	EXPECT_EQ(atomic_or(&value, 3), 8);
	EXPECT_EQ(value, 11);
	EXPECT_EQ(atomic_set(&value, -1), 11);
	EXPECT_EQ(atomic_get(&value), -1);
	EXPECT_EQ(atomic_add(&value, 1), -1);
	EXPECT_EQ(value, 0);

	// Bit 40 lies outside 32 bits, so an operation that cut the value would show.
	vint64 wide = 1LL << 40;
	EXPECT_EQ(atomic_add64(&wide, 1), 1LL << 40);
	EXPECT_EQ(atomic_and64(&wide, 1), (1LL << 40) + 1);
	EXPECT_EQ(atomic_or64(&wide, 1LL << 50), 1);
	EXPECT_EQ(atomic_set64(&wide, 5), (1LL << 50) + 1);
	EXPECT_EQ(atomic_get64(&wide), 5);
}


TEST(AtomicTest, ExactlyOneCallerSeesTheLastRelease)
{
	// The reference-count pattern: the release that saw 1 is the last
	const int kThreads = 8;
	const int kEach = 10000;
	// Starts at 80000, one for each decrement. Each atomic_add() returns a different previous
	// value, from 80000 down to 1, so a single caller sees 1.
	vint32 count = kThreads * kEach;
	vint32 lastSeen = 0;
	std::vector<std::thread> threads;
	for (int i = 0; i < kThreads; i++) {
		threads.emplace_back([&] {
			for (int j = 0; j < kEach; j++) {
				if (atomic_add(&count, -1) == 1)
					atomic_add(&lastSeen, 1);
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(count, 0);
	EXPECT_EQ(lastSeen, 1);
}
