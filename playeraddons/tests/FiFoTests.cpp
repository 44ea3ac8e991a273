#include <FiFo.h>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace {

TEST(FiFoTest, ReadWaitsForAWholeBlockAndOversizedCountsAreRefused)
{
	FiFo<char> fifo(8);
	EXPECT_EQ(fifo.write("abcde", 5), 5);
	EXPECT_EQ(fifo.spacetaken(), 5);
	EXPECT_EQ(fifo.spaceleft(), 3);

	char out[9] = {};
	EXPECT_EQ(fifo.read(out, 3), 3);
	EXPECT_STREQ(out, "abc");

	// Two bytes are left: a read of three waits for one more
	std::atomic<int32> secondRead(-2);
	char second[4] = {};
	std::thread reader([&] { secondRead = fifo.read(second, 3); });
	snooze(20000);
	EXPECT_EQ(secondRead, -2);
	// This write wraps around the end of the ring
	EXPECT_EQ(fifo.write("fghi", 4), 4);
	reader.join();
	EXPECT_EQ(secondRead, 3);
	EXPECT_STREQ(second, "def");

	EXPECT_EQ(fifo.read(out, 3), 3);
	EXPECT_EQ(std::string(out, 3), "ghi");

	EXPECT_EQ(fifo.write("123456789", 9), -1);
	EXPECT_EQ(fifo.read(out, 9), -1);
	EXPECT_EQ(fifo.write("x", -1), -1);
}


TEST(FiFoTest, CloseWakesWaitersAndStaysClosed)
{
	FiFo<char> fifo(8);
	std::atomic<int32> readResult(-2);
	std::atomic<int32> writeResult(-2);
	FiFo<char> full(4);
	ASSERT_EQ(full.write("wxyz", 4), 4);

	char out[4];
	std::thread reader([&] { readResult = fifo.read(out, 4); });
	std::thread writer([&] { writeResult = full.write("a", 1); });
	snooze(20000);
	fifo.close();
	full.close();
	reader.join();
	writer.join();
	EXPECT_EQ(readResult, 0);
	EXPECT_EQ(writeResult, 0);

	EXPECT_EQ(fifo.fillpercentage(), -1);
	EXPECT_EQ(fifo.read(out, 1), 0);
	EXPECT_EQ(fifo.write("a", 1), 0);
	EXPECT_EQ(fifo.spaceleft(), 0);
}


TEST(FiFoTest, FillIsReportedAsAFraction)
{
	FiFo<int16> fifo(8);
	EXPECT_FLOAT_EQ(fifo.fillpercentage(), 0);
	int16 values[6] = {1, 2, 3, 4, 5, 6};
	ASSERT_EQ(fifo.write(values, 6), 6);
	EXPECT_FLOAT_EQ(fifo.fillpercentage(), 0.75f);
	int16 out[6];
	ASSERT_EQ(fifo.read(out, 6), 6);
	EXPECT_EQ(out[5], 6);
}


// Blocks of unrelated sizes on both sides keep the byte sequence intact
// across many turns of the ring. (Whole-block waits on both sides can only
// meet when a read and a write block together fit in the ring.)
TEST(FiFoTest, ConcurrentTrafficKeepsTheSequence)
{
	const int32 kTotal = 200000;
	FiFo<char> fifo(1000);
	std::thread writer([&] {
		std::mt19937 random(1);
		int32 sent = 0;
		char block[600];
		while (sent < kTotal) {
			int32 count = std::min<int32>(1 + random() % 600, kTotal - sent);
			for (int32 i = 0; i < count; i++)
				block[i] = (char)((sent + i) % 251);
			ASSERT_EQ(fifo.write(block, count), count);
			sent += count;
		}
	});

	std::mt19937 random(2);
	int32 received = 0;
	char block[400];
	bool intact = true;
	while (received < kTotal) {
		int32 count = std::min<int32>(1 + random() % 400, kTotal - received);
		ASSERT_EQ(fifo.read(block, count), count);
		for (int32 i = 0; i < count; i++)
			intact = intact && block[i] == (char)((received + i) % 251);
		received += count;
	}
	writer.join();
	EXPECT_TRUE(intact);
	EXPECT_EQ(fifo.spacetaken(), 0);
}

}
