// The system's decoder for the encoded source's video: encoded frames in,
// raw frames (RGB32 or YCbCr422, any size) out, each with the time and
// number of the frame it came from.
#ifndef _MEDIA_VIDEO_DECODER_H
#define _MEDIA_VIDEO_DECODER_H

#include <BufferConsumer.h>
#include <MediaEventLooper.h>

#include "VideoProducer.h"
#include "../video/RunLengthCodec.h"

namespace BPrivate {
namespace media {

// Joins a consumer and a producer in one node, with BufferReceived() as the path between them: it
// decodes into fFrame, draws that into a buffer of the inherited fOutput and sends it. No events
// are queued for frames, so the looper serves mainly to run the node's message loop. Connected()
// and Disconnected() keep fInput up to date, and the output side reads it for its defaults and to
// find the source that late notices go to.
class VideoDecoder : public BBufferConsumer, public VideoProducer,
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
	// Has nothing to free, because the cookie of GetNextInput() is a plain counter.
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
	// Applies to the input alone; a connected output keeps its own format.
	virtual	status_t			FormatChanged(const media_source& producer,
									const media_destination& consumer,
									int32 changeTag,
									const media_format& format);

	// VideoProducer
	virtual	VideoDefaults		OutputDefaults() const;

	// BBufferProducer
	virtual	status_t			FormatSuggestionRequested(media_type type,
									int32 quality, media_format* format);
	virtual	void				LateNoticeReceived(const media_source& what,
									bigtime_t howMuch,
									bigtime_t performanceTime);

	// BMediaEventLooper
	virtual	void				HandleEvent(const media_timed_event* event,
									bigtime_t lateness,
									bool realTimeEvent = false);

private:
			BMediaAddOn*		fAddOn;
			int32				fFlavorID;
			// Its source is null while nothing is connected, and its format then equals fAccepted.
			media_input			fInput;
			// Set once in the constructor: the type and encoding are fixed, the rest is open.
			media_format		fAccepted;
			// Kept as a member and handed to the decoder again for each frame.
			DecodedFrame		fFrame;
};

}	// namespace media
}	// namespace BPrivate

#endif
