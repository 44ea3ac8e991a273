// A node that tells time: performance time as a function of real time.
#ifndef _TIME_SOURCE_H
#define _TIME_SOURCE_H

#include <MediaNode.h>

class BTimeSource : public virtual BMediaNode {
protected:
								BTimeSource();
	virtual						~BTimeSource();

public:
	// Sleeps until performanceTime (less withLatency) has come.
	virtual	status_t			SnoozeUntil(bigtime_t performanceTime,
									bigtime_t withLatency = 0,
									bool retrySignals = false);

			bigtime_t			Now();
			bigtime_t			PerformanceTimeFor(bigtime_t realTime);
			bigtime_t			RealTimeFor(bigtime_t performanceTime,
									bigtime_t withLatency);
			bool				IsRunning();
			status_t			GetTime(bigtime_t* performanceTime,
									bigtime_t* realTime, float* drift);
			status_t			GetStartLatency(bigtime_t* outLatency);

	static	bigtime_t			RealTime();

protected:
	enum time_source_op {
		B_TIMESOURCE_START = 1,
		B_TIMESOURCE_STOP,
		B_TIMESOURCE_STOP_IMMEDIATELY,
		B_TIMESOURCE_SEEK
	};

	struct time_source_op_info {
		time_source_op op;
		int32 _reserved1;
		bigtime_t real_time;
		bigtime_t performance_time;
		int32 _reserved2[6];
	};

	// Performance time runs from performanceTime at realTime, drift
	// performance microseconds per real microsecond.
			void				PublishTime(bigtime_t performanceTime,
									bigtime_t realTime, float drift);
			void				BroadcastTimeWarp(bigtime_t atRealTime,
									bigtime_t newPerformanceTime);
			void				SendRunMode(run_mode mode);
	virtual	void				SetRunMode(run_mode mode);
	virtual	status_t			TimeSourceOp(const time_source_op_info& op,
									void* _reserved) = 0;
	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);

private:
	friend class BPrivate::media::NodeAccess;

			void*				fClock;
};

#endif
