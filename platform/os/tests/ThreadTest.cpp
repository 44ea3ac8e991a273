// Threads: suspended start, exit values, names, waits, kill and signals.
#include <OS.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

// Drives threads through their life: spawned suspended, resumed, suspended again, interrupted,
// killed and waited for, with the exit value checked at the end. Tests that need a blocked thread
// park it on a semaphore called gate, poll its state with Eventually(), act on it, and release the
// gate. Thread functions written as lambdas capture nothing and reach the gate and counters
// through statics. The gate is deleted after the threads that use it have been waited for.
void
NoteSignal(int)
{
}


// SIGUSR1 with a handler that does nothing, for the duration of a test.
class SignalHandler {
public:
	SignalHandler()
	{
		struct sigaction action = {};
		action.sa_handler = NoteSignal;
		// The flags are zero, so SA_RESTART is off and a blocked system call ends with EINTR when
		// the handler returns. The action holds for the whole process, which is why the old one is
		// kept and put back.
		sigaction(SIGUSR1, &action, &fPrevious);
	}

	~SignalHandler() { sigaction(SIGUSR1, &fPrevious, nullptr); }

private:
	struct sigaction fPrevious;
};


// Polls until condition holds or a second passed.
template<typename Condition>
bool
Eventually(Condition condition)
{
	for (bigtime_t end = system_time() + 1000000; system_time() < end;) {
		if (condition())
			return true;
		snooze(1000);
	}
	// One last look, as the condition may have come true during the final snooze.
	return condition();
}


// data points to an atomic on the test's stack, so a test must wait for the thread before it
// returns.
int32
ReturnData(void* data)
{
	std::atomic<int32>* ran = static_cast<std::atomic<int32>*>(data);
	ran->store(1);
	return 42;
}

}	// namespace


TEST(ThreadTest, StartsSuspendedAndRunsOnResume)
{
	std::atomic<int32> ran{0};
	thread_id thread = spawn_thread(ReturnData, "held", B_NORMAL_PRIORITY, &ran);
	ASSERT_GT(thread, 0);

	// Long enough for a thread that started too early to show itself in ran.
	snooze(20000);
	EXPECT_EQ(ran.load(), 0);
	thread_info info;
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	EXPECT_EQ(info.state, B_THREAD_SUSPENDED);

	ASSERT_EQ(resume_thread(thread), B_OK);
	status_t exitValue = 0;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 42);
	EXPECT_EQ(ran.load(), 1);
}


TEST(ThreadTest, ExitValueReadAfterTheThreadEnded)
{
	std::atomic<int32> ran{0};
	thread_id thread = spawn_thread(ReturnData, "quick", B_LOW_PRIORITY, &ran);
	ASSERT_EQ(resume_thread(thread), B_OK);
	// Waits until the id is unknown to get_thread_info(), so that the waits below can only be
	// served from a kept exit value.
	ASSERT_TRUE(Eventually([&] {
		thread_info info;
		return get_thread_info(thread, &info) == B_BAD_THREAD_ID;
	}));

	// Long gone, still waited for, by more than one caller
	for (int i = 0; i < 2; i++) {
		status_t exitValue = 0;
		ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
		EXPECT_EQ(exitValue, 42);
	}
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);
}


TEST(ThreadTest, ExitThreadGivesItsValueAndUnwinds)
{
	static std::atomic<int32> destroyed;
	destroyed = 0;
	// Counts destructor runs: exit_thread() must unwind the stack, not just stop the thread.
	struct Guard {
		~Guard() { destroyed++; }
	};
	thread_id thread = spawn_thread([](void*) -> int32 {
		Guard guard;
		exit_thread(-7);
	}, "exiting", B_NORMAL_PRIORITY, nullptr);
	resume_thread(thread);
	status_t exitValue = 0;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, -7);
	EXPECT_EQ(destroyed.load(), 1);
}


TEST(ThreadTest, NamesPrioritiesAndLookUp)
{
	static sem_id gate;
	gate = create_sem(0, "gate");
	auto waiter = [](void*) -> int32 { return acquire_sem(gate); };

	// Longer than Linux keeps: the platform keeps 31 characters
	const char* longName = "qarvick is invading your hash and more";
	thread_id thread = spawn_thread(waiter, longName, 17, nullptr);
	ASSERT_GT(thread, 0);
	thread_info info;
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	// 38 characters go in and 31 come back: "qarvick is invading your hash a".
	EXPECT_EQ(std::string(info.name), std::string(longName, 31));
	EXPECT_EQ(info.priority, 17);
	EXPECT_EQ(info.team, getpid());
	EXPECT_EQ(find_thread(std::string(longName, 31).c_str()), thread);

	// The call returns the priority it replaces, 17; the new one is checked further down.
	EXPECT_EQ(set_thread_priority(thread, 20), 17);
	ASSERT_EQ(rename_thread(thread, "bubble"), B_OK);
	EXPECT_EQ(find_thread("bubble"), thread);
	EXPECT_EQ(find_thread(std::string(longName, 31).c_str()), B_NAME_NOT_FOUND);

	resume_thread(thread);
	ASSERT_TRUE(Eventually([&] {
		// State and semaphore come from the same snapshot, so the thread is known to wait on this
		// gate and not elsewhere.
		return get_thread_info(thread, &info) == B_OK
			&& info.state == B_THREAD_WAITING && info.sem == gate;
	}));
	EXPECT_EQ(info.priority, 20);

	release_sem(gate);
	status_t exitValue;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, B_OK);
	delete_sem(gate);
}


