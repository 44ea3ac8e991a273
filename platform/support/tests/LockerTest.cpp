// BLocker and BAutolock with real threads.
#include <Autolock.h>
#include <Locker.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>


namespace {

// Runs "body" on a thread of its own and waits for it.
template<typename Body>
void
OnOtherThread(Body body)
{
	// The lambda's captured references stay valid because join() returns before this function
	// does.
	std::thread thread(body);
	thread.join();
}


TEST(Locker, IsRecursiveForItsHolder)
{
	// Both styles of lock have to give the same answers, so the whole sequence runs once for each.
	for (bool benaphore : {false, true}) {
		BLocker locker("recursive", benaphore);
		EXPECT_FALSE(locker.IsLocked());
		EXPECT_EQ(B_ERROR, locker.LockingThread());
		EXPECT_EQ(0, locker.CountLocks());

		ASSERT_TRUE(locker.Lock());
		ASSERT_TRUE(locker.Lock());
		// A timeout of 0 still succeeds for the holder, since it only nests: the count goes to 3.
		EXPECT_EQ(B_OK, locker.LockWithTimeout(0));
		EXPECT_TRUE(locker.IsLocked());
		EXPECT_EQ(find_thread(NULL), locker.LockingThread());
		EXPECT_EQ(3, locker.CountLocks());

		locker.Unlock();
		locker.Unlock();
		EXPECT_TRUE(locker.IsLocked());
		EXPECT_EQ(1, locker.CountLocks());
		// Two of three locks are undone, so one remains. Only another thread can show that it
		// still excludes, because a try from this one would nest.
		OnOtherThread([&] {
			EXPECT_EQ(B_WOULD_BLOCK, locker.LockWithTimeout(0));
		});

		locker.Unlock();
		EXPECT_FALSE(locker.IsLocked());
		EXPECT_EQ(0, locker.CountLocks());
		OnOtherThread([&] {
			EXPECT_EQ(B_OK, locker.LockWithTimeout(0));
			locker.Unlock();
		});
	}
}


TEST(Locker, OtherThreadsTimeOutWhileItIsHeld)
{
	BLocker locker;
	ASSERT_TRUE(locker.Lock());
	thread_id holder = find_thread(NULL);

	OnOtherThread([&] {
		// IsLocked() answers for the calling thread, while LockingThread() names the holder
		// whoever asks.
		EXPECT_FALSE(locker.IsLocked());
		EXPECT_EQ(holder, locker.LockingThread());

		bigtime_t start = system_time();
		// The wait is 20000 microseconds. A timeout that runs out gives B_TIMED_OUT, but a timeout
		// of 0 gives B_WOULD_BLOCK.
		EXPECT_EQ(B_TIMED_OUT, locker.LockWithTimeout(20000));
		EXPECT_GE(system_time() - start, 20000);
		EXPECT_EQ(B_WOULD_BLOCK, locker.LockWithTimeout(0));

		// Unlocking a lock one does not hold changes nothing.
		locker.Unlock();
	});
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(1, locker.CountLocks());
	locker.Unlock();

	// The timed-out attempts left nothing behind: one holder at a time.
	ASSERT_TRUE(locker.Lock());
	OnOtherThread([&] {
		EXPECT_EQ(B_WOULD_BLOCK, locker.LockWithTimeout(0));
	});
	locker.Unlock();
}


TEST(Locker, WaiterGetsTheLockWhenReleased)
{
	BLocker locker;
	ASSERT_TRUE(locker.Lock());
	std::atomic<bool> started(false);
	std::atomic<bool> acquired(false);
	std::thread waiter([&] {
		started = true;
		EXPECT_EQ(B_OK, locker.LockWithTimeout(B_INFINITE_TIMEOUT));
		acquired = true;
		EXPECT_TRUE(locker.IsLocked());
		locker.Unlock();
	});
	// The flag only says that the waiter runs; the sleep after it gives the waiter time to block
	// in the lock. A slower waiter does no harm, as the lock is held until the Unlock() below.
	while (!started)
		snooze(100);
	snooze(5000);
	EXPECT_FALSE(acquired);
	locker.Unlock();
	waiter.join();
	EXPECT_TRUE(acquired);
	EXPECT_FALSE(locker.IsLocked());
}


TEST(Locker, KeepsThreadsApart)
{
	BLocker locker(true);
	int64 counter = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 2000; i++) {
				// One BAutolock is made from a reference and one from a pointer, so each pass also
				// nests the lock.
				BAutolock outer(locker);
				ASSERT_TRUE(outer.IsLocked());
				BAutolock inner(&locker);
				// Read and write are separate steps on a plain integer, so two threads inside at
				// once could lose an update and end below 4 * 2000 = 8000.
				int64 value = counter;
				counter = value + 1;
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(8000, counter);
	EXPECT_EQ(0, locker.CountLocks());
}


status_t
LockForever(void* data)
{
	static_cast<BLocker*>(data)->Lock();
	return B_OK;
}


TEST(Locker, KilledWaiterLeavesTheLockUsable)
{
	BLocker locker;
	ASSERT_TRUE(locker.Lock());
	thread_id waiter = spawn_thread(&LockForever, "locker waiter",
		B_NORMAL_PRIORITY, &locker);
	ASSERT_GE(waiter, 0);
	ASSERT_EQ(B_OK, resume_thread(waiter));
	// Gives the thread time to block in Lock(), so that the kill meets it as a waiter.
	snooze(10000);
	ASSERT_EQ(B_OK, kill_thread(waiter));
	status_t exitValue;
	wait_for_thread(waiter, &exitValue);

	EXPECT_EQ(find_thread(NULL), locker.LockingThread());
	locker.Unlock();
	// The release must reach a new thread, not be used up by the dead waiter.
	OnOtherThread([&] {
		EXPECT_EQ(B_OK, locker.LockWithTimeout(0));
		locker.Unlock();
	});
	ASSERT_TRUE(locker.Lock());
	OnOtherThread([&] {
		EXPECT_EQ(B_WOULD_BLOCK, locker.LockWithTimeout(0));
	});
	locker.Unlock();
}


// Anything with Lock() and Unlock() can be held by a BAutolock.
class CountingLock {
public:
	// Refused attempts count too, so the two blocks below give 2 locks but 1 unlock.
	bool Lock() { fLocks++; return fAllow; }
	void Unlock() { fUnlocks++; }

	bool fAllow = true;
	int fLocks = 0;
	int fUnlocks = 0;
};


TEST(Autolock, UnlocksOnlyWhatItLocked)
{
	CountingLock lock;
	{
		BAutolock autolock(&lock);
		EXPECT_TRUE(autolock.IsLocked());
	}
	EXPECT_EQ(1, lock.fLocks);
	EXPECT_EQ(1, lock.fUnlocks);

	lock.fAllow = false;
	{
		BAutolock autolock(lock);
		EXPECT_FALSE(autolock.IsLocked());
	}
	EXPECT_EQ(2, lock.fLocks);
	EXPECT_EQ(1, lock.fUnlocks);

	{
		// The cast gives the null pointer a type for BAutolock to work with.
		BAutolock autolock((CountingLock*)NULL);
		EXPECT_FALSE(autolock.IsLocked());
	}
}

}
