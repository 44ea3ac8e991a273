// The system's test video source: the test picture (colour bars, moving
// marker, frame counter) at the rate of its format, raw or encoded. Its
// controls: the bars' brightness and whether the counter shows.
#ifndef _MEDIA_PATTERN_SOURCE_H
#define _MEDIA_PATTERN_SOURCE_H

#include <Controllable.h>
#include <MediaEventLooper.h>

#include <vector>

#include "VideoProducer.h"
#include "../video/TestPattern.h"

namespace BPrivate {
namespace media {

// Combines a video producer, a set of controls and an event looper, so that timed events drive the
// painting and sending of frames. The inherited fOutput holds the connection, format and buffers;
// the fields here hold the timetable and the picture settings. Starts and seeks move the
// timetable, SetParameterValue() changes the settings, and _Produce() reads both for each frame it
// makes.
class PatternSource : public VideoProducer, public BControllable,
	public BMediaEventLooper {
public:
	enum {
		kBrightnessParameter = 1,
		kCounterParameter = 2
	};

								PatternSource(BMediaAddOn* addOn,
									int32 flavorID, const char* name,
									VideoOutput::Kind kind);
	virtual						~PatternSource();

	virtual	BMediaAddOn*		AddOn(int32* internalID) const;
	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);

protected:
	virtual	void				NodeRegistered();

	// VideoProducer
	virtual	VideoDefaults		OutputDefaults() const;

	// BBufferProducer
	virtual	status_t			FormatSuggestionRequested(media_type type,
									int32 quality, media_format* format);
	virtual	status_t			GetLatency(bigtime_t* _latency);
	virtual	void				Connect(status_t error,
									const media_source& source,
									const media_destination& destination,
									const media_format& format,
									char* ioName);
	virtual	void				LateNoticeReceived(const media_source& what,
									bigtime_t howMuch,
									bigtime_t performanceTime);
	virtual	void				LatencyChanged(const media_source& source,
									const media_destination& destination,
									bigtime_t newLatency, uint32 flags);

	// BControllable
	virtual	status_t			GetParameterValue(int32 id,
									bigtime_t* _lastChange, void* value,
									size_t* ioSize);
	virtual	void				SetParameterValue(int32 id, bigtime_t when,
									const void* value, size_t size);

	// BMediaEventLooper
	virtual	void				HandleEvent(const media_timed_event* event,
									bigtime_t lateness,
									bool realTimeEvent = false);

private:
			bigtime_t			_TimeOf(int64 frame) const;
			int64				_FrameAt(bigtime_t performanceTime) const;
			void				_Schedule(int64 frame);
			void				_Produce(int64 frame);
			// False means the buffer holds no frame to send; the caller still has to recycle it.
			bool				_Fill(BBuffer* buffer, uint32 frame);
			void				_UpdateLatency();

			BMediaAddOn*		fAddOn;
			int32				fFlavorID;
			VideoOutput::Kind	fKind;
			PatternSettings		fSettings;
			// The time given with the last accepted change, 0 until there is one;
			// GetParameterValue() reports it.
			bigtime_t			fBrightnessChanged;
			bigtime_t			fCounterChanged;
			bool				fRunning;
			// Performance time at which fFirstFrame is due. The two belong together: changing one
			// alone would shift the times of all later frames.
			bigtime_t			fStartTime;
			int64				fFirstFrame;
			// Where the next start begins; a stop does not reset it.
			int64				fSeekFrame;
			// Holds the unencoded picture on an encoded output and is kept between frames, so its
			// memory is reused while the size stays the same.
			std::vector<uint8>	fScratch;
};

}	// namespace media
}	// namespace BPrivate

#endif
