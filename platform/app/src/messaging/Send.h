// Sending a prepared message (its delivery info filled in) to a looper or
// a waiting sender, in this program or another.
#ifndef _VX_SEND_H
#define _VX_SEND_H

#include <Messenger.h>

#include <memory>

class BMessage;

namespace BPrivate {

class Connection;

// Takes the message over in every case. "via" is the connection a request
// came on, for answering programs that do not listen.
status_t SendToTarget(const BMessenger& target, BMessage* message,
	bigtime_t timeout, const std::shared_ptr<Connection>& via = nullptr);

// A copy of "message" ready to be sent to the target's handler, with its
// replies going to replyTo.
BMessage* PrepareCopy(const BMessage& message, const BMessenger& target,
	const BMessenger& replyTo, bool sourceWaiting);

// Sends and waits for the first reply (into "reply").
status_t SendAndWait(const BMessenger& target, BMessage* prepared,
	BMessage* reply, bigtime_t deliveryTimeout, bigtime_t replyTimeout,
	const std::shared_ptr<Connection>& via = nullptr);

// Makes "into" the reply, taking over its duty to answer.
void AdoptMessage(BMessage* into, BMessage* from);

}

#endif
