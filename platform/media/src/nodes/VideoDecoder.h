// The system's decoder for the encoded source's video: encoded frames in,
// raw frames (RGB32 or YCbCr422, any size) out, each with the time and
// number of the frame it came from.
#ifndef _MEDIA_VIDEO_DECODER_H
#define _MEDIA_VIDEO_DECODER_H

#include <BufferConsumer.h>
#include <BufferProducer.h>
#include <MediaEventLooper.h>

#include "VideoOutput.h"
#include "../video/RunLengthCodec.h"

namespace BPrivate {
namespace media {

class VideoDecoder : public BBufferConsumer, public BBufferProducer,
	public BMediaEventLooper {
public:
								VideoDecoder(BMediaAddOn* addOn,
									int32 flavorID, const char* name);
	virtual						~VideoDecoder();

	virtual	BMediaAddOn*		AddOn(int32* internalID) const;
	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);

protected:
	virtual	void				NodeRegistered();

	// BBufferConsumer
	virtual	status_t			AcceptFormat(
									const media_destination& destination,
									media_format* format);
	virtual	status_t			GetNextInput(int32* cookie,
									media_input* _input);
	virtual	void				DisposeInputCookie(int32 cookie);
	virtual	void				BufferReceived(BBuffer* buffer);
	virtual	void				ProducerDataStatus(
									const media_destination& forWhom,
									int32 status,
									bigtime_t atPerformanceTime);
	virtual	status_t			GetLatencyFor(const media_destination& forWhom,
									bigtime_t* _latency,
									media_node_id* _timeSource);
	virtual	status_t			Connected(const media_source& producer,
									const media_destination& where,
									const media_format& withFormat,
									media_input* _input);
	virtual	void				Disconnected(const media_source& producer,
									const media_destination& where);
	virtual	status_t			FormatChanged(const media_source& producer,
									const media_destination& consumer,
									int32 changeTag,
									const media_format& format);

	// BBufferProducer
	virtual	status_t			FormatSuggestionRequested(media_type type,
									int32 quality, media_format* format);
	virtual	status_t			FormatProposal(const media_source& output,
									media_format* format);
	virtual	status_t			FormatChangeRequested(
									const media_source& source,
									const media_destination& destination,
									media_format* ioFormat,
									int32* _deprecated_);
	virtual	status_t			GetNextOutput(int32* cookie,
									media_output* _output);
	virtual	status_t			DisposeOutputCookie(int32 cookie);
	virtual	status_t			SetBufferGroup(const media_source& forSource,
									BBufferGroup* group);
	virtual	status_t			PrepareToConnect(const media_source& what,
									const media_destination& where,
									media_format* format,
									media_source* _source, char* _name);
	virtual	void				Connect(status_t error,
									const media_source& source,
									const media_destination& destination,
									const media_format& format,
									char* ioName);
	virtual	void				Disconnect(const media_source& what,
									const media_destination& where);
	virtual	void				LateNoticeReceived(const media_source& what,
									bigtime_t howMuch,
									bigtime_t performanceTime);
	virtual	void				EnableOutput(const media_source& what,
									bool enabled, int32* _deprecated_);

	// BMediaEventLooper
	virtual	void				HandleEvent(const media_timed_event* event,
									bigtime_t lateness,
									bool realTimeEvent = false);

private:
			VideoDefaults		_Defaults() const;

			BMediaAddOn*		fAddOn;
			int32				fFlavorID;
			media_input			fInput;
			media_format		fAccepted;
			VideoOutput			fOutput;
			DecodedFrame		fFrame;
};

}	// namespace media
}	// namespace BPrivate

#endif
