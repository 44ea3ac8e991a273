// The test display's question whether the windows are idle. A round asks
// every shown window; a window answers once it has handled what was queued
// before the question and drawn what is pending. A window whose thread
// waits in a modal loop (an alert's or a pop-up menu's Go()) is not sent
// the question: the loop answers for it, since what is queued behind the
// loop waits for the loop anyway.
#ifndef _VX_IDLE_CHECKS_H
#define _VX_IDLE_CHECKS_H

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <OS.h>

class BWindow;

namespace BPrivate {

// The window's private message carrying the question ("token", int64).
const uint32 kMsgIdleCheck = '_TSY';

class IdleChecks {
public:
	static IdleChecks& Get();

	// One round over the shown windows; false when one has not answered
	// by the deadline.
	bool Round(bigtime_t deadline);

	// In the window's thread: the question of that round was reached.
	void Answer(BWindow* window, int64 token);

	// In the window's thread, around and inside a modal wait; Idle after
	// the window has drawn what is pending.
	void ModalWaitBegan(BWindow* window);
	void ModalWaitIdle(BWindow* window);
	void ModalWaitEnded(BWindow* window);

private:
	struct Check {
		int64 token;
		// Windows yet to answer, and those of them not sent the question
		// because they waited in a modal loop.
		std::set<BWindow*> waiting;
		std::set<BWindow*> unsent;
	};

	bool _Send(BWindow* window, int64 token);

	std::mutex fLock;
	std::condition_variable fAnswered;
	int64 fNextToken = 0;
	std::vector<Check*> fChecks;
	std::map<BWindow*, int32> fModal;
};

// Marks the calling window thread as waiting in a modal loop while it
// lives.
class ModalWaitMark {
public:
	explicit ModalWaitMark(BWindow* window);
	~ModalWaitMark();
	ModalWaitMark(const ModalWaitMark&) = delete;
	ModalWaitMark& operator=(const ModalWaitMark&) = delete;

private:
	BWindow* fWindow;
};

}

#endif
