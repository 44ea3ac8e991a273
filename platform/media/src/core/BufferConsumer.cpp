/*
 * Carries a consumer's requests to the producer at the other end of a connection. Each request
 * looks up the producer's port and runs a function on the node there, which checks that the source
 * is really one of its outputs before acting. The outcome then travels back the same way, as a
 * RequestCompleted() call on the consumer's own port, matched to the request by its change tag.
 */
#include <BufferConsumer.h>

#include <BufferGroup.h>
#include <BufferProducer.h>

#include <string.h>

#include "NodeAccess.h"
#include "RequestInfo.h"

using namespace BPrivate::media;


namespace BPrivate {
namespace media {

media_request_info
MakeRequestInfo(media_request_info::what_code what, int32 changeTag,
	status_t status, void* userData, const media_source& source,
	const media_destination& destination)
{
	media_request_info info;
	info.what = what;
	info.change_tag = changeTag;
	info.status = status;
	info.cookie = NULL;
	info.user_data = userData;
	info.source = source;
	info.destination = destination;
	memset(info._reserved_, 0, sizeof(info._reserved_));
	return info;
}


bool
HasOutput(BBufferProducer* producer, const media_source& source)
{
	// The cookie carries the position from one GetNextOutput() call to the next. The loop ends at
	// the first match or when the outputs run out.
	int32 cookie = 0;
	media_output output;
	bool found = false;
	while (!found && NodeAccess::GetNextOutput(producer, &cookie, &output)
			== B_OK)
		found = output.source == source;
	// Reached on both ways out of the loop, so the producer can release what it tied to the
	// cookie.
	NodeAccess::DisposeOutputCookie(producer, cookie);
	return found;
}

}	// namespace media
}	// namespace BPrivate


BBufferConsumer::BBufferConsumer(media_type type)
	:
	BMediaNode("XXX"),
	fConsumerType(type),
	fChangeTag(0)
{
	AddNodeKind(B_BUFFER_CONSUMER);
}


BBufferConsumer::~BBufferConsumer()
{
}


media_type
BBufferConsumer::ConsumerType()
{
	return fConsumerType;
}


void
BBufferConsumer::NotifyLateProducer(const media_source& what,
	bigtime_t howMuch, bigtime_t performanceTime)
{
	// The notice is captured by value, as the function runs on the producer's node. A node that is
	// no producer ignores it, and the caller learns of no failure.
	CallPort(what.port, [what, howMuch, performanceTime](BMediaNode* node) {
		if (BBufferProducer* producer = AsProducer(node))
			NodeAccess::LateNoticeReceived(producer, what, howMuch,
				performanceTime);
		return B_OK;
	}, false);
}


status_t
BBufferConsumer::SetOutputEnabled(const media_source& producer,
	const media_destination& destination, bool enabled, void* userData,
	int32* changeTag, int32*)
{
	std::shared_ptr<NodePort> port = FindPort(producer.port);
	if (!port)
		return B_MEDIA_BAD_SOURCE;
	// atomic_add() returns the old value, so the first tag is 1. The tag is stored for the caller
	// before the request goes out, so it is known before any completion can arrive.
	int32 tag = atomic_add(&fChangeTag, 1) + 1;
	if (changeTag != NULL)
		*changeTag = tag;

	// The port is captured instead of this, so the reply does not depend on a raw pointer to the
	// consumer.
	std::shared_ptr<NodePort> self = NodeAccess::Port(this);
	return CallPort(port, [=](BMediaNode* node) {
		status_t status = B_MEDIA_BAD_SOURCE;
		BBufferProducer* target = AsProducer(node);
		if (target != NULL && HasOutput(target, producer)) {
			NodeAccess::EnableOutput(target, producer, enabled);
			status = B_OK;
		}
		media_request_info info = MakeRequestInfo(
			media_request_info::B_SET_OUTPUT_ENABLED, tag, status, userData,
			producer, destination);
		// Sent for failures too: a source the producer does not have is reported as
		// B_MEDIA_BAD_SOURCE.
		CallPort(self, [info](BMediaNode* consumer) {
			return consumer->RequestCompleted(info);
		}, false);
		return status;
	}, false);
}


status_t
BBufferConsumer::SetOutputBuffersFor(const media_source& producer,
	const media_destination& destination, BBufferGroup* group,
	void* userData, int32* changeTag, bool, void*)
{
	std::shared_ptr<NodePort> port = FindPort(producer.port);
	if (!port)
		return B_MEDIA_BAD_SOURCE;
	// A broken group is refused before a tag is used up. NULL is allowed and passed on as no
	// group.
	if (group != NULL && group->InitCheck() != B_OK)
		return group->InitCheck();
	int32 tag = atomic_add(&fChangeTag, 1) + 1;
	if (changeTag != NULL)
		*changeTag = tag;

	// The producer gets a group of its own over the same buffers.
	auto handed = std::make_shared<std::unique_ptr<BBufferGroup>>(
		group != NULL ? NodeAccess::SharingGroup(group) : NULL);
	std::shared_ptr<NodePort> self = NodeAccess::Port(this);
	return CallPort(port, [=](BMediaNode* node) {
		status_t status = B_MEDIA_BAD_SOURCE;
		BBufferProducer* target = AsProducer(node);
		if (target != NULL && HasOutput(target, producer)) {
			// Ownership leaves the shared holder only here. If the source is not found or the
			// function never runs, the holder deletes the group with its last copy.
			BBufferGroup* newGroup = handed->release();
			status = NodeAccess::SetBufferGroup(target, producer, newGroup);
			// The producer has the group only on success; otherwise it is still ours to delete.
			if (status != B_OK)
				delete newGroup;
		}
		media_request_info info = MakeRequestInfo(
			media_request_info::B_SET_OUTPUT_BUFFERS_FOR, tag, status,
			userData, producer, destination);
		CallPort(self, [info](BMediaNode* consumer) {
			return consumer->RequestCompleted(info);
		}, false);
		return status;
	}, false);
}


status_t
BBufferConsumer::HandleMessage(int32 message, const void* data, size_t size)
{
	return BMediaNode::HandleMessage(message, data, size);
}


status_t
BBufferConsumer::SeekTagRequested(const media_destination&, bigtime_t, uint32,
	media_seek_tag*, bigtime_t*, uint32*)
{
	// No seek tags unless a consumer keeps them.
	return B_ERROR;
}
