/*
 * Finds out whether the shown windows have caught up with their work, and blocks the caller until
 * they have or a deadline passes. Round() keeps a Check on its own stack and lists it in fChecks;
 * window threads strike themselves off its waiting set through Answer() or the modal calls, and
 * fAnswered wakes the round. fLock guards the checks, the token counter and the modal counts.
 */
#include "display/IdleChecks.h"

#include <algorithm>

#include <Message.h>
#include <Window.h>

#include "display/Display.h"

namespace BPrivate {

namespace {

// How often a round looks for windows that went away without answering.
const bigtime_t kGoneCheckInterval = 10000;

}


IdleChecks&
IdleChecks::Get()
{
	// Kept for the life of the program: window threads may answer late.
	static IdleChecks* checks = new IdleChecks;
	return *checks;
}


bool
IdleChecks::_Send(BWindow* window, int64 token)
{
	BMessage question(kMsgIdleCheck);
	question.AddInt64("token", token);
	return window->PostMessage(&question) == B_OK;
}


bool
IdleChecks::Round(bigtime_t deadline)
{
	Display* display = Display::Get();
	Check check;
	{
		std::lock_guard<std::mutex> guard(fLock);
		// A new token for each round lets a late answer to an earlier one match no listed check.
		check.token = ++fNextToken;
		fChecks.push_back(&check);
	}
	// Under the display's lock, so no window is deleted meanwhile.
	display->ForEachShown([&](BWindow* window) {
		std::lock_guard<std::mutex> guard(fLock);
		check.waiting.insert(window);
		if (fModal.count(window) != 0)
			check.unsent.insert(window);
		else if (!_Send(window, check.token))
			check.waiting.erase(window);
	});

	bool answered = true;
	std::unique_lock<std::mutex> lock(fLock);
	while (!check.waiting.empty()) {
		fAnswered.wait_for(lock, std::chrono::microseconds(kGoneCheckInterval));
		if (check.waiting.empty())
			break;
		// A window that quit meanwhile will not answer.
		std::vector<BWindow*> waiting(check.waiting.begin(),
			check.waiting.end());
		// The callback above takes fLock while the display's lock is held, so the display is asked
		// here without fLock to keep to that order.
		lock.unlock();
		std::vector<BWindow*> gone;
		for (BWindow* window : waiting) {
			if (!display->HasWindow(window))
				gone.push_back(window);
		}
		lock.lock();
		for (BWindow* window : gone) {
			check.waiting.erase(window);
			check.unsent.erase(window);
		}
		if (!check.waiting.empty() && system_time() > deadline) {
			answered = false;
			break;
		}
	}
	// The check lives on this stack, so it must leave the list before the return, after a timeout
	// too.
	fChecks.erase(std::find(fChecks.begin(), fChecks.end(), &check));
	return answered;
}


void
IdleChecks::Answer(BWindow* window, int64 token)
{
	std::lock_guard<std::mutex> guard(fLock);
	for (Check* check : fChecks) {
		if (check->token == token && check->waiting.erase(window) != 0)
			fAnswered.notify_all();
	}
}


void
IdleChecks::ModalWaitBegan(BWindow* window)
{
	std::lock_guard<std::mutex> guard(fLock);
	// Counted because modal loops nest: after two begins, the first end leaves 1 and sends
	// nothing.
	fModal[window]++;
}


void
IdleChecks::ModalWaitIdle(BWindow* window)
{
	std::lock_guard<std::mutex> guard(fLock);
	for (Check* check : fChecks) {
		// Dropped from unsent as well, or ModalWaitEnded() would still post a question already
		// answered.
		check->unsent.erase(window);
		if (check->waiting.erase(window) != 0)
			fAnswered.notify_all();
	}
}


void
IdleChecks::ModalWaitEnded(BWindow* window)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = fModal.find(window);
	if (found == fModal.end() || --found->second > 0)
		return;
	fModal.erase(found);
	// Questions the loop did not answer queue up behind what came meanwhile.
	for (Check* check : fChecks) {
		if (check->unsent.erase(window) != 0 && !_Send(window, check->token)) {
			check->waiting.erase(window);
			fAnswered.notify_all();
		}
	}
}


ModalWaitMark::ModalWaitMark(BWindow* window)
	:
	fWindow(window)
{
	IdleChecks::Get().ModalWaitBegan(fWindow);
}


ModalWaitMark::~ModalWaitMark()
{
	IdleChecks::Get().ModalWaitEnded(fWindow);
}

}
