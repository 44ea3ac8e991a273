#include "modal/ModalWait.h"

#include <Message.h>
#include <MessageQueue.h>
#include <Window.h>

namespace BPrivate {

namespace {

// How often a waiting window looks after its drawing.
const bigtime_t kWindowCheckInterval = 20000;

// The test display's question whether the window is idle: a window that
// waits in a modal loop is, for everything queued behind the loop.
const uint32 kTestDisplaySync = '_TSY';


void
AnswerIdleChecks(BWindow* window)
{
	BMessageQueue* queue = window->MessageQueue();
	if (queue == NULL)
		return;
	while (true) {
		if (!queue->Lock())
			return;
		BMessage* check = queue->FindMessage(kTestDisplaySync);
		if (check != NULL)
			queue->RemoveMessage(check);
		queue->Unlock();
		if (check == NULL)
			return;
		window->DispatchMessage(check, window);
		delete check;
	}
}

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

	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT ? B_INFINITE_TIMEOUT
		: system_time() + timeout;
	while (true) {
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
		window->UpdateIfNeeded();
		AnswerIdleChecks(window);
	}
}

}
