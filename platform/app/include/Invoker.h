// Something that sends a message of its own to a target when invoked.
#ifndef _INVOKER_H
#define _INVOKER_H

#include <AppDefs.h>
#include <Messenger.h>
#include <OS.h>

class BHandler;
class BLooper;
class BMessage;

class BInvoker {
public:
								BInvoker();
								BInvoker(BMessage* message,
									const BHandler* handler,
									const BLooper* looper = NULL);
								BInvoker(BMessage* message,
									BMessenger target);
	virtual						~BInvoker();

	// The invoker takes the message over (and deletes the one before).
	virtual	status_t			SetMessage(BMessage* message);
			BMessage*			Message() const;
			uint32				Command() const;

	virtual	status_t			SetTarget(const BHandler* handler,
									const BLooper* looper = NULL);
	virtual	status_t			SetTarget(BMessenger messenger);
			bool				IsTargetLocal() const;
			BHandler*			Target(BLooper** looper = NULL) const;
			BMessenger			Messenger() const;

	virtual	status_t			SetHandlerForReply(BHandler* handler);
			BHandler*			HandlerForReply() const;

	// Sends "message", or the invoker's own message when it is NULL.
	virtual	status_t			Invoke(BMessage* message = NULL);
	// Like Invoke(), telling what kind of change caused it.
			status_t			InvokeNotify(BMessage* message,
									uint32 kind = B_CONTROL_INVOKED);
			status_t			SetTimeout(bigtime_t timeout);
			bigtime_t			Timeout() const;

protected:
			uint32				InvokeKind(bool* notify = NULL);
			void				BeginInvokeNotify(
									uint32 kind = B_CONTROL_INVOKED);
			void				EndInvokeNotify();

private:
			BMessage*			fMessage;
			BMessenger			fMessenger;
			BHandler*			fReplyTo;
			bigtime_t			fTimeout;
			uint32				fNotifyKind;
			bool				fNotifying;
};

#endif
