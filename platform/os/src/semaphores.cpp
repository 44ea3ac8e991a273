// Counting semaphores: waiters are served strictly in arrival order, and a
// multi-unit acquire takes all its units at once or none.
#include <OS.h>

#include <string.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <new>
#include <unordered_map>

#include <private/KernelChecks.h>

#include "ThreadRegistry.h"

using namespace BPrivate;

namespace {

// Lives on the stack of acquire_sem_etc() while that call waits; the semaphore's queue holds only
// a raw pointer to it. So it must be out of the queue before the call returns: Grant() pops it,
// delete_sem() clears the queue, and a waiter that gives up erases itself.
struct Waiter {
	ThreadEntry* thread;
	int32 count;
	// Both flags are written by other threads and read by the waiter, in each case under the
	// kernel lock. They, not the wake-up itself, tell the waiter what happened.
	bool granted = false;
	bool deleted = false;
};

struct Semaphore {
	sem_id id;
	char name[B_OS_NAME_LENGTH];
	// Units free right now. It never goes below zero; the shortage that get_sem_count() reports is
	// worked out from the queue.
	int32 count;
	team_id owner;
	std::deque<Waiter*> waiters;

	// Hands units to waiters from the front for as long as the first one
	// can be served whole.
	void Grant()
	{
		// With 3 units free and waiters asking for 2, 2 and 1, the first is served and 1 unit is
		// left. The second needs 2, so the loop stops, and the third stays queued although its
		// single unit is there.
		while (!waiters.empty() && waiters.front()->count <= count) {
			Waiter* waiter = waiters.front();
			waiters.pop_front();
			count -= waiter->count;
			waiter->granted = true;
			waiter->thread->wake.notify_all();
		}
	}
};

struct SemaphoreTable {
	// Shared ownership lets a thread blocked in acquire_sem_etc() go on using its semaphore after
	// delete_sem() has erased the table entry.
	std::unordered_map<sem_id, std::shared_ptr<Semaphore>> semaphores;
	sem_id nextID = 1;
};


SemaphoreTable&
Semaphores()
{
	// Allocated once and never deleted, so static destructors at exit do not pull the table away
	// from threads still using it.
	static SemaphoreTable* table = new SemaphoreTable;
	return *table;
}


// Call with the kernel lock held. The returned reference keeps the semaphore alive even if it is
// erased from the table later.
std::shared_ptr<Semaphore>
LookUp(sem_id id)
{
	auto found = Semaphores().semaphores.find(id);
	if (found == Semaphores().semaphores.end())
		return nullptr;
	return found->second;
}

}	// namespace


sem_id
create_sem(int32 count, const char* name)
{
	if (count < 0)
		return B_BAD_VALUE;

	CancelGuard cancelGuard;
	sem_id id;
	{
		KernelLocker locker(KernelLock());
		SemaphoreTable& table = Semaphores();
		std::shared_ptr<Semaphore> semaphore;
		try {
			semaphore = std::make_shared<Semaphore>();
			// Ids are not reused while the team runs, so a stale id never
			// names a newer semaphore.
			if (table.nextID < 0)
				return B_NO_MORE_SEMS;
			semaphore->id = table.nextID++;
			semaphore->count = count;
			semaphore->owner = getpid();
			CopyThreadName(semaphore->name, name != nullptr ? name
				: "unnamed semaphore");
			// The semaphore becomes visible to the other calls only here, fully filled in. If the
			// insertion runs out of memory, the id already taken is skipped.
			table.semaphores[semaphore->id] = semaphore;
		} catch (const std::bad_alloc&) {
			return B_NO_MEMORY;
		}
		id = semaphore->id;
	}
	// Told after the block above has released the kernel lock; delete_sem() keeps the same order.
	TellMadeOrDeleted(kKernelSemaphore, id, true);
	return id;
}


status_t
delete_sem(sem_id id)
{
	CancelGuard cancelGuard;
	{
		KernelLocker locker(KernelLock());
		std::shared_ptr<Semaphore> semaphore = LookUp(id);
		if (!semaphore)
			return B_BAD_SEM_ID;
		// The local reference keeps the object alive while its waiters are told below; new calls
		// with this id already fail.
		Semaphores().semaphores.erase(id);
		for (Waiter* waiter : semaphore->waiters) {
			waiter->deleted = true;
			waiter->thread->wake.notify_all();
		}
		semaphore->waiters.clear();
	}
	TellMadeOrDeleted(kKernelSemaphore, id, false);
	return B_OK;
}


status_t
acquire_sem(sem_id id)
{
	return acquire_sem_etc(id, 1, 0, 0);
}


