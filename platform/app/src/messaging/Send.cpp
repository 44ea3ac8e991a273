/*
 * Sends messages to loopers and to waiting senders. A message for another team is encoded into a
 * frame and handed to the Transport; one for this team is copied and given to LooperList or
 * ReplySlots. SendAndWait() builds on this: it opens a reply slot, names it as the reply address,
 * sends, waits on the slot and moves the answer into the caller's message.
 */
#include "Send.h"

#include <Looper.h>
#include <Message.h>

#include <pthread.h>
#include <unistd.h>

#include <new>
#include <vector>

#include "ReplySlots.h"
#include "Tokens.h"
#include "../looper/LooperAccess.h"
#include "../looper/LooperList.h"
#include "../message/MessageData.h"
#include "../transport/Transport.h"
#include "../transport/Wire.h"

namespace BPrivate {

static team_id sTeam = -1;


static void
ForgetTeam()
{
	sTeam = -1;
}


team_id
CurrentTeam()
{
	// Asked for every message; a forked child learns its own id anew.
	if (sTeam < 0) {
		// The fork handler is registered once and inherited by children. It resets sTeam to -1 in
		// the child, whose next call asks getpid() again.
		static pthread_once_t once = PTHREAD_ONCE_INIT;
		pthread_once(&once, [] { pthread_atfork(NULL, NULL, ForgetTeam); });
		sTeam = getpid();
	}
	return sTeam;
}


status_t
SendToTarget(const BMessenger& target, const BMessage& message,
	const Outgoing& how, bigtime_t timeout,
	const std::shared_ptr<Connection>& via, std::shared_ptr<Connection>* used)
{
	team_id team = MessengerAccess::Team(target);
	if (team < 0)
		return B_BAD_PORT_ID;

	if (team != CurrentTeam()) {
		std::vector<uint8> frame;
		status_t status = EncodeFrame(target, message, how, frame);
		if (status != B_OK)
			return status;
		return Transport::Default().Send(team, frame, timeout, via, used);
	}

	std::unique_ptr<BMessage> copy(new(std::nothrow) BMessage(message));
	std::unique_ptr<BMessage> previous;
	// A local receiver gets its own copy of the answered request, since the caller keeps the
	// original. That copy starts with cleared delivery data.
	if (how.previous != NULL) {
		previous.reset(new(std::nothrow) BMessage(*how.previous));
		if (previous)
			MessageAccess::Delivery(*previous).Clear();
	}
	if (!copy || (how.previous != NULL && !previous))
		return B_NO_MEMORY;
	DeliveryInfo& delivery = MessageAccess::Delivery(*copy);
	delivery.Clear();
	delivery.target = MessengerAccess::Handler(target);
	delivery.isReply = how.isReply;
	delivery.sourceWaiting = how.sourceWaiting;
	if (MessengerAccess::Team(how.replyTo) >= 0) {
		delivery.hasReplyTo = true;
		delivery.replyTo = how.replyTo;
	}
	delivery.previous = std::move(previous);
	// The delivered message owes its waiting sender an answer; if it
	// cannot be delivered, the caller hears so instead.
	delivery.replyDuty = delivery.sourceWaiting;

	status_t status;
	if (MessengerAccess::IsReplySlot(target)) {
		status = ReplySlots::Default().Deliver(MessengerAccess::Looper(target),
			copy.get());
	} else {
		status = LooperList::Default().Deliver(MessengerAccess::Looper(target),
			copy.get());
	}
	// From B_OK on the receiver owns the copy and may already have deleted it, so "delivery",
	// which points into it, must not be touched on that path.
	if (status == B_OK)
		copy.release();
	else
		delivery.replyDuty = false;
	return status;
}


status_t
SendAndWait(const BMessenger& target, const BMessage& message, Outgoing how,
	BMessage* reply, bigtime_t deliveryTimeout, bigtime_t replyTimeout,
	const std::shared_ptr<Connection>& via)
{
	// The slot has to exist before the request leaves: a quick reply may arrive before
	// SendToTarget() returns, and without a slot it would be refused.
	int32 slot = ReplySlots::Default().Open();
	how.replyTo = MessengerAccess::Make(CurrentTeam(), slot, kNoToken,
		kReplySlotTarget);
	how.sourceWaiting = true;

	std::shared_ptr<Connection> used;
	status_t status = SendToTarget(target, message, how, deliveryTimeout, via,
		&used);
	if (status != B_OK) {
		ReplySlots::Default().Close(slot);
		return status;
	}
	// A local delivery leaves "used" empty, as there is no connection whose closing could end the
	// wait.
	if (used)
		ReplySlots::Default().Bind(slot, used.get());
	BMessage* answer;
	status = ReplySlots::Default().Wait(slot, replyTimeout, &answer);
	// Wait() has already closed the slot here, also on a timeout, so no Close() is needed.
	if (status != B_OK)
		return status;
	// Answers to a waiting sender travel without the request: it is here.
	DeliveryInfo& delivery = MessageAccess::Delivery(*answer);
	// If memory runs out for this copy, the answer is still handed over, just without its request.
	if (!delivery.previous) {
		delivery.previous.reset(new(std::nothrow) BMessage(message));
		if (delivery.previous)
			MessageAccess::Delivery(*delivery.previous).Clear();
	}
	AdoptMessage(reply, answer);
	delete answer;
	return B_OK;
}


void
AdoptMessage(BMessage* into, BMessage* from)
{
	MessageAccess::Swap(*into, *from);
	MessageAccess::Delivery(*from).replyDuty = false;
}

}
