// The skeleton of a node that would take encoded video in and give raw
// video out. Its hooks do nothing, answer success or hand on to the base
// classes; it has no inputs or outputs to list, and its control thread is
// never started. The viewer's decoders come from the dormant nodes.
#ifndef _K_MEDIA_DECODER_H
#define _K_MEDIA_DECODER_H

#include <BufferConsumer.h>
#include <BufferProducer.h>
#include <MediaEventLooper.h>

// The three bases share a single virtual BMediaNode. Where more than one of them overrides the
// same hook, this class has to supply the final version, even if it only picks one base to call.
class KMediaDecoder : public BBufferConsumer, public BBufferProducer,
	public BMediaEventLooper {
public:
								// As the most derived class, it must initialise the shared
								// BMediaNode itself. The consumer side is set up for encoded video
								// and the producer side for raw video.
								KMediaDecoder();
	virtual						~KMediaDecoder();

	// BMediaNode
	virtual	port_id				ControlPort() const;
	// Answers NULL, which tells the caller that no add-on made this node.
	virtual	BMediaAddOn*		AddOn(int32* internalID) const;
	// Both the consumer and the producer base bring their own version; the call goes to the
	// producer's and returns its answer.
	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);
	virtual	status_t			RequestCompleted(
									const media_request_info& info);
	virtual	status_t			GetNodeAttributes(
									media_node_attribute* outAttributes,
									size_t maxCount);
	// Goes to the event looper's version, not to the one in BMediaNode.
	virtual	status_t			AddTimer(bigtime_t atPerformanceTime,
									int32 cookie);

	// BBufferConsumer
	virtual	status_t			AcceptFormat(
									const media_destination& destination,
									media_format* format);
	// The cookie and _input stay as the caller left them.
	virtual	status_t			GetNextInput(int32* cookie,
									media_input* _input);
	virtual	void				DisposeInputCookie(int32 cookie);
	virtual	void				BufferReceived(BBuffer* buffer);
	virtual	void				ProducerDataStatus(
									const media_destination& forWhom,
									int32 status,
									bigtime_t atPerformanceTime);
	// Answers B_OK without writing to _latency or _timeSource.
	virtual	status_t			GetLatencyFor(const media_destination& forWhom,
									bigtime_t* _latency,
									media_node_id* _timeSource);
	// Accepts any connection and keeps neither the producer nor the format; _input is left
	// unwritten.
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
	virtual	status_t			SeekTagRequested(
									const media_destination& destination,
									bigtime_t targetTime, uint32 flags,
									media_seek_tag* _seekTag,
									bigtime_t* _taggedTime,
									uint32* _flags);

	// BBufferProducer
	virtual	status_t			FormatSuggestionRequested(media_type type,
									int32 quality, media_format* format);
	// Agrees to any proposal and leaves the format as it came, wildcards included.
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
	virtual	status_t			VideoClippingChanged(
									const media_source& forSource,
									int16 numShorts, int16* clipData,
									const media_video_display_info& display,
									int32* _deprecated_);
	// The base's version works through the outputs that GetNextOutput lists, and here there are
	// none.
	virtual	status_t			GetLatency(bigtime_t* _latency);
	// Answers B_OK with the format, _source and _name untouched.
	virtual	status_t			PrepareToConnect(const media_source& what,
									const media_destination& where,
									media_format* format,
									media_source* _source,
									char* _name);
	// The error argument is not examined, and nothing about the connection is stored.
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
	virtual	status_t			SetPlayRate(int32 numerator,
									int32 denominator);
	virtual	void				AdditionalBufferRequested(
									const media_source& source,
									media_buffer_id previousBuffer,
									bigtime_t previousTime,
									const media_seek_tag* previousTag);
	virtual	void				LatencyChanged(const media_source& source,
									const media_destination& destination,
									bigtime_t newLatency, uint32 flags);

protected:
	// BMediaNode and BMediaEventLooper
	virtual	void				Start(bigtime_t performanceTime);
	// The looper's own Start, Stop and Seek queue events for HandleEvent; these empty overrides
	// queue none.
	virtual	void				Stop(bigtime_t performanceTime,
									bool immediate);
	virtual	void				Seek(bigtime_t mediaTime,
									bigtime_t performanceTime);
	virtual	void				SetRunMode(run_mode mode);
	virtual	void				TimeWarp(bigtime_t atRealTime,
									bigtime_t performanceTime);
	virtual	void				Preroll();
	virtual	void				SetTimeSource(BTimeSource* timeSource);
	// Must reach the event looper's version, which shuts the looper down before the node is
	// deleted.
	virtual	status_t			DeleteHook(BMediaNode* node);
	// The usual place to call Run(), which starts the thread that executes ControlLoop. Adding
	// that call makes sense only together with a ControlLoop that does some work.
	virtual	void				NodeRegistered();

	// Pure virtual in BMediaEventLooper, so the class could not be instantiated without it. The
	// base's ControlLoop is what takes events from the queue and calls this, and that loop is
	// overridden below.
	virtual	void				HandleEvent(const media_timed_event* event,
									bigtime_t lateness,
									bool realTimeEvent = false);
	virtual	void				CleanUpEvent(const media_timed_event* event);
	virtual	bigtime_t			OfflineTime();
	// Replaces the base loop that waits for queued events and dispatches them; this one returns at
	// once.
	virtual	void				ControlLoop();
};

#endif
