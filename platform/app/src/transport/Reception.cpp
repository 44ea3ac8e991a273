#include "Reception.h"

#include <chrono>
#include <new>

#include "Transport.h"

namespace BPrivate {

// How long the reader's place stays empty before the reception's own
// thread takes it. Short enough that a peer sending to a busy program is
// barely held up; long enough that a looper handling a message and coming
// back to wait keeps the place to itself.
static const bigtime_t kBackstopDelay = 2000;

// Whether this thread is the reader (it needs no interruption then).
static thread_local bool sReading = false;


Reception&
Reception::Default()
{
	// Never destroyed: its thread and the program's loopers may still wait
	// while the program ends.
	static Reception* reception = new Reception;
	return *reception;
}


void
Reception::Wake(Waiter* waiter)
{
	std::lock_guard<std::mutex> locker(fLock);
	waiter->fNotified = true;
	if (waiter == fReader) {
		if (!sReading && !fInterrupted) {
			fInterrupted = true;
			Transport::Default().Interrupt();
		}
	} else if (waiter->fFollowing)
		waiter->fCondition.notify_one();
}


status_t
Reception::Wait(Waiter* waiter, bigtime_t deadline)
{
	std::unique_lock<std::mutex> locker(fLock);
	status_t result;
	while (true) {
		if (waiter->fNotified) {
			waiter->fNotified = false;
			result = B_OK;
			break;
		}
		bigtime_t remaining = 0;
		if (deadline != B_INFINITE_TIMEOUT) {
			remaining = deadline - system_time();
			if (remaining <= 0) {
				result = B_TIMED_OUT;
				break;
			}
		}
		if (fReader == NULL && fConnections > 0) {
			_Read(waiter, deadline, locker);
			continue;
		}
		// The reception's own thread makes way for a waiting one.
		if (fReader == &fBackstop && !fInterrupted) {
			fInterrupted = true;
			Transport::Default().Interrupt();
		}
		_Follow(waiter);
		if (deadline == B_INFINITE_TIMEOUT)
			waiter->fCondition.wait(locker);
		else {
			waiter->fCondition.wait_for(locker,
				std::chrono::microseconds(remaining));
		}
		_Unfollow(waiter);
	}
	// Leaving an empty place behind: someone else takes it.
	if (fReader == NULL)
		_Vacated();
	return result;
}


void
Reception::ConnectionAdded()
{
	std::lock_guard<std::mutex> locker(fLock);
	fConnections++;
	if (fBackstopThread < 0) {
		thread_id thread = spawn_thread(_BackstopThread, "message reception",
			B_NORMAL_PRIORITY, this);
		if (thread >= 0) {
			fBackstopThread = thread;
			resume_thread(thread);
		}
	}
	if (fReader == NULL)
		_Vacated();
}


void
Reception::ConnectionRemoved()
{
	std::lock_guard<std::mutex> locker(fLock);
	fConnections--;
}


void
Reception::BeforeFork()
{
	fLock.lock();
}


void
Reception::AfterForkInParent()
{
	fLock.unlock();
}


void
Reception::ForkedChild()
{
	// The threads that read or waited are the parent's. Their waiters stay in loopers and slots of this copy: woken later,
	// they must not be notified through the copied state of a condition
	// their threads were blocked on.
	for (Waiter* waiter = fFirst; waiter != NULL;) {
		Waiter* next = waiter->fNext;
		waiter->fFollowing = false;
		waiter->fPrevious = waiter->fNext = NULL;
		waiter = next;
	}
	fFirst = fLast = NULL;
	fReader = NULL;
	fInterrupted = false;
	fConnections = 0;
	new(&fBackstop.fCondition) std::condition_variable;
	fBackstopThread = -1;
	fBackstopIdle = false;
	fVacantSince = 0;
	fVacancies = 0;
	fLock.unlock();
}


// Reads as the reader until something arrives, the deadline passes or the
// reader is interrupted. Called and returns with the lock held.
void
Reception::_Read(Waiter* waiter, bigtime_t deadline,
	std::unique_lock<std::mutex>& locker)
{
	fReader = waiter;
	fInterrupted = false;
	locker.unlock();
	sReading = true;
	Transport::Default().Poll(deadline);
	sReading = false;
	locker.lock();
	fReader = NULL;
	// An interruption not consumed yet only costs the next reader one
	// early look.
	fInterrupted = false;
}


// With the lock held and no reader: a waiting thread takes the place, or,
// when none waits, the reception's own thread after a while.
void
Reception::_Vacated()
{
	if (fConnections <= 0)
		return;
	if (fFirst != NULL) {
		fFirst->fCondition.notify_one();
		return;
	}
	fVacantSince = system_time();
	fVacancies++;
	if (fBackstopIdle) {
		fBackstopIdle = false;
		fBackstop.fCondition.notify_one();
	}
}


void
Reception::_Follow(Waiter* waiter)
{
	waiter->fFollowing = true;
	waiter->fNext = NULL;
	waiter->fPrevious = fLast;
	if (fLast != NULL)
		fLast->fNext = waiter;
	else
		fFirst = waiter;
	fLast = waiter;
}


void
Reception::_Unfollow(Waiter* waiter)
{
	if (waiter->fPrevious != NULL)
		waiter->fPrevious->fNext = waiter->fNext;
	else
		fFirst = waiter->fNext;
	if (waiter->fNext != NULL)
		waiter->fNext->fPrevious = waiter->fPrevious;
	else
		fLast = waiter->fPrevious;
	waiter->fPrevious = waiter->fNext = NULL;
	waiter->fFollowing = false;
}


int32
Reception::_BackstopThread(void* data)
{
	((Reception*)data)->_Backstop();
	return 0;
}


void
Reception::_Backstop()
{
	std::unique_lock<std::mutex> locker(fLock);
	uint32 seen = fVacancies;
	while (true) {
		if (fReader == NULL && fConnections > 0 && fFirst == NULL) {
			bigtime_t empty = system_time() - fVacantSince;
			if (empty >= kBackstopDelay) {
				_Read(&fBackstop, B_INFINITE_TIMEOUT, locker);
				// Interrupted for a thread that waits again: it reads now.
				if (fFirst != NULL)
					fFirst->fCondition.notify_one();
				continue;
			}
			fBackstop.fCondition.wait_for(locker,
				std::chrono::microseconds(kBackstopDelay - empty));
			continue;
		}
		// While the place keeps changing hands, look again now and then
		// rather than be woken each time it empties.
		if (fVacancies != seen) {
			seen = fVacancies;
			fBackstop.fCondition.wait_for(locker,
				std::chrono::microseconds(kBackstopDelay));
			continue;
		}
		fBackstopIdle = true;
		fBackstop.fCondition.wait(locker);
		fBackstopIdle = false;
	}
}

}
