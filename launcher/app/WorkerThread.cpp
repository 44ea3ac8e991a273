#include "WorkerThread.h"

#include <Handler.h>

namespace {

// Short enough that a stop request is seen at once, long enough not to
// spin.
const bigtime_t kLockTry = 5000;

}


WorkerThread::WorkerThread()
	:
	fThread(-1),
	fWake(create_sem(0, "worker wake")),
	fStop(false),
	fActive(false)
{
}


WorkerThread::~WorkerThread()
{
	Stop();
	if (fWake >= 0)
		delete_sem(fWake);
}


status_t
WorkerThread::Start(const char* name, int32 priority,
	std::function<void()> body)
{
	if (fThread >= 0)
		Stop();
	if (fWake < 0)
		return B_NO_MORE_SEMS;
	// Wake-ups left from the last thread must not cut the next one's
	// first sleep short.
	int32 count = 0;
	if (get_sem_count(fWake, &count) == B_OK && count > 0)
		acquire_sem_etc(fWake, count, B_RELATIVE_TIMEOUT, 0);

	fBody = std::move(body);
	fStop = false;
	fActive = true;
	thread_id thread = spawn_thread(_Entry, name, priority, this);
	if (thread < 0) {
		fActive = false;
		return thread;
	}
	fThread = thread;
	status_t status = resume_thread(thread);
	if (status != B_OK) {
		fActive = false;
		return status;
	}
	return B_OK;
}


void
WorkerThread::AskToStop()
{
	if (!fStop.exchange(true) && fWake >= 0)
		release_sem(fWake);
}


void
WorkerThread::Stop()
{
	if (fThread < 0)
		return;
	AskToStop();
	if (find_thread(NULL) == fThread)
		return;
	status_t result;
	wait_for_thread(fThread, &result);
	fThread = -1;
	fBody = nullptr;
}


bool
WorkerThread::IsActive() const
{
	return fActive;
}


bool
WorkerThread::StopRequested() const
{
	return fStop;
}


bool
WorkerThread::Sleep(bigtime_t duration)
{
	if (fStop)
		return false;
	status_t status = acquire_sem_etc(fWake, 1, B_RELATIVE_TIMEOUT, duration);
	if (status == B_OK) {
		// Keep the wake-up for any later sleep of this thread.
		release_sem(fWake);
	}
	return !fStop;
}


bool
WorkerThread::LockLooperOf(BHandler* handler)
{
	while (!fStop) {
		status_t status = handler->LockLooperWithTimeout(kLockTry);
		if (status == B_OK)
			return true;
		if (status != B_TIMED_OUT)
			return false;
	}
	return false;
}


int32
WorkerThread::_Entry(void* data)
{
	WorkerThread* worker = (WorkerThread*)data;
	worker->fBody();
	worker->fActive = false;
	return 0;
}
