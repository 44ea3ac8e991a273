// The viewer's consumer node without a picture: its one input, the formats
// it settles, its refusals, its distress reports, buffers handed back at
// once, the row lengths it works out and the block copy beside it.
#include <gtest/gtest.h>

#include <Buffer.h>
#include <BufferGroup.h>
#include <MediaRoster.h>
#include <TimeSource.h>
#include <private/TestDisplay.h>

#include <TempRoot.h>

#include <string.h>

#include <vector>

#include "HTVConsumer.h"
#include "TVTestSupport.h"

using namespace tvtest;

namespace {

// Zero is the wildcard for the colour space and both dimensions, so a caller leaves any of them
// open by passing 0. All other fields are always open.
media_format
RawVideo(color_space space, uint32 width, uint32 height)
{
	media_format format;
	format.type = B_MEDIA_RAW_VIDEO;
	format.u.raw_video = media_raw_video_format::wildcard;
	format.u.raw_video.display = media_video_display_info::wildcard;
	format.u.raw_video.display.format = space;
	format.u.raw_video.display.line_width = width;
	format.u.raw_video.display.line_count = height;
	return format;
}


class ConsumerTest : public testing::Test {
protected:
	void SetUp() override
	{
		BPrivate::TestDisplay::UseHeadless(1024, 768, 4);
		ASSERT_EQ(B_OK, fApp.InitCheck());
		fRoster = BMediaRoster::Roster();
		ASSERT_NE(nullptr, fRoster);
		fConsumer = new HTVConsumer();
		// Registration gives the node its ID, and the input carries the node and its control port,
		// so the input is fetched only afterwards. The tests use fInput as the valid destination.
		ASSERT_EQ(B_OK, fRoster->RegisterNode(fConsumer));
		int32 cookie = 0;
		ASSERT_EQ(B_OK, fConsumer->GetNextInput(&cookie, &fInput));
	}

	void TearDown() override
	{
		// Nodes are reference counted and are let go with Release(), not delete. The pointer is
		// still NULL if SetUp() stopped before creating the node.
		if (fConsumer != NULL)
			fConsumer->Release();
	}

	// The node's reports, as its watchers get them.
	bool WaitForDistress(const char* text)
	{
		// Searches every report recorded so far, not just new ones. A text that was already
		// reported matches at once, so each text can prove only its first report.
		return WaitUntil([&] {
			for (const BMessage& report
					: fApp.Get()->All(BMediaNode::B_NODE_IN_DISTRESS)) {
				const char* message;
				if (report.FindString("message", &message) == B_OK
					&& strcmp(message, text) == 0)
					return true;
			}
			return false;
		});
	}

	vxtest::TempRoot fRoot;
	RunningApp<RecordingApp> fApp;
	BMediaRoster* fRoster = NULL;
	HTVConsumer* fConsumer = NULL;
	media_input fInput;
};

}	// namespace


TEST_F(ConsumerTest, OffersOneFreeRawVideoInput)
{
	int32 cookie = 1;
	media_input input;
	// Two refusals: no cookie at all, and a cookie of 1, which is already past the single input.
	EXPECT_EQ(B_BAD_INDEX, fConsumer->GetNextInput(NULL, &input));
	EXPECT_EQ(B_BAD_INDEX, fConsumer->GetNextInput(&cookie, &input));

	cookie = 0;
	ASSERT_EQ(B_OK, fConsumer->GetNextInput(&cookie, &input));
	// The cookie moves on to 1, the value refused above, so a caller's loop ends after one input.
	EXPECT_EQ(1, cookie);
	EXPECT_EQ(fConsumer->Node(), input.node);
	EXPECT_EQ(media_source::null, input.source);
	EXPECT_EQ(media_destination(fConsumer->ControlPort(), 0),
		input.destination);
	EXPECT_EQ(B_MEDIA_RAW_VIDEO, input.format.type);
	EXPECT_EQ(B_YCbCr422, input.format.u.raw_video.display.format);
	EXPECT_STREQ("HTVConsumer 0", input.name);

	// The roster sees the same input as free.
	int32 count = 0;
	ASSERT_EQ(B_OK, fRoster->GetFreeInputsFor(fConsumer->Node(), &input, 1,
		&count, B_MEDIA_RAW_VIDEO));
	EXPECT_EQ(1, count);
}


