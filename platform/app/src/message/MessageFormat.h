// Constants and checks of the flattened message form (see
// MessageFlatten.cpp for the layout).
#ifndef _VX_MESSAGE_FORMAT_H
#define _VX_MESSAGE_FORMAT_H

#include <SupportDefs.h>

namespace BPrivate {

struct MessageData;

static const uint8 kFlatMagic[4] = {'V', 'X', 'M', '1'};
static const size_t kFlatHeaderSize = 40;
// Larger messages are refused, flattened or not.
static const size_t kMaxFlatMessageSize = 0x40000000;

// B_OK when the bytes are exactly one well-formed flattened message; fills
// "into" (and "what") when given.
status_t ParseFlattenedMessage(const uint8* data, size_t size, int depth,
	MessageData* into, uint32* what);

// Whether a value has the size and form its type asks for (known sizes,
// terminated strings, well-formed messages and refs).
bool IsValidValue(type_code type, const void* data, size_t size);

// Whether the bytes are a well-formed flattened entry_ref.
bool IsValidFlatRef(const uint8* data, size_t size);

}

#endif
