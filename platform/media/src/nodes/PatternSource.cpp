/*
 * Paints test frames on a timetable and sends them to one connected consumer. A start event queues
 * the first frame; a frame event then fills a buffer, stamps it, sends it and queues the next, so
 * one chain of events runs while the node does. Frame numbers and performance times are converted
 * into each other through a shared anchor, fStartTime and fFirstFrame, which a start or a seek
 * sets anew. Parameter calls change the settings that the next painted frame uses.
 */
#include "PatternSource.h"

#include <Buffer.h>
#include <ParameterWeb.h>
#include <TimeSource.h>

#include <math.h>
#include <string.h>

#include "../video/RunLengthCodec.h"

namespace BPrivate {
namespace media {

namespace {

// Lies above the system's own event types, so flushing by this type leaves starts, stops and seeks
// in the queue.
const int32 kProduceFrame = BTimedEventQueue::B_USER_EVENT + 1;
// Painting one frame takes well under this.
const bigtime_t kProcessingLatency = 5000;
const VideoDefaults kDefaults = { 320, 240, 30.0f };

}	// namespace


PatternSource::PatternSource(BMediaAddOn* addOn, int32 flavorID,
	const char* name, VideoOutput::Kind kind)
	:
	BMediaNode(name),
	VideoProducer(kind),
	BControllable(),
	BMediaEventLooper(),
	fAddOn(addOn),
	fFlavorID(flavorID),
	fKind(kind),
	fBrightnessChanged(0),
	fCounterChanged(0),
	fRunning(false),
	fStartTime(0),
	fFirstFrame(0),
	fSeekFrame(0)
{
	AddNodeKind(B_PHYSICAL_INPUT);

	BParameterWeb* web = new BParameterWeb;
	BParameterGroup* group = web->MakeGroup("Picture");
	group->MakeContinuousParameter(kBrightnessParameter, B_MEDIA_RAW_VIDEO,
		"Brightness", B_BRIGHTNESS, "%", 0, 100, 1);
	BDiscreteParameter* counter = group->MakeDiscreteParameter(
		kCounterParameter, B_MEDIA_RAW_VIDEO, "Frame counter", B_ENABLE);
	counter->AddItem(0, "Hidden");
	counter->AddItem(1, "Shown");
	// BControllable takes over the web, so the node neither keeps nor deletes it.
	SetParameterWeb(web);
}


PatternSource::~PatternSource()
{
	// Ends the looper's thread while this object is still whole; otherwise an event could reach
	// HandleEvent() during destruction.
	Quit();
}


BMediaAddOn*
PatternSource::AddOn(int32* internalID) const
{
	if (internalID != NULL)
		*internalID = fFlavorID;
	return fAddOn;
}


status_t
PatternSource::HandleMessage(int32 message, const void* data, size_t size)
{
	return BBufferProducer::HandleMessage(message, data, size);
}


void
PatternSource::NodeRegistered()
{
	// The node has its ID only once it is registered, so the output is set up here, and before
	// Run() starts the thread that uses it.
	fOutput.Init(Node(), Name());
	SetPriority(B_URGENT_DISPLAY_PRIORITY);
	Run();
}


// #pragma mark - BBufferProducer


VideoDefaults
PatternSource::OutputDefaults() const
{
	return kDefaults;
}


status_t
PatternSource::FormatSuggestionRequested(media_type type, int32,
	media_format* format)
{
	if (format == NULL)
		return B_BAD_VALUE;
	if (type != B_MEDIA_UNKNOWN_TYPE && type != fOutput.Format().type)
		return B_MEDIA_BAD_FORMAT;
	*format = media_format();
	format->type = fOutput.Format().type;
	media_raw_video_format& raw = fKind == VideoOutput::kRaw
		? format->u.raw_video : format->u.encoded_video.output;
	raw.display.format = fKind == VideoOutput::kRaw ? B_YCbCr422 : B_RGB32;
	raw.display.line_width = kDefaults.width;
	raw.display.line_count = kDefaults.height;
	raw.field_rate = kDefaults.rate;
	return fOutput.Propose(fOutput.Output().source, format);
}


status_t
PatternSource::GetLatency(bigtime_t* _latency)
{
	status_t status = BBufferProducer::GetLatency(_latency);
	if (status == B_OK)
		*_latency += kProcessingLatency;
	return status;
}


void
PatternSource::Connect(status_t error, const media_source& source,
	const media_destination& destination, const media_format& format,
	char* ioName)
{
	VideoProducer::Connect(error, source, destination, format, ioName);
	if (error == B_OK && fOutput.IsConnected()) {
		// At 30 frames a second a buffer lasts 33333 microseconds.
		SetBufferDuration((bigtime_t)(1000000 / fOutput.Rate()));
		_UpdateLatency();
	}
}


// The added latency grows with each such notice until _UpdateLatency() computes it anew.
void
PatternSource::LateNoticeReceived(const media_source& what, bigtime_t howMuch,
	bigtime_t)
{
	if (!fOutput.Owns(what))
		return;
	// Buffers that arrive late are made earlier from now on.
	if (RunMode() == B_INCREASE_LATENCY && howMuch > 0)
		SetEventLatency(EventLatency() + howMuch);
}


void
PatternSource::LatencyChanged(const media_source& source,
	const media_destination& destination, bigtime_t, uint32)
{
	if (fOutput.Owns(source) && destination == fOutput.Output().destination)
		_UpdateLatency();
}


// #pragma mark - BControllable


status_t
PatternSource::GetParameterValue(int32 id, bigtime_t* _lastChange,
	void* value, size_t* ioSize)
{
	if (value == NULL || ioSize == NULL)
		return B_BAD_VALUE;
	if (id == kBrightnessParameter) {
		// Too small a buffer is refused, not filled in part; on success ioSize tells the bytes
		// written.
		if (*ioSize < sizeof(float))
			return B_NO_MEMORY;
		memcpy(value, &fSettings.brightness, sizeof(float));
		*ioSize = sizeof(float);
		if (_lastChange != NULL)
			*_lastChange = fBrightnessChanged;
		return B_OK;
	}
	if (id == kCounterParameter) {
		if (*ioSize < sizeof(int32))
			return B_NO_MEMORY;
		int32 shown = fSettings.showCounter ? 1 : 0;
		memcpy(value, &shown, sizeof(int32));
		*ioSize = sizeof(int32);
		if (_lastChange != NULL)
			*_lastChange = fCounterChanged;
		return B_OK;
	}
	return B_BAD_VALUE;
}


void
PatternSource::SetParameterValue(int32 id, bigtime_t when, const void* value,
	size_t size)
{
	if (value == NULL)
		return;
	if (id == kBrightnessParameter && size >= sizeof(float)) {
		float brightness;
		memcpy(&brightness, value, sizeof(float));
		// NaN compares false with both bounds, so the clamp below would let it through.
		if (isnan(brightness))
			return;
		brightness = brightness < 0 ? 0 : brightness > 100 ? 100 : brightness;
		fSettings.brightness = brightness;
		fBrightnessChanged = when;
		// Listeners get the clamped value: a request for 150 is announced as 100.
		BroadcastNewParameterValue(when, id, &brightness, sizeof(float));
	} else if (id == kCounterParameter && size >= sizeof(int32)) {
		int32 shown;
		memcpy(&shown, value, sizeof(int32));
		shown = shown != 0 ? 1 : 0;
		fSettings.showCounter = shown != 0;
		fCounterChanged = when;
		BroadcastNewParameterValue(when, id, &shown, sizeof(int32));
	}
}


// #pragma mark - BMediaEventLooper


void
PatternSource::HandleEvent(const media_timed_event* event, bigtime_t, bool)
{
	switch (event->type) {
		case BTimedEventQueue::B_START:
			// A second start would queue a second chain of frame events beside the first.
			if (fRunning)
				break;
			fRunning = true;
			fStartTime = event->event_time;
			// Numbering begins at the last seek, or at 0 without one, not where a stop left off.
			fFirstFrame = fSeekFrame;
			_Schedule(fFirstFrame);
			break;

		case BTimedEventQueue::B_STOP:
			fRunning = false;
			// The pending frame must go, or a quick restart would find it still queued and run two
			// chains.
			EventQueue()->FlushEvents(0, BTimedEventQueue::B_ALWAYS, true,
				kProduceFrame);
			NodeStopped(event->event_time);
			break;

		case BTimedEventQueue::B_SEEK:
		{
			float rate = fOutput.IsConnected() ? fOutput.Rate() : kDefaults.rate;
			// A seek to 2000000 microseconds at 30 frames a second is frame 60. A stopped node
			// just keeps it for the next start.
			fSeekFrame = (int64)(event->bigdata * (double)rate / 1000000);
			if (fRunning) {
				EventQueue()->FlushEvents(0, BTimedEventQueue::B_ALWAYS, true,
					kProduceFrame);
				fStartTime = event->event_time;
				fFirstFrame = fSeekFrame;
				_Schedule(fFirstFrame);
			}
			break;
		}

		case kProduceFrame:
			if (fRunning)
				_Produce(event->bigdata);
			break;

		default:
			break;
	}
}


// Counts from the anchor instead of adding up frame durations, so rounding does not pile up: at 30
// frames a second the third frame after the first is due at 100000 microseconds, not at 3 times
// 33333.
bigtime_t
PatternSource::_TimeOf(int64 frame) const
{
	float rate = fOutput.IsConnected() ? fOutput.Rate() : kDefaults.rate;
	return fStartTime + (bigtime_t)((frame - fFirstFrame) * 1000000.0 / rate);
}


// The inverse of _TimeOf(). With floor(), a time just before the start belongs to the frame before
// the first, where a plain cast would give the first.
int64
PatternSource::_FrameAt(bigtime_t performanceTime) const
{
	float rate = fOutput.IsConnected() ? fOutput.Rate() : kDefaults.rate;
	return fFirstFrame + (int64)floor((performanceTime - fStartTime)
		* (double)rate / 1000000);
}


void
PatternSource::_Schedule(int64 frame)
{
	// The frame number travels in bigdata, where HandleEvent() reads it back.
	EventQueue()->AddEvent(media_timed_event(_TimeOf(frame), kProduceFrame,
		NULL, BTimedEventQueue::B_NO_CLEANUP, 0, frame, NULL));
}


// Queues the next frame even when nothing was sent, so the chain outlives a missing connection, a
// disabled output or a lack of buffers.
void
PatternSource::_Produce(int64 frame)
{
	if (fOutput.IsConnected() && fOutput.IsEnabled()) {
		float rate = fOutput.Rate();
		// A lent buffer comes back as soon as its consumer is done; one
		// that stays out longer than a quarter frame costs this frame.
		BBuffer* buffer = fOutput.RequestBuffer(
			(bigtime_t)(250000 / rate));
		if (buffer != NULL) {
			if (!_Fill(buffer, (uint32)frame))
				buffer->Recycle();
			else {
				media_header* header = buffer->Header();
				header->start_time = _TimeOf(frame);
				if (SendBuffer(buffer, fOutput.Output().source,
						fOutput.Output().destination) != B_OK)
					buffer->Recycle();
			}
		}
	}

	// A source that fell behind goes on with the frame now due.
	int64 next = frame + 1;
	// With the anchor at frame 0 and 30 frames a second, a time 505000 microseconds past the start
	// gives frame 15; if frame 10 was just made, 11 to 14 are skipped.
	int64 due = _FrameAt(TimeSource()->Now() + EventLatency());
	if (due > next)
		next = due;
	_Schedule(next);
}


bool
PatternSource::_Fill(BBuffer* buffer, uint32 frame)
{
	media_header* header = buffer->Header();
	uint32 width = fOutput.Width();
	uint32 height = fOutput.Height();
	// These fields are filled in for encoded frames too, because VideoDecoder copies them to its
	// raw frames.
	header->u.raw_video.field_sequence = frame;
	header->u.raw_video.field_number = 0;
	header->u.raw_video.first_active_line = 0;
	header->u.raw_video.line_count = (uint16)height;
	header->u.raw_video.field_gamma = 1.0f;

	if (fKind == VideoOutput::kRaw) {
		const media_video_display_info& display
			= fOutput.Format().u.raw_video.display;
		header->type = B_MEDIA_RAW_VIDEO;
		PaintPattern(display.format, (uint8*)buffer->Data(),
			display.bytes_per_row, width, height, frame, fSettings);
		buffer->SetSizeUsed(fOutput.FrameSize());
		return true;
	}

	header->type = B_MEDIA_ENCODED_VIDEO;
	// The encoder is given RGB32 at four bytes a pixel, so the picture is painted into fScratch
	// first.
	uint32 rowBytes = width * 4;
	fScratch.resize((size_t)rowBytes * height);
	PaintPattern(B_RGB32, fScratch.data(), rowBytes, width, height, frame,
		fSettings);
	size_t size = EncodeFrame(fScratch.data(), rowBytes, width, height, frame,
		(uint8*)buffer->Data(), buffer->SizeAvailable());
	// A size of 0 counts as failure; _Produce() then recycles the buffer and drops the frame.
	if (size == 0)
		return false;
	buffer->SetSizeUsed(size);
	return true;
}


// Starts from scratch, dropping what late notices had added: 20000 microseconds downstream give
// 25000. A consumer whose latency cannot be found counts as 0.
void
PatternSource::_UpdateLatency()
{
	bigtime_t downstream = 0;
	media_node_id timeSource;
	if (FindLatencyFor(fOutput.Output().destination, &downstream, &timeSource)
			!= B_OK)
		downstream = 0;
	SetEventLatency(downstream + kProcessingLatency);
}

}	// namespace media
}	// namespace BPrivate
