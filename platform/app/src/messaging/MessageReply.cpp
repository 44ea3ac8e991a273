// How a message was delivered, and answering it.
#include <Message.h>

#include <Handler.h>
#include <Messenger.h>

#include <new>

#include "Send.h"
#include "Tokens.h"
#include "../message/MessageData.h"

using namespace BPrivate;

// An answer owed by a message that dies unanswered is not worth blocking
// its looper for long.
static const bigtime_t kNoReplyTimeout = 1000000;


// A sender that still waits gets B_NO_REPLY here, so it need not sit out its timeout. This has to
// come before fData is deleted, because _SendReply() reads the delivery data and passes this
// message on as the previous one.
BMessage::~BMessage()
{
	DeliveryInfo& delivery = fData->delivery;
	if (delivery.replyDuty && delivery.sourceWaiting && !delivery.replied
		&& delivery.hasReplyTo) {
		// The duty is cleared before _SendReply() hands this message to the sending code.
		delivery.replyDuty = false;
		BMessage noReply(B_NO_REPLY);
		_SendReply(&noReply, BMessenger(), kNoReplyTimeout);
	}
	delete fData;
}


bool
BMessage::WasDelivered() const
{
	return fData->delivery.delivered;
}


// Turns false once a reply is counted, although the sender did wait when the message was
// delivered.
bool
BMessage::IsSourceWaiting() const
{
	const DeliveryInfo& delivery = fData->delivery;
	return delivery.sourceWaiting && !delivery.replied;
}


bool
BMessage::IsSourceRemote() const
{
	return fData->delivery.remoteSource;
}


bool
BMessage::IsReply() const
{
	return fData->delivery.isReply;
}


// Without a return address the result is a default BMessenger, whose IsValid() is false.
BMessenger
BMessage::ReturnAddress() const
{
	const DeliveryInfo& delivery = fData->delivery;
	return delivery.hasReplyTo ? delivery.replyTo : BMessenger();
}


// The delivery data keeps ownership of the returned message; the caller must not delete it. NULL
// when none is stored.
const BMessage*
BMessage::Previous() const
{
	return fData->delivery.previous.get();
}


bool
BMessage::WasDropped() const
{
	return fData->wasDropped;
}


BPoint
BMessage::DropPoint(BPoint* offset) const
{
	if (offset != NULL)
		*offset = fData->dropOffset;
	return fData->dropPoint;
}


// #pragma mark - Replies


status_t
BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	BMessage reply(command);
	return SendReply(&reply, replyTo, B_INFINITE_TIMEOUT);
}


status_t
BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
	BMessenger target;
	// A NULL handler leaves the target unset; be_app_messenger is not filled in here, as
	// BMessenger::SendMessage() does.
	if (replyTo != NULL)
		target = BMessenger(replyTo);
	return _SendReply(reply, target, timeout);
}


status_t
BMessage::SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout)
{
	return _SendReply(reply, replyTo, timeout);
}


status_t
BMessage::SendReply(uint32 command, BMessage* replyToReply)
{
	BMessage reply(command);
	return SendReply(&reply, replyToReply, B_INFINITE_TIMEOUT,
		B_INFINITE_TIMEOUT);
}


// Common path of the replies that do not wait for an answer themselves, and of the destructor's
// B_NO_REPLY.
status_t
BMessage::_SendReply(BMessage* reply, const BMessenger& replyTo,
	bigtime_t timeout)
{
	if (reply == NULL)
		return B_BAD_VALUE;
	DeliveryInfo& delivery = fData->delivery;
	if (!delivery.hasReplyTo)
		return B_BAD_REPLY;
	// A waiting sender takes one answer; others may take many.
	if (delivery.sourceWaiting && delivery.replied)
		return B_DUPLICATE_REPLY;

	Outgoing how;
	how.isReply = true;
	how.replyTo = replyTo;
	how.previous = this;
	status_t status = SendToTarget(delivery.replyTo, *reply, how, timeout,
		delivery.connection);
	// Only a successful send counts, so after a failure a waiting sender can still be answered by
	// another try or by the destructor.
	if (status == B_OK)
		delivery.replied = true;
	return status;
}


// Sends the reply and blocks for an answer to it. The flag is set before the wait, so during it
// IsSourceWaiting() is already false and a second reply to a waiting sender gets
// B_DUPLICATE_REPLY.
status_t
BMessage::SendReply(BMessage* reply, BMessage* replyToReply,
	bigtime_t sendTimeout, bigtime_t replyTimeout)
{
	if (reply == NULL || replyToReply == NULL)
		return B_BAD_VALUE;
	DeliveryInfo& delivery = fData->delivery;
	if (!delivery.hasReplyTo)
		return B_BAD_REPLY;
	if (delivery.sourceWaiting && delivery.replied)
		return B_DUPLICATE_REPLY;

	Outgoing how;
	how.isReply = true;
	how.previous = this;
	// Counted as answered once it is on its way.
	delivery.replied = true;
	status_t status = SendAndWait(delivery.replyTo, *reply, how, replyToReply,
		sendTimeout, replyTimeout, delivery.connection);
	// After B_TIMED_OUT or B_WOULD_BLOCK the message stays answered, and the destructor sends no
	// B_NO_REPLY for it. Other errors reopen it for another reply.
	if (status != B_OK && status != B_TIMED_OUT && status != B_WOULD_BLOCK)
		delivery.replied = false;
	return status;
}
