// Planning the chain when it cannot be planned: a source whose output is
// taken, and one whose encoded video no decoder takes. The chain alert,
// the records left, and nodes let go all the same.
#include <gtest/gtest.h>

#include <Buffer.h>
#include <BufferConsumer.h>
#include <BufferProducer.h>
#include <MediaRoster.h>
#include <TimeSource.h>
#include <private/TestAlerts.h>
#include <private/TestDisplay.h>

#include <TempRoot.h>

#include <string.h>

#include "HTVApp.h"
#include "HTVConsumer.h"
#include "TVTestSupport.h"
#include "constants.h"

using namespace tvtest;
using BPrivate::TestAlerts;

namespace {

// Takes any raw video and hands the buffers back.
class Sink : public BBufferConsumer {
public:
	// BMediaNode is a virtual base, so this most derived class must construct it itself;
	// BBufferConsumer can't do it on its behalf.
	Sink()
		:
		BMediaNode("test sink"),
		BBufferConsumer(B_MEDIA_RAW_VIDEO)
	{
	}

	BMediaAddOn* AddOn(int32* id) const override
	{
		// NULL says that the node comes from the program itself and not from an add-on.
		if (id != NULL)
			*id = 0;
		return NULL;
	}

protected:
	void NodeRegistered() override
	{
		// The node's ID and control port go into the input here because the ID isn't valid before
		// registration.
		fInput.node = Node();
		fInput.destination = media_destination(ControlPort(), 0);
		fInput.format.type = B_MEDIA_RAW_VIDEO;
		strcpy(fInput.name, Name());
	}

	status_t AcceptFormat(const media_destination&,
		media_format* format) override
	{
		// An open type is narrowed to raw video, and any other type is refused. The remaining
		// fields pass unchanged, so the producer decides them.
		if (format->type == B_MEDIA_UNKNOWN_TYPE)
			format->type = B_MEDIA_RAW_VIDEO;
		return format->type == B_MEDIA_RAW_VIDEO ? B_OK : B_MEDIA_BAD_FORMAT;
	}

	status_t GetNextInput(int32* cookie, media_input* input) override
	{
		// The cookie starts at 0 and is 1 after the only input, which ends the caller's loop.
		if (*cookie != 0)
			return B_BAD_INDEX;
		*input = fInput;
		(*cookie)++;
		return B_OK;
	}

	void DisposeInputCookie(int32) override {}
	// Recycling returns the buffer to its group; otherwise the producer would run out of buffers.
	void BufferReceived(BBuffer* buffer) override { buffer->Recycle(); }
	void ProducerDataStatus(const media_destination&, int32,
		bigtime_t) override {}

	status_t GetLatencyFor(const media_destination&, bigtime_t* latency,
		media_node_id* timeSource) override
	{
		*latency = 0;
		*timeSource = TimeSource()->ID();
		return B_OK;
	}

	status_t Connected(const media_source& source,
		const media_destination&, const media_format& format,
		media_input* input) override
	{
		// With a source recorded, the input no longer counts as free. The caller gets the updated
		// input back.
		fInput.source = source;
		fInput.format = format;
		*input = fInput;
		return B_OK;
	}

	void Disconnected(const media_source&, const media_destination&) override
	{
		// Clearing the source makes the input free again; the format of the last connection stays.
		fInput.source = media_source::null;
	}

	status_t FormatChanged(const media_source&, const media_destination&,
		int32, const media_format&) override
	{
		return B_OK;
	}

private:
	media_input fInput;
};


// Offers encoded video of an encoding no decoder knows.
class StrangeSource : public BBufferProducer {
public:
	// As in Sink, the virtual base BMediaNode is constructed here. The node is meant to be looked
	// at, not connected: it offers one output, and its proposal, change and preparation methods
	// all refuse.
	StrangeSource()
		:
		BMediaNode("strange source"),
		BBufferProducer(B_MEDIA_ENCODED_VIDEO)
	{
	}

