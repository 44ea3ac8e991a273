#include "modal/ModalWait.h"

#include <Window.h>

#include "display/IdleChecks.h"

namespace BPrivate {

namespace {

// How often a waiting window looks after its drawing.
const bigtime_t kWindowCheckInterval = 20000;

}


status_t
ModalWait(sem_id sem, bigtime_t timeout)
{
	BWindow* window = dynamic_cast<BWindow*>(
		BLooper::LooperForThread(find_thread(NULL)));
	if (window == NULL) {
		if (timeout == B_INFINITE_TIMEOUT)
			return acquire_sem(sem);
		return acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, timeout);
	}

	// The test display asks this loop, not the blocked queue, whether the
	// window is idle.
	ModalWaitMark mark(window);
	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT ? B_INFINITE_TIMEOUT
		: system_time() + timeout;
	while (true) {
		window->UpdateIfNeeded();
		IdleChecks::Get().ModalWaitIdle(window);
		bigtime_t wait = kWindowCheckInterval;
		if (deadline != B_INFINITE_TIMEOUT) {
			bigtime_t left = deadline - system_time();
			if (left <= 0)
				return B_TIMED_OUT;
			if (left < wait)
				wait = left;
		}
		status_t status = acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, wait);
		if (status != B_TIMED_OUT && status != B_INTERRUPTED)
			return status;
	}
}

}
