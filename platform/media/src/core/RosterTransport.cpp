// The roster: starting, stopping and seeking nodes and time sources, run
// modes and latencies.
#include <MediaRoster.h>

#include <BufferProducer.h>
#include <Message.h>
#include <TimeSource.h>

#include "RosterAccess.h"

using namespace BPrivate::media;

namespace {

// Fills *_live only on success. The caller's NodeReference then holds the acquired node for as
// long as the call needs it.
status_t
find_live(const media_node& node, NodeReference* _live)
{
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	BMediaNode* live = MediaServer::Get().AcquireNode(node.node);
	if (live == NULL)
		return B_MEDIA_BAD_NODE;
	_live->SetTo(live);
	return B_OK;
}


// The callers pass the live node's own media_node rather than the one they were given, so watchers
// get its current fields. 'when' is the requested time, not the time at which the state changed.
void
notify_transport(const media_node& node, int32 state, bigtime_t when)
{
	BMessage notice(B_MEDIA_TRANSPORT_STATE);
	notice.AddData("be:node", B_RAW_TYPE, &node, sizeof(node));
	notice.AddInt32("state", state);
	notice.AddInt64("when", when);
	MediaServer::Get().Notify(&notice, node.node);
}


// Runs a clock operation on the time source's port and returns the hook's own result. realTime
// says when it takes effect; performanceTime carries the target of a seek, and start and stop pass
// 0. No transport notice is sent from here.
status_t
time_source_op(const media_node& node, int32 op,
	bigtime_t realTime, bigtime_t performanceTime)
{
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	NodeReference live(MediaServer::Get().AcquireNode(node.node));
	if (!live || AsTimeSource(live.Get()) == NULL)
		return B_MEDIA_BAD_NODE;
	return CallPort(NodeAccess::Port(live.Get()),
		[op, realTime, performanceTime](BMediaNode* target) {
			return NodeAccess::TimeSourceOp(AsTimeSource(target), op,
				realTime, performanceTime);
		});
}

}	// namespace


status_t
BMediaRoster::StartNode(const media_node& node, bigtime_t atPerformanceTime)
{
	// The kind is read from the caller's media_node. For a time source the given time is passed on
	// unchanged and taken as real time.
	if ((node.kind & B_TIME_SOURCE) != 0)
		return StartTimeSource(node, atPerformanceTime);
	NodeReference live;
	status_t status = find_live(node, &live);
	if (status != B_OK)
		return status;
	// B_OK means that the hook was called, not that the node has started: the start may lie in the
	// future.
	status = CallPort(NodeAccess::Port(live.Get()),
		[atPerformanceTime](BMediaNode* target) {
			NodeAccess::Start(target, atPerformanceTime);
			return B_OK;
		});
	if (status == B_OK)
		notify_transport(live->Node(), B_MEDIA_STARTED, atPerformanceTime);
	return status;
}


// Asks the node to stop at the given time, or at once with immediate, where the return is held
// back until the stop has been carried out.
status_t
BMediaRoster::StopNode(const media_node& node, bigtime_t atPerformanceTime,
	bool immediate)
{
	if ((node.kind & B_TIME_SOURCE) != 0)
		return StopTimeSource(node, atPerformanceTime, immediate);
	NodeReference live;
	status_t status = find_live(node, &live);
	if (status != B_OK)
		return status;
	std::shared_ptr<NodePort> port = NodeAccess::Port(live.Get());
	status = CallPort(port, [atPerformanceTime, immediate](BMediaNode* target) {
		NodeAccess::Stop(target, atPerformanceTime, immediate);
		return B_OK;
	});
	// A control thread handles due events before its next message: once
	// this empty call has run, an immediate stop has been carried out.
	if (status == B_OK && immediate)
		status = CallPort(port, [](BMediaNode*) { return B_OK; });
	// If the empty call fails or times out, its error is returned and no notice is sent, although
	// the node was already told to stop.
	if (status == B_OK)
		notify_transport(live->Node(), B_MEDIA_STOPPED, atPerformanceTime);
	return status;
}


status_t
BMediaRoster::SeekNode(const media_node& node, bigtime_t toMediaTime,
	bigtime_t atPerformanceTime)
{
	// For a time source the arguments shift meaning: toMediaTime becomes the performance time to
	// seek to, and atPerformanceTime the real time at which to do it.
	if ((node.kind & B_TIME_SOURCE) != 0)
		return SeekTimeSource(node, toMediaTime, atPerformanceTime);
	NodeReference live;
	status_t status = find_live(node, &live);
	if (status != B_OK)
		return status;
	status = CallPort(NodeAccess::Port(live.Get()),
		[toMediaTime, atPerformanceTime](BMediaNode* target) {
			NodeAccess::Seek(target, toMediaTime, atPerformanceTime);
			return B_OK;
		});
	if (status == B_OK)
		notify_transport(live->Node(), B_MEDIA_SEEKING, atPerformanceTime);
	return status;
}


status_t
BMediaRoster::StartTimeSource(const media_node& node, bigtime_t atRealTime)
{
	return time_source_op(node, NodeAccess::kClockStart, atRealTime,
		0);
}


