// Live video through the roster: the test source into a consumer, in both
// colour spaces, with the consumer's own buffer or the source's; the
// output switch; stop, disconnect and release; the chain through the
// decoder.
#include <gtest/gtest.h>

#include <MediaRoster.h>
#include <TimeSource.h>

#include <TempRoot.h>

#include <string.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "MediaTestNodes.h"
#include "video/Pixels.h"

using mediatest::Frame;
using mediatest::VideoConsumer;

namespace {

const uint64 kVideoInputKinds = B_BUFFER_PRODUCER | B_CONTROLLABLE
	| B_PHYSICAL_INPUT;
// Frames come from another thread under the sanitizers: this much leeway,
// on top of what the machine's own scheduling delay was while they came.
const bigtime_t kSlack = 40000;


// Measures how late a thread of this process wakes from a timed wait
// while frames are on their way: on a loaded machine the nodes' threads
// wake late by as much, so a frame may be late by that too.
class WakeUpProbe {
public:
	WakeUpProbe()
		:
		fThread([this] { _Run(); })
	{
	}

	~WakeUpProbe()
	{
		Stop();
	}

	// The largest delay seen; ends the measuring.
	bigtime_t Stop()
	{
		fQuit = true;
		if (fThread.joinable())
			fThread.join();
		return fWorst;
	}

private:
	void _Run()
	{
		while (!fQuit) {
			bigtime_t due = system_time() + 2000;
			snooze_until(due, B_SYSTEM_TIMEBASE);
			fWorst = std::max(fWorst.load(), system_time() - due);
		}
	}

	std::atomic<bool>		fQuit{false};
	std::atomic<bigtime_t>	fWorst{0};
	std::thread				fThread;
};


BMediaRoster*
roster()
{
	status_t status;
	BMediaRoster* roster = BMediaRoster::Roster(&status);
	EXPECT_EQ(B_OK, status);
	return roster;
}


status_t
instantiate(const char* name, media_node* _node)
{
	dormant_node_info infos[8];
	int32 count = 8;
	status_t status = roster()->GetDormantNodes(infos, &count, NULL, NULL,
		name);
	if (status != B_OK)
		return status;
	if (count != 1)
		return B_NAME_NOT_FOUND;
	return roster()->InstantiateDormantNode(infos[0], _node,
		B_FLAVOR_IS_LOCAL);
}


media_format
raw_video(color_space space)
{
	media_format format;
	format.type = B_MEDIA_RAW_VIDEO;
	format.u.raw_video = media_raw_video_format::wildcard;
	format.u.raw_video.display = media_video_display_info::wildcard;
	format.u.raw_video.display.format = space;
	return format;
}


// Starts the nodes at one time a little ahead; returns that time.
bigtime_t
start_all(const std::vector<media_node>& nodes, const media_node& source)
{
	BTimeSource* timeSource = roster()->MakeTimeSourceFor(source);
	EXPECT_NE(nullptr, timeSource);
	bigtime_t latency = 0;
	EXPECT_EQ(B_OK, roster()->GetLatencyFor(source, &latency));
	bigtime_t start = timeSource->Now() + latency + 20000;
	for (const media_node& node : nodes)
		EXPECT_EQ(B_OK, roster()->StartNode(node, start));
	timeSource->Release();
	return start;
}


// Numbered frames, one per period from the start, each with its number
// in the picture and arriving before its time (but not by much more than
// the latency). On its way a frame waits for its time in each node it
// passes and for the port to the next one, and is drawn or decoded in
// between: wakeUps waits, each of which can end as late as the probe saw
// (and a thread taken off its processor while it draws loses about as
// much).
void
check_frames(const std::vector<Frame>& frames, bigtime_t start,
	bigtime_t period, bigtime_t latency, bigtime_t wakeUpDelay, int wakeUps)
{
	const bigtime_t lateness = kSlack + wakeUps * wakeUpDelay;
	ASSERT_FALSE(frames.empty());
	EXPECT_EQ(0u, frames.front().sequence);
	for (size_t i = 0; i < frames.size(); i++) {
		const Frame& frame = frames[i];
		SCOPED_TRACE(testing::Message() << "frame " << i << " #"
			<< frame.sequence);
		if (i > 0) {
			EXPECT_GT(frame.sequence, frames[i - 1].sequence);
		}
		EXPECT_EQ(start + (bigtime_t)frame.sequence * period,
			frame.startTime);
		EXPECT_EQ((int32)frame.sequence, frame.counter);
		EXPECT_LE(frame.arrival, frame.due + lateness);
		EXPECT_GE(frame.arrival, frame.due - latency - kSlack);
	}
}


// Waits until frames due up to the limit (in real time) had ample time to
// come, then whether none due later came: what was sent before a stop or
// switch-off may still arrive however late the machine runs, nothing made
// after it.
bool
no_frame_due_after(VideoConsumer* consumer, bigtime_t limit)
{
	snooze_until(limit + 100000, B_SYSTEM_TIMEBASE);
	for (const Frame& frame : consumer->Frames()) {
		if (frame.due > limit) {
			ADD_FAILURE() << "frame #" << frame.sequence << " due "
				<< frame.due - limit << " us after the last allowed";
			return false;
		}
	}
	return true;
}


// Waits for count frames due after the given real time (bounded); returns
// those.
std::vector<Frame>
frames_due_after(VideoConsumer* consumer, bigtime_t after, size_t count)
{
	std::vector<Frame> later;
	bigtime_t deadline = system_time() + 20000000;
	do {
		later.clear();
		for (const Frame& frame : consumer->Frames()) {
			if (frame.due > after)
				later.push_back(frame);
		}
		if (later.size() >= count)
			break;
		snooze(5000);
	} while (system_time() < deadline);
	return later;
}


struct ChainCase {
	color_space space;
	bool lend;
	bool defaultInput;
};


class SourceToConsumer : public testing::TestWithParam<ChainCase> {
};

}	// namespace


