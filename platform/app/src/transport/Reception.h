// Who reads the program's connections. The threads that wait for messages
// (loopers for their queues, synchronous senders for their replies) take
// turns at it: one of them at a time, the reader, waits on every connection
// and hands each frame to its target; the others sleep until something is
// handed to them or the reader leaves, when one of them takes its place.
// A frame thus reaches the thread it is for without a hand-over whenever
// that thread is the reader, as it is for a program's only looper or for
// a sender waiting alone.
//
// While every such thread is busy, a thread of the reception's own takes
// the reader's place once the place has been empty for a little while, so
// that frames for busy loopers are still taken in and peers are not held
// up. It makes way as soon as a waiting thread comes back.
#ifndef _VX_RECEPTION_H
#define _VX_RECEPTION_H

#include <OS.h>

#include <condition_variable>
#include <mutex>

namespace BPrivate {

class Waiter {
public:
								Waiter() {}

private:
			friend class Reception;

			std::condition_variable fCondition;
			bool				fNotified = false;
			bool				fFollowing = false;
			Waiter*				fPrevious = NULL;
			Waiter*				fNext = NULL;

								Waiter(const Waiter&) = delete;
			Waiter&				operator=(const Waiter&) = delete;
};

class Reception {
public:
	static	Reception&			Default();

	// Makes the waiter's Wait() return B_OK, now or at its next call.
			void				Wake(Waiter* waiter);
	// Waits until woken (B_OK) or until the deadline, a system_time() or
	// B_INFINITE_TIMEOUT (B_TIMED_OUT); meanwhile reads the connections
	// when no other thread does.
			status_t			Wait(Waiter* waiter, bigtime_t deadline);

	// The transport gained or lost a connection to read.
			void				ConnectionAdded();
			void				ConnectionRemoved();

	// Around fork(): held while the program forks, so that the child's
	// copy is whole. In the child (only its forking thread runs) nobody
	// reads and nobody waits any more, and there is nothing to read yet.
			void				BeforeFork();
			void				AfterForkInParent();
			void				ForkedChild();

private:
								Reception() {}

			void				_Read(Waiter* waiter, bigtime_t deadline,
									std::unique_lock<std::mutex>& locker);
			void				_Vacated();
			void				_Follow(Waiter* waiter);
			void				_Unfollow(Waiter* waiter);
			void				_Backstop();
	static	int32				_BackstopThread(void* data);

private:
			std::mutex			fLock;
			Waiter*				fReader = NULL;
			// The reader has been interrupted and has not yet come back.
			bool				fInterrupted = false;
			Waiter*				fFirst = NULL;
			Waiter*				fLast = NULL;
			int32				fConnections = 0;

			Waiter				fBackstop;
			thread_id			fBackstopThread = -1;
			bool				fBackstopIdle = false;
			bigtime_t			fVacantSince = 0;
			uint32				fVacancies = 0;
};

}

#endif
