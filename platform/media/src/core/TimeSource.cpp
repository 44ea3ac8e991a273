/*
 * Maps real time onto performance time along a straight line: an anchor pair of times and a drift,
 * kept with a running flag in a ClockState under its own lock. PublishTime replaces the anchor and
 * drift, NodeAccess::SetClockRunning starts or freezes the line, and Now, PerformanceTimeFor,
 * RealTimeFor and SnoozeUntil read from it. NodeAccess::TimeSourceOp asks the source's own hook
 * first and touches the running flag only if the hook agrees. Time warps and run modes go out to
 * the nodes that the server's records show as following this source.
 */
#include <TimeSource.h>

#include <mutex>

#include "MediaServer.h"
#include "NodeAccess.h"

using namespace BPrivate::media;

namespace {

struct ClockState {
	std::mutex lock;
	bigtime_t performanceTime = 0;
	bigtime_t realTime = 0;
	float drift = 1.0f;
	bool running = false;
};


ClockState*
clock_of(void* clock)
{
	return (ClockState*)clock;
}

}	// namespace


// BMediaNode is a virtual base, so the most derived class names the node and the name given here
// is passed over in a subclass. A new clock stands still at performance time 0.
BTimeSource::BTimeSource()
	:
	BMediaNode("XXX"),
	fClock(new ClockState)
{
	AddNodeKind(B_TIME_SOURCE);
	clock_of(fClock)->realTime = system_time();
}


BTimeSource::~BTimeSource()
{
	delete clock_of(fClock);
}


status_t
BTimeSource::SnoozeUntil(bigtime_t performanceTime, bigtime_t withLatency,
	bool retrySignals)
{
	status_t status;
	// The wake-up time is worked out anew on each retry, so a PublishTime made in the meantime
	// counts.
	do {
		status = snooze_until(RealTimeFor(performanceTime, withLatency),
			B_SYSTEM_TIMEBASE);
	} while (status == B_INTERRUPTED && retrySignals);
	return status;
}


bigtime_t
BTimeSource::Now()
{
	return PerformanceTimeFor(RealTime());
}


bigtime_t
BTimeSource::PerformanceTimeFor(bigtime_t realTime)
{
	ClockState* clock = clock_of(fClock);
	std::lock_guard<std::mutex> locker(clock->lock);
	if (!clock->running)
		return clock->performanceTime;
	// With an anchor of 1000000 at real time 5000000 and a drift of 0.5, real time 5200000 gives
	// 1100000. The product is taken in double because a float starts to round past 2^24
	// microseconds, about 17 seconds.
	return clock->performanceTime
		+ (bigtime_t)((realTime - clock->realTime) * (double)clock->drift);
}


bigtime_t
BTimeSource::RealTimeFor(bigtime_t performanceTime, bigtime_t withLatency)
{
	ClockState* clock = clock_of(fClock);
	std::lock_guard<std::mutex> locker(clock->lock);
	// A stopped clock is taken as if it went on at the normal rate.
	double drift = clock->running && clock->drift > 0 ? clock->drift : 1.0;
	// The inverse of PerformanceTimeFor, less the latency: with the same anchor and drift, 1100000
	// and a latency of 10000 give 5000000 + 200000 - 10000 = 5190000.
	return clock->realTime
		+ (bigtime_t)((performanceTime - clock->performanceTime) / drift)
		- withLatency;
}


bool
BTimeSource::IsRunning()
{
	ClockState* clock = clock_of(fClock);
	std::lock_guard<std::mutex> locker(clock->lock);
	return clock->running;
}


status_t
BTimeSource::GetTime(bigtime_t* performanceTime, bigtime_t* realTime,
	float* drift)
{
	if (performanceTime == NULL || realTime == NULL || drift == NULL)
		return B_BAD_VALUE;
	// Hands out the stored anchor, not the present time. One lock covers the three values, so they
	// belong to the same PublishTime.
	ClockState* clock = clock_of(fClock);
	std::lock_guard<std::mutex> locker(clock->lock);
	*performanceTime = clock->performanceTime;
	*realTime = clock->realTime;
	*drift = clock->drift;
	return B_OK;
}


