// Sending a message to a looper or a waiting sender, in this program or
// another.
#ifndef _VX_SEND_H
#define _VX_SEND_H

#include <Messenger.h>

#include <memory>

class BMessage;

namespace BPrivate {

class Connection;

// How a message travels, besides its target.
struct Outgoing {
	bool				isReply = false;
	bool				sourceWaiting = false;
	// Where replies go (a team below 0: nowhere).
	BMessenger			replyTo;
	// For a reply: the request it answers.
	const BMessage*		previous = NULL;
};

// Sends a copy of the message. "via" is the connection a request came on,
// for answering programs that do not listen.
status_t SendToTarget(const BMessenger& target, const BMessage& message,
	const Outgoing& how, bigtime_t timeout,
	const std::shared_ptr<Connection>& via = nullptr,
	std::shared_ptr<Connection>* used = NULL);

// Sends and waits for the first reply (into "reply"), which then knows the
// request as its Previous().
status_t SendAndWait(const BMessenger& target, const BMessage& message,
	Outgoing how, BMessage* reply, bigtime_t deliveryTimeout,
	bigtime_t replyTimeout, const std::shared_ptr<Connection>& via = nullptr);

// Makes "into" the message "from" was, taking over its duty to answer;
// "from" is left with what "into" held, owing nothing.
void AdoptMessage(BMessage* into, BMessage* from);

}

#endif
