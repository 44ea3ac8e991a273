/*
 * Keeps one process-wide list of open alerts, a log of the text of each alert opened and a queue
 * of prepared answers. Open enters an alert, takes at most one queued answer and hands its button
 * index to the show callback; Press later posts kAlertPress to an alert in the list, and Closed
 * removes the entry. fLock guards all this state, and Open and Closed both signal fChanged, on
 * which WaitForAlert sleeps.
 */
#include "alert/AlertRegistry.h"

#include <stdio.h>

#include <chrono>

#include <Alert.h>
#include <Message.h>

namespace BPrivate {

AlertRegistry&
AlertRegistry::Get()
{
	// Never destroyed: alerts may close while the program exits.
	static AlertRegistry* registry = new AlertRegistry;
	return *registry;
}


// A label that is not empty wins over the number and picks the first equal button. With the
// buttons Cancel and OK, (0, "OK") gives 1, (1, "") gives 1 and (2, "") gives -1.
int32
AlertRegistry::_IndexFor(const Entry& entry, int32 index,
	const std::string& label) const
{
	if (label.empty())
		return index >= 0 && index < (int32)entry.labels.size() ? index : -1;
	for (size_t i = 0; i < entry.labels.size(); i++) {
		if (entry.labels[i] == label)
			return (int32)i;
	}
	return -1;
}


void
AlertRegistry::Open(BAlert* alert, const std::string& title,
	const std::string& text, const std::vector<std::string>& labels,
	const std::function<void(int32)>& show)
{
	// The lock is not recursive and is held until the end, so show must not call the registry on
	// this thread.
	std::lock_guard<std::mutex> guard(fLock);
	Entry entry{alert, title, text, labels};
	fOpen.push_back(entry);
	fShown.push_back(text);
	int32 press = -1;
	if (!fAnswers.empty()) {
		Answer answer = fAnswers.front();
		// The answer is used up even if it fits no button; press is then -1, as with an empty
		// queue.
		fAnswers.pop_front();
		press = _IndexFor(entry, answer.index, answer.label);
		if (press < 0) {
			fprintf(stderr, "alert: the queued answer \"%s\" (%d) fits no "
				"button of \"%s\"\n", answer.label.c_str(), (int)answer.index,
				text.c_str());
		}
	}
	// Shown under the lock: an alert answered at once leaves the list
	// (in its destructor) only after it was entered.
	show(press);
	fChanged.notify_all();
}


void
AlertRegistry::Closed(BAlert* alert)
{
	std::lock_guard<std::mutex> guard(fLock);
	for (size_t i = 0; i < fOpen.size(); i++) {
		if (fOpen[i].alert == alert) {
			fOpen.erase(fOpen.begin() + i);
			break;
		}
	}
	fChanged.notify_all();
}


void
AlertRegistry::QueueAnswer(int32 index, const std::string& label)
{
	std::lock_guard<std::mutex> guard(fLock);
	fAnswers.push_back(Answer{index, label});
}


void
AlertRegistry::ClearAnswers()
{
	std::lock_guard<std::mutex> guard(fLock);
	fAnswers.clear();
}


int32
AlertRegistry::CountOpen()
{
	std::lock_guard<std::mutex> guard(fLock);
	return (int32)fOpen.size();
}


bool
AlertRegistry::WaitForAlert(bigtime_t timeout)
{
	std::unique_lock<std::mutex> guard(fLock);
	// The condition is tested before sleeping too, so an alert already open gives true at once.
	// False means the time ran out with none open.
	return fChanged.wait_for(guard, std::chrono::microseconds(timeout),
		[this]() { return !fOpen.empty(); });
}


bool
AlertRegistry::Describe(int32 alert, std::string* title, std::string* text,
	std::vector<std::string>* labels)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (alert < 0 || alert >= (int32)fOpen.size())
		return false;
	if (title != NULL)
		*title = fOpen[alert].title;
	if (text != NULL)
		*text = fOpen[alert].text;
	if (labels != NULL)
		*labels = fOpen[alert].labels;
	return true;
}


status_t
AlertRegistry::Press(int32 alert, int32 button, const char* label)
{
	// Under the lock the alert cannot go away: it leaves the list first.
	std::lock_guard<std::mutex> guard(fLock);
	if (alert < 0 || alert >= (int32)fOpen.size())
		return B_BAD_INDEX;
	int32 index = _IndexFor(fOpen[alert], button,
		label != NULL ? label : "");
	if (index < 0)
		return B_NAME_NOT_FOUND;
	BMessage press(kAlertPress);
	press.AddInt32("which", index);
	return fOpen[alert].alert->PostMessage(&press);
}


int32
AlertRegistry::CountShown()
{
	std::lock_guard<std::mutex> guard(fLock);
	return (int32)fShown.size();
}


std::string
AlertRegistry::ShownText(int32 index)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (index < 0 || index >= (int32)fShown.size())
		return std::string();
	return fShown[index];
}


void
AlertRegistry::SetUnansweredTimeout(bigtime_t timeout)
{
	std::lock_guard<std::mutex> guard(fLock);
	fTimeout = timeout;
}


bigtime_t
AlertRegistry::UnansweredTimeout()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fTimeout;
}

}
