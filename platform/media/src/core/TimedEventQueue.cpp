/*
 * Keeps timed events in a list sorted by time, with events of equal time in the order they were
 * added. Searching, visiting and flushing share one filter, matches(), which tests type and time.
 * The list, the cleanup hook and the callback for added events live in an EventList under a
 * recursive lock. Callbacks for added events and for cleanup run after the method has let go of
 * its lock, while the DoForEach hook runs inside it. Cleanup happens in FlushEvents alone, which
 * the destructor also uses; the other ways of removing an event leave its pointer to the caller.
 */
#include <TimedEventQueue.h>

#include <Buffer.h>

#include <string.h>

#include "EventList.h"

using BPrivate::media::EventList;

namespace {

// The type is tested first, with B_ANY_EVENT letting each type through. B_ALWAYS then ignores the
// time, and inclusive matters just for before and after: at time 20, an event at 20 counts as
// before it only if inclusive is set.
bool
matches(const media_timed_event& event, bigtime_t time,
	BTimedEventQueue::time_direction direction, bool inclusive, int32 type)
{
	if (type != BTimedEventQueue::B_ANY_EVENT && event.type != type)
		return false;
	switch (direction) {
		case BTimedEventQueue::B_ALWAYS:
			return true;
		case BTimedEventQueue::B_BEFORE_TIME:
			return inclusive ? event.event_time <= time
				: event.event_time < time;
		case BTimedEventQueue::B_AT_TIME:
			return event.event_time == time;
		case BTimedEventQueue::B_AFTER_TIME:
			return inclusive ? event.event_time >= time
				: event.event_time > time;
	}
	return false;
}

}	// namespace


media_timed_event::media_timed_event()
	:
	media_timed_event(0, BTimedEventQueue::B_NO_EVENT)
{
}


media_timed_event::media_timed_event(bigtime_t inTime, int32 inType)
	:
	media_timed_event(inTime, inType, NULL, BTimedEventQueue::B_NO_CLEANUP)
{
}


media_timed_event::media_timed_event(bigtime_t inTime, int32 inType,
	void* inPointer, uint32 inCleanup)
	:
	media_timed_event(inTime, inType, inPointer, inCleanup, 0, 0, NULL, 0)
{
}


media_timed_event::media_timed_event(bigtime_t inTime, int32 inType,
	void* inPointer, uint32 inCleanup, int32 inData, int64 inBigdata,
	const char* inUserData, size_t dataSize)
	:
	event_time(inTime),
	type(inType),
	pointer(inPointer),
	cleanup(inCleanup),
	data(inData),
	bigdata(inBigdata),
	user_data{},
	_reserved_{}
{
	// Longer data is cut to the size of user_data. Shorter data leaves zeros behind it, which
	// operator== relies on because it compares the whole array.
	if (inUserData != NULL) {
		memcpy(user_data, inUserData,
			dataSize < sizeof(user_data) ? dataSize : sizeof(user_data));
	}
}


bool
operator==(const media_timed_event& a, const media_timed_event& b)
{
	return a.event_time == b.event_time && a.type == b.type
		&& a.pointer == b.pointer && a.cleanup == b.cleanup
		&& a.data == b.data && a.bigdata == b.bigdata
		&& memcmp(a.user_data, b.user_data, sizeof(a.user_data)) == 0;
}


bool
operator!=(const media_timed_event& a, const media_timed_event& b)
{
	return !(a == b);
}


// Orders by time alone, so two events may be unequal though neither is less than the other.
bool
operator<(const media_timed_event& a, const media_timed_event& b)
{
	return a.event_time < b.event_time;
}


BTimedEventQueue::BTimedEventQueue()
	:
	fList(new EventList)
{
}


BTimedEventQueue::~BTimedEventQueue()
{
	FlushEvents(0, B_ALWAYS);
	delete fList;
}


void*
BTimedEventQueue::operator new(size_t size)
{
	return ::operator new(size);
}


void
BTimedEventQueue::operator delete(void* pointer)
{
	::operator delete(pointer);
}


status_t
BTimedEventQueue::AddEvent(const media_timed_event& event)
{
	// B_ANY_EVENT is the wildcard of the filter, so it can't be the type of a queued event; types
	// numbered below it are refused too.
	if (event.type <= B_ANY_EVENT)
		return B_BAD_VALUE;
	std::function<void()> added;
	{
		std::lock_guard<std::recursive_mutex> locker(fList->lock);
		auto position = fList->events.end();
		// Searches from the back, where a new event most often belongs if events come in time
		// order. Stopping at an equal time keeps first in, first out: adding 20 to 10, 20, 30
		// steps past 30 and lands after the 20 already there.
		while (position != fList->events.begin()) {
			auto before = std::prev(position);
			if (before->event_time <= event.event_time)
				break;
			position = before;
		}
		fList->events.insert(position, event);
		added = fList->added;
	}
	// The callback was copied under the lock and is called outside it, so it can wait on other
	// locks without holding this one, unless the caller itself holds it, as a DoForEach hook does.
	if (added)
		added();
	return B_OK;
}


