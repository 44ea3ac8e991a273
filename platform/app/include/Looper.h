// A looper runs a thread of its own that takes messages from its queue in
// the order they came and hands each to its handler, under the looper's
// lock. The lock is recursive and may be taken from any thread.
#ifndef _LOOPER_H
#define _LOOPER_H

#include <Handler.h>
#include <OS.h>
#include <SupportDefs.h>

#include <atomic>

class BList;
class BMessage;
class BMessageFilter;
class BMessageQueue;

namespace BPrivate {
	class LooperAccess;
	struct LooperLock;
}

#define B_LOOPER_PORT_DEFAULT_CAPACITY	200

class BLooper : public BHandler {
public:
								BLooper(const char* name = NULL,
									int32 priority = B_NORMAL_PRIORITY,
									int32 portCapacity
										= B_LOOPER_PORT_DEFAULT_CAPACITY);
								BLooper(BMessage* archive);
	virtual						~BLooper();

	static	BArchivable*		Instantiate(BMessage* archive);
	virtual	status_t			Archive(BMessage* archive,
									bool deep = true) const;

	// Posting: the message is copied. Without a handler it is for the
	// looper itself; replies go to replyTo (or, when that is NULL, to the
	// application).
			status_t			PostMessage(uint32 command);
			status_t			PostMessage(BMessage* message);
			status_t			PostMessage(uint32 command, BHandler* handler,
									BHandler* replyTo = NULL);
			status_t			PostMessage(BMessage* message,
									BHandler* handler,
									BHandler* replyTo = NULL);

	// Hands a message to its handler. B_QUIT_REQUESTED for the looper
	// itself asks QuitRequested() and quits; everything else goes to the
	// handler's MessageReceived().
	virtual	void				DispatchMessage(BMessage* message,
									BHandler* handler);
	virtual	void				MessageReceived(BMessage* message);

	// The message being handled; detaching it makes the caller its owner.
			BMessage*			CurrentMessage() const;
			BMessage*			DetachCurrentMessage();
			BMessageQueue*		MessageQueue() const;
			bool				IsMessageWaiting() const;

	// Handlers
			void				AddHandler(BHandler* handler);
			bool				RemoveHandler(BHandler* handler);
			int32				CountHandlers() const;
			BHandler*			HandlerAt(int32 index) const;
			int32				IndexOf(BHandler* handler) const;

			BHandler*			PreferredHandler() const;
			void				SetPreferredHandler(BHandler* handler);

	// Starts the looper's thread; returns its id.
	virtual	thread_id			Run();
	// From the looper's thread: ends the loop once the current message is
	// handled. From another thread, which must hold the lock: waits until
	// the looper's thread has ended. The looper is deleted either way.
	virtual	void				Quit();
	virtual	bool				QuitRequested();

	// Locking. Lock() fails (instead of blocking) once the looper has quit.
			bool				Lock();
			void				Unlock();
			bool				IsLocked() const;
			status_t			LockWithTimeout(bigtime_t timeout);
			thread_id			Thread() const;
			team_id				Team() const;
	static	BLooper*			LooperForThread(thread_id thread);

			thread_id			LockingThread() const;
			int32				CountLocks() const;
			int32				CountLockRequests() const;
			sem_id				Sem() const;

	// Scripting
	virtual	BHandler*			ResolveSpecifier(BMessage* message,
									int32 index, BMessage* specifier,
									int32 form, const char* property);
	virtual	status_t			GetSupportedSuites(BMessage* data);

	// Filters applied before any handler's own.
	virtual	void				AddCommonFilter(BMessageFilter* filter);
	virtual	bool				RemoveCommonFilter(BMessageFilter* filter);
	virtual	void				SetCommonFilterList(BList* filters);
			BList*				CommonFilterList() const;

protected:
	// The loop itself, for loopers (the application) that run it in a
	// thread of their own choosing. Returns when the looper quits.
			void				_RunLoop();
			bool				_IsQuitting() const;

private:
	friend class BHandler;
	friend class BPrivate::LooperAccess;

	static	int32				_ThreadEntry(void* data);
			void				_DispatchOne(BMessage* message);
			BHandler*			_TopLevelFilter(BMessage* message,
									BHandler* target);
			BHandler*			_HandlerFilter(BMessage* message,
									BHandler* target);
			BHandler*			_ApplyFilters(BList* filters,
									BMessage* message, BHandler* target);
			BHandler*			_ResolveSpecifiers(BMessage* message,
									BHandler* target);
			status_t			_Post(BMessage* message, BHandler* handler,
									BHandler* replyTo);
			void				_QuitFromOtherThread();

private:
			BPrivate::LooperLock* fLock;
			BMessageQueue*		fQueue;
			BMessage*			fCurrentMessage;
			BList*				fHandlers;
			BList*				fCommonFilters;
			BHandler*			fPreferred;
			thread_id			fThread;
			int32				fPriority;
			bool				fRunCalled;
			bool				fOwnThread;
			std::atomic<bool>	fTerminating;
};

#endif