// An immediate stop is a separate operation, not a stop with a time of 0; atRealTime is passed
// along in both cases.
status_t
BMediaRoster::StopTimeSource(const media_node& node, bigtime_t atRealTime,
	bool immediate)
{
	return time_source_op(node, immediate
			? NodeAccess::kClockStopNow
			: NodeAccess::kClockStop, atRealTime, 0);
}


status_t
BMediaRoster::SeekTimeSource(const media_node& node,
	bigtime_t toPerformanceTime, bigtime_t atRealTime)
{
	// Mind the order: time_source_op() takes the real time first, the reverse of this method's
	// arguments.
	return time_source_op(node, NodeAccess::kClockSeek, atRealTime,
		toPerformanceTime);
}


status_t
BMediaRoster::PrerollNode(const media_node& node)
{
	NodeReference live;
	status_t status = find_live(node, &live);
	if (status != B_OK)
		return status;
	// Waits for the hook to return, so a slow preroll holds up the caller. When the call is
	// queued, the wait ends after kCallTimeout, 10000000 microseconds or ten seconds.
	return CallPort(NodeAccess::Port(live.Get()), [](BMediaNode* target) {
		NodeAccess::Preroll(target);
		return B_OK;
	});
}


status_t
BMediaRoster::SetRunModeNode(const media_node& node, BMediaNode::run_mode mode)
{
	// The range test relies on B_OFFLINE being the first run mode and B_RECORDING the last.
	if (mode < BMediaNode::B_OFFLINE || mode > BMediaNode::B_RECORDING)
		return B_BAD_VALUE;
	NodeReference live;
	status_t status = find_live(node, &live);
	if (status != B_OK)
		return status;
	status = CallPort(NodeAccess::Port(live.Get()), [mode](BMediaNode* target) {
		NodeAccess::SetRunMode(target, mode);
		return B_OK;
	});
	// The server's record follows only once the node has been told, so a failed call leaves it
	// alone. A plain run mode carries a delay of 0.
	if (status == B_OK)
		MediaServer::Get().SetRunModeOf(node.node, mode, 0);
	return status;
}


// Sets the run mode as SetRunModeNode() does, but for producers only and with a delay that must
// not be negative.
status_t
BMediaRoster::SetProducerRunModeDelay(const media_node& node, bigtime_t delay,
	BMediaNode::run_mode mode)
{
	if (mode < BMediaNode::B_OFFLINE || mode > BMediaNode::B_RECORDING
		|| delay < 0)
		return B_BAD_VALUE;
	NodeReference live;
	status_t status = find_live(node, &live);
	if (status != B_OK)
		return status;
	if (AsProducer(live.Get()) == NULL)
		return B_MEDIA_BAD_NODE;
	status = CallPort(NodeAccess::Port(live.Get()), [mode](BMediaNode* target) {
		NodeAccess::SetRunMode(target, mode);
		return B_OK;
	});
	// The delay goes to the server's record alone; the node itself is told just the mode.
	if (status == B_OK)
		MediaServer::Get().SetRunModeOf(node.node, mode, delay);
	return status;
}


status_t
BMediaRoster::GetLatencyFor(const media_node& producer, bigtime_t* _latency)
{
	if (_latency == NULL)
		return B_BAD_VALUE;
	NodeReference live;
	status_t status = find_live(producer, &live);
	if (status != B_OK)
		return status;
	if (AsProducer(live.Get()) == NULL)
		return B_MEDIA_BAD_NODE;
	// The answer arrives in a local first, so *_latency keeps its old value when the producer
	// fails or does not answer.
	bigtime_t latency = 0;
	status = CallForResult(NodeAccess::Port(live.Get()), &latency,
		[](BMediaNode* target, bigtime_t& result) {
			return NodeAccess::GetLatency(AsProducer(target), &result);
		});
	if (status == B_OK)
		*_latency = latency;
	return status;
}


status_t
BMediaRoster::GetInitialLatencyFor(const media_node& producer,
	bigtime_t* _latency, uint32* _flags)
{
	if (_latency == NULL)
		return B_BAD_VALUE;
	NodeReference live;
	status_t status = find_live(producer, &live);
	if (status != B_OK)
		return status;
	BBufferProducer* node = AsProducer(live.Get());
	if (node == NULL)
		return B_MEDIA_BAD_NODE;
	// Asked directly on the calling thread instead of through the node's port, so this does not
	// wait for the control thread. The local takes the flags even when the caller passes no
	// _flags.
	uint32 flags;
	*_latency = NodeAccess::InitialLatency(node, &flags);
	if (_flags != NULL)
		*_flags = flags;
	return B_OK;
}


status_t
BMediaRoster::GetStartLatencyFor(const media_node& timeSource,
	bigtime_t* _latency)
{
	if (_latency == NULL)
		return B_BAD_VALUE;
	NodeReference live;
	status_t status = find_live(timeSource, &live);
	if (status != B_OK)
		return status;
	BTimeSource* source = AsTimeSource(live.Get());
	if (source == NULL)
		return B_MEDIA_BAD_NODE;
	// Also called directly on this thread, and the time source's own status is returned as it is.
	return source->GetStartLatency(_latency);
}