TEST_P(SourceToConsumer, DeliversNumberedFramesOnTimeUntilStopped)
{
	const ChainCase& test = GetParam();
	vxtest::TempRoot root;
	BMediaRoster* media = roster();
	ASSERT_NE(nullptr, media);

	media_node source;
	if (test.defaultInput)
		ASSERT_EQ(B_OK, media->GetVideoInput(&source));
	else
		ASSERT_EQ(B_OK, instantiate("Test Pattern Video", &source));
	EXPECT_EQ(kVideoInputKinds, source.kind & kVideoInputKinds);

	VideoConsumer* consumer = new VideoConsumer("test consumer", test.space,
		test.lend);
	ASSERT_EQ(B_OK, media->RegisterNode(consumer));

	media_output output;
	media_input input;
	int32 count = 0;
	ASSERT_EQ(B_OK, media->GetFreeOutputsFor(source, &output, 1, &count,
		B_MEDIA_RAW_VIDEO));
	ASSERT_EQ(1, count);
	ASSERT_EQ(B_OK, media->GetFreeInputsFor(consumer->Node(), &input, 1,
		&count, B_MEDIA_RAW_VIDEO));
	ASSERT_EQ(1, count);

	media_format format = raw_video(test.space);
	ASSERT_EQ(B_OK, media->Connect(output.source, input.destination, &format,
		&output, &input));
	EXPECT_EQ(test.space, format.u.raw_video.display.format);
	EXPECT_EQ(64u, format.u.raw_video.display.line_width);
	EXPECT_EQ(48u, format.u.raw_video.display.line_count);
	EXPECT_EQ(100.0f, format.u.raw_video.field_rate);
	EXPECT_EQ(output.destination, input.destination);
	EXPECT_EQ(output.source, input.source);

	// Taken ends are no longer free, and are not connected twice.
	EXPECT_EQ(B_OK, media->GetFreeOutputsFor(source, &output, 1, &count,
		B_MEDIA_RAW_VIDEO));
	EXPECT_EQ(0, count);
	media_format again = raw_video(test.space);
	media_output otherOutput;
	media_input otherInput;
	EXPECT_EQ(B_MEDIA_ALREADY_CONNECTED, media->Connect(output.source,
		input.destination, &again, &otherOutput, &otherInput));

	if (test.lend) {
		ASSERT_TRUE(consumer->WaitForRequests(1));
		media_request_info request = consumer->Requests().front();
		EXPECT_EQ(media_request_info::B_SET_OUTPUT_BUFFERS_FOR, request.what);
		EXPECT_EQ(B_OK, request.status);
	}

	bigtime_t latency = 0;
	ASSERT_EQ(B_OK, media->GetLatencyFor(source, &latency));
	EXPECT_GE(latency, VideoConsumer::kLatency);
	WakeUpProbe probe;
	bigtime_t start = start_all({ source, consumer->Node() }, source);

	ASSERT_TRUE(consumer->WaitForFrames(10));
	std::vector<Frame> frames = consumer->Frames();
	// The producer's wait, the port and the consumer's wait
	check_frames(frames, start, 10000, latency, probe.Stop(), 3);
	for (const Frame& frame : frames) {
		EXPECT_EQ((size_t)BPrivate::media::RowBytesFor(test.space, 64) * 48,
			frame.sizeUsed);
		// The one lent buffer carries every frame.
		if (test.lend) {
			EXPECT_EQ(frames.front().buffer, frame.buffer);
		}
	}

	ASSERT_EQ(B_OK, media->StopNode(source, 0, true));
	// Buffers sent before the stop may still be on their way to the
	// consumer (it handles each at its performance time); nothing made
	// after it may come.
	EXPECT_TRUE(no_frame_due_after(consumer, system_time() + latency
		+ kSlack));

	EXPECT_EQ(B_OK, media->Disconnect(source.node, output.source,
		consumer->ID(), input.destination));
	EXPECT_EQ(B_MEDIA_NOT_CONNECTED, media->Disconnect(source.node,
		output.source, consumer->ID(), input.destination));
	EXPECT_EQ(B_OK, media->GetFreeOutputsFor(source, &output, 1, &count,
		B_MEDIA_RAW_VIDEO));
	EXPECT_EQ(1, count);

	EXPECT_EQ(B_OK, media->ReleaseNode(source));
	media_node_id consumerID = consumer->ID();
	consumer->Release();
	live_node_info info;
	EXPECT_EQ(B_MEDIA_BAD_NODE, media->GetLiveNodeInfo(
		media_node(consumerID, input.destination.port, 0), &info));
	if (!test.defaultInput) {
		EXPECT_EQ(B_MEDIA_BAD_NODE, media->GetLiveNodeInfo(source, &info));
	} else {
		// The system's own input stays.
		EXPECT_EQ(B_OK, media->GetLiveNodeInfo(source, &info));
	}
}


