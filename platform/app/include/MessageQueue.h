// A queue of messages in the order they were added; the looper's queue is
// fed from any thread.
#ifndef _MESSAGE_QUEUE_H
#define _MESSAGE_QUEUE_H

#include <OS.h>
#include <SupportDefs.h>

class BMessage;

namespace BPrivate {
	struct MessageQueueData;
}

class BMessageQueue {
public:
								BMessageQueue();
	virtual						~BMessageQueue();

	// The queue takes the message over.
			void				AddMessage(BMessage* message);
	// Takes the message out again; the caller owns it then.
			void				RemoveMessage(BMessage* message);

			int32				CountMessages() const;
			bool				IsEmpty() const;

			BMessage*			FindMessage(int32 index) const;
			BMessage*			FindMessage(uint32 what, int32 index = 0) const;

	// Holds off other threads (recursive).
			bool				Lock();
			void				Unlock();
			bool				IsLocked() const;

	// The oldest message, taken out (NULL when empty).
			BMessage*			NextMessage();

private:
	friend class BLooper;

	// Waits for a message and takes it out; NULL after the timeout.
			BMessage*			_WaitForMessage(bigtime_t timeout);

			BMessageQueue(const BMessageQueue&) = delete;
			BMessageQueue&		operator=(const BMessageQueue&) = delete;

private:
			BPrivate::MessageQueueData* fData;
};

#endif
