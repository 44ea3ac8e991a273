// Semaphores: time-outs, deletion, order of service, multi-unit acquires.
#include <OS.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A thread of the test, spawned and resumed; waited for at the end.
class TestThread {
public:
	// Starts the thread during construction, so the function may already be running when the
	// constructor returns. The thread keeps a pointer to this object, so the object must stay at
	// one address; the tests that keep several hold them through unique_ptr.
	template<typename Function>
	TestThread(const char* name, Function function)
		:
		fFunction(function)
	{
		// spawn_thread() leaves the new thread suspended, so fThread is set before the function
		// can run.
		fThread = spawn_thread(&TestThread::_Run, name,
			B_NORMAL_PRIORITY, this);
		resume_thread(fThread);
	}

	// Waiting here keeps the object, and the locals declared before it that the function captured,
	// alive until the thread has ended.
	~TestThread() { Wait(); }

	thread_id Id() const { return fThread; }

	status_t Wait()
	{
		// The thread is waited for once and its result kept, so a test can call Wait() and the
		// destructor can call it again.
		if (!fWaited) {
			wait_for_thread(fThread, &fResult);
			fWaited = true;
		}
		return fResult;
	}

private:
	// The status the function returns becomes the thread's exit value, which is what Wait() hands
	// back.
	static int32 _Run(void* data)
	{
		TestThread* self = static_cast<TestThread*>(data);
		return self->fFunction();
	}

	std::function<status_t()> fFunction;
	thread_id fThread;
	status_t fResult = B_ERROR;
	bool fWaited = false;
};


// Whether the thread is found waiting on the semaphore; the look gives up
// early once the thread's wait is known to be over.
bool
WaitsOn(thread_id thread, sem_id sem,
	const std::function<bool()>& over = nullptr)
{
	// Looks every 500 microseconds for up to 20 seconds, so a slow machine delays a test rather
	// than failing it.
	for (bigtime_t end = system_time() + 20000000; system_time() < end;
			snooze(500)) {
		thread_info info;
		if (get_thread_info(thread, &info) == B_OK
			&& info.state == B_THREAD_WAITING && info.sem == sem)
			return true;
		// Asked only after a look that did not find the thread waiting, so a wait seen in time
		// still counts.
		if (over && over())
			return false;
	}
	return false;
}

}	// namespace


TEST(SemaphoreTest, TimeOuts)
{
	sem_id sem = create_sem(0, "time-outs");
	ASSERT_GT(sem, 0);

	// Zero time-out: fails at once
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 0), B_WOULD_BLOCK);
	// A deadline already past counts as a zero time-out: the answer is B_WOULD_BLOCK, not
	// B_TIMED_OUT.
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_ABSOLUTE_TIMEOUT,
		system_time() - 1000), B_WOULD_BLOCK);

	bigtime_t start = system_time();
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 30000), B_TIMED_OUT);
	// Only the lower bound is checked, since a busy machine may wake the thread later than 30 ms.
	EXPECT_GE(system_time() - start, 30000);

	start = system_time();
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_ABSOLUTE_TIMEOUT, start + 30000),
		B_TIMED_OUT);
	EXPECT_GE(system_time() - start, 30000);

	// A relative infinite time-out does not overflow into the past
	TestThread releaser("releaser", [&] {
		snooze(30000);
		return release_sem(sem);
	});
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, B_INFINITE_TIMEOUT),
		B_OK);
	EXPECT_EQ(releaser.Wait(), B_OK);

	// Units present: no time-out matters
	ASSERT_EQ(release_sem_etc(sem, 2, 0), B_OK);
	EXPECT_EQ(acquire_sem_etc(sem, 2, B_TIMEOUT, 0), B_OK);
	EXPECT_EQ(delete_sem(sem), B_OK);
}


TEST(SemaphoreTest, DeletionWakesEveryWaiter)
{
	sem_id sem = create_sem(0, "doomed");
	std::vector<std::unique_ptr<TestThread>> waiters;
	for (int i = 0; i < 3; i++) {
		waiters.push_back(std::make_unique<TestThread>("reader", [sem] {
			return acquire_sem(sem);
		}));
		ASSERT_TRUE(WaitsOn(waiters.back()->Id(), sem));
	}
	// Wants five units with ten seconds to spare, so deletion should end this wait well before its
	// own time-out.
	waiters.push_back(std::make_unique<TestThread>("timed reader", [sem] {
		return acquire_sem_etc(sem, 5, B_RELATIVE_TIMEOUT, 10000000);
	}));
	ASSERT_TRUE(WaitsOn(waiters.back()->Id(), sem));

	// Every waiter has been seen waiting by now. One that came later would also get B_BAD_SEM_ID,
	// but without having been woken.
	ASSERT_EQ(delete_sem(sem), B_OK);
	for (auto& waiter : waiters)
		EXPECT_EQ(waiter->Wait(), B_BAD_SEM_ID);
}


