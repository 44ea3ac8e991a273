// The lock of a looper: recursive, taken from any thread, with a time-out,
// and dead for good once the looper is gone (waiters then fail instead of
// blocking on freed memory, which is why it is shared).
#ifndef _VX_LOOPER_LOCK_H
#define _VX_LOOPER_LOCK_H

#include <OS.h>

#include <condition_variable>
#include <mutex>

namespace BPrivate {

struct LooperLock {
	// B_OK, B_TIMED_OUT (B_WOULD_BLOCK for a zero timeout), or B_BAD_VALUE
	// once the looper is gone.
			status_t			Acquire(bigtime_t timeout);
			void				Release();
	// Gives up every nesting level the caller holds; returns how many.
			int32				ReleaseAll();
			void				Kill();

			bool				IsOwnedByCaller();
			thread_id			Owner();
			int32				Count();
			int32				Requests();

private:
			std::mutex			fMutex;
			std::condition_variable fReleased;
			thread_id			fOwner = -1;
			int32				fCount = 0;
			int32				fRequests = 0;
			bool				fDead = false;
};

}

#endif