TEST_F(ConsumerTest, SettlesRawVideoFormats)
{
	// The expected rows follow from the pixel layout. B_YCbCr422 stores two pixels in 4 bytes: 640
	// pixels take 1280 bytes, and 641 round up to 642 and take 1284. B_RGB32 takes 4 bytes a
	// pixel, so 321 pixels take 1284. A size counts only when both dimensions are given: 720 by 0
	// settles at 640 by 480, and the 720 is dropped.
	struct Case {
		const char* name;
		media_format proposal;
		status_t status;
		color_space space;
		uint32 width;
		uint32 height;
		uint32 bytesPerRow;
	} cases[] = {
		{ "all open", media_format(), B_OK, B_YCbCr422, 640, 480, 1280 },
		{ "open raw video", RawVideo((color_space)0, 0, 0), B_OK, B_YCbCr422,
			640, 480, 1280 },
		{ "width only", RawVideo(B_YCbCr422, 720, 0), B_OK, B_YCbCr422,
			640, 480, 1280 },
		{ "height only", RawVideo(B_RGB32, 0, 576), B_OK, B_RGB32, 640, 480,
			2560 },
		{ "given size", RawVideo(B_RGB32, 321, 240), B_OK, B_RGB32, 321, 240,
			1284 },
		{ "odd width", RawVideo(B_YCbCr422, 641, 481), B_OK, B_YCbCr422, 641,
			481, 1284 },
		{ "16 bits", RawVideo(B_RGB16, 640, 480), B_MEDIA_BAD_FORMAT,
			B_NO_COLOR_SPACE, 0, 0, 0 },
		{ "planar", RawVideo(B_YUV420, 640, 480), B_MEDIA_BAD_FORMAT,
			B_NO_COLOR_SPACE, 0, 0, 0 },
	};
	for (Case& test : cases) {
		SCOPED_TRACE(test.name);
		// AcceptFormat() fills in the open fields of the format it is given, so it works on a
		// copy.
		media_format format = test.proposal;
		EXPECT_EQ(test.status, fConsumer->AcceptFormat(fInput.destination,
			&format));
		// After a refusal the format isn't examined; the zeros in those rows are only
		// placeholders.
		if (test.status != B_OK)
			continue;
		const media_video_display_info& display
			= format.u.raw_video.display;
		EXPECT_EQ(B_MEDIA_RAW_VIDEO, format.type);
		EXPECT_EQ(test.space, display.format);
		EXPECT_EQ(test.width, display.line_width);
		EXPECT_EQ(test.height, display.line_count);
		EXPECT_EQ(test.bytesPerRow, display.bytes_per_row);
	}

	media_format audio;
	audio.type = B_MEDIA_RAW_AUDIO;
	EXPECT_EQ(B_MEDIA_BAD_FORMAT, fConsumer->AcceptFormat(fInput.destination,
		&audio));
	// The port is right but the id is 1, and the node's only input has id 0. The format is fully
	// open, so only the destination can be at fault.
	media_format format;
	EXPECT_EQ(B_MEDIA_BAD_DESTINATION, fConsumer->AcceptFormat(
		media_destination(fInput.destination.port, 1), &format));
}


TEST_F(ConsumerTest, RefusesWhatItCannotTake)
{
	media_format rgb = RawVideo(B_RGB32, 640, 480);
	media_format yuv = RawVideo(B_YCbCr422, 640, 480);
	media_source elsewhere(12345, 0);

	// Nothing is connected, so fInput.source is media_source::null, and that is the source the
	// node expects here. The calls below pass it to get beyond this first check.
	EXPECT_EQ(B_MEDIA_BAD_SOURCE, fConsumer->FormatChanged(elsewhere,
		fInput.destination, 1, yuv));
	EXPECT_EQ(B_MEDIA_BAD_DESTINATION, fConsumer->FormatChanged(
		fInput.source, media_destination::null, 1, yuv));
	// B_RGB32 is accepted at connection, but not as a change.
	EXPECT_EQ(B_MEDIA_BAD_FORMAT, fConsumer->FormatChanged(fInput.source,
		fInput.destination, 1, rgb));
	// Without an overlay bitmap there is no memory to lend.
	EXPECT_EQ(B_NO_INIT, fConsumer->FormatChanged(fInput.source,
		fInput.destination, 1, yuv));

	media_input input;
	EXPECT_EQ(B_MEDIA_BAD_DESTINATION, fConsumer->Connected(elsewhere,
		media_destination::null, yuv, &input));

	// The starting values of -1 are impossible results, so the checks after the successful call
	// show that both were written.
	bigtime_t latency = -1;
	media_node_id timeSource = -1;
	EXPECT_EQ(B_MEDIA_BAD_DESTINATION, fConsumer->GetLatencyFor(
		media_destination::null, &latency, &timeSource));
	ASSERT_EQ(B_OK, fConsumer->GetLatencyFor(fInput.destination, &latency,
		&timeSource));
	EXPECT_GE(latency, 0);
	EXPECT_EQ(fConsumer->TimeSource()->ID(), timeSource);

	int32 internalID = -1;
	EXPECT_EQ(nullptr, fConsumer->AddOn(&internalID));
	EXPECT_EQ(0, internalID);
	EXPECT_EQ(B_ERROR, fConsumer->HandleMessage(0x1234, NULL, 0));
}