status_t
acquire_sem_etc(sem_id id, int32 count, uint32 flags, bigtime_t timeout)
{
	if (count <= 0)
		return B_BAD_VALUE;
	if (const KernelCallChecks* checks = CurrentKernelCallChecks()) {
		// A call with a timeout flag and a timeout of zero or less only polls, so it is not
		// reported as one that may block.
		bool mayWait = (flags & (B_RELATIVE_TIMEOUT | B_ABSOLUTE_TIMEOUT)) == 0
			|| timeout > 0;
		if (mayWait && checks->mayBlock != nullptr)
			checks->mayBlock("acquire_sem_etc");
	}

	CancelGuard cancelGuard;
	bigtime_t deadline = DeadlineFor(flags, timeout);
	KernelLocker locker(KernelLock());
	ThreadEntry& self = CurrentThread();
	std::shared_ptr<Semaphore> semaphore = LookUp(id);
	if (!semaphore)
		return B_BAD_SEM_ID;

	// A free unit is not enough if others are queued: with 1 unit free and the front waiter
	// wanting 2, a newcomer asking for 1 has to line up behind it.
	if (semaphore->waiters.empty() && semaphore->count >= count) {
		semaphore->count -= count;
		return B_OK;
	}
	if (deadline != B_INFINITE_TIMEOUT && deadline <= MonotonicNow())
		return B_WOULD_BLOCK;

	Waiter waiter{&self, count};
	semaphore->waiters.push_back(&waiter);
	self.waitingOn = id;
	status_t status = Block(locker, self, self.wake, B_THREAD_WAITING,
		deadline, (flags & B_CAN_INTERRUPT) != 0,
		[&] { return waiter.granted || waiter.deleted; });
	if (!waiter.granted && !waiter.deleted) {
		// Gave up: leave the queue, which may let those behind be served
		for (auto i = semaphore->waiters.begin();
				i != semaphore->waiters.end(); i++) {
			if (*i == &waiter) {
				semaphore->waiters.erase(i);
				break;
			}
		}
		// With 1 unit free, a front waiter wanting 3 holds back one wanting 1. Once the first
		// leaves, the second can be served, and no release may come along to do it.
		semaphore->Grant();
	}
	if (status == kThreadKilled)
		ExitKilledThread(locker);
	if (waiter.deleted)
		return B_BAD_SEM_ID;
	// The grant outranks the wait's own status: its units are already deducted, so a timeout that
	// coincides with it must still report success.
	if (waiter.granted)
		return B_OK;
	return status;
}


status_t
release_sem(sem_id id)
{
	return release_sem_etc(id, 1, 0);
}


status_t
release_sem_etc(sem_id id, int32 count, uint32 flags)
{
	// Rescheduling is left to Linux; the flags only matter to the checks
	if (const KernelCallChecks* checks = CurrentKernelCallChecks()) {
		if (checks->releasing != nullptr)
			checks->releasing(flags);
	}
	if (count <= 0)
		return B_BAD_VALUE;

	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	std::shared_ptr<Semaphore> semaphore = LookUp(id);
	if (!semaphore)
		return B_BAD_SEM_ID;
	// Compared by subtraction so that the sum cannot overflow: at INT32_MAX - 1, releasing 2 is
	// refused and the count stays unchanged.
	if (semaphore->count > INT32_MAX - count)
		return B_BAD_VALUE;
	semaphore->count += count;
	semaphore->Grant();
	return B_OK;
}


status_t
get_sem_count(sem_id id, int32* threadCount)
{
	if (threadCount == nullptr)
		return B_BAD_VALUE;

	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	std::shared_ptr<Semaphore> semaphore = LookUp(id);
	if (!semaphore)
		return B_BAD_SEM_ID;
	// Negative: the units the waiting threads still lack, as the
	// platform counts them.
	int64 count = semaphore->count;
	// With 1 unit free and waiters asking for 2 and 3, the result is 1 - 2 - 3 = -4. The sum is
	// kept in 64 bits because many large requests could exceed an int32.
	for (const Waiter* waiter : semaphore->waiters)
		count -= waiter->count;
	*threadCount = count < INT32_MIN ? INT32_MIN : (int32)count;
	return B_OK;
}


status_t
set_sem_owner(sem_id id, team_id team)
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	std::shared_ptr<Semaphore> semaphore = LookUp(id);
	if (!semaphore)
		return B_BAD_SEM_ID;
	// Ownership can go only to the system team or stay with the calling team. The owner is
	// recorded but does not limit who may use the semaphore in these calls.
	if (team != B_SYSTEM_TEAM && team != getpid())
		return B_BAD_TEAM_ID;
	semaphore->owner = team;
	return B_OK;
}


// A snapshot in no particular order; once the lock is released, a listed semaphore may be deleted
// at any time.
std::vector<sem_id>
BPrivate::LiveSemaphores()
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	std::vector<sem_id> ids;
	for (const auto& entry : Semaphores().semaphores)
		ids.push_back(entry.first);
	return ids;
}
