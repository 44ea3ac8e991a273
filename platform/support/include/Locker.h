// A recursive lock: the thread holding it may lock it again and must unlock
// it as often. Waiting threads are served in the order they came, and a
// thread killed while it waits leaves the lock as it was.
//
// Both constructor styles give the same lock: a benaphore only avoided the
// semaphore when uncontended, and the semaphore alone stays correct when a
// LockWithTimeout() gives up.
#ifndef _LOCKER_H
#define _LOCKER_H

#include <OS.h>

class BLocker {
public:
								BLocker();
								BLocker(const char* name);
								BLocker(bool benaphoreStyle);
								BLocker(const char* name, bool benaphoreStyle);
	virtual						~BLocker();

			// False when the lock could not be had (it was never set up,
			// or was deleted while waiting).
			bool				Lock();
			// B_OK, B_TIMED_OUT, or B_WOULD_BLOCK for a timeout of 0 while
			// another thread holds the lock.
			status_t			LockWithTimeout(bigtime_t timeout);
			// Only the holding thread unlocks; others are ignored.
			void				Unlock();

			// Held by the calling thread.
			bool				IsLocked() const;
			// The holder, or B_ERROR when no thread holds the lock.
			thread_id			LockingThread() const;
			// How often the holder has locked it, 0 when free.
			int32				CountLocks() const;

private:
								BLocker(const BLocker&) = delete;
			BLocker&			operator=(const BLocker&) = delete;

			void				_Init(const char* name);
			status_t			_Acquire(uint32 flags, bigtime_t timeout);

private:
			sem_id				fSemaphore;
			thread_id			fOwner;
			int32				fOwnerCount;
};

#endif