status_t
BTimeSource::GetStartLatency(bigtime_t* outLatency)
{
	if (outLatency == NULL)
		return B_BAD_VALUE;
	*outLatency = 0;
	return B_OK;
}


bigtime_t
BTimeSource::RealTime()
{
	return system_time();
}


void
BTimeSource::PublishTime(bigtime_t performanceTime, bigtime_t realTime,
	float drift)
{
	ClockState* clock = clock_of(fClock);
	std::lock_guard<std::mutex> locker(clock->lock);
	clock->performanceTime = performanceTime;
	clock->realTime = realTime;
	clock->drift = drift;
}


void
BTimeSource::BroadcastTimeWarp(bigtime_t atRealTime,
	bigtime_t newPerformanceTime)
{
	for (const NodeRecord& record : MediaServer::Get().Records()) {
		if (record.timeSource != ID() || record.node == this)
			continue;
		// The reference keeps the node alive during the call; a record whose node can't be
		// acquired is passed over.
		NodeReference node(MediaServer::Get().AcquireNode(record.mediaNode.node));
		if (!node)
			continue;
		CallPort(NodeAccess::Port(node.Get()),
			[atRealTime, newPerformanceTime](BMediaNode* target) {
				NodeAccess::TimeWarp(target, atRealTime, newPerformanceTime);
				return B_OK;
			}, false);
	}
}


void
BTimeSource::SendRunMode(run_mode mode)
{
	for (const NodeRecord& record : MediaServer::Get().Records()) {
		if (record.timeSource != ID() || record.node == this)
			continue;
		NodeReference node(MediaServer::Get().AcquireNode(record.mediaNode.node));
		if (!node)
			continue;
		CallPort(NodeAccess::Port(node.Get()), [mode](BMediaNode* target) {
			NodeAccess::SetRunMode(target, mode);
			return B_OK;
		}, false);
	}
}


void
BTimeSource::SetRunMode(run_mode mode)
{
	BMediaNode::SetRunMode(mode);
}


status_t
BTimeSource::HandleMessage(int32 message, const void* data, size_t size)
{
	return BMediaNode::HandleMessage(message, data, size);
}


// #pragma mark - Kit internals


void
NodeAccess::SetClockRunning(BTimeSource* source, bool running)
{
	ClockState* clock = clock_of(source->fClock);
	std::lock_guard<std::mutex> locker(clock->lock);
	// Only a change of state moves the anchor. A second start would otherwise set realTime forward
	// and lose the time run since the first.
	if (running && !clock->running) {
		// Performance time goes on from where it stood.
		clock->realTime = system_time();
	} else if (!running && clock->running) {
		// Brings performance time up to now at the old drift before freezing, since a stopped
		// clock answers with the stored value alone.
		bigtime_t now = system_time();
		clock->performanceTime += (bigtime_t)((now - clock->realTime)
			* (double)clock->drift);
		clock->realTime = now;
	}
	clock->running = running;
}


status_t
NodeAccess::TimeSourceOp(BTimeSource* source, int32 op, bigtime_t realTime,
	bigtime_t performanceTime)
{
	if (op < kClockStart || op > kClockSeek)
		return B_BAD_VALUE;
	BTimeSource::time_source_op_info info = {};
	info.op = (BTimeSource::time_source_op)op;
	info.real_time = realTime;
	info.performance_time = performanceTime;
	// No clock lock is held here, so the hook may call PublishTime; the mutex is not recursive.
	status_t status = source->TimeSourceOp(info, NULL);
	if (status != B_OK)
		return status;
	if (op == BTimeSource::B_TIMESOURCE_START)
		SetClockRunning(source, true);
	else if (op == BTimeSource::B_TIMESOURCE_STOP
		|| op == BTimeSource::B_TIMESOURCE_STOP_IMMEDIATELY)
		SetClockRunning(source, false);
	return B_OK;
}
