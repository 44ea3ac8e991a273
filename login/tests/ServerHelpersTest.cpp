// The helpers the server exports over thread data.
#include "ServerHelpers.h"

#include <gtest/gtest.h>

#include <vector>


namespace {

// Takes one datum once told to, and ends.
int32
TakeOne(void*)
{
	thread_id sender;
	int32 code = receive_data(&sender, NULL, 0);
	return code;
}

}


TEST(ServerHelpersTest, SendsToEveryThreadAndSeesWhatIsWaiting)
{
	std::vector<thread_id> threads;
	for (int i = 0; i < 3; i++) {
		thread_id thread = spawn_thread(TakeOne, "helper taker", 10, NULL);
		ASSERT_GE(thread, 0);
		threads.push_back(thread);
	}
	EXPECT_TRUE(__safe_to_quit((int32)threads.size(), threads.data()));

	// The threads are not running yet, so the data wait for them.
	EXPECT_EQ(3, send_data_multi(3, threads.data(), 'TO02'));
	EXPECT_FALSE(__safe_to_quit(3, threads.data()));
	EXPECT_FALSE(__safe_to_quit(1, threads.data() + 2));

	for (thread_id thread : threads) {
		ASSERT_EQ(B_OK, resume_thread(thread));
		status_t exitValue = 0;
		ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
		EXPECT_EQ((status_t)'TO02', exitValue);
	}
	EXPECT_TRUE(__safe_to_quit(0, NULL));
}
