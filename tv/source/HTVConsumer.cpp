/*
 * Shows a producer's raw video in an overlay bitmap without copying frames. A format is agreed on
 * first; Connected() then makes the bitmap, lends its memory to the producer as a one-buffer group
 * and opens the window on it. The answers to buffer and output requests come later, in
 * RequestCompleted(), which keeps the flag that a start event checks. mBufferLock guards the
 * bitmap and the group. Disconnected() takes things down in the order window, group, bitmap, as
 * each uses the memory of the next. Two free functions work out row lengths and copy blocks.
 */
#include "HTVConsumer.h"

#include <Autolock.h>
#include <Bitmap.h>
#include <Buffer.h>
#include <BufferGroup.h>
#include <Message.h>
#include <TimeSource.h>
#include <TimedEventQueue.h>

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "HTVView.h"
#include "HTVWindow.h"
#include "KUtility.h"

namespace {

const char* const kNodeName = "HTVConsumer";
// The overlay channel is claimed as the bitmap is made, so the checks in Connected() can turn a
// connection down before any window is opened.
const uint32 kOverlayFlags = B_BITMAP_WILL_OVERLAY
	| B_BITMAP_RESERVE_OVERLAY_CHANNEL | B_BITMAP_IS_CONTIGUOUS
	| B_BITMAP_CLEAR_TO_WHITE;
const uint32 kDefaultWidth = 640;
const uint32 kDefaultHeight = 480;
const char* const kBuffersRejected = "SetOutputBuffersFor() is rejected!";
const char* const kOutputRejected = "SetOutputEnabled() is rejected!";


// Everything but the colour space is left open: the input offers YCbCr 4:2:2, and the size and
// rate are settled with the producer during the connection.
media_raw_video_format
OpenRawVideo()
{
	media_raw_video_format format = media_raw_video_format::wildcard;
	format.display = media_video_display_info::wildcard;
	format.display.format = B_YCbCr422;
	return format;
}

}	// namespace


// BMediaNode is a virtual base, so the most derived class has to construct it. The name given here
// is the one Name() returns for the input's name.
HTVConsumer::HTVConsumer()
	:
	BMediaNode(kNodeName),
	BBufferConsumer(B_MEDIA_RAW_VIDEO),
	BMediaEventLooper(),
	mBufferLock("htv buffers"),
	mWindow(NULL),
	mBuffersAccepted(false)
{
}


// Ends the looper's thread while the object is still whole: that thread calls virtual methods of
// this class, which are gone once the base destructors run.
HTVConsumer::~HTVConsumer()
{
	Quit();
}


// #pragma mark - Registration and inputs


void
HTVConsumer::NodeRegistered()
{
	// The node gets its ID by being registered, so the input cannot be filled in the constructor.
	// A null source marks it as free.
	mInput.node = Node();
	mInput.source = media_source::null;
	mInput.destination.port = ControlPort();
	mInput.destination.id = 0;
	mInput.format.type = B_MEDIA_RAW_VIDEO;
	mInput.format.user_data_type = B_ANY_TYPE;
	memset(mInput.format.user_data, 0, sizeof(mInput.format.user_data));
	mInput.format.u.raw_video = OpenRawVideo();
	snprintf(mInput.name, sizeof(mInput.name), "%s", Name());

	BMediaEventLooper::NodeRegistered();
}


// Turns the input back into an open offer, since a past connection leaves its settled format and
// name behind. With id 0 the name becomes "HTVConsumer 0".
void
HTVConsumer::_SetFreeInput(int32 id)
{
	mInput.node = Node();
	mInput.destination.port = ControlPort();
	mInput.destination.id = id;
	mInput.format.type = B_MEDIA_RAW_VIDEO;
	mInput.format.u.raw_video = OpenRawVideo();
	snprintf(mInput.name, sizeof(mInput.name), "%s %" PRId32, Name(), id);
}


status_t
HTVConsumer::GetNextInput(int32* cookie, media_input* _input)
{
	// There is one input: cookie 0 yields it and becomes 1, and the next call ends the walk with
	// B_BAD_INDEX. A connected input is handed out as it stands, because a reset would lose the
	// agreed format.
	if (cookie == NULL || *cookie != 0 || _input == NULL)
		return B_BAD_INDEX;
	if (mInput.source == media_source::null)
		_SetFreeInput(*cookie);
	*_input = mInput;
	*cookie += 1;
	return B_OK;
}


