// A named thread that can be asked to stop. Its sleeps end early when it
// is asked, and its looper locks are taken in short tries so that a
// thread waiting for a window that is closing (or whose owner is stopping
// it while holding that window's lock) sees the request instead of
// blocking. Nothing kills it: Stop() asks and waits for it to return.
#ifndef _WQL_WORKER_THREAD_H
#define _WQL_WORKER_THREAD_H

#include <OS.h>

#include <atomic>
#include <functional>

class BHandler;

class WorkerThread {
public:
								WorkerThread();
								~WorkerThread();

								WorkerThread(const WorkerThread&) = delete;
			WorkerThread&		operator=(const WorkerThread&) = delete;

	// Runs body in a new thread; a thread started earlier must have been
	// stopped (or have ended and been joined by Stop()) first.
			status_t			Start(const char* name, int32 priority,
									std::function<void()> body);
	// Asks the thread to stop and waits until it has returned. From the
	// thread itself it only asks.
			void				Stop();
			void				AskToStop();

	// Started and its body has not returned yet.
			bool				IsActive() const;
			bool				StopRequested() const;
			thread_id			Thread() const { return fThread; }

	// For the body: sleeps; false when asked to stop (at once, not at the
	// end of the sleep).
			bool				Sleep(bigtime_t duration);
	// For the body: locks the handler's looper; false when asked to stop
	// or when the handler has no looper any more.
			bool				LockLooperOf(BHandler* handler);

private:
	static	int32				_Entry(void* data);

			thread_id			fThread;
			sem_id				fWake;
			std::atomic<bool>	fStop;
			std::atomic<bool>	fActive;
			std::function<void()> fBody;
};

#endif
