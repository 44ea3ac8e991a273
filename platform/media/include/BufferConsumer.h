// A node that takes buffers in through its inputs.
#ifndef _BUFFER_CONSUMER_H
#define _BUFFER_CONSUMER_H

#include <MediaNode.h>

// Calls run in two directions here. Hooks come in from outside: AcceptFormat() and Connected() set
// up an input, BufferReceived() and ProducerDataStatus() carry its traffic, and Disconnected()
// ends it. The protected non-virtual calls go the other way, to a producer named by its
// media_source. Switching an output or its buffers is a request, and its media_request_info brings
// back the change tag and user data to match it by.
class BBuffer;
class BBufferGroup;

// The virtual base lets a class be consumer and producer at once and still have one id, one
// control port and one reference count.
class BBufferConsumer : public virtual BMediaNode {
protected:
	virtual						~BBufferConsumer();

public:
			media_type			ConsumerType();

protected:
	// BMediaNode has no default constructor and is a virtual base, so the most derived class must
	// call BMediaNode(name) itself.
	explicit					BBufferConsumer(media_type type);

	// Tells the producer that its buffers arrive late.
			void				NotifyLateProducer(const media_source& what,
									bigtime_t howMuch,
									bigtime_t performanceTime);

	// Asks the producer to switch its output on or off, or to use the
	// given buffers (a NULL group: its own again). The producer answers
	// through RequestCompleted().
			status_t			SetOutputEnabled(const media_source& producer,
									const media_destination& destination,
									bool enabled, void* userData,
									int32* changeTag,
									int32* _deprecated_ = NULL);
			status_t			SetOutputBuffersFor(
									const media_source& producer,
									const media_destination& destination,
									BBufferGroup* group, void* userData,
									int32* changeTag,
									bool willReclaim = false,
									void* _reserved_ = NULL);

	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);

	virtual	status_t			AcceptFormat(
									const media_destination& destination,
									media_format* format) = 0;
	virtual	status_t			GetNextInput(int32* cookie,
									media_input* _input) = 0;
	virtual	void				DisposeInputCookie(int32 cookie) = 0;
	// The buffer stays out of its group until Recycle(). With the default group of three, a
	// consumer that holds three leaves the producer waiting in RequestBuffer().
	virtual	void				BufferReceived(BBuffer* buffer) = 0;
	virtual	void				ProducerDataStatus(
									const media_destination& forWhom,
									int32 status,
									bigtime_t atPerformanceTime) = 0;
	// By default the producer's GetLatency() takes the largest answer: consumers reporting 5000
	// and 12000 give 12000.
	virtual	status_t			GetLatencyFor(const media_destination& forWhom,
									bigtime_t* _latency,
									media_node_id* _timeSource) = 0;
	virtual	status_t			Connected(const media_source& producer,
									const media_destination& where,
									const media_format& withFormat,
									media_input* _input) = 0;
	virtual	void				Disconnected(const media_source& producer,
									const media_destination& where) = 0;
	virtual	status_t			FormatChanged(const media_source& producer,
									const media_destination& consumer,
									int32 changeTag,
									const media_format& format) = 0;
	virtual	status_t			SeekTagRequested(
									const media_destination& destination,
									bigtime_t targetTime, uint32 flags,
									media_seek_tag* _seekTag,
									bigtime_t* _taggedTime,
									uint32* _flags);

private:
	friend class BPrivate::media::NodeAccess;

			media_type			fConsumerType;
			int32				fChangeTag;
};

#endif
