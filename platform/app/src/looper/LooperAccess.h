// What the kit's own code reaches inside handlers and loopers.
#ifndef _VX_LOOPER_ACCESS_H
#define _VX_LOOPER_ACCESS_H

#include <Handler.h>
#include <Looper.h>
#include <MessageQueue.h>

namespace BPrivate {

class HandlerAccess {
public:
	static int32 Token(const BHandler* handler) { return handler->fToken; }
	static BLooper* Looper(const BHandler* handler)
		{ return handler->fLooper; }
};

class LooperAccess {
public:
	static BMessageQueue* Queue(BLooper* looper) { return looper->fQueue; }
	static thread_id Thread(const BLooper* looper)
		{ return looper->fThread; }
	// For loopers that run their loop in a thread of their own choosing.
	static void SetRunning(BLooper* looper, thread_id thread)
	{
		looper->fThread = thread;
		looper->fRunCalled = true;
	}
	static bool IsRunning(const BLooper* looper)
		{ return looper->fRunCalled; }
	static void SetTerminating(BLooper* looper)
		{ looper->fTerminating = true; }
	// Ends the loop once the messages queued before it are handled.
	static void PostQuit(BLooper* looper);
};

}

#endif
