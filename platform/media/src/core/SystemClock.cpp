// The system's time source: performance time is real time, always running.
#include <TimeSource.h>

#include "MediaServer.h"
#include "NodeAccess.h"

namespace BPrivate {
namespace media {

namespace {

class SystemClock : public BTimeSource {
public:
	SystemClock()
		:
		BMediaNode("System clock")
	{
		NodeAccess::SetClockRunning(this, true);
		bigtime_t now = system_time();
		PublishTime(now, now, 1.0f);
	}

	BMediaAddOn* AddOn(int32* internalID) const override
	{
		if (internalID != NULL)
			*internalID = 0;
		return NULL;
	}

protected:
	status_t TimeSourceOp(const time_source_op_info& op, void*) override
	{
		switch (op.op) {
			case B_TIMESOURCE_START:
				// It runs already, and always will.
				return B_OK;
			case B_TIMESOURCE_SEEK:
				return B_MEDIA_CANNOT_SEEK;
			default:
				return B_NOT_ALLOWED;
		}
	}
};

}	// namespace


BTimeSource*
SystemClockNode()
{
	static BTimeSource* clock = new SystemClock;
	return clock;
}

}	// namespace media
}	// namespace BPrivate
