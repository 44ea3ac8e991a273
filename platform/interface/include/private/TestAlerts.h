// Answering alerts from tests: on the headless display nobody clicks, so a
// test presses an open alert's button (by index or label) or queues its
// answers before the alert opens, and reads what the alert said. An alert
// nobody answers closes itself after a while (Go() then gives -1), so it
// never holds a test up for ever.
#ifndef _VX_TEST_ALERTS_H
#define _VX_TEST_ALERTS_H

#include <String.h>

#include <OS.h>

namespace BPrivate {

class TestAlerts {
public:
	// Each alert that opens takes the oldest queued answer, if any, and
	// is pressed at once.
	static	void				QueueAnswer(int32 buttonIndex);
	static	void				QueueAnswer(const char* buttonLabel);
	static	void				ClearAnswers();

	// Open alerts, oldest first.
	static	int32				CountOpen();
	static	bool				WaitForAlert(bigtime_t timeout = 20000000);
	static	BString				Title(int32 alert = 0);
	static	BString				Text(int32 alert = 0);
	static	int32				CountButtons(int32 alert = 0);
	static	BString				ButtonLabel(int32 button, int32 alert = 0);
	static	status_t			Press(int32 button, int32 alert = 0);
	static	status_t			Press(const char* label, int32 alert = 0);

	// Alerts shown since the program started (answered or not).
	static	int32				CountShown();
	static	BString				ShownText(int32 index);

	// How long a headless alert waits for an answer before it closes
	// itself; 0 waits for ever. The default is 60 seconds.
	static	void				SetUnansweredTimeout(bigtime_t timeout);
};

}

#endif