INSTANTIATE_TEST_SUITE_P(Spaces, SourceToConsumer, testing::Values(
	ChainCase{ B_YCbCr422, true, true },
	ChainCase{ B_RGB32, true, false },
	ChainCase{ B_RGB32, false, true },
	ChainCase{ B_YCbCr422, false, false }),
	[](const testing::TestParamInfo<ChainCase>& info) {
		return std::string(info.param.space == B_RGB32 ? "RGB32" : "YCbCr422")
			+ (info.param.lend ? "_LentBuffer" : "_OwnBuffers")
			+ (info.param.defaultInput ? "_DefaultInput" : "_Dormant");
	});


TEST(VideoOutputSwitch, ConsumerTurnsTheSourceOffAndOnAgain)
{
	vxtest::TempRoot root;
	BMediaRoster* media = roster();
	media_node source;
	ASSERT_EQ(B_OK, media->GetVideoInput(&source));
	VideoConsumer* consumer = new VideoConsumer("switching consumer",
		B_YCbCr422, true);
	ASSERT_EQ(B_OK, media->RegisterNode(consumer));

	media_output output;
	media_input input;
	int32 count;
	ASSERT_EQ(B_OK, media->GetFreeOutputsFor(source, &output, 1, &count,
		B_MEDIA_RAW_VIDEO));
	ASSERT_EQ(B_OK, media->GetFreeInputsFor(consumer->Node(), &input, 1,
		&count, B_MEDIA_RAW_VIDEO));
	media_format format = raw_video(B_YCbCr422);
	ASSERT_EQ(B_OK, media->Connect(output.source, input.destination, &format,
		&output, &input));
	ASSERT_TRUE(consumer->WaitForRequests(1));
	bigtime_t latency = 0;
	ASSERT_EQ(B_OK, media->GetLatencyFor(source, &latency));
	bigtime_t start = start_all({ source, consumer->Node() }, source);
	ASSERT_TRUE(consumer->WaitForFrames(3));

	// Off: answered through RequestCompleted, and no frame made after it
	// comes (those sent before may still be on their way).
	ASSERT_EQ(B_OK, consumer->SwitchOutput(false));
	ASSERT_TRUE(consumer->WaitForRequests(2));
	bigtime_t off = system_time();
	media_request_info offRequest = consumer->Requests()[1];
	EXPECT_EQ(media_request_info::B_SET_OUTPUT_ENABLED, offRequest.what);
	EXPECT_EQ(B_OK, offRequest.status);
	EXPECT_EQ(output.source, offRequest.source);
	EXPECT_TRUE(no_frame_due_after(consumer, off + latency + kSlack));

	// On again: frames go on with the numbers of their times.
	ASSERT_EQ(B_OK, consumer->SwitchOutput(true));
	ASSERT_TRUE(consumer->WaitForRequests(3));
	bigtime_t on = system_time();
	EXPECT_EQ(B_OK, consumer->Requests()[2].status);
	std::vector<Frame> frames = frames_due_after(consumer, on, 3);
	ASSERT_GE(frames.size(), 3u);
	EXPECT_GT(frames.front().sequence, 8u);
	for (const Frame& frame : frames) {
		EXPECT_EQ((int32)frame.sequence, frame.counter);
		EXPECT_EQ(start + (bigtime_t)frame.sequence * 10000,
			frame.startTime);
	}

	EXPECT_EQ(B_OK, media->StopNode(source, 0, true));
	EXPECT_EQ(B_OK, media->Disconnect(source.node, output.source,
		consumer->ID(), input.destination));
	EXPECT_EQ(B_OK, media->ReleaseNode(source));
	consumer->Release();
}