void
HTVConsumer::DisposeInputCookie(int32)
{
}


// #pragma mark - Formats and connections


status_t
HTVConsumer::AcceptFormat(const media_destination& destination,
	media_format* format)
{
	if (destination != mInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	if (format == NULL)
		return B_BAD_VALUE;

	if (format->type == B_MEDIA_UNKNOWN_TYPE)
		format->type = B_MEDIA_RAW_VIDEO;
	else if (format->type != B_MEDIA_RAW_VIDEO)
		return B_MEDIA_BAD_FORMAT;

	media_video_display_info& display = format->u.raw_video.display;
	// An open colour space is narrowed to the one the input offers; B_RGB32 passes only if the
	// caller names it.
	if (display.format
			== media_raw_video_format::wildcard.display.format)
		display.format = B_YCbCr422;
	else if (display.format != B_YCbCr422 && display.format != B_RGB32)
		return B_MEDIA_BAD_FORMAT;

	// Width and height go together: if either is open, both take the defaults, so 720 by an open
	// height becomes 640 by 480.
	if (display.line_width == media_video_display_info::wildcard.line_width
		|| display.line_count
			== media_video_display_info::wildcard.line_count) {
		display.line_width = kDefaultWidth;
		display.line_count = kDefaultHeight;
	}

	// Needs the final size and colour space, so it comes last. 640 pixels at 4 bytes for 2 pixels
	// give rows of 1280 bytes.
	Width2RowBytes(display.format, display.line_width, display.bytes_per_row);
	return B_OK;
}


status_t
HTVConsumer::Connected(const media_source& producer,
	const media_destination& where, const media_format& withFormat,
	media_input* _input)
{
	// mInput.source doubles as the connected flag. The failure paths below therefore set it back
	// to null, or the input would stay taken.
	if (mInput.source != media_source::null)
		return B_MEDIA_BAD_SOURCE;
	if (where != mInput.destination)
		return B_MEDIA_BAD_DESTINATION;

	mInput.node = Node();
	// Must be set before _CreateBufferGroup(), which addresses its request with mInput.source and
	// mInput.destination.
	mInput.source = producer;
	mInput.format = withFormat;
	snprintf(mInput.name, sizeof(mInput.name), "%s %" PRId32, Name(),
		where.id);
	if (_input != NULL)
		*_input = mInput;

	const media_video_display_info& display
		= withFormat.u.raw_video.display;
	// BRect edges are inclusive: 640 by 480 pixels run from 0 to 639 and from 0 to 479.
	BRect bounds(0, 0, (float)display.line_width - 1,
		(float)display.line_count - 1);
	{
		BAutolock locker(mBufferLock);
		mBitmap.reset(new BBitmap(bounds, kOverlayFlags, display.format,
			B_ANY_BYTES_PER_ROW, B_MAIN_SCREEN_ID));
		if (mBitmap->InitCheck() != B_OK || !mBitmap->IsValid()) {
			// No overlay for this space or size.
			mBitmap.reset();
			mInput.source = media_source::null;
			return B_ERROR;
		}
		status_t status = _CreateBufferGroup();
		if (status != B_OK) {
			mBitmap.reset();
			mInput.source = media_source::null;
			return status;
		}
	}

	BRect frame = bounds;
	frame.OffsetTo(KUtility::StandardWindowLocation());
	mWindow = new HTVWindow(this, frame, "HTV", 0);
	mWindowMessenger = BMessenger(mWindow);

	// The window does not run before Show(): its view is ours until then.
	rgb_color key = { 0, 0, 0, 255 };
	HTVView* view = mWindow->View();
	status_t status;
	{
		BAutolock locker(mBufferLock);
		status = view->SetViewOverlay(mBitmap.get(), &key,
			B_FOLLOW_ALL_SIDES,
			B_OVERLAY_FILTER_HORIZONTAL | B_OVERLAY_FILTER_VERTICAL);
	}
	if (status != B_OK) {
		// A window that could never show the picture is no connection.
		if (mWindow->Lock())
			mWindow->Quit();
		// Quit() deletes the window, so neither the pointer nor the messenger may go on naming it.
		mWindow = NULL;
		mWindowMessenger = BMessenger();
		BAutolock locker(mBufferLock);
		_DeleteBufferGroup();
		mBitmap.reset();
		mInput.source = media_source::null;
		return status;
	}
	view->SetViewColor(key);
	view->Invalidate();

	mWindow->Show();
	return B_OK;
}


void
HTVConsumer::Disconnected(const media_source&, const media_destination&)
{
	// The window goes first: it shows the bitmap and calls into this node.
	if (mWindowMessenger.LockTarget()) {
		mWindow->Quit();
	}
	mWindow = NULL;
	mWindowMessenger = BMessenger();

	BAutolock locker(mBufferLock);
	_DeleteBufferGroup();
	// The producer has let go of the buffer and the window has gone: no
	// one uses the bitmap's memory any more.
	mBitmap.reset();
	mInput.source = media_source::null;
	mBuffersAccepted = false;
}


status_t
HTVConsumer::FormatChanged(const media_source& producer,
	const media_destination& consumer, int32, const media_format& format)
{
	if (producer != mInput.source)
		return B_MEDIA_BAD_SOURCE;
	if (consumer != mInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	if (format.type != B_MEDIA_RAW_VIDEO
		|| format.u.raw_video.display.format != B_YCbCr422)
		return B_MEDIA_BAD_FORMAT;

	mInput.format = format;
	return CreateBufferGroup();
}


status_t
HTVConsumer::SeekTagRequested(const media_destination& destination,
	bigtime_t targetTime, uint32 flags, media_seek_tag* _seekTag,
	bigtime_t* _taggedTime, uint32* _flags)
{
	return BBufferConsumer::SeekTagRequested(destination, targetTime, flags,
		_seekTag, _taggedTime, _flags);
}


// #pragma mark - Buffers


status_t
HTVConsumer::CreateBufferGroup()
{
	// The public pair takes the lock and calls the underscored methods, which expect it to be
	// held. Connected() and Disconnected() call those directly, from inside the lock.
	BAutolock locker(mBufferLock);
	return _CreateBufferGroup();
}


status_t
HTVConsumer::DeleteBufferGroup()
{
	BAutolock locker(mBufferLock);
	_DeleteBufferGroup();
	return B_OK;
}


// Needs mBufferLock held. The old group is dropped first and the new one is stored last, so an
// early return leaves mBufferGroup empty and the unique_ptr frees the unfinished group.
status_t
HTVConsumer::_CreateBufferGroup()
{
	_DeleteBufferGroup();

	// After a refused buffer change there is no memory to lend.
	if (mBitmap == NULL)
		return B_NO_INIT;

	std::unique_ptr<BBufferGroup> group(new BBufferGroup());
	status_t status = group->InitCheck();
	if (status != B_OK)
		return status;

	// A buffer is described by area and offset, not by address, so that a producer in another team
	// can map it. Pixels that begin 4096 bytes past the area's base give an offset of 4096.
	area_id area = area_for(mBitmap->Bits());
	if (area < 0)
		return B_ERROR;
	area_info info;
	status = get_area_info(area, &info);
	if (status != B_OK)
		return status;

	buffer_clone_info clone;
	clone.buffer = 0;
	clone.area = area;
	clone.offset = (uint8*)mBitmap->Bits() - (uint8*)info.address;
	clone.size = mBitmap->BitsLength();
	clone.flags = 0;
	status = group->AddBuffer(clone);
	if (status != B_OK)
		return status;

	// B_OK here means that the request went out; whether the producer takes the group is learned
	// in RequestCompleted().
	int32 changeTag = 0;
	status = SetOutputBuffersFor(mInput.source, mInput.destination,
		group.get(), NULL, &changeTag, true);
	if (status != B_OK) {
		mBitmap.reset();
		return status;
	}
	mBufferGroup = std::move(group);
	return B_OK;
}


void
HTVConsumer::_DeleteBufferGroup()
{
	mBufferGroup.reset();
}


void
HTVConsumer::BufferReceived(BBuffer* buffer)
{
	// The frame is in the overlay already.
	if (buffer != NULL)
		buffer->Recycle();
}


void
HTVConsumer::ProducerDataStatus(const media_destination& forWhom, int32,
	bigtime_t)
{
	// Nothing to do for any destination.
	(void)(forWhom == mInput.destination);
}


status_t
HTVConsumer::GetLatencyFor(const media_destination& forWhom,
	bigtime_t* _latency, media_node_id* _timeSource)
{
	// Frames need no work here, so the latency is just the time the calling thread may wait to be
	// scheduled. Either result may be left out with NULL.
	if (forWhom != mInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	if (_latency != NULL)
		*_latency = estimate_max_scheduling_latency(find_thread(NULL));
	if (_timeSource != NULL)
		*_timeSource = TimeSource()->ID();
	return B_OK;
}


// #pragma mark - The output switch and the producer's answers


status_t
HTVConsumer::Start()
{
	// Without a time argument this switches the producer's output and leaves the event looper
	// alone. A refusal by the producer shows up later, in RequestCompleted().
	int32 changeTag = 0;
	return SetOutputEnabled(mInput.source, mInput.destination, true, NULL,
		&changeTag);
}


status_t
HTVConsumer::Stop()
{
	int32 changeTag = 0;
	return SetOutputEnabled(mInput.source, mInput.destination, false, NULL,
		&changeTag);
}


status_t
HTVConsumer::RequestCompleted(const media_request_info& info)
{
	// A refused output or buffer request is reported and makes the result B_ERROR; other requests
	// are passed over. The base class gets the answer in either case.
	bool reported = false;
	switch (info.what) {
		case media_request_info::B_SET_OUTPUT_ENABLED:
			if (info.status != B_OK) {
				_ReportDistress(kOutputRejected);
				reported = true;
			}
			break;
		case media_request_info::B_SET_OUTPUT_BUFFERS_FOR:
			if (info.status == B_OK)
				mBuffersAccepted = true;
			else {
				_ReportDistress(kBuffersRejected);
				mBuffersAccepted = false;
				reported = true;
			}
			break;
		default:
			break;
	}
	BMediaNode::RequestCompleted(info);
	return reported ? B_ERROR : B_OK;
}


void
HTVConsumer::_ReportDistress(const char* text)
{
	BMessage message;
	message.AddString("message", text);
	ReportError(B_NODE_IN_DISTRESS, &message);
}


void
HTVConsumer::HandleEvent(const media_timed_event* event, bigtime_t, bool)
{
	switch (event->type) {
		case BTimedEventQueue::B_START:
			// The start itself goes on; this only tells those watching the node that the producer
			// has not accepted the overlay's buffer.
			if (!mBuffersAccepted)
				_ReportDistress(kBuffersRejected);
			break;
		case BTimedEventQueue::B_STOP:
			// With B_ALWAYS the time 0 does not matter: queued buffer events are flushed whatever
			// their time.
			EventQueue()->FlushEvents(0, BTimedEventQueue::B_ALWAYS, true,
				BTimedEventQueue::B_HANDLE_BUFFER);
			break;
		case BTimedEventQueue::B_HANDLE_BUFFER:
			// The producer has a single buffer to fill, so one that was kept here would stall it.
			if (event->pointer != NULL)
				((BBuffer*)event->pointer)->Recycle();
			break;
		default:
			break;
	}
}


// #pragma mark - Passed on to the bases


port_id
HTVConsumer::ControlPort() const
{
	return BMediaNode::ControlPort();
}


BMediaAddOn*
HTVConsumer::AddOn(int32* internalID) const
{
	// The node is made by the application and not by an add-on, hence NULL and the internal ID 0.
	if (internalID != NULL)
		*internalID = 0;
	return NULL;
}


status_t
HTVConsumer::HandleMessage(int32, const void*, size_t)
{
	return B_ERROR;
}


status_t
HTVConsumer::GetNodeAttributes(media_node_attribute* outAttributes,
	size_t maxCount)
{
	return BMediaNode::GetNodeAttributes(outAttributes, maxCount);
}


status_t
HTVConsumer::AddTimer(bigtime_t atPerformanceTime, int32 cookie)
{
	return BMediaEventLooper::AddTimer(atPerformanceTime, cookie);
}


// The timed overloads are the Media Kit's transport calls: they queue events that reach
// HandleEvent() when due, unlike Start() and Stop() without a time.
void
HTVConsumer::Start(bigtime_t performanceTime)
{
	BMediaEventLooper::Start(performanceTime);
}


void
HTVConsumer::Stop(bigtime_t performanceTime, bool immediate)
{
	BMediaEventLooper::Stop(performanceTime, immediate);
}


void
HTVConsumer::Seek(bigtime_t mediaTime, bigtime_t performanceTime)
{
	BMediaEventLooper::Seek(mediaTime, performanceTime);
}


void
HTVConsumer::SetRunMode(run_mode mode)
{
	BMediaEventLooper::SetRunMode(mode);
}


void
HTVConsumer::TimeWarp(bigtime_t atRealTime, bigtime_t performanceTime)
{
	BMediaEventLooper::TimeWarp(atRealTime, performanceTime);
}


void
HTVConsumer::Preroll()
{
	BMediaNode::Preroll();
}


void
HTVConsumer::SetTimeSource(BTimeSource* timeSource)
{
	BMediaNode::SetTimeSource(timeSource);
}


status_t
HTVConsumer::DeleteHook(BMediaNode* node)
{
	return BMediaEventLooper::DeleteHook(node);
}


void
HTVConsumer::CleanUpEvent(const media_timed_event* event)
{
	BMediaEventLooper::CleanUpEvent(event);
}


bigtime_t
HTVConsumer::OfflineTime()
{
	return BMediaEventLooper::OfflineTime();
}


void
HTVConsumer::ControlLoop()
{
	BMediaEventLooper::ControlLoop();
}


// #pragma mark - Row lengths


status_t
Width2RowBytes(color_space space, uint32 width, uint32& rowBytes)
{
	size_t chunk;
	size_t alignment;
	size_t pixelsPerChunk;
	status_t status = get_pixel_size_for(space, &chunk, &alignment,
		&pixelsPerChunk);
	if (status != B_OK)
		return status;
	if (pixelsPerChunk == 0 || alignment == 0)
		return B_BAD_VALUE;

	// Width is rounded up to whole chunks and the bytes then to the alignment. With 4 bytes for 2
	// pixels and an alignment of 4, 641 pixels become 642 and give 1284 bytes. On an error
	// rowBytes is left untouched.
	uint32 remainder = width % (uint32)pixelsPerChunk;
	if (remainder != 0)
		width += (uint32)pixelsPerChunk - remainder;
	uint32 bytes = width * (uint32)chunk / (uint32)pixelsPerChunk;
	remainder = bytes % (uint32)alignment;
	if (remainder != 0)
		bytes += (uint32)alignment - remainder;
	rowBytes = bytes;
	return B_OK;
}


// #pragma mark - Block copies


namespace {

const int32 kBlockSize = 32;
const int32 kStepSize = 128;


inline void
CopyBlock(uint8* destination, const uint8* source)
{
	for (int32 i = 0; i < kBlockSize; i += 8) {
		// Going through memcpy() keeps the eight-byte moves valid for pointers that are not
		// aligned for a double.
		double value;
		memcpy(&value, source + i, sizeof(value));
		memcpy(destination + i, &value, sizeof(value));
	}
}

}	// namespace


void
custom_memcpy(void* destination, const void* source, int32 length)
{
	if (length <= 0)
		return;
	// Whole blocks only, never past the end.
	length -= length % kBlockSize;

	uint8* to = (uint8*)destination;
	const uint8* from = (const uint8*)source;
	uint8* end = to + length;

	// The odd blocks go first, so that the rest is a multiple of 128. For 200 bytes the length is
	// cut to 192: 192 % 128 is 64, so two blocks are copied here and one step of 128 follows.
	for (int32 blocks = (length % kStepSize) / kBlockSize;
			blocks > 0 && to < end; blocks--) {
		CopyBlock(to, from);
		to += kBlockSize;
		from += kBlockSize;
	}
	while (to < end) {
		for (int32 i = 0; i < kStepSize; i += kBlockSize)
			CopyBlock(to + i, from + i);
		to += kStepSize;
		from += kStepSize;
	}
}
