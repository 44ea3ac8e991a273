// What a BMessage holds besides "what": its fields, the scripting
// specifier it is at, where it was dropped, and how it was delivered.
#ifndef _VX_MESSAGE_DATA_H
#define _VX_MESSAGE_DATA_H

#include <Message.h>
#include <Messenger.h>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MessageField.h"

namespace BPrivate {

class Connection;

// How a message reached its looper, and where replies to it go.
struct DeliveryInfo {
	// The handler token it is for (or kPreferredHandler); kNoToken before
	// it is sent.
	int32						target = -1;
	bool						delivered = false;
	bool						isReply = false;
	bool						sourceWaiting = false;
	bool						remoteSource = false;
	bool						hasReplyTo = false;
	BMessenger					replyTo;
	// The connection a remote message came on: replies to a program
	// without a socket of its own go back on it.
	std::shared_ptr<Connection>	connection;
	// For a reply: the request it answers.
	std::unique_ptr<BMessage>	previous;
	// Set on the delivered original only: when it dies unanswered while
	// its sender waits, the sender gets B_NO_REPLY.
	bool						replyDuty = false;
	bool						replied = false;

	void						CopyFrom(const DeliveryInfo& other);
	void						Clear();
};

struct MessageData {
	// The values of fields read from a flattened message, in one block;
	// declared before the fields so that it goes after them.
	std::unique_ptr<uint64[]>	store;
	std::vector<MessageField>	fields;
	// Name lookup for messages with many fields; its keys are the fields'
	// names, so it is rebuilt whenever a name or the field records move.
	std::unordered_map<std::string_view, int32> index;
	bool						indexed = false;

	int32						currentSpecifier = -1;
	bool						wasDropped = false;
	BPoint						dropPoint;
	BPoint						dropOffset;

	DeliveryInfo				delivery;
	// Holds the specifier whose property GetCurrentSpecifier() handed out.
	std::unique_ptr<BMessage>	specifierCache;

	int32						IndexOf(const char* name) const;
	MessageField*				Find(const char* name);
	const MessageField*			Find(const char* name) const;
	// A new empty field at the end (the name must not be there yet).
	MessageField*				Add(const char* name, size_t length,
									type_code type, bool fixedSize);
	void						Remove(int32 fieldIndex);
	void						RebuildIndex();
	void						ClearFields();
};

class MessageAccess {
public:
	static MessageData& Data(BMessage& message) { return *message.fData; }
	static const MessageData& Data(const BMessage& message)
		{ return *message.fData; }
	static DeliveryInfo& Delivery(BMessage& message)
		{ return message.fData->delivery; }
	static const DeliveryInfo& Delivery(const BMessage& message)
		{ return message.fData->delivery; }
	static void Swap(BMessage& a, BMessage& b)
	{
		std::swap(a.what, b.what);
		std::swap(a.fData, b.fData);
	}
};

// The fixed size of values of a type the kits know, or 0.
inline size_t
KnownTypeSize(type_code type)
{
	switch (type) {
		case B_BOOL_TYPE:
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
		case B_CHAR_TYPE:
			return 1;
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
		case B_RGB_COLOR_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
		case B_TIME_TYPE:
		case B_SIZE_T_TYPE:
		case B_SSIZE_T_TYPE:
		case B_POINT_TYPE:
			return 8;
		case B_POINTER_TYPE:
			return sizeof(void*);
		case B_RECT_TYPE:
		case B_MESSENGER_TYPE:
			return 16;
		default:
			return 0;
	}
}

}

#endif
