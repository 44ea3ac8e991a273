/*
 * Turns a message with its target, reply address and delivery flags into one contiguous frame, and
 * such a frame back into a message with its DeliveryInfo. EncodeFrame() measures both messages
 * first, so the buffer is sized once and they are flattened in place. DecodeFrame() checks sizes
 * and flags against the bytes given and writes the caller's target only once everything has
 * passed. Both rely on the same fixed offsets, so a change to one needs its match in the other.
 */
#include "Wire.h"

#include <Message.h>

#include <string.h>

#include <new>

#include "../message/LittleEndian.h"
#include "../message/MessageData.h"
#include "../messaging/Send.h"
#include "../messaging/Tokens.h"

namespace BPrivate {

enum {
	kFrameMessage = 1
};

enum {
	kFrameReply = 0x1,
	kFrameSourceWaiting = 0x2,
	kFrameReplyAddress = 0x4,
	kFramePrevious = 0x8,
	kFrameKnownFlags = 0xf
};


status_t
EncodeFrame(const BMessenger& target, const BMessage& message,
	const Outgoing& how, std::vector<uint8>& frame)
{
	ssize_t messageSize = message.FlattenedSize();
	if (messageSize < 0)
		return (status_t)messageSize;
	const BMessage* previous = MessengerAccess::IsReplySlot(target)
		? NULL : how.previous;
	ssize_t previousSize = 0;
	if (previous != NULL) {
		previousSize = previous->FlattenedSize();
		if (previousSize < 0)
			return (status_t)previousSize;
	}
	// A 100-byte message with a 60-byte request gives 48 + 100 + 4 + 60 = 212; the length word
	// then holds 208, as it does not count itself.
	size_t total = kFrameHeaderSize + messageSize
		+ (previous != NULL ? 4 + previousSize : 0);
	// The limit also keeps the casts to 32-bit sizes below lossless.
	if (total > kMaxFrameSize)
		return B_NO_MEMORY;

	try {
		frame.resize(total);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	uint8* out = frame.data();
	// A negative team means no reply address. Its fields are written all the same, from an empty
	// messenger, to keep the header's size fixed.
	bool hasReplyTo = MessengerAccess::Team(how.replyTo) >= 0;
	uint32 flags = 0;
	if (how.isReply)
		flags |= kFrameReply;
	if (how.sourceWaiting)
		flags |= kFrameSourceWaiting;
	if (hasReplyTo)
		flags |= kFrameReplyAddress;
	if (previous != NULL)
		flags |= kFramePrevious;

	PutLE32(out, (uint32)(total - 4));
	PutLE32(out + 4, kFrameMessage);
	PutLE32(out + 8, flags);
	PutLE32(out + 12, (uint32)MessengerAccess::Looper(target));
	PutLE32(out + 16, (uint32)MessengerAccess::Handler(target));
	PutLE32(out + 20, MessengerAccess::Flags(target));
	PutLE32(out + 24, 0);
	BMessenger reply = hasReplyTo ? how.replyTo : BMessenger();
	PutLE32(out + 28, (uint32)MessengerAccess::Team(reply));
	PutLE32(out + 32, (uint32)MessengerAccess::Looper(reply));
	PutLE32(out + 36, (uint32)MessengerAccess::Handler(reply));
	PutLE32(out + 40, MessengerAccess::Flags(reply));
	PutLE32(out + 44, (uint32)messageSize);
	status_t status = message.Flatten((char*)out + kFrameHeaderSize,
		messageSize);
	if (status != B_OK)
		return status;
	if (previous != NULL) {
		uint8* rest = out + kFrameHeaderSize + messageSize;
		PutLE32(rest, (uint32)previousSize);
		status = previous->Flatten((char*)rest + 4, previousSize);
	}
	return status;
}


status_t
DecodeFrame(const uint8* frame, size_t size, int32* looperToken,
	int32* handlerToken, uint32* targetFlags, BMessage* message)
{
	// The size is tested first because the header reads that follow need all 48 bytes.
	if (size < kFrameHeaderSize || GetLE32(frame) != size - 4
		|| GetLE32(frame + 4) != kFrameMessage)
		return B_BAD_VALUE;
	uint32 flags = GetLE32(frame + 8);
	if ((flags & ~kFrameKnownFlags) != 0)
		return B_BAD_VALUE;
	uint32 messageSize = GetLE32(frame + 44);
	size_t rest = size - kFrameHeaderSize;
	// Checked before subtracting, since the unsigned rest would wrap around.
	if (messageSize > rest)
		return B_BAD_VALUE;
	rest -= messageSize;

	status_t status = message->Unflatten((const char*)frame + kFrameHeaderSize,
		messageSize);
	if (status != B_OK)
		return status;

	std::unique_ptr<BMessage> previous;
	if ((flags & kFramePrevious) != 0) {
		if (rest < 4)
			return B_BAD_VALUE;
		const uint8* data = frame + kFrameHeaderSize + messageSize;
		uint32 previousSize = GetLE32(data);
		// The request must fill the remainder exactly: with 64 bytes left, its size can only be
		// 60.
		if (previousSize != rest - 4)
			return B_BAD_VALUE;
		previous.reset(new(std::nothrow) BMessage);
		if (!previous)
			return B_NO_MEMORY;
		status = previous->Unflatten((const char*)data + 4, previousSize);
		if (status != B_OK)
			return status;
	} else if (rest != 0)
		return B_BAD_VALUE;

	*looperToken = (int32)GetLE32(frame + 12);
	*handlerToken = (int32)GetLE32(frame + 16);
	*targetFlags = GetLE32(frame + 20);

	DeliveryInfo& delivery = MessageAccess::Delivery(*message);
	delivery.Clear();
	delivery.target = *handlerToken;
	delivery.isReply = (flags & kFrameReply) != 0;
	delivery.sourceWaiting = (flags & kFrameSourceWaiting) != 0;
	delivery.remoteSource = true;
	if ((flags & kFrameReplyAddress) != 0) {
		delivery.hasReplyTo = true;
		delivery.replyTo = MessengerAccess::Make((team_id)GetLE32(frame + 28),
			(int32)GetLE32(frame + 32), (int32)GetLE32(frame + 36),
			GetLE32(frame + 40));
	}
	// The delivery info takes over the request, or NULL when the frame had none.
	delivery.previous = std::move(previous);
	return B_OK;
}

}