TEST(SemaphoreTest, InvalidIds)
{
	sem_id sem = create_sem(1, "short-lived");
	ASSERT_EQ(delete_sem(sem), B_OK);
	int32 count;
	for (sem_id bad : {sem, (sem_id)-1, (sem_id)0}) {
		SCOPED_TRACE(bad);
		EXPECT_EQ(release_sem(bad), B_BAD_SEM_ID);
		EXPECT_EQ(release_sem_etc(bad, 3, B_DO_NOT_RESCHEDULE), B_BAD_SEM_ID);
		EXPECT_EQ(acquire_sem(bad), B_BAD_SEM_ID);
		EXPECT_EQ(acquire_sem_etc(bad, 1, B_TIMEOUT, 0), B_BAD_SEM_ID);
		EXPECT_EQ(get_sem_count(bad, &count), B_BAD_SEM_ID);
		EXPECT_EQ(delete_sem(bad), B_BAD_SEM_ID);
		EXPECT_EQ(set_sem_owner(bad, B_SYSTEM_TEAM), B_BAD_SEM_ID);
	}
	EXPECT_EQ(create_sem(-1, "negative"), B_BAD_VALUE);
}


TEST(SemaphoreTest, WaitersAreServedInArrivalOrder)
{
	sem_id sem = create_sem(0, "FiFo read");
	std::mutex lock;
	std::vector<int> order;
	std::vector<std::unique_ptr<TestThread>> waiters;
	for (int i = 0; i < 5; i++) {
		waiters.push_back(std::make_unique<TestThread>("queued", [&, i] {
			status_t status = acquire_sem(sem);
			std::lock_guard<std::mutex> locker(lock);
			order.push_back(i);
			return status;
		}));
		// The next thread starts only once this one is queued, which makes the arrival order equal
		// to i.
		ASSERT_TRUE(WaitsOn(waiters.back()->Id(), sem));
	}
	int32 count;
	ASSERT_EQ(get_sem_count(sem, &count), B_OK);
	// A negative count is the number of units waited for: none free, five waiters of one unit
	// each.
	EXPECT_EQ(count, -5);

	for (int i = 0; i < 5; i++) {
		ASSERT_EQ(release_sem(sem), B_OK);
		// Waiting before the next release keeps two woken threads from racing for the lock, which
		// could record them out of order.
		ASSERT_EQ(waiters[i]->Wait(), B_OK);
	}
	EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
	delete_sem(sem);
}


TEST(SemaphoreTest, MultiUnitAcquireIsAllOrNothing)
{
	// A reader/writer lock: readers take 1 of 100 units, writers all 100
	sem_id sem = create_sem(100, "listlocker");
	ASSERT_EQ(acquire_sem_etc(sem, 1, 0, 0), B_OK);
	ASSERT_EQ(acquire_sem_etc(sem, 1, 0, 0), B_OK);

	// Partly there is not there at all
	EXPECT_EQ(acquire_sem_etc(sem, 100, B_TIMEOUT, 0), B_WOULD_BLOCK);
	int32 count;
	ASSERT_EQ(get_sem_count(sem, &count), B_OK);
	// 100 less the two readers; the refused request for 100 took nothing.
	EXPECT_EQ(count, 98);

	std::atomic<int32> writerIn{0};
	TestThread writer("writer", [&] {
		status_t status = acquire_sem_etc(sem, 100, 0, 0);
		writerIn = 1;
		return status;
	});
	ASSERT_TRUE(WaitsOn(writer.Id(), sem));

	// A reader arriving after the waiting writer does not overtake it
	TestThread lateReader("late reader", [&] {
		// 98 units are free and one would do, yet the reader times out because the writer is ahead
		// of it.
		return acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 20000);
	});
	EXPECT_EQ(lateReader.Wait(), B_TIMED_OUT);
	ASSERT_EQ(get_sem_count(sem, &count), B_OK);
	// 98 free units less the 100 the writer waits for. The late reader's request left no trace.
	EXPECT_EQ(count, -2);

	ASSERT_EQ(release_sem(sem), B_OK);
	// With 99 of 100 units there the writer must stay blocked; the pause gives a wrongly woken one
	// time to set writerIn.
	snooze(10000);
	EXPECT_EQ(writerIn.load(), 0);
	ASSERT_EQ(release_sem(sem), B_OK);
	EXPECT_EQ(writer.Wait(), B_OK);
	ASSERT_EQ(get_sem_count(sem, &count), B_OK);
	// The writer's 100 units are taken out of exactly 100, and nobody waits any more.
	EXPECT_EQ(count, 0);

	ASSERT_EQ(release_sem_etc(sem, 100, 0), B_OK);
	EXPECT_EQ(acquire_sem_etc(sem, 0, 0, 0), B_BAD_VALUE);
	EXPECT_EQ(release_sem_etc(sem, -1, 0), B_BAD_VALUE);
	delete_sem(sem);
}