	BMediaAddOn* AddOn(int32* id) const override
	{
		if (id != NULL)
			*id = 0;
		return NULL;
	}

protected:
	void NodeRegistered() override
	{
		fOutput.node = Node();
		fOutput.source = media_source(ControlPort(), 0);
		fOutput.format.type = B_MEDIA_ENCODED_VIDEO;
		// The value isn't one of the enumeration's constants, hence the cast.
		fOutput.format.u.encoded_video.encoding
			= (media_encoded_video_format::video_encoding)'zzzz';
		strcpy(fOutput.name, Name());
	}

	// Whatever media type is asked for, the answer is the encoded format of the one output.
	status_t FormatSuggestionRequested(media_type, int32,
		media_format* format) override
	{
		*format = fOutput.format;
		return B_OK;
	}

	status_t FormatProposal(const media_source&, media_format*) override
	{
		return B_MEDIA_BAD_FORMAT;
	}

	status_t FormatChangeRequested(const media_source&,
		const media_destination&, media_format*, int32*) override
	{
		return B_MEDIA_BAD_FORMAT;
	}

	status_t GetNextOutput(int32* cookie, media_output* output) override
	{
		if (*cookie != 0)
			return B_BAD_INDEX;
		*output = fOutput;
		(*cookie)++;
		return B_OK;
	}

	status_t DisposeOutputCookie(int32) override { return B_OK; }

	status_t SetBufferGroup(const media_source&, BBufferGroup*) override
	{
		return B_ERROR;
	}

	status_t PrepareToConnect(const media_source&, const media_destination&,
		media_format*, media_source*, char*) override
	{
		// Even a connection that got past the proposal would end here.
		return B_MEDIA_BAD_FORMAT;
	}

	void Connect(status_t, const media_source&, const media_destination&,
		const media_format&, char*) override {}
	void Disconnect(const media_source&, const media_destination&) override
	{
	}
	void LateNoticeReceived(const media_source&, bigtime_t,
		bigtime_t) override {}
	void EnableOutput(const media_source&, bool, int32*) override {}

private:
	media_output fOutput;
};


class TestHTVApp : public HTVApp {
public:
	// The test program's own arguments are dropped, so HTVApp's handling of them doesn't run.
	virtual void ArgvReceived(int32, char**)
	{
	}
};


class NodeGraphTest : public testing::Test {
protected:
	void SetUp() override
	{
		BPrivate::TestDisplay::UseHeadless(1024, 768, 4);
		ASSERT_EQ(B_OK, fApp.InitCheck());
		// IsLaunching() stays true until ReadyToRun() has run. Waiting for that keeps the start-up
		// work from mixing with the calls the tests make from their own thread.
		ASSERT_TRUE(WaitUntil([&] { return !fApp.Get()->IsLaunching(); }));
		fRoster = BMediaRoster::Roster();
		ASSERT_NE(nullptr, fRoster);
	}

	void TearDown() override
	{
		// An answer queued but not used would otherwise press a button in the next test's alert.
		TestAlerts::ClearAnswers();
	}

	vxtest::TempRoot fRoot;
	RunningApp<TestHTVApp> fApp;
	BMediaRoster* fRoster = NULL;
};

}	// namespace


