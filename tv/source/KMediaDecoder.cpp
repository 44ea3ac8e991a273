#include "KMediaDecoder.h"


KMediaDecoder::KMediaDecoder()
	:
	BMediaNode("K Media Decoder"),
	BBufferConsumer(B_MEDIA_ENCODED_VIDEO),
	BBufferProducer(B_MEDIA_RAW_VIDEO),
	BMediaEventLooper(0x500)
{
}


KMediaDecoder::~KMediaDecoder()
{
}


// #pragma mark - BMediaNode


port_id
KMediaDecoder::ControlPort() const
{
	return BMediaNode::ControlPort();
}


BMediaAddOn*
KMediaDecoder::AddOn(int32* /*internalID*/) const
{
	return NULL;
}


status_t
KMediaDecoder::HandleMessage(int32 message, const void* data, size_t size)
{
	return BBufferProducer::HandleMessage(message, data, size);
}


status_t
KMediaDecoder::RequestCompleted(const media_request_info& info)
{
	return BMediaNode::RequestCompleted(info);
}


status_t
KMediaDecoder::GetNodeAttributes(media_node_attribute* outAttributes,
	size_t maxCount)
{
	return BMediaNode::GetNodeAttributes(outAttributes, maxCount);
}


status_t
KMediaDecoder::AddTimer(bigtime_t atPerformanceTime, int32 cookie)
{
	return BMediaEventLooper::AddTimer(atPerformanceTime, cookie);
}


void
KMediaDecoder::Start(bigtime_t /*performanceTime*/)
{
}


void
KMediaDecoder::Stop(bigtime_t /*performanceTime*/, bool /*immediate*/)
{
}


void
KMediaDecoder::Seek(bigtime_t /*mediaTime*/, bigtime_t /*performanceTime*/)
{
}


void
KMediaDecoder::SetRunMode(run_mode /*mode*/)
{
}


void
KMediaDecoder::TimeWarp(bigtime_t /*atRealTime*/,
	bigtime_t /*performanceTime*/)
{
}


void
KMediaDecoder::Preroll()
{
}


void
KMediaDecoder::SetTimeSource(BTimeSource* /*timeSource*/)
{
}


status_t
KMediaDecoder::DeleteHook(BMediaNode* node)
{
	return BMediaEventLooper::DeleteHook(node);
}


// The control thread is not started: the skeleton handles no events.
void
KMediaDecoder::NodeRegistered()
{
}


// #pragma mark - BBufferConsumer


status_t
KMediaDecoder::AcceptFormat(const media_destination& /*destination*/,
	media_format* /*format*/)
{
	return B_OK;
}


// No inputs to list: an enumeration ends at once.
status_t
KMediaDecoder::GetNextInput(int32* /*cookie*/, media_input* /*_input*/)
{
	return B_BAD_INDEX;
}


void
KMediaDecoder::DisposeInputCookie(int32 /*cookie*/)
{
}


void
KMediaDecoder::BufferReceived(BBuffer* /*buffer*/)
{
}


void
KMediaDecoder::ProducerDataStatus(const media_destination& /*forWhom*/,
	int32 /*status*/, bigtime_t /*atPerformanceTime*/)
{
}


status_t
KMediaDecoder::GetLatencyFor(const media_destination& /*forWhom*/,
	bigtime_t* /*_latency*/, media_node_id* /*_timeSource*/)
{
	return B_OK;
}


status_t
KMediaDecoder::Connected(const media_source& /*producer*/,
	const media_destination& /*where*/, const media_format& /*withFormat*/,
	media_input* /*_input*/)
{
	return B_OK;
}


void
KMediaDecoder::Disconnected(const media_source& /*producer*/,
	const media_destination& /*where*/)
{
}


status_t
KMediaDecoder::FormatChanged(const media_source& /*producer*/,
	const media_destination& /*consumer*/, int32 /*changeTag*/,
	const media_format& /*format*/)
{
	return B_OK;
}


