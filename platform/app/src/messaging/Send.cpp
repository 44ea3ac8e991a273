#include "Send.h"

#include <Looper.h>
#include <Message.h>

#include <new>
#include <vector>

#include "ReplySlots.h"
#include "Tokens.h"
#include "../looper/LooperAccess.h"
#include "../looper/LooperList.h"
#include "../message/MessageData.h"
#include "../transport/Transport.h"
#include "../transport/Wire.h"

#include <unistd.h>

namespace BPrivate {

team_id
CurrentTeam()
{
	return getpid();
}


status_t
SendToTarget(const BMessenger& target, BMessage* message, bigtime_t timeout,
	const std::shared_ptr<Connection>& via)
{
	std::unique_ptr<BMessage> owned(message);
	team_id team = MessengerAccess::Team(target);
	if (team < 0)
		return B_BAD_PORT_ID;

	DeliveryInfo& delivery = MessageAccess::Delivery(*message);
	if (team == CurrentTeam()) {
		// The delivered message owes its waiting sender an answer; if it
		// cannot be delivered, the caller hears so instead.
		delivery.replyDuty = delivery.sourceWaiting;
		delivery.remoteSource = false;
		status_t status;
		if (MessengerAccess::IsReplySlot(target)) {
			status = ReplySlots::Default().Deliver(
				MessengerAccess::Looper(target), message);
		} else {
			status = LooperList::Default().Deliver(
				MessengerAccess::Looper(target), message);
		}
		if (status == B_OK)
			owned.release();
		else
			delivery.replyDuty = false;
		return status;
	}

	std::vector<uint8> frame;
	status_t status = EncodeFrame(target, *message, frame);
	if (status != B_OK)
		return status;
	return Transport::Default().Send(team, frame, timeout, via);
}


BMessage*
PrepareCopy(const BMessage& message, const BMessenger& target,
	const BMessenger& replyTo, bool sourceWaiting)
{
	BMessage* copy = new(std::nothrow) BMessage(message);
	if (copy == NULL)
		return NULL;
	DeliveryInfo& delivery = MessageAccess::Delivery(*copy);
	delivery.Clear();
	delivery.target = MessengerAccess::Handler(target);
	if (MessengerAccess::Team(replyTo) >= 0) {
		delivery.hasReplyTo = true;
		delivery.replyTo = replyTo;
	}
	delivery.sourceWaiting = sourceWaiting;
	return copy;
}


status_t
SendAndWait(const BMessenger& target, BMessage* prepared, BMessage* reply,
	bigtime_t deliveryTimeout, bigtime_t replyTimeout,
	const std::shared_ptr<Connection>& via)
{
	std::unique_ptr<BMessage> owned(prepared);
	int32 slot = ReplySlots::Default().Open(MessengerAccess::Team(target));
	DeliveryInfo& delivery = MessageAccess::Delivery(*prepared);
	delivery.hasReplyTo = true;
	delivery.replyTo = MessengerAccess::Make(CurrentTeam(), slot, kNoToken,
		kReplySlotTarget);
	delivery.sourceWaiting = true;

	status_t status = SendToTarget(target, owned.release(), deliveryTimeout,
		via);
	if (status != B_OK) {
		ReplySlots::Default().Close(slot);
		return status;
	}
	BMessage* answer;
	status = ReplySlots::Default().Wait(slot, replyTimeout, &answer);
	if (status != B_OK)
		return status;
	AdoptMessage(reply, answer);
	delete answer;
	return B_OK;
}


void
AdoptMessage(BMessage* into, BMessage* from)
{
	*into = *from;
	DeliveryInfo& source = MessageAccess::Delivery(*from);
	MessageAccess::Delivery(*into).replyDuty = source.replyDuty;
	source.replyDuty = false;
}

}