status_t
BTimedEventQueue::RemoveEvent(const media_timed_event* event)
{
	if (event == NULL)
		return B_BAD_VALUE;
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	for (auto i = fList->events.begin(); i != fList->events.end(); i++) {
		// Takes either a pointer got from this queue or a copy that is equal in value. With a
		// copy, the first equal event goes, and just that one. No cleanup is run.
		if (&*i == event || *i == *event) {
			fList->events.erase(i);
			return B_OK;
		}
	}
	return B_ERROR;
}


status_t
BTimedEventQueue::RemoveFirstEvent(media_timed_event* outEvent)
{
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	if (fList->events.empty())
		return B_ERROR;
	if (outEvent != NULL)
		*outEvent = fList->events.front();
	fList->events.pop_front();
	return B_OK;
}


bool
BTimedEventQueue::HasEvents() const
{
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	return !fList->events.empty();
}


int32
BTimedEventQueue::EventCount() const
{
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	return (int32)fList->events.size();
}


const media_timed_event*
BTimedEventQueue::FirstEvent() const
{
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	return fList->events.empty() ? NULL : &fList->events.front();
}


bigtime_t
BTimedEventQueue::FirstEventTime() const
{
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	// An empty queue reports B_INFINITE_TIMEOUT, so a caller that waits until this time waits
	// without end.
	return fList->events.empty() ? B_INFINITE_TIMEOUT
		: fList->events.front().event_time;
}


const media_timed_event*
BTimedEventQueue::LastEvent() const
{
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	return fList->events.empty() ? NULL : &fList->events.back();
}


bigtime_t
BTimedEventQueue::LastEventTime() const
{
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	return fList->events.empty() ? B_INFINITE_TIMEOUT
		: fList->events.back().event_time;
}


const media_timed_event*
BTimedEventQueue::FindFirstMatch(bigtime_t eventTime,
	time_direction direction, bool inclusive, int32 eventType)
{
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	for (media_timed_event& event : fList->events) {
		// The result points at the list's own element. List elements don't move, so it holds until
		// that event is removed.
		if (matches(event, eventTime, direction, inclusive, eventType))
			return &event;
	}
	return NULL;
}


status_t
BTimedEventQueue::DoForEach(for_each_hook hook, void* context,
	bigtime_t eventTime, time_direction direction, bool inclusive,
	int32 eventType)
{
	if (hook == NULL)
		return B_BAD_VALUE;
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	bool resort = false;
	for (auto i = fList->events.begin(); i != fList->events.end();) {
		if (!matches(*i, eventTime, direction, inclusive, eventType)) {
			i++;
			continue;
		}
		// The lock is recursive, so the hook may call back into this queue. It must remove the
		// current event by returning B_REMOVE_EVENT; erasing it itself would leave the iterator
		// dangling.
		queue_action action = hook(&*i, context);
		if (action == B_REMOVE_EVENT) {
			i = fList->events.erase(i);
			continue;
		}
		if (action == B_RESORT_QUEUE)
			resort = true;
		if (action == B_DONE)
			break;
		i++;
	}
	// Sorting waits until the walk is over, as moving elements during it could skip or repeat
	// some. It still happens when a later hook call ended the walk with B_DONE. The list sort is
	// stable, so equal times keep their order.
	if (resort) {
		fList->events.sort([](const media_timed_event& a,
				const media_timed_event& b) {
			return a.event_time < b.event_time;
		});
	}
	return B_OK;
}


void
BTimedEventQueue::SetCleanupHook(cleanup_hook hook, void* context)
{
	std::lock_guard<std::recursive_mutex> locker(fList->lock);
	fList->cleanupHook = hook;
	fList->cleanupContext = context;
}


status_t
BTimedEventQueue::FlushEvents(bigtime_t eventTime, time_direction direction,
	bool inclusive, int32 eventType)
{
	std::list<media_timed_event> removed;
	cleanup_hook hook;
	void* context;
	{
		std::lock_guard<std::recursive_mutex> locker(fList->lock);
		for (auto i = fList->events.begin(); i != fList->events.end();) {
			if (matches(*i, eventTime, direction, inclusive, eventType)) {
				// The successor is fetched first, because after the splice the iterator walks the
				// other list. Splicing moves the element without copying it.
				auto next = std::next(i);
				removed.splice(removed.end(), fList->events, i);
				i = next;
			} else
				i++;
		}
		hook = fList->cleanupHook;
		context = fList->cleanupContext;
	}
	// Works on the private list with the lock released, so a recycled buffer or a cleanup hook can
	// lead back into the queue from another thread without a deadlock. Events with neither kind of
	// cleanup are just dropped.
	for (const media_timed_event& event : removed) {
		if (event.cleanup == B_RECYCLE_BUFFER && event.pointer != NULL
			&& event.type == B_HANDLE_BUFFER)
			((BBuffer*)event.pointer)->Recycle();
		else if (event.cleanup >= B_USER_CLEANUP && hook != NULL)
			hook(&event, context);
	}
	return B_OK;
}
