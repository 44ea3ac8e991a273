// The alerts open in this program, what they say, and the answers queued
// for them by tests.
#ifndef _VX_ALERT_REGISTRY_H
#define _VX_ALERT_REGISTRY_H

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <OS.h>

class BAlert;

namespace BPrivate {

// Sent to an alert's window: press the button "which".
const uint32 kAlertPress = '_ALP';
// Sent to an alert's window: nobody answered in time; close.
const uint32 kAlertTimedOut = '_ALT';

// What Go() waits on; it outlives the alert's window.
struct AlertState {
	sem_id				done = -1;
	std::atomic<int32>	result{-1};
	std::atomic<bool>	finished{false};
};

class AlertRegistry {
public:
	static	AlertRegistry&		Get();

	// Lists the alert and calls show with the index of a queued answer
	// to press (-1 for none); tests see the alert once it is shown.
			void				Open(BAlert* alert, const std::string& title,
									const std::string& text,
									const std::vector<std::string>& labels,
									const std::function<void(int32)>& show);
			void				Closed(BAlert* alert);

			void				QueueAnswer(int32 index,
									const std::string& label);
			void				ClearAnswers();
			int32				CountOpen();
			bool				WaitForAlert(bigtime_t timeout);
			bool				Describe(int32 alert, std::string* title,
									std::string* text,
									std::vector<std::string>* labels);
			status_t			Press(int32 alert, int32 button,
									const char* label);
			int32				CountShown();
			std::string			ShownText(int32 index);
			void				SetUnansweredTimeout(bigtime_t timeout);
			bigtime_t			UnansweredTimeout();

private:
	struct Entry {
		BAlert*			alert;
		std::string		title;
		std::string		text;
		std::vector<std::string> labels;
	};
	struct Answer {
		int32			index;
		std::string		label;
	};

			int32				_IndexFor(const Entry& entry, int32 index,
									const std::string& label) const;

	std::mutex					fLock;
	std::condition_variable		fChanged;
	std::vector<Entry>			fOpen;
	std::vector<std::string>	fShown;
	std::deque<Answer>			fAnswers;
	bigtime_t					fTimeout = 60000000;
};

}

#endif