TEST(ThreadTest, FindThreadNullIsTheCaller)
{
	EXPECT_EQ(find_thread(nullptr), gettid());
	static std::atomic<thread_id> seen;
	thread_id thread = spawn_thread([](void*) -> int32 {
		seen = find_thread(nullptr);
		return 0;
	}, "who am i", B_NORMAL_PRIORITY, nullptr);
	resume_thread(thread);
	wait_for_thread(thread, nullptr);
	EXPECT_EQ(seen.load(), thread);
}


TEST(ThreadTest, InvalidIdsAreRefused)
{
	const thread_id bad = -5;
	thread_info info;
	status_t exitValue;
	EXPECT_EQ(resume_thread(bad), B_BAD_THREAD_ID);
	EXPECT_EQ(suspend_thread(bad), B_BAD_THREAD_ID);
	EXPECT_EQ(kill_thread(bad), B_BAD_THREAD_ID);
	EXPECT_EQ(wait_for_thread(bad, &exitValue), B_BAD_THREAD_ID);
	EXPECT_EQ(get_thread_info(bad, &info), B_BAD_THREAD_ID);
	EXPECT_EQ(rename_thread(bad, "x"), B_BAD_THREAD_ID);
	EXPECT_EQ(send_signal(bad, SIGUSR1), B_BAD_THREAD_ID);
	EXPECT_EQ(spawn_thread(nullptr, "none", B_NORMAL_PRIORITY, nullptr),
		B_BAD_VALUE);
	// The caller cannot wait for itself, nor kill the team's main thread
	EXPECT_EQ(wait_for_thread(find_thread(nullptr), &exitValue), B_NOT_ALLOWED);
	// On Linux the main thread's id equals the process id.
	EXPECT_EQ(kill_thread(getpid()), B_NOT_ALLOWED);
}


TEST(ThreadTest, ResumingARunningThreadIsABadState)
{
	static sem_id gate;
	gate = create_sem(0, "gate");
	thread_id thread = spawn_thread([](void*) -> int32 {
		return acquire_sem(gate);
	}, "running", B_NORMAL_PRIORITY, nullptr);
	ASSERT_EQ(resume_thread(thread), B_OK);
	// Holds whether or not the thread has reached acquire_sem() yet: the first resume already
	// ended its suspension, and the closed gate keeps it from finishing.
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_STATE);
	release_sem(gate);
	wait_for_thread(thread, nullptr);
	delete_sem(gate);
}


TEST(ThreadTest, SuspendedWaiterKeepsItsResultUntilResumed)
{
	static sem_id gate;
	static std::atomic<int32> done;
	gate = create_sem(0, "gate");
	done = 0;
	thread_id thread = spawn_thread([](void*) -> int32 {
		status_t status = acquire_sem(gate);
		done = 1;
		return status;
	}, "sleeper", B_NORMAL_PRIORITY, nullptr);
	resume_thread(thread);
	thread_info info;
	ASSERT_TRUE(Eventually([&] {
		return get_thread_info(thread, &info) == B_OK
			&& info.state == B_THREAD_WAITING;
	}));

	// The release comes while the thread is suspended. It must neither run on (done stays 0) nor
	// lose the release: after the resume acquire_sem() still returns B_OK.
	ASSERT_EQ(suspend_thread(thread), B_OK);
	release_sem(gate);
	snooze(20000);
	EXPECT_EQ(done.load(), 0);
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	EXPECT_EQ(info.state, B_THREAD_SUSPENDED);

	ASSERT_EQ(resume_thread(thread), B_OK);
	// Starts at -1 so that B_OK can only have come from the thread.
	status_t exitValue = -1;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, B_OK);
	EXPECT_EQ(done.load(), 1);
	delete_sem(gate);
}


TEST(ThreadTest, SelfSuspensionEndsWithResume)
{
	static std::atomic<int32> step;
	step = 0;
	thread_id thread = spawn_thread([](void*) -> int32 {
		step = 1;
		suspend_thread(find_thread(nullptr));
		step = 2;
		return 5;
	}, "self suspender", B_NORMAL_PRIORITY, nullptr);
	resume_thread(thread);
	thread_info info;
	ASSERT_TRUE(Eventually([&] {
		// A thread is also suspended before its first resume; step == 1 shows that this is the
		// suspension it asked for itself.
		return get_thread_info(thread, &info) == B_OK
			&& info.state == B_THREAD_SUSPENDED && step == 1;
	}));
	ASSERT_EQ(resume_thread(thread), B_OK);
	status_t exitValue;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 5);
	EXPECT_EQ(step.load(), 2);
}


