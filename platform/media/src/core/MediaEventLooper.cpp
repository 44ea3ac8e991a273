/*
 * Runs a node on a control thread that takes turns between due events and messages on the node's
 * port. Start, Stop, Seek, TimeWarp and AddTimer only queue events, by performance time or real
 * time; the thread removes them in _DispatchDue and passes them through DispatchEvent to
 * HandleEvent. _NextWakeUp decides how long it may sleep, and a newly added event wakes it. Run
 * starts the thread once the node is registered, and DeleteHook ends it before the object is torn
 * down.
 */
#include <MediaEventLooper.h>

#include <TimeSource.h>

#include <stdio.h>

#include "EventList.h"
#include "NodeAccess.h"

using namespace BPrivate::media;


BMediaEventLooper::BMediaEventLooper(uint32 apiVersion)
	:
	BMediaNode("XXX"),
	fControlThread(-1),
	fCurrentPriority(B_URGENT_DISPLAY_PRIORITY),
	fSetPriority(B_URGENT_DISPLAY_PRIORITY),
	fRunState(B_UNREGISTERED),
	fEventLatency(0),
	fSchedulingLatency(0),
	fBufferDuration(0),
	fOfflineTime(0),
	fApiVersion(apiVersion)
{
	fEventQueue.SetCleanupHook(_CleanUpEntry, this);
	fRealTimeQueue.SetCleanupHook(_CleanUpEntry, this);
	// A weak reference, so the queues do not keep the port alive; once it has gone, waking does
	// nothing.
	std::weak_ptr<NodePort> port = NodeAccess::Port(this);
	auto wake = [port]() {
		if (std::shared_ptr<NodePort> strong = port.lock())
			strong->Wake();
	};
	fEventQueue.fList->added = wake;
	fRealTimeQueue.fList->added = wake;
}


BMediaEventLooper::~BMediaEventLooper()
{
	Quit();
	// What is left is only cleaned up; the subclass has gone.
	fEventQueue.SetCleanupHook(NULL, NULL);
	fRealTimeQueue.SetCleanupHook(NULL, NULL);
}


void
BMediaEventLooper::NodeRegistered()
{
	Run();
}


void
BMediaEventLooper::Start(bigtime_t performanceTime)
{
	fEventQueue.AddEvent(media_timed_event(performanceTime,
		BTimedEventQueue::B_START));
}


void
BMediaEventLooper::Stop(bigtime_t performanceTime, bool immediate)
{
	if (immediate) {
		// Ahead of everything queued: due at once in real time.
		fRealTimeQueue.AddEvent(media_timed_event(0,
			BTimedEventQueue::B_STOP));
		return;
	}
	fEventQueue.AddEvent(media_timed_event(performanceTime,
		BTimedEventQueue::B_STOP));
}


// The event is due at the performance time and carries the media time as its data.
void
BMediaEventLooper::Seek(bigtime_t mediaTime, bigtime_t performanceTime)
{
	fEventQueue.AddEvent(media_timed_event(performanceTime,
		BTimedEventQueue::B_SEEK, NULL, BTimedEventQueue::B_NO_CLEANUP, 0,
		mediaTime, NULL));
}


// Goes into the real time queue, due at atRealTime, with the new performance time as its data.
void
BMediaEventLooper::TimeWarp(bigtime_t atRealTime, bigtime_t performanceTime)
{
	fRealTimeQueue.AddEvent(media_timed_event(atRealTime,
		BTimedEventQueue::B_WARP, NULL, BTimedEventQueue::B_NO_CLEANUP, 0,
		performanceTime, NULL));
}


status_t
BMediaEventLooper::AddTimer(bigtime_t atPerformanceTime, int32 cookie)
{
	return fEventQueue.AddEvent(media_timed_event(atPerformanceTime,
		BTimedEventQueue::B_TIMER, NULL, BTimedEventQueue::B_EXPIRE_TIMER,
		cookie, 0, NULL));
}


