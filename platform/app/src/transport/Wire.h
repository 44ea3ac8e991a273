// Frames between programs. Each frame is a message with where it goes and
// where its replies go; numbers are little-endian:
//
//    0  4  length of the rest of the frame
//    4  4  kind: 1 (a message)
//    8  4  flags: 1 a reply, 2 the sender waits, 4 with a reply address,
//             8 with the request it answers
//   12 16  target: looper token, handler token, target flags, 0
//   28 16  reply address: team, looper token, handler token, flags
//   44  4  size m of the message
//   48  m  the flattened message
//    +  4  size p of the request it answers (with flag 8)
//    +  p  that request, flattened
//
// The sender's team is never taken from the frame: it is the peer's process
// id, from the kernel.
#ifndef _VX_WIRE_H
#define _VX_WIRE_H

#include <Messenger.h>

#include <vector>

class BMessage;

namespace BPrivate {

static const size_t kFrameHeaderSize = 48;
static const size_t kMaxFrameSize = 0x40000000;

struct Outgoing;

// Builds the frame of a message. Replies to a waiting sender go without
// the request (the sender has it).
status_t EncodeFrame(const BMessenger& target, const BMessage& message,
	const Outgoing& how, std::vector<uint8>& frame);

// Reads a whole frame (length word included). On success "message" holds
// the message with its delivery info, and the target is filled in.
status_t DecodeFrame(const uint8* frame, size_t size, int32* looperToken,
	int32* handlerToken, uint32* targetFlags, BMessage* message);

}

#endif
