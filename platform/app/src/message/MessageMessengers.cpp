// Messenger values: four little-endian int32 (team, looper token, handler
// token, flags), so that a messenger sent to another program still names
// its target there.
#include <Message.h>
#include <Messenger.h>

#include "LittleEndian.h"
#include "../messaging/Tokens.h"

using namespace BPrivate;

// Writes the 16 bytes that FindMessenger() reads back. The casts to uint32 keep the bit pattern,
// so a team of -1 is stored as ff ff ff ff and comes out as -1 again; a team of 258 is stored as
// 02 01 00 00.
static void
EncodeMessenger(const BMessenger& messenger, uint8 bytes[16])
{
	PutLE32(bytes, (uint32)MessengerAccess::Team(messenger));
	PutLE32(bytes + 4, (uint32)MessengerAccess::Looper(messenger));
	PutLE32(bytes + 8, (uint32)MessengerAccess::Handler(messenger));
	PutLE32(bytes + 12, MessengerAccess::Flags(messenger));
}


status_t
BMessage::AddMessenger(const char* name, BMessenger messenger)
{
	uint8 bytes[16];
	EncodeMessenger(messenger, bytes);
	return _AddFixed(name, B_MESSENGER_TYPE, bytes, sizeof(bytes));
}


status_t
BMessage::FindMessenger(const char* name, int32 index,
	BMessenger* messenger) const
{
	uint8 bytes[16];
	status_t status = _FindFixed(name, B_MESSENGER_TYPE, index, bytes,
		sizeof(bytes));
	// On failure the caller's messenger keeps its old value. A NULL messenger turns the call into
	// a test for whether the value exists.
	if (status == B_OK && messenger != NULL) {
		*messenger = MessengerAccess::Make((team_id)GetLE32(bytes),
			(int32)GetLE32(bytes + 4), (int32)GetLE32(bytes + 8),
			GetLE32(bytes + 12));
	}
	return status;
}


status_t
BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}


status_t
BMessage::ReplaceMessenger(const char* name, int32 index,
	BMessenger messenger)
{
	// The new value is encoded just as AddMessenger() does it, so a replaced item has the same
	// 16-byte size as an added one.
	uint8 bytes[16];
	EncodeMessenger(messenger, bytes);
	return _ReplaceFixed(name, B_MESSENGER_TYPE, index, bytes, sizeof(bytes));
}


status_t
BMessage::ReplaceMessenger(const char* name, BMessenger messenger)
{
	return ReplaceMessenger(name, 0, messenger);
}
