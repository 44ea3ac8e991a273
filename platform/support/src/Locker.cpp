// BLocker over one of the kernel kit's semaphores, so that waits time out,
// end when the lock is deleted, and can be ended by kill_thread().
#include <Locker.h>

#include <stdio.h>


BLocker::BLocker()
{
	_Init(NULL);
}


BLocker::BLocker(const char* name)
{
	_Init(name);
}


BLocker::BLocker(bool)
{
	_Init(NULL);
}


BLocker::BLocker(const char* name, bool)
{
	_Init(name);
}


BLocker::~BLocker()
{
	if (fSemaphore >= 0)
		delete_sem(fSemaphore);
}


bool
BLocker::Lock()
{
	return _Acquire(0, B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BLocker::LockWithTimeout(bigtime_t timeout)
{
	return _Acquire(B_RELATIVE_TIMEOUT, timeout > 0 ? timeout : 0);
}


void
BLocker::Unlock()
{
	if (!IsLocked()) {
		fprintf(stderr, "BLocker::Unlock(): thread %d does not hold the "
			"lock\n", int(find_thread(NULL)));
		return;
	}
	// Only the holder writes these; the stores are atomic for the readers
	// of LockingThread() and CountLocks().
	int32 count = __atomic_sub_fetch(&fOwnerCount, 1, __ATOMIC_SEQ_CST);
	if (count > 0)
		return;
	__atomic_store_n(&fOwner, B_ERROR, __ATOMIC_SEQ_CST);
	release_sem(fSemaphore);
}


bool
BLocker::IsLocked() const
{
	return LockingThread() == find_thread(NULL);
}


thread_id
BLocker::LockingThread() const
{
	return __atomic_load_n(&fOwner, __ATOMIC_SEQ_CST);
}


int32
BLocker::CountLocks() const
{
	return __atomic_load_n(&fOwnerCount, __ATOMIC_SEQ_CST);
}


void
BLocker::_Init(const char* name)
{
	fOwner = B_ERROR;
	fOwnerCount = 0;
	fSemaphore = create_sem(1, name != NULL ? name : "some BLocker");
}


status_t
BLocker::_Acquire(uint32 flags, bigtime_t timeout)
{
	if (fSemaphore < 0)
		return B_NO_INIT;
	if (IsLocked()) {
		__atomic_add_fetch(&fOwnerCount, 1, __ATOMIC_SEQ_CST);
		return B_OK;
	}
	status_t status = acquire_sem_etc(fSemaphore, 1, flags, timeout);
	if (status != B_OK)
		return status;
	__atomic_store_n(&fOwner, find_thread(NULL), __ATOMIC_SEQ_CST);
	__atomic_store_n(&fOwnerCount, 1, __ATOMIC_SEQ_CST);
	return B_OK;
}
