// Thread data: one pending datum per thread; senders wait for room.
#include <OS.h>

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>

namespace {

// Passes data between threads with send_data() and receive_data(), and checks who has to wait and
// what each side gets back. Threads are spawned suspended and started with resume_thread();
// InState() then holds the test until a thread is seen blocked. The thread functions capture
// nothing, so what they share with a test lives in statics or in gReceived. The receiver's records
// are read after wait_for_thread() has returned for it, when nothing writes them any more.
struct Received {
	int32 code;
	thread_id sender;
	std::string text;
};

const int kMessages = 3;
Received gReceived[kMessages];


int32
Receiver(void*)
{
	for (int i = 0; i < kMessages; i++) {
		char buffer[8] = {};
		gReceived[i].code = receive_data(&gReceived[i].sender, buffer,
			sizeof(buffer));
		// A cut datum fills all 8 bytes and leaves no NUL, so the length search must stop at the
		// buffer's end.
		gReceived[i].text.assign(buffer, strnlen(buffer, sizeof(buffer)));
	}
	return 0;
}


// Samples the state every 500 microseconds for up to a second. A state that passes quickly can be
// missed, so use it for states that last until the test acts.
bool
InState(thread_id thread, thread_state state)
{
	for (bigtime_t end = system_time() + 1000000; system_time() < end;
			snooze(500)) {
		thread_info info;
		if (get_thread_info(thread, &info) == B_OK && info.state == state)
			return true;
	}
	return false;
}

}	// namespace


TEST(ThreadDataTest, SenderWaitsWhileADatumIsPending)
{
	thread_id receiver = spawn_thread(Receiver, "receiver", B_NORMAL_PRIORITY,
		nullptr);
	ASSERT_GT(receiver, 0);

	// The slot takes one datum before the receiver even runs
	EXPECT_FALSE(has_data(receiver));
	ASSERT_EQ(send_data(receiver, 'scrl', "one", 4), B_OK);
	EXPECT_TRUE(has_data(receiver));

	static thread_id target;
	static std::atomic<int32> secondSent;
	target = receiver;
	// Statics outlive the test body, so a repeated run in the same process needs the reset.
	secondSent = 0;
	thread_id sender = spawn_thread([](void*) -> int32 {
		status_t status = send_data(target, 'ptkl', "two", 4);
		secondSent = 1;
		return status;
	}, "sender", B_NORMAL_PRIORITY, nullptr);
	resume_thread(sender);
	ASSERT_TRUE(InState(sender, B_THREAD_WAITING));
	// Gives a send that did not really block the time to set secondSent.
	snooze(10000);
	EXPECT_EQ(secondSent.load(), 0);

	// Longer than the receiver's buffer: cut to it
	resume_thread(receiver);
	status_t result;
	// Once the sender has ended, its datum is in, so the third one cannot overtake it.
	ASSERT_EQ(wait_for_thread(sender, &result), B_OK);
	EXPECT_EQ(result, B_OK);
	// 13 characters and the NUL make 14 bytes; the first 8 are "a longer".
	ASSERT_EQ(send_data(receiver, 'TOXX', "a longer text", 14), B_OK);
	ASSERT_EQ(wait_for_thread(receiver, &result), B_OK);

	EXPECT_EQ(gReceived[0].code, (int32)'scrl');
	EXPECT_EQ(gReceived[0].text, "one");
	EXPECT_EQ(gReceived[0].sender, find_thread(nullptr));
	EXPECT_EQ(gReceived[1].code, (int32)'ptkl');
	EXPECT_EQ(gReceived[1].text, "two");
	EXPECT_EQ(gReceived[1].sender, sender);
	EXPECT_EQ(gReceived[2].code, (int32)'TOXX');
	EXPECT_EQ(gReceived[2].text, "a longer");
}


TEST(ThreadDataTest, ReceiverBlocksUntilDataArrives)
{
	static std::atomic<int32> code;
	code = 0;
	thread_id receiver = spawn_thread([](void*) -> int32 {
		code = receive_data(nullptr, nullptr, 0);
		return 0;
	}, "receiver", B_NORMAL_PRIORITY, nullptr);
	resume_thread(receiver);
	ASSERT_TRUE(InState(receiver, B_THREAD_RECEIVING));
	EXPECT_EQ(code.load(), 0);
	ASSERT_EQ(send_data(receiver, 77, nullptr, 0), B_OK);
	ASSERT_EQ(wait_for_thread(receiver, nullptr), B_OK);
	EXPECT_EQ(code.load(), 77);
}


TEST(ThreadDataTest, CodeWithoutDataReachesAReceiverWithABuffer)
{
	static char buffer[5];
	memset(buffer, 'x', sizeof(buffer));
	thread_id receiver = spawn_thread([](void*) -> int32 {
		return receive_data(nullptr, buffer, sizeof(buffer));
	}, "receiver", B_NORMAL_PRIORITY, nullptr);
	resume_thread(receiver);
	// No InState() here: the code arrives whether the receiver already waits or not.
	ASSERT_EQ(send_data(receiver, 'TOXX', nullptr, 0), B_OK);
	status_t code;
	ASSERT_EQ(wait_for_thread(receiver, &code), B_OK);
	EXPECT_EQ(code, (status_t)'TOXX');
	EXPECT_EQ(std::string(buffer, sizeof(buffer)), "xxxxx");
}


TEST(ThreadDataTest, WaitingSenderLearnsTheReceiverEnded)
{
	static sem_id gate;
	gate = create_sem(0, "gate");
	thread_id receiver = spawn_thread([](void*) -> int32 {
		return acquire_sem(gate);
	}, "never receives", B_NORMAL_PRIORITY, nullptr);
	resume_thread(receiver);
	// Fills the slot for good, as this receiver never calls receive_data(); the next sender has to
	// wait.
	ASSERT_EQ(send_data(receiver, 1, "x", 1), B_OK);

	static thread_id target;
	target = receiver;
	thread_id sender = spawn_thread([](void*) -> int32 {
		return send_data(target, 2, "y", 1);
	}, "sender", B_NORMAL_PRIORITY, nullptr);
	resume_thread(sender);
	ASSERT_TRUE(InState(sender, B_THREAD_WAITING));

	release_sem(gate);
	status_t result;
	ASSERT_EQ(wait_for_thread(sender, &result), B_OK);
	EXPECT_EQ(result, B_BAD_THREAD_ID);
	ASSERT_EQ(wait_for_thread(receiver, &result), B_OK);
	// The datum that was never received is gone with its thread.
	EXPECT_FALSE(has_data(receiver));
	EXPECT_EQ(send_data(receiver, 3, "z", 1), B_BAD_THREAD_ID);
	delete_sem(gate);
}
