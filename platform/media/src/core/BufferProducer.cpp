/*
 * Delivers a producer's buffers, data status and latency questions to consumers. Each of these
 * looks up the port named in the destination and runs a small function on the node behind it,
 * which first checks that the node is a consumer. SendBuffer stamps the buffer's header before
 * handing it on, and GetLatency asks for every connected output through FindLatencyFor. The
 * remaining hooks are defaults that refuse or do nothing, for a subclass to override.
 */
#include <BufferProducer.h>

#include <Buffer.h>
#include <BufferConsumer.h>
#include <TimeSource.h>

#include "BufferPool.h"
#include "NodeAccess.h"
#include "../overlay/OverlayEngine.h"

#if __has_include(<private/OverlayHooks.h>)
#include <private/OverlayHooks.h>
#define SHOWS_OVERLAYS 1
#endif

using namespace BPrivate::media;


BBufferProducer::BBufferProducer(media_type type)
	:
	BMediaNode("XXX"),
	fProducerType(type),
	fInitialLatency(0),
	fInitialFlags(0)
{
	AddNodeKind(B_BUFFER_PRODUCER);
}


BBufferProducer::~BBufferProducer()
{
}


media_type
BBufferProducer::ProducerType()
{
	return fProducerType;
}


status_t
BBufferProducer::VideoClippingChanged(const media_source&, int16, int16*,
	const media_video_display_info&, int32*)
{
	return B_ERROR;
}


// The largest latency found behind the connected outputs. Answers of 5000 and 12000 give 12000;
// with nothing connected, or no consumer able to answer, the result is 0.
status_t
BBufferProducer::GetLatency(bigtime_t* _latency)
{
	if (_latency == NULL)
		return B_BAD_VALUE;
	bigtime_t latency = 0;
	int32 cookie = 0;
	media_output output;
	while (GetNextOutput(&cookie, &output) == B_OK) {
		if (output.destination == media_destination::null)
			continue;
		bigtime_t downstream;
		media_node_id timeSource;
		if (FindLatencyFor(output.destination, &downstream, &timeSource)
				== B_OK && downstream > latency)
			latency = downstream;
	}
	// The subclass may have stored something in the cookie, so it is handed back once the walk is
	// over.
	DisposeOutputCookie(cookie);
	*_latency = latency;
	return B_OK;
}


status_t
BBufferProducer::SetPlayRate(int32, int32)
{
	return B_ERROR;
}


// Nothing is handled here; the base class answers B_ERROR, which makes WaitForMessage call
// HandleBadMessage.
status_t
BBufferProducer::HandleMessage(int32 message, const void* data, size_t size)
{
	return BMediaNode::HandleMessage(message, data, size);
}


void
BBufferProducer::AdditionalBufferRequested(const media_source&,
	media_buffer_id, bigtime_t, const media_seek_tag*)
{
}


void
BBufferProducer::LatencyChanged(const media_source&, const media_destination&,
	bigtime_t, uint32)
{
}


// The source plays no part in the delivery; the destination alone decides it.
status_t
BBufferProducer::SendBuffer(BBuffer* buffer, const media_source&,
	const media_destination& destination)
{
	return SendBuffer(buffer, destination);
}


status_t
BBufferProducer::SendBuffer(BBuffer* buffer,
	const media_destination& destination)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	// Up to here a failure leaves the buffer with the caller, as it is not recycled on these
	// returns.
	std::shared_ptr<NodePort> port = FindPort(destination.port);
	if (!port)
		return B_MEDIA_BAD_DESTINATION;

	media_header* header = buffer->Header();
	header->destination = destination.id;
	header->time_source = TimeSource()->ID();
#ifdef SHOWS_OVERLAYS
	// A frame written into an overlay's memory is on the screen now.
	if (IsOverlayArea(header->owner_area))
		BPrivate::overlay_changed(header->owner_area);
#endif
	// Keeps the buffer's pool while the buffer travels.
	std::shared_ptr<BufferPool> pool = BufferPool::FindPoolOf(buffer->ID());
	return CallPort(port, [buffer, pool](BMediaNode* node) -> status_t {
		BBufferConsumer* consumer = AsConsumer(node);
		// The port may belong to a node that is no consumer. No one would then recycle the buffer,
		// so it goes back to its pool here.
		if (consumer == NULL) {
			buffer->Recycle();
			return B_MEDIA_BAD_DESTINATION;
		}
		NodeAccess::BufferReceived(consumer, buffer);
		return B_OK;
	}, false, [buffer, pool](status_t) {
		buffer->Recycle();
	});
}


status_t
BBufferProducer::SendDataStatus(int32 status,
	const media_destination& destination, bigtime_t atTime)
{
	return CallPort(destination.port,
		[status, destination, atTime](BMediaNode* node) -> status_t {
			BBufferConsumer* consumer = AsConsumer(node);
			if (consumer == NULL)
				return B_MEDIA_BAD_DESTINATION;
			NodeAccess::ProducerDataStatus(consumer, destination, status,
				atTime);
			return B_OK;
		}, false);
}


status_t
BBufferProducer::FindLatencyFor(const media_destination& forDestination,
	bigtime_t* _latency, media_node_id* _timeSource)
{
	if (_latency == NULL || _timeSource == NULL)
		return B_BAD_VALUE;
	// The answer is collected here and copied out only on success, so a failed call leaves the
	// caller's variables as they were.
	struct Answer {
		bigtime_t latency = 0;
		media_node_id timeSource = -1;
	} answer;
	status_t status = CallForResult(FindPort(forDestination.port), &answer,
		[forDestination](BMediaNode* node, Answer& result) -> status_t {
			BBufferConsumer* consumer = AsConsumer(node);
			if (consumer == NULL)
				return B_MEDIA_BAD_DESTINATION;
			return NodeAccess::GetLatencyFor(consumer, forDestination,
				&result.latency, &result.timeSource);
		});
	// A missing port means the destination is wrong, the same error SendBuffer gives.
	if (status == B_BAD_PORT_ID)
		return B_MEDIA_BAD_DESTINATION;
	if (status == B_OK) {
		*_latency = answer.latency;
		*_timeSource = answer.timeSource;
	}
	return status;
}


void
BBufferProducer::SetInitialLatency(bigtime_t initialLatency, uint32 flags)
{
	fInitialLatency = initialLatency;
	fInitialFlags = flags;
}