TEST(SemaphoreTest, TimedOutWaiterLetsThoseBehindIn)
{
	// The small waiter must be seen queued behind the big one before the
	// big one's time-out ends; on a busy machine that look can come late,
	// so such an attempt is made again with a longer time-out.
	bool seenBehind = false;
	// Makes at most five attempts, with time-outs of 30, 120, 480, 1920 and 7680 ms, and stops at
	// the first that sees the small waiter queued.
	for (bigtime_t timeout = 30000; !seenBehind && timeout <= 8000000;
			timeout *= 4) {
		// The one unit is too few for the big waiter and enough for the small one, which is held
		// back only by its place in the queue. No unit is ever released, so the small one gets in
		// when the big one gives up.
		sem_id sem = create_sem(1, "AIR-throttler");
		std::atomic<bool> bigDone{false};
		TestThread big("big", [&] {
			status_t status = acquire_sem_etc(sem, 5, B_RELATIVE_TIMEOUT,
				timeout);
			bigDone = true;
			return status;
		});
		auto bigOver = [&] { return bigDone.load(); };
		if (WaitsOn(big.Id(), sem, bigOver)) {
			TestThread small("small", [&] { return acquire_sem(sem); });
			// The big wait may end just as the small one is seen, so bigDone is read once more
			// before the attempt counts.
			seenBehind = WaitsOn(small.Id(), sem, bigOver) && !bigDone;
			EXPECT_EQ(small.Wait(), B_OK);
		}
		EXPECT_EQ(big.Wait(), B_TIMED_OUT);
		delete_sem(sem);
	}
	EXPECT_TRUE(seenBehind);
}


TEST(SemaphoreTest, OnlyInterruptibleWaitsEndOnSignals)
{
	struct sigaction action = {}, previous;
	// An empty handler is needed because SIGUSR1 would by default end the whole process.
	action.sa_handler = [](int) {};
	sigaction(SIGUSR1, &action, &previous);

	sem_id sem = create_sem(0, "interruptible");
	TestThread interruptible("interruptible", [&] {
		return acquire_sem_etc(sem, 1, B_CAN_INTERRUPT, 0);
	});
	TestThread steady("steady", [&] {
		// Has a time-out but no B_CAN_INTERRUPT, so the same signal must leave this wait alone.
		return acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 10000000);
	});
	ASSERT_TRUE(WaitsOn(interruptible.Id(), sem));
	ASSERT_TRUE(WaitsOn(steady.Id(), sem));

	ASSERT_EQ(send_signal(interruptible.Id(), SIGUSR1), B_OK);
	ASSERT_EQ(send_signal(steady.Id(), SIGUSR1), B_OK);
	EXPECT_EQ(interruptible.Wait(), B_INTERRUPTED);
	// Gives the signal time to end the steady wait, should it wrongly do so, before the thread is
	// looked at again.
	snooze(10000);
	EXPECT_TRUE(WaitsOn(steady.Id(), sem));
	release_sem(sem);
	EXPECT_EQ(steady.Wait(), B_OK);

	delete_sem(sem);
	// Restored only after both threads have ended, so that neither can meet the signal without the
	// handler.
	sigaction(SIGUSR1, &previous, nullptr);
}


TEST(SemaphoreTest, OwnerIsTheTeamOrTheSystem)
{
	sem_id sem = create_sem(0, "mpu401:0330:read_sem");
	EXPECT_EQ(set_sem_owner(sem, B_SYSTEM_TEAM), B_OK);
	EXPECT_EQ(set_sem_owner(sem, -3), B_BAD_TEAM_ID);
	delete_sem(sem);
}