TEST_F(ConsumerTest, WithoutAnOverlayTheConnectionFailsAndNoWindowOpens)
{
	// GetVideoInput() hands out a reference to the default video source, which ReleaseNode() gives
	// back at the end.
	media_node source;
	ASSERT_EQ(B_OK, fRoster->GetVideoInput(&source));
	media_output output;
	int32 count = 0;
	ASSERT_EQ(B_OK, fRoster->GetFreeOutputsFor(source, &output, 1, &count,
		B_MEDIA_RAW_VIDEO));
	ASSERT_EQ(1, count);

	// No engine at all; an engine that lends memory but cannot show it.
	const BPrivate::OverlayHooks* engine = BPrivate::overlay_hooks();
	ASSERT_NE(nullptr, engine);
	// The empty initialiser leaves every other hook NULL, so a bitmap can get its memory from the
	// real engine but nothing can put it on screen.
	BPrivate::OverlayHooks memoryOnly = {};
	memoryOnly.allocate = engine->allocate;
	memoryOnly.free = engine->free;
	const BPrivate::OverlayHooks* conditions[] = { NULL, &memoryOnly };

	for (const BPrivate::OverlayHooks* hooks : conditions) {
		SCOPED_TRACE(hooks == NULL ? "no overlay engine" : "memory only");
		{
			NoOverlays noOverlays;
			BPrivate::set_overlay_hooks(hooks);
			// The size is left open, so the nodes have to settle it themselves. Format and input
			// are made anew for each try because Connect() writes to them.
			for (color_space space : { B_YCbCr422, B_RGB32 }) {
				media_format format = RawVideo(space, 0, 0);
				media_input input;
				EXPECT_NE(B_OK, fRoster->Connect(output.source,
					fInput.destination, &format, &output, &input));
			}
			EXPECT_EQ(nullptr, FindWindow("HTV"));
		}
		// The input is free again for the next try.
		media_input input;
		ASSERT_EQ(B_OK, fRoster->GetFreeInputsFor(fConsumer->Node(), &input,
			1, &count, B_MEDIA_RAW_VIDEO));
		EXPECT_EQ(1, count);
	}
	fRoster->ReleaseNode(source);
}


TEST_F(ConsumerTest, ReportsRefusedRequestsAndAStartWithoutBuffers)
{
	// Watching has to start before the first refused request, or its report would reach nobody.
	ASSERT_EQ(B_OK, fRoster->StartWatching(be_app_messenger,
		fConsumer->Node(), BMediaNode::B_NODE_IN_DISTRESS));

	media_request_info request;
	// The same request is sent twice and only the status differs: success returns B_OK, failure
	// returns B_ERROR and is reported.
	request.what = media_request_info::B_SET_OUTPUT_ENABLED;
	request.status = B_OK;
	EXPECT_EQ(B_OK, fConsumer->RequestCompleted(request));
	request.status = B_MEDIA_BAD_SOURCE;
	EXPECT_EQ(B_ERROR, fConsumer->RequestCompleted(request));
	EXPECT_TRUE(WaitForDistress("SetOutputEnabled() is rejected!"));

	// The status is still B_MEDIA_BAD_SOURCE from the request above; only the kind of request
	// changes.
	request.what = media_request_info::B_SET_OUTPUT_BUFFERS_FOR;
	EXPECT_EQ(B_ERROR, fConsumer->RequestCompleted(request));
	EXPECT_TRUE(WaitForDistress("SetOutputBuffersFor() is rejected!"));

	// Started before any producer took the buffers: distress again.
	int32 before = fApp.Get()->Count(BMediaNode::B_NODE_IN_DISTRESS);
	// The refusals above have already been reported, so the wait below looks for a count higher
	// than the one taken before the start, not for a particular text.
	BTimeSource* timeSource = fRoster->MakeTimeSourceFor(fConsumer->Node());
	ASSERT_NE(nullptr, timeSource);
	ASSERT_EQ(B_OK, fRoster->StartNode(fConsumer->Node(), timeSource->Now()));
	timeSource->Release();
	EXPECT_TRUE(WaitUntil([&] {
		return fApp.Get()->Count(BMediaNode::B_NODE_IN_DISTRESS) > before;
	}));
	fRoster->StopNode(fConsumer->Node(), 0, true);

	// Accepted buffers make the next start quiet.
	request.status = B_OK;
	// The kind is still B_SET_OUTPUT_BUFFERS_FOR, so this completes the request that was refused
	// before.
	EXPECT_EQ(B_OK, fConsumer->RequestCompleted(request));
	fRoster->StopWatching(be_app_messenger, fConsumer->Node(),
		BMediaNode::B_NODE_IN_DISTRESS);
}