status_t
KMediaDecoder::SeekTagRequested(const media_destination& destination,
	bigtime_t targetTime, uint32 flags, media_seek_tag* _seekTag,
	bigtime_t* _taggedTime, uint32* _flags)
{
	return BBufferConsumer::SeekTagRequested(destination, targetTime, flags,
		_seekTag, _taggedTime, _flags);
}


// #pragma mark - BBufferProducer


status_t
KMediaDecoder::FormatSuggestionRequested(media_type /*type*/,
	int32 /*quality*/, media_format* /*format*/)
{
	return B_OK;
}


status_t
KMediaDecoder::FormatProposal(const media_source& /*output*/,
	media_format* /*format*/)
{
	return B_OK;
}


status_t
KMediaDecoder::FormatChangeRequested(const media_source& /*source*/,
	const media_destination& /*destination*/, media_format* /*ioFormat*/,
	int32* /*_deprecated_*/)
{
	return B_OK;
}


// No outputs to list: an enumeration ends at once.
status_t
KMediaDecoder::GetNextOutput(int32* /*cookie*/, media_output* /*_output*/)
{
	return B_BAD_INDEX;
}


status_t
KMediaDecoder::DisposeOutputCookie(int32 /*cookie*/)
{
	return B_OK;
}


status_t
KMediaDecoder::SetBufferGroup(const media_source& /*forSource*/,
	BBufferGroup* /*group*/)
{
	return B_OK;
}


status_t
KMediaDecoder::VideoClippingChanged(const media_source& forSource,
	int16 numShorts, int16* clipData, const media_video_display_info& display,
	int32* _deprecated_)
{
	return BBufferProducer::VideoClippingChanged(forSource, numShorts,
		clipData, display, _deprecated_);
}


status_t
KMediaDecoder::GetLatency(bigtime_t* _latency)
{
	return BBufferProducer::GetLatency(_latency);
}


status_t
KMediaDecoder::PrepareToConnect(const media_source& /*what*/,
	const media_destination& /*where*/, media_format* /*format*/,
	media_source* /*_source*/, char* /*_name*/)
{
	return B_OK;
}


void
KMediaDecoder::Connect(status_t /*error*/, const media_source& /*source*/,
	const media_destination& /*destination*/, const media_format& /*format*/,
	char* /*ioName*/)
{
}


void
KMediaDecoder::Disconnect(const media_source& /*what*/,
	const media_destination& /*where*/)
{
}


void
KMediaDecoder::LateNoticeReceived(const media_source& /*what*/,
	bigtime_t /*howMuch*/, bigtime_t /*performanceTime*/)
{
}


void
KMediaDecoder::EnableOutput(const media_source& /*what*/, bool /*enabled*/,
	int32* /*_deprecated_*/)
{
}


status_t
KMediaDecoder::SetPlayRate(int32 numerator, int32 denominator)
{
	return BBufferProducer::SetPlayRate(numerator, denominator);
}


void
KMediaDecoder::AdditionalBufferRequested(const media_source& /*source*/,
	media_buffer_id /*previousBuffer*/, bigtime_t /*previousTime*/,
	const media_seek_tag* /*previousTag*/)
{
}


void
KMediaDecoder::LatencyChanged(const media_source& /*source*/,
	const media_destination& /*destination*/, bigtime_t /*newLatency*/,
	uint32 /*flags*/)
{
}


// #pragma mark - BMediaEventLooper


void
KMediaDecoder::HandleEvent(const media_timed_event* /*event*/,
	bigtime_t /*lateness*/, bool /*realTimeEvent*/)
{
}


void
KMediaDecoder::CleanUpEvent(const media_timed_event* /*event*/)
{
}


bigtime_t
KMediaDecoder::OfflineTime()
{
	return BMediaEventLooper::OfflineTime();
}


void
KMediaDecoder::ControlLoop()
{
}
