// A messenger names a target for messages: a handler or looper in this
// program or in another one (reached through its socket in the root).
#ifndef _MESSENGER_H
#define _MESSENGER_H

#include <OS.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {
	class MessengerAccess;
}

class BMessenger {
public:
								BMessenger();
	// The running application of that signature (a team of it when team
	// is not -1).
								BMessenger(const char* signature,
									team_id team = -1,
									status_t* result = NULL);
	// A handler (with its looper) or, for a NULL handler, a looper.
								BMessenger(const BHandler* handler,
									const BLooper* looper = NULL,
									status_t* result = NULL);
								BMessenger(const BMessenger& other);
								~BMessenger();

			BMessenger&			operator=(const BMessenger& other);
			bool				operator==(const BMessenger& other) const;

			bool				IsTargetLocal() const;
			BHandler*			Target(BLooper** looper) const;
			bool				LockTarget() const;
			status_t			LockTargetWithTimeout(bigtime_t timeout) const;

	// Asynchronous: replies go to replyTo (or, when that is NULL, to the
	// application).
			status_t			SendMessage(uint32 command,
									BHandler* replyTo = NULL) const;
			status_t			SendMessage(BMessage* message,
									BHandler* replyTo = NULL,
									bigtime_t timeout
										= B_INFINITE_TIMEOUT) const;
			status_t			SendMessage(BMessage* message,
									BMessenger replyTo,
									bigtime_t timeout
										= B_INFINITE_TIMEOUT) const;
	// Synchronous: waits for the first reply (B_NO_REPLY when the target
	// drops the message unanswered).
			status_t			SendMessage(uint32 command,
									BMessage* reply) const;
			status_t			SendMessage(BMessage* message,
									BMessage* reply,
									bigtime_t deliveryTimeout
										= B_INFINITE_TIMEOUT,
									bigtime_t replyTimeout
										= B_INFINITE_TIMEOUT) const;

			bool				IsValid() const;
			team_id				Team() const;

private:
	friend class BPrivate::MessengerAccess;

			team_id				fTeam;
			int32				fLooperToken;
			int32				fHandlerToken;
			uint32				fFlags;
};

bool operator<(const BMessenger& a, const BMessenger& b);
bool operator!=(const BMessenger& a, const BMessenger& b);

#endif
