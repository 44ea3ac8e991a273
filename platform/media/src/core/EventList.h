// The storage of a timed event queue.
#ifndef _MEDIA_EVENT_LIST_H
#define _MEDIA_EVENT_LIST_H

#include <TimedEventQueue.h>

#include <functional>
#include <list>
#include <mutex>

namespace BPrivate {
namespace media {

class EventList {
public:
	std::recursive_mutex lock;
	std::list<media_timed_event> events;
	BTimedEventQueue::cleanup_hook cleanupHook = NULL;
	void* cleanupContext = NULL;
	// Wakes the control thread when an event is added.
	std::function<void()> added;
};

}	// namespace media
}	// namespace BPrivate

#endif