TEST_F(ConsumerTest, HandsEveryBufferBackAtOnce)
{
	// The group owns a single buffer, so the second and third requests can succeed only if
	// BufferReceived() has recycled it. The timeout of 100000 microseconds turns a kept buffer
	// into a failure instead of a hang.
	BBufferGroup group(4096, 1);
	ASSERT_EQ(B_OK, group.InitCheck());
	for (int i = 0; i < 3; i++) {
		BBuffer* buffer = group.RequestBuffer(4096, 100000);
		ASSERT_NE(nullptr, buffer) << i;
		fConsumer->BufferReceived(buffer);
	}
}


// Two roundings are at work. The width first goes up to a whole chunk of pixels, so one B_YCbCr422
// pixel takes the 4 bytes of a pair. The row then goes up to a multiple of 4 bytes: three B_RGB16
// pixels need 6 and get 8, five B_CMAP8 pixels need 5 and get 8.
TEST(Width2RowBytes, WholeChunksAlignedRows)
{
	struct Case {
		color_space space;
		uint32 width;
		uint32 rowBytes;
	} cases[] = {
		{ B_YCbCr422, 640, 1280 },
		{ B_YCbCr422, 641, 1284 },
		{ B_YCbCr422, 1, 4 },
		{ B_RGB32, 641, 2564 },
		{ B_RGB16, 3, 8 },
		{ B_CMAP8, 5, 8 },
	};
	for (const Case& test : cases) {
		uint32 rowBytes = 0;
		EXPECT_EQ(B_OK, Width2RowBytes(test.space, test.width, rowBytes));
		EXPECT_EQ(test.rowBytes, rowBytes) << test.space << " " << test.width;
	}

	// On failure the result parameter keeps its old value, so a caller must check the status
	// before using it.
	uint32 untouched = 77;
	EXPECT_NE(B_OK, Width2RowBytes((color_space)0x1234, 640, untouched));
	EXPECT_EQ(77u, untouched);
}


// The length is cut down to a multiple of 32, so 40 copies 32 bytes. Zero and negative lengths
// copy nothing. Lengths such as 96 and 160 are whole blocks of 32 but not of 64.
TEST(CustomMemcpy, CopiesWholeBlocksAndNothingElse)
{
	struct Case {
		int32 length;
		int32 copied;
	} cases[] = {
		{ 0, 0 }, { -32, 0 }, { 32, 32 }, { 96, 96 }, { 128, 128 },
		{ 160, 160 }, { 640, 640 }, { 40, 32 },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.length);
		std::vector<uint8> source(1024);
		for (size_t i = 0; i < source.size(); i++)
			source[i] = (uint8)(i * 13 + 1);
		std::vector<uint8> target(1024, 0);
		custom_memcpy(target.data(), source.data(), test.length);
		EXPECT_EQ(0, memcmp(target.data(), source.data(), test.copied));
		// The target began as zeros, so a write beyond the last block shows. With length 40,
		// copying the tail would put 161 in byte 32, from 32 * 13 + 1 = 417 less 256.
		for (size_t i = test.copied; i < target.size(); i++)
			ASSERT_EQ(0, target[i]) << "byte " << i;
	}
}