void
BMediaEventLooper::SetRunMode(run_mode mode)
{
	BMediaNode::SetRunMode(mode);
}


void
BMediaEventLooper::CleanUpEvent(const media_timed_event*)
{
}


bigtime_t
BMediaEventLooper::OfflineTime()
{
	return fOfflineTime;
}


void
BMediaEventLooper::ControlLoop()
{
	while (RunState() != B_QUITTING) {
		_DispatchDue();
		// Quit may have been called from another thread while the event was handled; looking again
		// saves a wait.
		if (RunState() == B_QUITTING)
			break;
		if (WaitForMessage(_NextWakeUp()) == B_BAD_PORT_ID)
			break;
	}
}


thread_id
BMediaEventLooper::ControlThread()
{
	return fControlThread;
}


BTimedEventQueue*
BMediaEventLooper::EventQueue()
{
	return &fEventQueue;
}


BTimedEventQueue*
BMediaEventLooper::RealTimeQueue()
{
	return &fRealTimeQueue;
}


int32
BMediaEventLooper::Priority() const
{
	return fCurrentPriority;
}


int32
BMediaEventLooper::RunState() const
{
	// The atomic call needs a pointer to a non-const value, hence the cast in a const method.
	return atomic_get((vint32*)&fRunState);
}


bigtime_t
BMediaEventLooper::EventLatency() const
{
	return fEventLatency;
}


bigtime_t
BMediaEventLooper::BufferDuration() const
{
	return fBufferDuration;
}


bigtime_t
BMediaEventLooper::SchedulingLatency() const
{
	return fSchedulingLatency;
}


// Keeps the priority within 5 to 120, so 3 becomes 5 and 200 becomes 120. Without a thread the
// value is only remembered, and Run uses it later.
status_t
BMediaEventLooper::SetPriority(int32 priority)
{
	if (priority < 5)
		priority = 5;
	if (priority > 120)
		priority = 120;
	fSetPriority = priority;
	if (fControlThread >= 0) {
		set_thread_priority(fControlThread, priority);
		fCurrentPriority = priority;
	}
	return B_OK;
}


void
BMediaEventLooper::SetRunState(run_state state)
{
	// Once quitting, only the end may follow.
	if (RunState() == B_QUITTING && state != B_TERMINATED)
		return;
	atomic_set(&fRunState, state);
}


void
BMediaEventLooper::SetEventLatency(bigtime_t latency)
{
	fEventLatency = latency < 0 ? 0 : latency;
	// The thread sleeps until a time worked out with the old latency, so it must wake and compute
	// a new one.
	NodeAccess::Port(this)->Wake();
}


void
BMediaEventLooper::SetBufferDuration(bigtime_t duration)
{
	fBufferDuration = duration < 0 ? 0 : duration;
}


void
BMediaEventLooper::SetOfflineTime(bigtime_t offTime)
{
	fOfflineTime = offTime;
}


void
BMediaEventLooper::Run()
{
	if (fControlThread >= 0 || RunState() == B_QUITTING)
		return;
	if (RunState() == B_UNREGISTERED)
		SetRunState(B_STOPPED);

	char name[B_OS_NAME_LENGTH];
	snprintf(name, sizeof(name), "%s control", Name());
	thread_id thread = spawn_thread(_ControlThread, name, fSetPriority, this);
	if (thread < 0) {
		SetRunState(B_IN_DISTRESS);
		return;
	}
	fControlThread = thread;
	fCurrentPriority = fSetPriority;
	fSchedulingLatency = estimate_max_scheduling_latency(thread);
	// A spawned thread waits until it is resumed, so it is already the port's reader when its loop
	// begins.
	NodeAccess::Port(this)->SetReader(thread);
	resume_thread(thread);
}


