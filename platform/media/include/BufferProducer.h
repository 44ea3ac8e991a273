// A node that sends buffers out through its outputs.
#ifndef _BUFFER_PRODUCER_H
#define _BUFFER_PRODUCER_H

#include <MediaNode.h>

class BBuffer;
class BBufferGroup;

class BBufferProducer : public virtual BMediaNode {
protected:
	virtual						~BBufferProducer();

public:
			media_type			ProducerType();

protected:
	explicit					BBufferProducer(media_type type);

	virtual	status_t			FormatSuggestionRequested(media_type type,
									int32 quality, media_format* format) = 0;
	virtual	status_t			FormatProposal(const media_source& output,
									media_format* format) = 0;
	virtual	status_t			FormatChangeRequested(
									const media_source& source,
									const media_destination& destination,
									media_format* ioFormat,
									int32* _deprecated_) = 0;
	virtual	status_t			GetNextOutput(int32* cookie,
									media_output* _output) = 0;
	virtual	status_t			DisposeOutputCookie(int32 cookie) = 0;
	// The group (owned by the producer from now on) replaces the buffers
	// of that output; NULL: the producer's own buffers.
	virtual	status_t			SetBufferGroup(const media_source& forSource,
									BBufferGroup* group) = 0;
	virtual	status_t			VideoClippingChanged(
									const media_source& forSource,
									int16 numShorts, int16* clipData,
									const media_video_display_info& display,
									int32* _deprecated_);
	// The default: the largest latency of the connected consumers.
	virtual	status_t			GetLatency(bigtime_t* _latency);
	virtual	status_t			PrepareToConnect(const media_source& what,
									const media_destination& where,
									media_format* format,
									media_source* _source,
									char* _name) = 0;
	virtual	void				Connect(status_t error,
									const media_source& source,
									const media_destination& destination,
									const media_format& format,
									char* ioName) = 0;
	virtual	void				Disconnect(const media_source& what,
									const media_destination& where) = 0;
	virtual	void				LateNoticeReceived(const media_source& what,
									bigtime_t howMuch,
									bigtime_t performanceTime) = 0;
	virtual	void				EnableOutput(const media_source& what,
									bool enabled, int32* _deprecated_) = 0;
	virtual	status_t			SetPlayRate(int32 numerator,
									int32 denominator);
	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);
	virtual	void				AdditionalBufferRequested(
									const media_source& source,
									media_buffer_id previousBuffer,
									bigtime_t previousTime,
									const media_seek_tag* previousTag);
	virtual	void				LatencyChanged(const media_source& source,
									const media_destination& destination,
									bigtime_t newLatency, uint32 flags);

	// Delivers a filled buffer to the consumer of the destination; on
	// failure the buffer stays the caller's (recycle it).
			status_t			SendBuffer(BBuffer* buffer,
									const media_source& source,
									const media_destination& destination);
			status_t			SendBuffer(BBuffer* buffer,
									const media_destination& destination);
			status_t			SendDataStatus(int32 status,
									const media_destination& destination,
									bigtime_t atTime);
	// The latency of the consumer downstream of the destination.
			status_t			FindLatencyFor(
									const media_destination& forDestination,
									bigtime_t* _latency,
									media_node_id* _timeSource);
			void				SetInitialLatency(bigtime_t initialLatency,
									uint32 flags = 0);

private:
	friend class BPrivate::media::NodeAccess;

			media_type			fProducerType;
			bigtime_t			fInitialLatency;
			uint32				fInitialFlags;
};

#endif
