// A node with a control thread of its own that reads the control port and
// handles timed events when they are due.
#ifndef _MEDIA_EVENT_LOOPER_H
#define _MEDIA_EVENT_LOOPER_H

#include <MediaNode.h>
#include <TimedEventQueue.h>

#ifndef B_BEOS_VERSION
// Code that defines this before including the header changes the default apiVersion its
// constructor call passes.
#define B_BEOS_VERSION 0x0500
#endif

// Runs a node from one thread that serves both the control port and two event queues, one of them
// for real-time events. NodeRegistered() starts the thread, and DispatchEvent() stands between the
// queues and the subclass's HandleEvent(), so the run state follows start and stop events.
// Subclasses supply HandleEvent() and may replace ControlLoop().
class BMediaEventLooper : public virtual BMediaNode {
protected:
	// The values rise from -1, so B_STOPPED is 1 and B_STARTED is 2. States of a subclass begin at
	// 0x4000, clear of these.
	enum run_state {
		B_IN_DISTRESS = -1,
		B_UNREGISTERED,
		B_STOPPED,
		B_STARTED,
		B_QUITTING,
		B_TERMINATED,
		B_USER_RUN_STATES = 0x4000
	};

	explicit					BMediaEventLooper(
									uint32 apiVersion = B_BEOS_VERSION);
	virtual						~BMediaEventLooper();

	virtual	void				NodeRegistered();
	virtual	void				Start(bigtime_t performanceTime);
	virtual	void				Stop(bigtime_t performanceTime,
									bool immediate);
	virtual	void				Seek(bigtime_t mediaTime,
									bigtime_t performanceTime);
	virtual	void				TimeWarp(bigtime_t atRealTime,
									bigtime_t performanceTime);
	virtual	status_t			AddTimer(bigtime_t atPerformanceTime,
									int32 cookie);
	virtual	void				SetRunMode(run_mode mode);

	virtual	void				HandleEvent(const media_timed_event* event,
									bigtime_t lateness,
									bool realTimeEvent = false) = 0;
	virtual	void				CleanUpEvent(const media_timed_event* event);
	virtual	bigtime_t			OfflineTime();
	virtual	void				ControlLoop();

			thread_id			ControlThread();
			BTimedEventQueue*	EventQueue();
			BTimedEventQueue*	RealTimeQueue();

			int32				Priority() const;
			int32				RunState() const;
			bigtime_t			EventLatency() const;
			bigtime_t			BufferDuration() const;
			bigtime_t			SchedulingLatency() const;

			status_t			SetPriority(int32 priority);
			void				SetRunState(run_state state);
			void				SetEventLatency(bigtime_t latency);
			void				SetBufferDuration(bigtime_t duration);
			void				SetOfflineTime(bigtime_t offTime);

	// Starts the control thread (from NodeRegistered) and ends it.
			void				Run();
			// The thread has to end while the derived object is whole: once its destructor has
			// run, HandleEvent() is pure virtual again and a late event would have no handler.
			void				Quit();

	// Keeps the run state in step with start and stop events and hands
	// the event to HandleEvent.
			void				DispatchEvent(const media_timed_event* event,
									bigtime_t lateness,
									bool realTimeEvent = false);

	virtual	status_t			DeleteHook(BMediaNode* node);

private:
	// A thread entry has no this pointer, so the object has to travel in data; _CleanUpEntry()
	// likewise depends on its context.
	static	int32				_ControlThread(void* data);
	static	void				_CleanUpEntry(const media_timed_event* event,
									void* context);
			void				_DispatchDue();
			bigtime_t			_NextWakeUp();

			// Both queues are held by value and die with the node, so no pointer to them may be
			// kept longer.
			BTimedEventQueue	fEventQueue;
			BTimedEventQueue	fRealTimeQueue;
			thread_id			fControlThread;
			int32				fCurrentPriority;
			int32				fSetPriority;
			// Volatile makes each read go to memory, but it neither makes a read-and-change atomic
			// nor orders other fields between threads.
			vint32				fRunState;
			bigtime_t			fEventLatency;
			bigtime_t			fSchedulingLatency;
			bigtime_t			fBufferDuration;
			bigtime_t			fOfflineTime;
			uint32				fApiVersion;
};

#endif