TEST(VideoOutputSwitch, ReleasingAConnectedConsumerFreesTheSource)
{
	vxtest::TempRoot root;
	BMediaRoster* media = roster();
	media_node source;
	ASSERT_EQ(B_OK, instantiate("Test Pattern Video", &source));
	VideoConsumer* consumer = new VideoConsumer("released consumer", B_RGB32,
		true);
	ASSERT_EQ(B_OK, media->RegisterNode(consumer));
	media_output output;
	media_input input;
	int32 count;
	ASSERT_EQ(B_OK, media->GetFreeOutputsFor(source, &output, 1, &count));
	ASSERT_EQ(B_OK, media->GetFreeInputsFor(consumer->Node(), &input, 1,
		&count));
	media_format format = raw_video(B_RGB32);
	ASSERT_EQ(B_OK, media->Connect(output.source, input.destination, &format,
		&output, &input));
	start_all({ source, consumer->Node() }, source);
	ASSERT_TRUE(consumer->WaitForFrames(2));

	// The source hears of it and keeps running without a consumer.
	consumer->Release();
	ASSERT_EQ(B_OK, media->GetFreeOutputsFor(source, &output, 1, &count,
		B_MEDIA_RAW_VIDEO));
	EXPECT_EQ(1, count);
	EXPECT_EQ(B_OK, media->StopNode(source, 0, true));
	EXPECT_EQ(B_OK, media->ReleaseNode(source));
}


