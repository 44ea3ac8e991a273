// System information, the descriptor limit and areas.
#include <OS.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

// Compares what the kit reports about the machine, the descriptor limit and memory areas with what
// can be seen from outside it: /proc/stat, getrlimit() and the memory itself. The processor test
// takes two snapshots around a busy loop, and the area tests follow areas from creation to
// deletion. The last test expects debugger() to end the process, so it runs in a child. The
// descriptor limit belongs to the whole process and is put back afterwards.
TEST(SystemInfoTest, ProcessorsAndTheirBusyTime)
{
	int processors = 0;
	std::ifstream stat("/proc/stat");
	std::string line;
	while (std::getline(stat, line)) {
		// Counts "cpu0", "cpu1" and so on, but not the plain "cpu" line that sums them up.
		if (line.compare(0, 3, "cpu") == 0 && line.size() > 3 && isdigit(line[3]))
			processors++;
	}

	system_info before;
	ASSERT_EQ(get_system_info(&before), B_OK);
	EXPECT_EQ(before.cpu_count, std::min(processors, B_MAX_CPU_COUNT));
	EXPECT_GT(before.boot_time, 0);
	EXPECT_GT(before.max_pages, 0);
	// The host is never the platform's own machine
	EXPECT_FALSE(before.id[0] == 'BeOS' && before.id[1] == 'BeOS');

	// Busy work shows in the counters (in ticks of 10 ms)
	bigtime_t end = system_time() + 60000;
	// Being volatile keeps the compiler from dropping the loop, which has to burn 60 ms, about six
	// ticks.
	volatile uint64 spin = 0;
	while (system_time() < end)
		spin = spin + 1;

	system_info after;
	ASSERT_EQ(get_system_info(&after), B_OK);
	bigtime_t busyBefore = 0;
	bigtime_t busyAfter = 0;
	for (int32 i = 0; i < after.cpu_count; i++) {
		EXPECT_GE(after.cpu_infos[i].active_time, before.cpu_infos[i].active_time);
		busyBefore += before.cpu_infos[i].active_time;
		busyAfter += after.cpu_infos[i].active_time;
	}
	// The loop may run on any processor, so only the sum has to grow.
	EXPECT_GT(busyAfter, busyBefore);
}


TEST(SystemInfoTest, DescriptorLimitIsRaisedNeverLowered)
{
	struct rlimit original;
	ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
	if (original.rlim_max != RLIM_INFINITY && original.rlim_max < 512)
		GTEST_SKIP() << "hard descriptor limit below 512";

	struct rlimit low = original;
	// Starts below both requests: 512 must then raise the soft limit, and 300 must leave it at
	// 512.
	low.rlim_cur = 256;
	ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
	EXPECT_EQ(_kset_fd_limit_(512), B_OK);
	struct rlimit now;
	getrlimit(RLIMIT_NOFILE, &now);
	EXPECT_EQ(now.rlim_cur, 512u);

	EXPECT_EQ(_kset_fd_limit_(300), B_OK);
	getrlimit(RLIMIT_NOFILE, &now);
	EXPECT_EQ(now.rlim_cur, 512u);
	setrlimit(RLIMIT_NOFILE, &original);
}


TEST(AreaTest, AreasAreFoundByAddressAndName)
{
	void* address = nullptr;
	area_id area = create_area("overlay bitmap", &address, B_ANY_ADDRESS,
		4 * B_PAGE_SIZE, B_FULL_LOCK, B_READ_AREA | B_WRITE_AREA);
	ASSERT_GT(area, 0);
	ASSERT_NE(address, nullptr);
	memset(address, 0xab, 4 * B_PAGE_SIZE);

	char* bytes = static_cast<char*>(address);
	EXPECT_EQ(area_for(bytes), area);
	// The last byte still belongs to the area; the address one past it does not.
	EXPECT_EQ(area_for(bytes + 4 * B_PAGE_SIZE - 1), area);
	EXPECT_LT(area_for(bytes + 4 * B_PAGE_SIZE), 0);
	EXPECT_EQ(find_area("overlay bitmap"), area);

	area_info info;
	ASSERT_EQ(get_area_info(area, &info), B_OK);
	EXPECT_EQ(info.area, area);
	EXPECT_STREQ(info.name, "overlay bitmap");
	EXPECT_EQ(info.address, address);
	EXPECT_EQ(info.size, 4u * B_PAGE_SIZE);
	EXPECT_EQ(info.lock, (uint32)B_FULL_LOCK);
	EXPECT_EQ(info.protection, (uint32)(B_READ_AREA | B_WRITE_AREA));
	EXPECT_EQ(info.ram_size, 4u * B_PAGE_SIZE);

	ASSERT_EQ(resize_area(area, 2 * B_PAGE_SIZE), B_OK);
	EXPECT_LT(area_for(bytes + 3 * B_PAGE_SIZE), 0);
	// The first two pages keep their contents. The cast matters where char is signed, as 0xab
	// would otherwise compare as a negative number.
	EXPECT_EQ((uint8)bytes[B_PAGE_SIZE], 0xab);

	ASSERT_EQ(delete_area(area), B_OK);
	EXPECT_LT(area_for(bytes), 0);
	EXPECT_EQ(find_area("overlay bitmap"), B_NAME_NOT_FOUND);
	EXPECT_NE(get_area_info(area, &info), B_OK);
	EXPECT_NE(delete_area(area), B_OK);
}


TEST(AreaTest, BadRequestsAreRefused)
{
	void* address = nullptr;
	// 100 bytes is not a whole number of pages.
	EXPECT_EQ(create_area("odd", &address, B_ANY_ADDRESS, 100, B_NO_LOCK,
		B_READ_AREA), B_BAD_VALUE);
	EXPECT_EQ(create_area("empty", &address, B_ANY_ADDRESS, 0, B_NO_LOCK,
		B_READ_AREA), B_BAD_VALUE);
	EXPECT_EQ(create_area("clone", &address, B_CLONE_ADDRESS, B_PAGE_SIZE,
		B_NO_LOCK, B_READ_AREA), B_BAD_VALUE);

	// An exact address already taken is refused, not moved
	area_id first = create_area("first", &address, B_ANY_ADDRESS, B_PAGE_SIZE,
		B_NO_LOCK, B_READ_AREA | B_WRITE_AREA);
	ASSERT_GT(first, 0);
	void* same = address;
	EXPECT_LT(create_area("second", &same, B_EXACT_ADDRESS, B_PAGE_SIZE,
		B_NO_LOCK, B_READ_AREA), 0);
	delete_area(first);
}


TEST(DebuggerTest, StopsTheProgramWithTheMessage)
{
	// The threadsafe style runs the test program afresh for the child instead of only forking,
	// which matters if other threads exist.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(debugger("MBox child must be an MView"),
		"MBox child must be an MView");
}
