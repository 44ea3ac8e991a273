/*
 * Connects to the media roster as either end of a connection and records what arrives, so that a
 * test thread can wait for it. Registration fills in the single input or output, negotiation
 * settles its format, and the connection hooks keep its endpoints up to date. The video side can
 * also hand the producer one buffer cut from its own area, which it must free itself. Frames,
 * finished requests and notices are appended on the receiving threads under a mutex, and each
 * append wakes the waiters, which test their condition again.
 */
#include "MediaTestNodes.h"

#include <Buffer.h>
#include <TimeSource.h>

#include <string.h>

#include "video/Pixels.h"
#include "video/TestPattern.h"

using namespace BPrivate::media;

namespace mediatest {

VideoConsumer::VideoConsumer(const char* name, color_space space,
	bool lendBuffers, uint32 width, uint32 height, float rate)
	:
	BMediaNode(name),
	BBufferConsumer(B_MEDIA_RAW_VIDEO),
	BMediaEventLooper(),
	fSpace(space),
	fLend(lendBuffers),
	fWidth(width),
	fHeight(height),
	fRate(rate),
	fArea(-1),
	fGroup(NULL)
{
}


VideoConsumer::~VideoConsumer()
{
	// The event looper's thread has to stop before the members it may use are torn down.
	Quit();
	_DropGroup();
}


BMediaAddOn*
VideoConsumer::AddOn(int32* id) const
{
	if (id != NULL)
		*id = 0;
	return NULL;
}


status_t
VideoConsumer::HandleMessage(int32 message, const void* data, size_t size)
{
	return BBufferConsumer::HandleMessage(message, data, size);
}


void
VideoConsumer::NodeRegistered()
{
	// The node's ID and control port are valid only once it is registered, so the input is filled
	// in here and not in the constructor. Run() comes last, when the input is complete.
	fInput.node = Node();
	fInput.source = media_source::null;
	fInput.destination = media_destination(ControlPort(), 0);
	fInput.format.type = B_MEDIA_RAW_VIDEO;
	fInput.format.u.raw_video.display.format = fSpace;
	strcpy(fInput.name, "video in");
	Run();
}


status_t
VideoConsumer::AcceptFormat(const media_destination& where,
	media_format* format)
{
	// Unset fields are wildcards and take this consumer's defaults, while set sizes and rates are
	// kept. With the default arguments, 0x0 at rate 0 becomes 64x48 at 100, but a width of 320
	// stays 320. Another colour space is refused.
	if (where != fInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	if (format->type == B_MEDIA_UNKNOWN_TYPE)
		format->type = B_MEDIA_RAW_VIDEO;
	if (format->type != B_MEDIA_RAW_VIDEO)
		return B_MEDIA_BAD_FORMAT;
	media_raw_video_format& raw = format->u.raw_video;
	if (raw.display.format == B_NO_COLOR_SPACE)
		raw.display.format = fSpace;
	if (raw.display.format != fSpace)
		return B_MEDIA_BAD_FORMAT;
	if (raw.display.line_width == 0)
		raw.display.line_width = fWidth;
	if (raw.display.line_count == 0)
		raw.display.line_count = fHeight;
	if (raw.field_rate == 0)
		raw.field_rate = fRate;
	// Worked out anew even if the producer gave a value, because it must fit the final width.
	raw.display.bytes_per_row = RowBytesFor(fSpace, raw.display.line_width);
	return B_OK;
}


status_t
VideoConsumer::GetNextInput(int32* cookie, media_input* _input)
{
	// The cookie is the index of the next input: 0 yields the only one and becomes 1, which ends
	// the iteration.
	if (*cookie != 0)
		return B_BAD_INDEX;
	*_input = fInput;
	(*cookie)++;
	return B_OK;
}


void
VideoConsumer::DisposeInputCookie(int32)
{
}


void
VideoConsumer::BufferReceived(BBuffer* buffer)
{
	// Everything needed is read before Recycle(), since the producer may refill the buffer
	// afterwards. The lock is taken only for the append, so reading the picture holds up no
	// waiting test.
	media_header* header = buffer->Header();
	Frame frame;
	frame.startTime = header->start_time;
	frame.sequence = header->u.raw_video.field_sequence;
	frame.arrival = system_time();
	// Turns the performance time into real time with no latency taken off, so that due and arrival
	// can be compared directly.
	frame.due = TimeSource()->RealTimeFor(header->start_time, 0);
	const media_video_display_info& display
		= fInput.format.u.raw_video.display;
	frame.counter = ReadCounter(display.format, (const uint8*)buffer->Data(),
		display.bytes_per_row, display.line_width, display.line_count);
	frame.buffer = buffer->ID();
	frame.sizeUsed = buffer->SizeUsed();
	buffer->Recycle();

	std::lock_guard<std::mutex> locker(fLock);
	fFrames.push_back(frame);
	fChanged.notify_all();
}


void
VideoConsumer::ProducerDataStatus(const media_destination&, int32, bigtime_t)
{
}


status_t
VideoConsumer::GetLatencyFor(const media_destination& forWhom,
	bigtime_t* _latency, media_node_id* _timeSource)
{
	if (forWhom != fInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	*_latency = kLatency;
	*_timeSource = TimeSource()->ID();
	return B_OK;
}


status_t
VideoConsumer::Connected(const media_source& producer,
	const media_destination& where, const media_format& format,
	media_input* _input)
{
	if (where != fInput.destination)
		return B_MEDIA_BAD_DESTINATION;
	fInput.source = producer;
	fInput.format = format;
	*_input = fInput;
	// Without lending, the producer keeps using its own buffers.
	if (!fLend)
		return B_OK;

	// One buffer in memory of our own, the way a bitmap's is lent.
	const media_video_display_info& display = format.u.raw_video.display;
	size_t size = (size_t)display.bytes_per_row * display.line_count;
	// Rounds up to whole pages with a page to spare, which covers the half page offset below. With
	// 4096 byte pages, a 6144 byte picture gives 12288, and the buffer ends at 2048 + 6144 = 8192.
	size_t areaSize = (size + 2 * B_PAGE_SIZE - 1) & ~(size_t)(B_PAGE_SIZE - 1);
	void* address = NULL;
	fArea = create_area("lent frame", &address, B_ANY_ADDRESS, areaSize,
		B_FULL_LOCK, B_READ_AREA | B_WRITE_AREA);
	if (fArea < 0)
		return fArea;
	fGroup = new BBufferGroup;
	buffer_clone_info info;
	info.area = fArea;
	info.offset = B_PAGE_SIZE / 2;
	info.size = size;
	status_t status = fGroup->AddBuffer(info);
	if (status == B_OK) {
		int32 changeTag;
		// The final true says that this side reclaims the buffers, so the group stays ours and
		// _DropGroup() deletes it.
		status = SetOutputBuffersFor(producer, where, fGroup, NULL,
			&changeTag, true);
	}
	return status;
}


void
VideoConsumer::Disconnected(const media_source&, const media_destination&)
{
	// The destination stays set, as AcceptFormat() and Connected() compare against it when the
	// input is connected again.
	fInput.source = media_source::null;
	_DropGroup();
}


status_t
VideoConsumer::FormatChanged(const media_source&, const media_destination&,
	int32, const media_format&)
{
	// Refusing changes keeps fInput.format true for the whole connection; BufferReceived() reads
	// pictures by it.
	return B_MEDIA_BAD_FORMAT;
}


status_t
VideoConsumer::RequestCompleted(const media_request_info& info)
{
	std::lock_guard<std::mutex> locker(fLock);
	fRequests.push_back(info);
	// Frames and requests share one condition variable, so all waiters must wake and check their
	// own count.
	fChanged.notify_all();
	return B_OK;
}


// Nothing is queued as an event: BufferReceived() records each frame directly.
void
VideoConsumer::HandleEvent(const media_timed_event*, bigtime_t, bool)
{
}


std::vector<Frame>
VideoConsumer::Frames()
{
	std::lock_guard<std::mutex> locker(fLock);
	return fFrames;
}


void
VideoConsumer::ClearFrames()
{
	std::lock_guard<std::mutex> locker(fLock);
	fFrames.clear();
}


bool
VideoConsumer::WaitForFrames(size_t count, bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	// Counts frames since the last ClearFrames(), so it returns at once if enough are there. The
	// wait gives up the lock meanwhile, letting BufferReceived() append. False means that the
	// timeout, in microseconds, ran out first.
	return fChanged.wait_for(locker, std::chrono::microseconds(timeout),
		[&] { return fFrames.size() >= count; });
}


std::vector<media_request_info>
VideoConsumer::Requests()
{
	std::lock_guard<std::mutex> locker(fLock);
	return fRequests;
}


bool
VideoConsumer::WaitForRequests(size_t count, bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	// Requests are never cleared, so the count covers the node's whole life.
	return fChanged.wait_for(locker, std::chrono::microseconds(timeout),
		[&] { return fRequests.size() >= count; });
}


status_t
VideoConsumer::SwitchOutput(bool enabled)
{
	int32 changeTag;
	return SetOutputEnabled(fInput.source, fInput.destination, enabled, NULL,
		&changeTag);
}


void
VideoConsumer::_DropGroup()
{
	// The group goes before the area its buffer lies in. Resetting both fields makes a second call
	// harmless, as when the destructor follows Disconnected().
	delete fGroup;
	fGroup = NULL;
	if (fArea >= 0)
		delete_area(fArea);
	fArea = -1;
}


// #pragma mark - AudioClient


AudioClient::AudioClient(const char* name)
	:
	BMediaNode(name),
	BBufferProducer(B_MEDIA_RAW_AUDIO)
{
}


BMediaAddOn*
AudioClient::AddOn(int32* id) const
{
	if (id != NULL)
		*id = 0;
	return NULL;
}


void
AudioClient::NodeRegistered()
{
	fOutput.node = Node();
	fOutput.source = media_source(ControlPort(), 0);
	fOutput.destination = media_destination::null;
	fOutput.format.type = B_MEDIA_RAW_AUDIO;
	strcpy(fOutput.name, Name());
}


status_t
AudioClient::FormatSuggestionRequested(media_type, int32, media_format* format)
{
	*format = fOutput.format;
	return B_OK;
}


status_t
AudioClient::FormatProposal(const media_source& output, media_format* format)
{
	if (output != fOutput.source)
		return B_MEDIA_BAD_SOURCE;
	// Only the type is settled here; the other fields pass through unchanged.
	if (format->type == B_MEDIA_UNKNOWN_TYPE)
		format->type = B_MEDIA_RAW_AUDIO;
	return format->type == B_MEDIA_RAW_AUDIO ? B_OK : B_MEDIA_BAD_FORMAT;
}


status_t
AudioClient::FormatChangeRequested(const media_source&,
	const media_destination&, media_format*, int32*)
{
	return B_MEDIA_BAD_FORMAT;
}


status_t
AudioClient::GetNextOutput(int32* cookie, media_output* _output)
{
	if (*cookie != 0)
		return B_BAD_INDEX;
	*_output = fOutput;
	(*cookie)++;
	return B_OK;
}


status_t
AudioClient::DisposeOutputCookie(int32)
{
	return B_OK;
}


status_t
AudioClient::SetBufferGroup(const media_source&, BBufferGroup* group)
{
	// The group belongs to the producer once it is handed over. As this one sends nothing, it has
	// no use for it.
	delete group;
	return B_OK;
}


status_t
AudioClient::PrepareToConnect(const media_source& what,
	const media_destination& where, media_format* format,
	media_source* _source, char* _name)
{
	if (what != fOutput.source)
		return B_MEDIA_BAD_SOURCE;
	// Noted provisionally: Connect() replaces both values on success and clears the destination on
	// an error.
	fOutput.destination = where;
	fOutput.format = *format;
	*_source = fOutput.source;
	strcpy(_name, fOutput.name);
	return B_OK;
}


void
AudioClient::Connect(status_t error, const media_source&,
	const media_destination& destination, const media_format& format, char*)
{
	if (error != B_OK) {
		fOutput.destination = media_destination::null;
		return;
	}
	fOutput.destination = destination;
	fOutput.format = format;
}


void
AudioClient::Disconnect(const media_source&, const media_destination&)
{
	fOutput.destination = media_destination::null;
}


void
AudioClient::LateNoticeReceived(const media_source&, bigtime_t, bigtime_t)
{
}


void
AudioClient::EnableOutput(const media_source&, bool, int32*)
{
}


// #pragma mark - NoticeLooper


NoticeLooper::NoticeLooper()
	:
	BLooper("notices")
{
}


void
NoticeLooper::MessageReceived(BMessage* message)
{
	std::lock_guard<std::mutex> locker(fLock);
	// Kept as a copy, because the looper deletes the message after dispatching it.
	fMessages.push_back(*message);
	fChanged.notify_all();
}


bool
NoticeLooper::WaitFor(std::function<bool(const BMessage&)> test,
	BMessage* _found, bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	bool found = fChanged.wait_for(locker, std::chrono::microseconds(timeout),
		[&] {
			// Each wakeup scans from the oldest message, so one that came before the call counts
			// too. Matches are not removed, and a later call can find them again. The test runs
			// with fLock held and must not call back into this looper's WaitFor() or Count().
			for (const BMessage& message : fMessages) {
				if (test(message)) {
					if (_found != NULL)
						*_found = message;
					return true;
				}
			}
			return false;
		});
	return found;
}


int32
NoticeLooper::Count(uint32 what)
{
	// Does not wait: it counts only what has arrived so far.
	std::lock_guard<std::mutex> locker(fLock);
	int32 count = 0;
	for (const BMessage& message : fMessages)
		count += message.what == what ? 1 : 0;
	return count;
}

}	// namespace mediatest
