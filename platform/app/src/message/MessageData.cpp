/*
 * Keeps a message's fields in an ordered table, finds them by name, and copies or resets the
 * record of its delivery. Find() relies on IndexOf(), which scans a small table and asks the hash
 * index for a large one. Add() and Remove() bring that index back in step, since its keys view the
 * names of the fields.
 */
#include "MessageData.h"

#include <string.h>

namespace BPrivate {

// Above this many fields names are looked up through a hash index.
static const size_t kIndexThreshold = 24;


void
DeliveryInfo::CopyFrom(const DeliveryInfo& other)
{
	target = other.target;
	delivered = other.delivered;
	isReply = other.isReply;
	sourceWaiting = other.sourceWaiting;
	remoteSource = other.remoteSource;
	hasReplyTo = other.hasReplyTo;
	replyTo = other.replyTo;
	connection = other.connection;
	// The request is copied deeply because each DeliveryInfo owns its own; the connection above is
	// shared.
	previous.reset(other.previous ? new BMessage(*other.previous) : NULL);
	// A copy may answer, but only the delivered original owes an answer.
	replyDuty = false;
	replied = other.replied;
}


void
DeliveryInfo::Clear()
{
	target = -1;
	delivered = false;
	isReply = false;
	sourceWaiting = false;
	remoteSource = false;
	hasReplyTo = false;
	replyTo = BMessenger();
	connection.reset();
	previous.reset();
	replyDuty = false;
	replied = false;
}


int32
MessageData::IndexOf(const char* name) const
{
	if (name == NULL)
		return -1;
	if (indexed) {
		auto found = index.find(name);
		return found == index.end() ? -1 : found->second;
	}
	size_t length = strlen(name);
	for (size_t i = 0; i < fields.size(); i++) {
		if (fields[i].HasName(name, length))
			return (int32)i;
	}
	return -1;
}


// The pointer goes stale when Add() grows the table or Remove() shifts it.
MessageField*
MessageData::Find(const char* name)
{
	int32 i = IndexOf(name);
	return i < 0 ? NULL : &fields[i];
}


const MessageField*
MessageData::Find(const char* name) const
{
	int32 i = IndexOf(name);
	return i < 0 ? NULL : &fields[i];
}


MessageField*
MessageData::Add(const char* name, size_t length, type_code type,
	bool fixedSize)
{
	// Short names live in the field records, which move when the table
	// grows.
	bool moves = fields.size() == fields.capacity();
	fields.emplace_back(name, length, type, fixedSize);
	if (moves || (!indexed && fields.size() > kIndexThreshold))
		RebuildIndex();
	else if (indexed) {
		const MessageField& field = fields.back();
		index.emplace(std::string_view(field.Name(), field.NameLength()),
			(int32)fields.size() - 1);
	}
	return &fields.back();
}


void
MessageData::Remove(int32 fieldIndex)
{
	// Later fields move down a slot, which outdates their indexed positions and the keys viewing
	// their short names.
	fields.erase(fields.begin() + fieldIndex);
	RebuildIndex();
}


void
MessageData::RebuildIndex()
{
	// The index is empty while it is not used.
	if (!indexed && fields.size() <= kIndexThreshold)
		return;
	index.clear();
	// The 25th field turns the index on; removing one to reach 24 turns it off, and lookups scan
	// again.
	indexed = fields.size() > kIndexThreshold;
	if (!indexed)
		return;
	index.reserve(fields.size());
	for (size_t i = 0; i < fields.size(); i++) {
		index.emplace(std::string_view(fields[i].Name(),
			fields[i].NameLength()), (int32)i);
	}
}


void
MessageData::ClearFields()
{
	fields.clear();
	// Fields may borrow values from the store, so they go first.
	store.reset();
	if (indexed) {
		index.clear();
		indexed = false;
	}
	currentSpecifier = -1;
}

}