TEST_F(NodeGraphTest, ASourceWithoutAFreeOutputGivesTheChainAlert)
{
	// Something else watches the default input already.
	Sink* sink = new Sink();
	// The sink takes the source's only free output through the roster, as another program would,
	// and holds it while the chain is planned.
	ASSERT_EQ(B_OK, fRoster->RegisterNode(sink));
	media_node input;
	ASSERT_EQ(B_OK, fRoster->GetVideoInput(&input));
	media_output output;
	media_input sinkInput;
	int32 count = 0;
	ASSERT_EQ(B_OK, fRoster->GetFreeOutputsFor(input, &output, 1, &count,
		B_MEDIA_RAW_VIDEO));
	ASSERT_EQ(1, count);
	ASSERT_EQ(B_OK, fRoster->GetFreeInputsFor(sink->Node(), &sinkInput, 1,
		&count, B_MEDIA_RAW_VIDEO));
	media_format format;
	format.type = B_MEDIA_RAW_VIDEO;
	ASSERT_EQ(B_OK, fRoster->Connect(output.source, sinkInput.destination,
		&format, &output, &sinkInput));

	// Get() runs on this thread and brings up the alert, so nothing here could press the button
	// later. The answer has to be waiting beforehand.
	TestAlerts::QueueAnswer(0);
	HTVApp* app = fApp.Get();
	// The application is a looper with a thread of its own, so its lock is held while this thread
	// calls into it.
	ASSERT_TRUE(app->Lock());
	EXPECT_EQ(B_ERROR, app->Get(NULL));
	app->Unlock();

	ASSERT_EQ(1, TestAlerts::CountShown());
	BString text = TestAlerts::ShownText(0);
	EXPECT_EQ(0, text.FindFirst("\t\tHTV\n\n")) << text.String();
	EXPECT_STREQ(app->FindString(kStrChainAlert), text.String());
	// Only the head record stands; the viewer's node is gone again.
	ASSERT_EQ(1u, app->Connections().size());
	// The head record has no producer; its consumer is the source node, from which the rest of the
	// chain would grow.
	EXPECT_EQ(media_node::null, app->Connections()[0].producer);
	EXPECT_EQ(input, app->Connections()[0].consumer);
	EXPECT_EQ(0, CountLiveNodes("HTVConsumer"));
	// Releasing the chain has nothing to let go.
	EXPECT_EQ(B_OK, app->Release());

	// The test made this connection, so it undoes it, and does so before giving up its references
	// to either node.
	fRoster->Disconnect(input.node, output.source, sink->ID(),
		sinkInput.destination);
	fRoster->ReleaseNode(input);
	sink->Release();
}


TEST_F(NodeGraphTest, EncodedVideoNoDecoderTakesCannotBePlanned)
{
	StrangeSource* source = new StrangeSource();
	ASSERT_EQ(B_OK, fRoster->RegisterNode(source));
	HTVConsumer* consumer = new HTVConsumer();
	ASSERT_EQ(B_OK, fRoster->RegisterNode(consumer));
	// The handles are copied while both nodes are certainly alive; Setup2() and the checks work
	// with these.
	media_node sourceNode = source->Node();
	media_node consumerNode = consumer->Node();

	// The decoder's flavour is the only one that decodes, and not this.
	std::string before = std::to_string(CountLiveNodes("Test Video Decoder"));
	// Setup2() prints the format to standard output, so the capture must begin before the call.
	testing::internal::CaptureStdout();
	HTVApp* app = fApp.Get();
	ASSERT_TRUE(app->Lock());
	EXPECT_EQ(B_ERROR, app->Setup2(sourceNode, consumerNode));
	app->Unlock();
	std::string dump = testing::internal::GetCapturedStdout();
	// The format was shown before the search.
	EXPECT_EQ(0u, dump.find("+++++\ntype: B_MEDIA_ENCODED_VIDEO\n")) << dump;

	// Planning stopped after the head record: the source stands as its consumer and no decoder was
	// added behind it.
	ASSERT_EQ(1u, app->Connections().size());
	EXPECT_EQ(sourceNode, app->Connections()[0].consumer);
	// The count is compared with the one taken earlier, not with zero, so only a decoder left
	// behind by this search would fail the test.
	EXPECT_EQ(before, std::to_string(CountLiveNodes("Test Video Decoder")));

	// Setup2() was handed these nodes and didn't create them, so the test still holds its
	// references and gives them up itself.
	consumer->Release();
	source->Release();
}
