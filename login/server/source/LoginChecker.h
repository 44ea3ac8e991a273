// Checks the passwords of login tries away from the server's looper: the
// hash of a password takes long, and the looper answers every other
// request meanwhile. The clients' tries are taken in turn, one try of each
// client that has any, so that however many tries one client sends, a
// try of another waits for one try of each other client at most.
#ifndef _P_LOGIN_CHECKER_H
#define _P_LOGIN_CHECKER_H

#include <Messenger.h>
#include <OS.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

class BMessage;

// What the checker sends its target for every try it took: "id" (int64,
// the try's) and "verdict" (int32, a login result code, or
// kLoginClientGone when the try's client was gone and nothing was
// checked).
static const uint32 kLoginChecked = 'PLck';
static const int32 kLoginClientGone = -1;

class PLoginChecker {
public:
								PLoginChecker(const BMessenger& target,
									int32 threads);
	// Waits for the checks under way; tries still queued are not checked.
								~PLoginChecker();

	// Whether any thread runs; when none could be started, nothing is
	// checked here.
			bool				IsRunning() const
									{ return !fThreads.empty(); }

	// Queues a try of client. The request (with "user" and "password")
	// stays the caller's, untouched by the caller, until the verdict on it
	// has been sent.
			void				Add(int64 id, team_id client,
									const BMessage* request);

private:
	struct Try {
		int64			id;
		const BMessage*	request;
	};

	static	int32				_Thread(void* data);
			void				_Run();
			bool				_Next(Try* next);

			BMessenger			fTarget;
			std::mutex			fLock;
			std::condition_variable fChanged;
			bool				fQuitting;
			// The queued tries of each client, and the clients in the
			// order their turns come.
			std::map<team_id, std::deque<Try> > fQueues;
			std::deque<team_id>	fTurns;
			std::vector<thread_id> fThreads;
};

#endif
