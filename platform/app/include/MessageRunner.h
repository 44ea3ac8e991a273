// Sends a message to a target at intervals: "count" times, or until the
// runner is deleted when count is negative.
#ifndef _MESSAGE_RUNNER_H
#define _MESSAGE_RUNNER_H

#include <Messenger.h>
#include <OS.h>

class BMessage;

class BMessageRunner {
public:
								BMessageRunner(BMessenger target,
									const BMessage* message,
									bigtime_t interval, int32 count = -1);
								BMessageRunner(BMessenger target,
									const BMessage* message,
									bigtime_t interval, int32 count,
									BMessenger replyTo);
	virtual						~BMessageRunner();

			status_t			InitCheck() const;
			status_t			SetInterval(bigtime_t interval);
			status_t			SetCount(int32 count);
			status_t			GetInfo(bigtime_t* interval,
									int32* count) const;

private:
								BMessageRunner(const BMessageRunner&) = delete;
			BMessageRunner&		operator=(const BMessageRunner&) = delete;

			void				_Init(BMessenger target,
									const BMessage* message,
									bigtime_t interval, int32 count,
									BMessenger replyTo);

private:
			int32				fToken;
};

#endif