TEST(ThreadTest, WaitIsInterruptedBySignal)
{
	// Must be in place before the signal is sent, as the default action of SIGUSR1 ends the whole
	// process.
	SignalHandler handler;
	static sem_id gate;
	gate = create_sem(0, "gate");
	thread_id sleeper = spawn_thread([](void*) -> int32 {
		return acquire_sem(gate);
	}, "sleeper", B_NORMAL_PRIORITY, nullptr);
	resume_thread(sleeper);

	static thread_id target;
	target = sleeper;
	thread_id waiter = spawn_thread([](void*) -> int32 {
		status_t exitValue;
		return wait_for_thread(target, &exitValue);
	}, "waiter", B_NORMAL_PRIORITY, nullptr);
	resume_thread(waiter);
	thread_info info;
	// The signal has to hit the wait itself; sent earlier, the handler could run before there is
	// anything to interrupt.
	ASSERT_TRUE(Eventually([&] {
		return get_thread_info(waiter, &info) == B_OK
			&& info.state == B_THREAD_WAITING;
	}));

	ASSERT_EQ(send_signal(waiter, SIGUSR1), B_OK);
	status_t result;
	ASSERT_EQ(wait_for_thread(waiter, &result), B_OK);
	EXPECT_EQ(result, B_INTERRUPTED);

	// The sleeper was only waited for, not signalled, so it still needs the gate to end.
	release_sem(gate);
	ASSERT_EQ(wait_for_thread(sleeper, &result), B_OK);
	delete_sem(gate);
}


TEST(ThreadTest, KillEndsThreadsWhereverTheyWait)
{
	static sem_id gate;
	static int pipeEnds[2];
	static std::atomic<int32> unwound;
	gate = create_sem(0, "gate");
	ASSERT_EQ(pipe(pipeEnds), 0);
	unwound = 0;
	// Counts unwound stacks: a kill must run the destructors of the killed function.
	struct Guard {
		~Guard() { unwound++; }
	};

	// One place to be killed in, with the state the thread reports while blocked there.
	struct Case {
		const char* name;
		thread_func function;
		thread_state state;
	};
	const Case cases[] = {
		{ "in acquire_sem", [](void*) -> int32 {
			Guard guard;
			acquire_sem(gate);
			return 0;
		}, B_THREAD_WAITING },
		{ "in receive_data", [](void*) -> int32 {
			Guard guard;
			receive_data(nullptr, nullptr, 0);
			return 0;
		}, B_THREAD_RECEIVING },
		{ "in snooze", [](void*) -> int32 {
			Guard guard;
			snooze(60000000);
			return 0;
		}, B_THREAD_ASLEEP },
		{ "in read", [](void*) -> int32 {
			Guard guard;
			char byte;
			// Nothing is ever written to the pipe, so the read blocks until the kill.
			return read(pipeEnds[0], &byte, 1);
		}, B_THREAD_RUNNING },
	};

	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		int32 before = unwound;
		thread_id thread = spawn_thread(test.function, test.name,
			B_NORMAL_PRIORITY, nullptr);
		resume_thread(thread);
		thread_info info;
		ASSERT_TRUE(Eventually([&] {
			return get_thread_info(thread, &info) == B_OK
				&& info.state == test.state;
		}));
		// A thread blocked in read() reports the same state as one still on its way there, so
		// polling cannot tell them apart and a pause has to do.
		if (test.state == B_THREAD_RUNNING)
			snooze(20000);	// into read()

		ASSERT_EQ(kill_thread(thread), B_OK);
		status_t exitValue = 0;
		ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
		// The value of a killed thread, in place of the 0 the functions would return.
		EXPECT_EQ(exitValue, B_INTERRUPTED);
		EXPECT_EQ(unwound.load(), before + 1);
	}

	// Nothing of the kit stays taken: the semaphore is whole and usable
	int32 count = -1;
	ASSERT_EQ(get_sem_count(gate, &count), B_OK);
	EXPECT_EQ(count, 0);
	// Raises the count from 0 to 1, which the acquire below must get at once with its timeout of
	// 0. Were the killed waiter still queued, it could swallow this release.
	ASSERT_EQ(release_sem(gate), B_OK);
	EXPECT_EQ(acquire_sem_etc(gate, 1, B_TIMEOUT, 0), B_OK);
	delete_sem(gate);
	close(pipeEnds[0]);
	close(pipeEnds[1]);
}


TEST(ThreadTest, KillBeforeResumeNeverRunsTheFunction)
{
	std::atomic<int32> ran{0};
	thread_id thread = spawn_thread(ReturnData, "never", B_NORMAL_PRIORITY,
		&ran);
	// The thread is still suspended from its spawn, so the kill has to end it without entering
	// ReturnData(); ran stays 0.
	ASSERT_EQ(kill_thread(thread), B_OK);
	status_t exitValue = 0;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, B_INTERRUPTED);
	EXPECT_EQ(ran.load(), 0);
	// The exit value could be waited for, but for a kill the id no longer exists.
	EXPECT_EQ(kill_thread(thread), B_BAD_THREAD_ID);
}


TEST(ThreadTest, SchedulingLatencyIsEstimated)
{
	EXPECT_GT(estimate_max_scheduling_latency(), 0);
}
