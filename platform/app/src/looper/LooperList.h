// The program's handlers and loopers: tokens for handlers, the live
// loopers, and delivery of messages into a looper's queue. One lock guards
// it all, so that a looper cannot vanish while a message is put into it.
#ifndef _VX_LOOPER_LIST_H
#define _VX_LOOPER_LIST_H

#include <OS.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {

struct LooperLock;

class LooperList {
public:
	static	LooperList&			Default();

			std::mutex&			Mutex() { return fMutex; }

	// Handlers (loopers included); tokens are never used twice.
			int32				AddHandler(BHandler* handler);
			void				RemoveHandler(int32 token);

			void				AddLooper(BLooper* looper,
									const std::shared_ptr<LooperLock>& lock);
			void				RemoveLooper(BLooper* looper);

	// The lock of a live looper, or null.
			std::shared_ptr<LooperLock> LockFor(const BLooper* looper);
			bool				IsLooper(const BLooper* looper);
			BLooper*			LooperForThread(thread_id thread);
			std::vector<BLooper*> Loopers();

	// With Mutex() held:
			BHandler*			HandlerLocked(int32 token);
			BLooper*			LooperLocked(int32 token);
			bool				IsLooperLocked(const BLooper* looper);

	// Puts a message into a looper's queue. The message carries its target
	// handler already; B_BAD_HANDLER when the handler has left the looper,
	// B_BAD_PORT_ID when the looper is gone. On failure the caller keeps
	// the message.
			status_t			Deliver(int32 looperToken, BMessage* message);

private:
			std::mutex			fMutex;
			int32				fNextToken = 1;
			std::map<int32, BHandler*> fHandlers;
			std::map<int32, BLooper*> fLoopers;
			std::map<const BLooper*, std::shared_ptr<LooperLock>> fLocks;
};

}

#endif