void
BMediaEventLooper::Quit()
{
	if (fControlThread < 0)
		return;
	// The state changes before the wake, so that the woken thread finds B_QUITTING and leaves its
	// loop.
	SetRunState(B_QUITTING);
	NodeAccess::Port(this)->Wake();
	thread_id thread = fControlThread;
	if (thread != find_thread(NULL)) {
		status_t exitValue;
		// An interrupted wait is repeated, as the thread may still be using this object.
		while (wait_for_thread(thread, &exitValue) == B_INTERRUPTED)
			;
	}
	// Makes a second Quit return at once, as when the destructor follows DeleteHook.
	fControlThread = -1;
	SetRunState(B_TERMINATED);
}


// The run state changes before HandleEvent is called, so the handler of a start event already sees
// B_STARTED, unless the loop is quitting.
void
BMediaEventLooper::DispatchEvent(const media_timed_event* event,
	bigtime_t lateness, bool realTimeEvent)
{
	if (event == NULL)
		return;
	if (event->type == BTimedEventQueue::B_START)
		SetRunState(B_STARTED);
	else if (event->type == BTimedEventQueue::B_STOP)
		SetRunState(B_STOPPED);
	HandleEvent(event, lateness, realTimeEvent);
}


// The thread calls the subclass's HandleEvent, so it has to end while the subclass is still whole;
// the base destructor would be too late.
status_t
BMediaEventLooper::DeleteHook(BMediaNode* node)
{
	Quit();
	return BMediaNode::DeleteHook(node);
}


int32
BMediaEventLooper::_ControlThread(void* data)
{
	BMediaEventLooper* looper = (BMediaEventLooper*)data;
	looper->ControlLoop();
	// From now on callers run their calls themselves.
	NodeAccess::Port(looper)->SetReader(-1);
	return 0;
}


void
BMediaEventLooper::_CleanUpEntry(const media_timed_event* event,
	void* context)
{
	((BMediaEventLooper*)context)->CleanUpEvent(event);
}


// Dispatches at most one due event: the control loop reads a waiting
// message between any two events, so a node that has fallen behind (every
// event late, each handler queueing the next one already due) still
// answers its control port instead of starving it.
void
BMediaEventLooper::_DispatchDue()
{
	if (RunState() == B_QUITTING)
		return;
	bigtime_t now = system_time();
	media_timed_event event;

	// Real time events come first and have no latency taken off. An immediate stop, queued for
	// time 0, is therefore always due and reports the whole system time as its lateness.
	bigtime_t realTimeDue = fRealTimeQueue.FirstEventTime();
	if (realTimeDue != B_INFINITE_TIMEOUT && realTimeDue <= now
		&& fRealTimeQueue.RemoveFirstEvent(&event) == B_OK) {
		DispatchEvent(&event, now - realTimeDue, true);
		return;
	}

	bigtime_t first = fEventQueue.FirstEventTime();
	if (first == B_INFINITE_TIMEOUT)
		return;
	// The event is handled early by both latencies. One that falls at real time 1000000, with
	// latencies of 3000 and 1000, is due at 996000; taken at 996500, it is 500 late.
	bigtime_t due = TimeSource()->RealTimeFor(first,
		fEventLatency + fSchedulingLatency);
	if (due > now || fEventQueue.RemoveFirstEvent(&event) != B_OK)
		return;
	DispatchEvent(&event, now - due, false);
}


// The earlier of the two queues' due times, or B_INFINITE_TIMEOUT when both are empty. The due
// time must be computed as in _DispatchDue, or the loop would wake with nothing to do or sleep
// past an event.
bigtime_t
BMediaEventLooper::_NextWakeUp()
{
	bigtime_t wakeUp = fRealTimeQueue.FirstEventTime();
	bigtime_t first = fEventQueue.FirstEventTime();
	if (first != B_INFINITE_TIMEOUT) {
		bigtime_t due = TimeSource()->RealTimeFor(first,
			fEventLatency + fSchedulingLatency);
		if (due < wakeUp)
			wakeUp = due;
	}
	return wakeUp;
}
