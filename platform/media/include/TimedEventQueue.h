// A time-ordered queue of media events, shared by a node's control thread
// and the threads that schedule work for it.
#ifndef _TIMED_EVENT_QUEUE_H
#define _TIMED_EVENT_QUEUE_H

#include <MediaDefs.h>

// A plain record with its extra data inline. The pointer member is untyped, and cleanup tells what
// has to happen to it when the event is removed.
struct media_timed_event {
								media_timed_event();
								media_timed_event(bigtime_t inTime,
									int32 inType);
								media_timed_event(bigtime_t inTime,
									int32 inType, void* inPointer,
									uint32 inCleanup);
								media_timed_event(bigtime_t inTime,
									int32 inType, void* inPointer,
									uint32 inCleanup, int32 inData,
									int64 inBigdata,
									const char* inUserData,
									size_t dataSize = 0);

			bigtime_t			event_time;
			int32				type;
			void*				pointer;
			uint32				cleanup;
			int32				data;
			int64				bigdata;
			// A fixed 64 bytes inside the event; anything larger has to go through pointer.
			char				user_data[64];

			uint32				_reserved_[8];
};

bool operator==(const media_timed_event& a, const media_timed_event& b);
bool operator!=(const media_timed_event& a, const media_timed_event& b);
bool operator<(const media_timed_event& a, const media_timed_event& b);

namespace BPrivate {
namespace media {
	class EventList;
}
}

class BTimedEventQueue {
public:
	enum event_type {
		B_NO_EVENT = -1,
		// Doubles as the wildcard in searches, so an event of type 0 cannot be singled out by
		// type. The system types run from 1 (B_START) to 9 (B_PARAMETER); user types start at
		// 0x4000.
		B_ANY_EVENT = 0,
		B_START,
		B_STOP,
		B_SEEK,
		B_WARP,
		B_TIMER,
		B_HANDLE_BUFFER,
		B_DATA_STATUS,
		B_HARDWARE,
		B_PARAMETER,
		B_USER_EVENT = 0x4000
	};

	enum cleanup_flag {
		B_NO_CLEANUP = 0,
		B_RECYCLE_BUFFER,
		B_EXPIRE_TIMER,
		B_USER_CLEANUP = 0x4000
	};

	// Which side of eventTime an operation covers. B_ALWAYS makes the time irrelevant, which is
	// why DoForEach() can default it to 0.
	enum time_direction {
		B_ALWAYS = -1,
		B_BEFORE_TIME = 0,
		B_AT_TIME,
		B_AFTER_TIME
	};

	// What a hook tells DoForEach() to do after looking at an event.
	enum queue_action {
		B_DONE = -1,
		B_NO_ACTION = 0,
		B_REMOVE_EVENT,
		B_RESORT_QUEUE
	};

	// The event is not const, so a hook may change it in place. If it changes event_time it must
	// ask for B_RESORT_QUEUE, or the queue would no longer be ordered by time.
	typedef queue_action (*for_each_hook)(media_timed_event* event,
		void* context);
	typedef void (*cleanup_hook)(const media_timed_event* event,
		void* context);

								BTimedEventQueue();
	virtual						~BTimedEventQueue();

			void*				operator new(size_t size);
			void				operator delete(void* pointer);

	// Events of the same time keep the order they were added in.
			status_t			AddEvent(const media_timed_event& event);
			status_t			RemoveEvent(const media_timed_event* event);
			status_t			RemoveFirstEvent(
									media_timed_event* outEvent = NULL);

			bool				HasEvents() const;
			int32				EventCount() const;

	// The pointers stay valid until the queue changes.
			const media_timed_event* FirstEvent() const;
			bigtime_t			FirstEventTime() const;
			const media_timed_event* LastEvent() const;
			bigtime_t			LastEventTime() const;
			const media_timed_event* FindFirstMatch(bigtime_t eventTime,
									time_direction direction,
									bool inclusive = true,
									int32 eventType = B_ANY_EVENT);

			status_t			DoForEach(for_each_hook hook, void* context,
									bigtime_t eventTime = 0,
									time_direction direction = B_ALWAYS,
									bool inclusive = true,
									int32 eventType = B_ANY_EVENT);

	// Removed events are cleaned up: buffers of B_RECYCLE_BUFFER events
	// are recycled, B_USER_CLEANUP events go to the cleanup hook.
			void				SetCleanupHook(cleanup_hook hook,
									void* context);
			// Unlike DoForEach(), time and direction have no defaults here, so a caller has to
			// spell out how much is thrown away.
			status_t			FlushEvents(bigtime_t eventTime,
									time_direction direction,
									bool inclusive = true,
									int32 eventType = B_ANY_EVENT);

private:
	friend class BMediaEventLooper;

								BTimedEventQueue(const BTimedEventQueue&)
									= delete;
			BTimedEventQueue&	operator=(const BTimedEventQueue&) = delete;

			// Held by plain pointer, which is why copying is deleted: two queues would otherwise
			// share one list.
			BPrivate::media::EventList* fList;
};

#endif