TEST(VideoDecoderChain, EncodedSourceReachesTheConsumerThroughTheDecoder)
{
	vxtest::TempRoot root;
	BMediaRoster* media = roster();
	media_node source;
	ASSERT_EQ(B_OK, instantiate("Encoded Test Video", &source));
	VideoConsumer* consumer = new VideoConsumer("chain consumer", B_YCbCr422,
		true);
	ASSERT_EQ(B_OK, media->RegisterNode(consumer));

	media_input input;
	int32 count;
	ASSERT_EQ(B_OK, media->GetFreeInputsFor(consumer->Node(), &input, 1,
		&count, B_MEDIA_RAW_VIDEO));
	ASSERT_EQ(1, count);

	// No raw video from this source: its encoded output needs a decoder.
	media_output encoded;
	ASSERT_EQ(B_OK, media->GetFreeOutputsFor(source, &encoded, 1, &count,
		B_MEDIA_RAW_VIDEO));
	EXPECT_EQ(0, count);
	ASSERT_EQ(B_OK, media->GetFreeOutputsFor(source, &encoded, 1, &count,
		B_MEDIA_ENCODED_VIDEO));
	ASSERT_EQ(1, count);

	dormant_node_info decoderInfo;
	count = 1;
	ASSERT_EQ(B_OK, media->GetDormantNodes(&decoderInfo, &count,
		&encoded.format, &input.format));
	ASSERT_EQ(1, count);
	EXPECT_STREQ("Test Video Decoder", decoderInfo.name);
	media_node decoder;
	ASSERT_EQ(B_OK, media->InstantiateDormantNode(decoderInfo, &decoder,
		B_FLAVOR_IS_LOCAL));

	media_input decoderIn;
	media_output decoderOut;
	ASSERT_EQ(B_OK, media->GetFreeInputsFor(decoder, &decoderIn, 1, &count,
		B_MEDIA_ENCODED_VIDEO));
	ASSERT_EQ(1, count);
	ASSERT_EQ(B_OK, media->GetFreeOutputsFor(decoder, &decoderOut, 1, &count,
		B_MEDIA_RAW_VIDEO));
	ASSERT_EQ(1, count);

	media_format first;
	first.type = B_MEDIA_ENCODED_VIDEO;
	first.u.encoded_video = media_encoded_video_format::wildcard;
	// Small and quick, so the test is.
	first.u.encoded_video.output.display.line_width = 96;
	first.u.encoded_video.output.display.line_count = 72;
	first.u.encoded_video.output.field_rate = 100;
	ASSERT_EQ(B_OK, media->Connect(encoded.source, decoderIn.destination,
		&first, &encoded, &decoderIn));
	media_format second = raw_video(B_YCbCr422);
	ASSERT_EQ(B_OK, media->Connect(decoderOut.source, input.destination,
		&second, &decoderOut, &input));
	EXPECT_EQ(B_YCbCr422, second.u.raw_video.display.format);
	ASSERT_TRUE(consumer->WaitForRequests(1));
	EXPECT_EQ(B_OK, consumer->Requests().front().status);

	bigtime_t latency;
	ASSERT_EQ(B_OK, media->GetLatencyFor(source, &latency));
	// The decoder's time is on top of the consumer's.
	EXPECT_GT(latency, VideoConsumer::kLatency);
	WakeUpProbe probe;
	bigtime_t start = start_all({ source, decoder, consumer->Node() }, source);
	ASSERT_TRUE(consumer->WaitForFrames(8));
	// Decoded, scaled to the consumer's size, and numbered as made.
	// The producer's wait, the port, the decoder's wait, the port and the
	// consumer's wait
	check_frames(consumer->Frames(), start, 10000, latency, probe.Stop(), 5);

	EXPECT_EQ(B_OK, media->StopNode(source, 0, true));
	EXPECT_EQ(B_OK, media->Disconnect(source.node, encoded.source,
		decoder.node, decoderIn.destination));
	EXPECT_EQ(B_OK, media->Disconnect(decoder.node, decoderOut.source,
		consumer->ID(), input.destination));
	EXPECT_EQ(B_OK, media->ReleaseNode(source));
	EXPECT_EQ(B_OK, media->ReleaseNode(decoder));
	consumer->Release();
}
