/*
 * Turns encoded video frames into raw ones as they arrive and sends them on at once. The input's
 * format supplies the default size and rate of the output, and the decoded picture is drawn in
 * whatever size and colour space the output was connected with. What concerns the whole chain is
 * passed through: data status and latency queries go on to the consumer, late notices back to the
 * source. The input counts as connected while fInput.source is not null.
 */
#include "VideoDecoder.h"

#include <Buffer.h>
#include <TimeSource.h>

#include "OneEntry.h"
#include "../core/Names.h"

namespace BPrivate {
namespace media {

namespace {

const bigtime_t kDecodingLatency = 5000;

}	// namespace


VideoDecoder::VideoDecoder(BMediaAddOn* addOn, int32 flavorID,
	const char* name)
	:
	BMediaNode(name),
	BBufferConsumer(B_MEDIA_ENCODED_VIDEO),
	VideoProducer(VideoOutput::kRaw),
	BMediaEventLooper(),
	fAddOn(addOn),
	fFlavorID(flavorID)
{
	fAccepted.type = B_MEDIA_ENCODED_VIDEO;
	fAccepted.u.encoded_video.encoding
		= (media_encoded_video_format::video_encoding)kRunLengthEncoding;
}


VideoDecoder::~VideoDecoder()
{
	// The looper's thread has to end before the members it uses are destroyed.
	Quit();
}


BMediaAddOn*
VideoDecoder::AddOn(int32* internalID) const
{
	if (internalID != NULL)
		*internalID = fFlavorID;
	return fAddOn;
}


status_t
VideoDecoder::HandleMessage(int32 message, const void* data, size_t size)
{
	return BBufferProducer::HandleMessage(message, data, size);
}


void
VideoDecoder::NodeRegistered()
{
	// Node ID and port are valid only after registration, and both ends must be filled in before
	// Run() lets messages be handled.
	fInput.node = Node();
	fInput.source = media_source::null;
	fInput.destination = media_destination(ControlPort(), 0);
	fInput.format = fAccepted;
	CopyName(fInput.name, "encoded in", sizeof(fInput.name));
	fOutput.Init(Node(), "video out");
	Run();
}


// #pragma mark - BBufferConsumer


status_t
VideoDecoder::AcceptFormat(const media_destination& destination,
	media_format* format)
{
	if (format == NULL)
		return B_BAD_VALUE;
	if (destination != fInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	// An open type or encoding is settled in the caller's own format, so the producer sees the
	// choice. Size and rate are not checked here.
	if (format->type == B_MEDIA_UNKNOWN_TYPE)
		format->type = B_MEDIA_ENCODED_VIDEO;
	if (format->type != B_MEDIA_ENCODED_VIDEO)
		return B_MEDIA_BAD_FORMAT;
	media_encoded_video_format& encoded = format->u.encoded_video;
	if (encoded.encoding == media_encoded_video_format::B_ANY)
		encoded.encoding = fAccepted.u.encoded_video.encoding;
	if ((uint32)encoded.encoding != kRunLengthEncoding)
		return B_MEDIA_BAD_FORMAT;
	return B_OK;
}


status_t
VideoDecoder::GetNextInput(int32* cookie, media_input* _input)
{
	return NextOfOne(cookie, _input, fInput);
}


void
VideoDecoder::DisposeInputCookie(int32)
{
}


void
VideoDecoder::BufferReceived(BBuffer* buffer)
{
	// Decoded at once: the frame keeps the time its source gave it.
	if (buffer->Header()->destination == fInput.destination.id
		&& fOutput.IsConnected() && fOutput.IsEnabled()
		&& DecodeFrame((const uint8*)buffer->Data(), buffer->SizeUsed(),
			&fFrame) == B_OK) {
		// Waits at most a quarter of a frame, 8333 microseconds at 30 frames a second, and then
		// drops the frame.
		BBuffer* out = fOutput.RequestBuffer(
			(bigtime_t)(250000 / fOutput.Rate()));
		if (out != NULL) {
			const media_video_display_info& display
				= fOutput.Format().u.raw_video.display;
			DrawFrame(fFrame, display.format, (uint8*)out->Data(),
				display.bytes_per_row, display.line_width, display.line_count);
			media_header* header = out->Header();
			header->type = B_MEDIA_RAW_VIDEO;
			header->start_time = buffer->Header()->start_time;
			// The source stores its frame number here even for encoded video. Only the line count
			// is replaced, because the output may have another height than the input.
			header->u.raw_video = buffer->Header()->u.raw_video;
			header->u.raw_video.line_count = (uint16)display.line_count;
			out->SetSizeUsed(fOutput.FrameSize());
			if (SendBuffer(out, fOutput.Output().source,
					fOutput.Output().destination) != B_OK)
				out->Recycle();
		}
	}
	// Reached on every path, whether or not a frame went out; without it the source's group would
	// run out of buffers. The input's header must be read before this.
	buffer->Recycle();
}


void
VideoDecoder::ProducerDataStatus(const media_destination& forWhom,
	int32 status, bigtime_t atPerformanceTime)
{
	// Tells the consumer downstream when data starts or stops, since it hears the source only
	// through this node.
	if (forWhom == fInput.destination && fOutput.IsConnected())
		SendDataStatus(status, fOutput.Output().destination,
			atPerformanceTime);
}


status_t
VideoDecoder::GetLatencyFor(const media_destination& forWhom,
	bigtime_t* _latency, media_node_id* _timeSource)
{
	if (_latency == NULL || _timeSource == NULL)
		return B_BAD_VALUE;
	if (forWhom != fInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	// The source hears the latency of the whole chain: a consumer with 12000 microseconds gives
	// 17000 here, and PatternSource adds its own 5000 to that. An unconnected output, or one whose
	// latency cannot be found, adds 0.
	bigtime_t downstream = 0;
	media_node_id timeSource;
	if (!fOutput.IsConnected() || FindLatencyFor(fOutput.Output().destination,
			&downstream, &timeSource) != B_OK)
		downstream = 0;
	*_latency = downstream + kDecodingLatency;
	*_timeSource = TimeSource()->ID();
	return B_OK;
}


status_t
VideoDecoder::Connected(const media_source& producer,
	const media_destination& where, const media_format& withFormat,
	media_input* _input)
{
	if (_input == NULL)
		return B_BAD_VALUE;
	if (where != fInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	// There is one input, so a second producer is turned away until Disconnected() clears the
	// source.
	if (fInput.source != media_source::null)
		return B_MEDIA_ALREADY_CONNECTED;
	fInput.source = producer;
	fInput.format = withFormat;
	*_input = fInput;
	return B_OK;
}


void
VideoDecoder::Disconnected(const media_source& producer,
	const media_destination& where)
{
	if (where != fInput.destination || producer != fInput.source)
		return;
	fInput.source = media_source::null;
	// Opens the format again, so OutputDefaults() no longer reports the size of the lost source.
	fInput.format = fAccepted;
}


status_t
VideoDecoder::FormatChanged(const media_source& producer,
	const media_destination& consumer, int32, const media_format& format)
{
	if (producer != fInput.source)
		return B_MEDIA_BAD_SOURCE;
	if (consumer != fInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	// Checked on a copy, as AcceptFormat() may fill in fields; a refused change leaves the input's
	// format as it was.
	media_format accepted = format;
	status_t status = AcceptFormat(consumer, &accepted);
	if (status == B_OK)
		fInput.format = accepted;
	return status;
}


// #pragma mark - BBufferProducer


VideoDefaults
VideoDecoder::OutputDefaults() const
{
	// The size and rate of what comes in, once something does.
	const media_raw_video_format& in = fInput.format.u.encoded_video.output;
	// Zero fields in the input's format are open and keep these values. With a source of 640 by
	// 480 at 25 the output defaults to the same; an output prepared before the input is connected
	// gets 320 by 240 at 30.
	VideoDefaults defaults = { 320, 240, 30.0f };
	if (in.display.line_width != 0)
		defaults.width = in.display.line_width;
	if (in.display.line_count != 0)
		defaults.height = in.display.line_count;
	if (in.field_rate != 0)
		defaults.rate = in.field_rate;
	return defaults;
}


status_t
VideoDecoder::FormatSuggestionRequested(media_type type, int32,
	media_format* format)
{
	if (format == NULL)
		return B_BAD_VALUE;
	if (type != B_MEDIA_UNKNOWN_TYPE && type != B_MEDIA_RAW_VIDEO)
		return B_MEDIA_BAD_FORMAT;
	*format = media_format();
	// All but the type stays open, to be settled when the output is prepared.
	format->type = B_MEDIA_RAW_VIDEO;
	return B_OK;
}


void
VideoDecoder::LateNoticeReceived(const media_source& what, bigtime_t howMuch,
	bigtime_t performanceTime)
{
	// Decoding is not what makes frames late: the source hears it.
	if (fOutput.Owns(what) && fInput.source != media_source::null)
		NotifyLateProducer(fInput.source, howMuch, performanceTime);
}


// #pragma mark - BMediaEventLooper


void
VideoDecoder::HandleEvent(const media_timed_event*, bigtime_t, bool)
{
	// Frames are decoded as they arrive; start and stop need nothing more.
}

}	// namespace media
}	// namespace BPrivate
