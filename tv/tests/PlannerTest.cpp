// The two planners nothing in the viewer calls, run against nodes of the
// media kit: test nodes with the outputs and inputs each case needs, the
// kit's encoded test source and its decoder. And the decoder skeleton and
// the connection record.
#include <gtest/gtest.h>

#include <Buffer.h>
#include <BufferConsumer.h>
#include <BufferProducer.h>
#include <MediaRoster.h>
#include <TimeSource.h>
#include <MediaAddOn.h>
#include <private/MediaServerSwitch.h>
#include <private/TestDisplay.h>

#include <TempRoot.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "HTVApp.h"
#include "HTVConsumer.h"
#include "KMediaDecoder.h"
#include "KMediaNodeConnection.h"
#include "TVTestSupport.h"

using namespace tvtest;

namespace {

// An encoding of encoded video that only the test's own decoder takes.
const uint32 kAudioVideoEncoding = 'avdc';


// A node with free outputs and inputs of the given types, each a
// connection point of its own; encoded video is of the given encoding.
class Ends : public BBufferConsumer, public BBufferProducer {
public:
	// Media kit's BMediaNode is a virtual base, so this class names the node itself. Each side's
	// own type is the first of its list, or raw video when the list is empty. The outputs and
	// inputs are not built here but in NodeRegistered(), from the type lists kept in the fields.
	Ends(const char* name, std::vector<media_type> outputs,
		std::vector<media_type> inputs, uint32 encoding = 0)
		:
		BMediaNode(name),
		BBufferConsumer(inputs.empty() ? B_MEDIA_RAW_VIDEO : inputs[0]),
		BBufferProducer(outputs.empty() ? B_MEDIA_RAW_VIDEO : outputs[0]),
		fOutputTypes(outputs),
		fInputTypes(inputs),
		fEncoding(encoding)
	{
	}

	// Answers with no add-on and id 0 even for the node that AudioVideoDecoderAddOn makes.
	BMediaAddOn* AddOn(int32* id) const override
	{
		if (id != NULL)
			*id = 0;
		return NULL;
	}

	// Both base classes bring a HandleMessage(), so the two have to be joined here: what the
	// consumer side does not answer with B_OK goes on to the producer side, whose status is then
	// the result.
	status_t HandleMessage(int32 message, const void* data,
		size_t size) override
	{
		if (BBufferConsumer::HandleMessage(message, data, size) == B_OK)
			return B_OK;
		return BBufferProducer::HandleMessage(message, data, size);
	}

	// Copies of what NodeRegistered() built, so the node must be registered first. The index is
	// not checked and has to be below the number of types given to the constructor.
	media_output Output(size_t index) const { return fOutputs[index]; }
	media_input Input(size_t index) const { return fInputs[index]; }

protected:
	// Builds the ends once the node is registered, since they carry Node() and the control port.
	// The index serves as the id: outputs {raw audio, raw video} become sources 0 and 1 on the
	// port, named "out 0" and "out 1". An output's destination stays as constructed, and the tests
	// compare the mixer links with that value.
	void NodeRegistered() override
	{
		for (size_t i = 0; i < fOutputTypes.size(); i++) {
			media_output output;
			output.node = Node();
			output.source = media_source(ControlPort(), i);
			output.format.type = fOutputTypes[i];
			// Has to follow the type, which _SetEncoding() looks at.
			_SetEncoding(output.format);
			snprintf(output.name, sizeof(output.name), "out %zu", i);
			fOutputs.push_back(output);
		}
		for (size_t i = 0; i < fInputTypes.size(); i++) {
			media_input input;
			input.node = Node();
			input.destination = media_destination(ControlPort(), i);
			input.format.type = fInputTypes[i];
			_SetEncoding(input.format);
			snprintf(input.name, sizeof(input.name), "in %zu", i);
			fInputs.push_back(input);
		}
	}

	// With this, Connected() and PrepareToConnect() all refusing, the node can be listed and
	// planned for, but not connected.
	status_t AcceptFormat(const media_destination&, media_format*) override
	{
		return B_MEDIA_BAD_FORMAT;
	}

	// The cookie is the index of the next input. With two inputs, cookies 0 and 1 give an entry
	// each and move on by one; 2 gives B_BAD_INDEX, which ends the walk and leaves the input
	// untouched.
	status_t GetNextInput(int32* cookie, media_input* input) override
	{
		if (*cookie < 0 || *cookie >= (int32)fInputs.size())
			return B_BAD_INDEX;
		*input = fInputs[(*cookie)++];
		return B_OK;
	}

	// The cookie is a plain number, so there is nothing to free.
	void DisposeInputCookie(int32) override {}
	// A buffer that is not recycled would stay missing from its group.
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

	status_t Connected(const media_source&, const media_destination&,
		const media_format&, media_input*) override
	{
		return B_MEDIA_BAD_FORMAT;
	}

	void Disconnected(const media_source&, const media_destination&) override
	{
	}

	status_t FormatChanged(const media_source&, const media_destination&,
		int32, const media_format&) override
	{
		return B_MEDIA_BAD_FORMAT;
	}

	status_t FormatSuggestionRequested(media_type, int32,
		media_format*) override
	{
		return B_MEDIA_BAD_FORMAT;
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

	// The same walk as GetNextInput(), over the outputs. Nothing takes an entry off the list, so
	// an output that is already part of a plan is listed again for the next one.
	status_t GetNextOutput(int32* cookie, media_output* output) override
	{
		if (*cookie < 0 || *cookie >= (int32)fOutputs.size())
			return B_BAD_INDEX;
		*output = fOutputs[(*cookie)++];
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
	// The encoding lies in a union with the fields of the other types, so it may be written only
	// when the type is encoded video; for raw video it would overwrite part of that format.
	void _SetEncoding(media_format& format)
	{
		if (format.type == B_MEDIA_ENCODED_VIDEO)
			format.u.encoded_video.encoding
				= (media_encoded_video_format::video_encoding)fEncoding;
	}

	// What the constructor was asked for, kept until NodeRegistered() turns it into the lists
	// below.
	std::vector<media_type>		fOutputTypes;
	std::vector<media_type>		fInputTypes;
	uint32						fEncoding;
	// An entry's position here is also the id in its source; the same holds for fInputs and the
	// destinations.
	std::vector<media_output>	fOutputs;
	std::vector<media_input>	fInputs;
};


// A decoder of the test's encoding that gives raw video and raw audio,
// among the dormant nodes.
class AudioVideoDecoderAddOn : public BMediaAddOn {
public:
	// Made without an add-on image, hence the -1. The flavor points at fIn and fOut inside this
	// object, so it is good only as long as the add-on lives, and a copied flavor would still
	// point here.
	AudioVideoDecoderAddOn()
		:
		BMediaAddOn(-1)
	{
		fIn.type = B_MEDIA_ENCODED_VIDEO;
		fIn.u.encoded_video.encoding
			= (media_encoded_video_format::video_encoding)kAudioVideoEncoding;
		fOut[0].type = B_MEDIA_RAW_VIDEO;
		fOut[1].type = B_MEDIA_RAW_AUDIO;
		fFlavor.name = (char*)"Audio Video Decoder";
		fFlavor.info = (char*)"Decodes the test's encoding";
		fFlavor.kinds = B_BUFFER_PRODUCER | B_BUFFER_CONSUMER;
		fFlavor.flavor_flags = B_FLAVOR_IS_LOCAL;
		fFlavor.internal_id = 0;
		// Zero sets no limit on the number of instances.
		fFlavor.possible_count = 0;
		fFlavor.in_format_count = 1;
		fFlavor.in_formats = &fIn;
		fFlavor.out_format_count = 2;
		fFlavor.out_formats = fOut;
	}

	int32 CountFlavors() override { return 1; }

	// Hands out a pointer to the member, not a copy; the caller must not free it.
	status_t GetFlavorAt(int32 index, const flavor_info** info) override
	{
		if (index != 0)
			return B_BAD_INDEX;
		*info = &fFlavor;
		return B_OK;
	}

	// The node's ends repeat the formats in the flavor, in the same order: raw video is output 0
	// and raw audio output 1. The two lists must be changed together. The encoding lets the input
	// match a source of the test's own kind.
	BMediaNode* InstantiateNodeFor(const flavor_info*, BMessage*,
		status_t* error) override
	{
		*error = B_OK;
		return new Ends("Audio Video Decoder",
			{B_MEDIA_RAW_VIDEO, B_MEDIA_RAW_AUDIO}, {B_MEDIA_ENCODED_VIDEO},
			kAudioVideoEncoding);
	}

private:
	media_format	fIn;
	media_format	fOut[2];
	// Zeroed first, so that fields the constructor does not set hold no stray values.
	flavor_info		fFlavor = {};
};


// Drops the arguments, so that the command line of the test program does not get to the viewer's
// own handling.
class TestHTVApp : public HTVApp {
public:
	virtual void ArgvReceived(int32, char**)
	{
	}
};


typedef HTVApp::KNodeConnection Record;


// Runs a planner between two nodes inside a running viewer and reads back the records it leaves. A
// plan is a head, the links, and tails that name the target; no connection is made for it.
class PlannerTest : public testing::Test {
protected:
	void SetUp() override
	{
		BPrivate::TestDisplay::UseHeadless(1024, 768, 4);
		ASSERT_EQ(B_OK, fApp.InitCheck());
		// The tests call into the application directly, so its launch has to be over first.
		ASSERT_TRUE(WaitUntil([&] { return !fApp.Get()->IsLaunching(); }));
		fRoster = BMediaRoster::Roster();
		ASSERT_NE(nullptr, fRoster);
		ASSERT_EQ(B_OK, fRoster->GetAudioMixer(&fMixer));
	}

	// Gives back the references from Make() and SetUp(). A test whose nodes were already released
	// with the chain must empty fNodes before it ends.
	void TearDown() override
	{
		for (Ends* node : fNodes)
			node->Release();
		fRoster->ReleaseNode(fMixer);
	}

	// Registering fills in the node's ends, so Output() and Input() can be used on the result.
	// TearDown() releases the node. EXPECT is used because ASSERT cannot leave a function that
	// returns a value.
	Ends* Make(const char* name, std::vector<media_type> outputs,
		std::vector<media_type> inputs, uint32 encoding = 0)
	{
		Ends* node = new Ends(name, outputs, inputs, encoding);
		EXPECT_EQ(B_OK, fRoster->RegisterNode(node));
		fNodes.push_back(node);
		return node;
	}

	// The planner runs in the test's thread, so the application is locked around the call.
	status_t Setup(Ends* source, Ends* target)
	{
		media_node sourceNode = source->Node();
		media_node targetNode = target->Node();
		HTVApp* app = fApp.Get();
		EXPECT_TRUE(app->Lock());
		status_t status = app->Setup(sourceNode, targetNode);
		app->Unlock();
		return status;
	}

	// The records of successive Setup() calls pile up in this list; a test that plans more than
	// once has to count from where the last plan ended.
	const std::vector<Record>& Records()
	{
		return fApp.Get()->Connections();
	}

	// The head has the source as its consumer and nothing else set. The tail is its mirror image,
	// with the target as producer.
	void ExpectHead(const Record& record, const media_node& source)
	{
		EXPECT_EQ(media_node::null, record.producer);
		EXPECT_EQ(media_source::null, record.source);
		EXPECT_EQ(0, (int32)record.type);
		EXPECT_EQ(media_destination::null, record.destination);
		EXPECT_EQ(source, record.consumer);
	}

	void ExpectLink(const Record& record, const media_node& producer,
		const media_source& source, media_type type,
		const media_destination& destination, const media_node& consumer)
	{
		EXPECT_EQ(producer, record.producer);
		EXPECT_EQ(source, record.source);
		EXPECT_EQ(type, record.type);
		EXPECT_EQ(destination, record.destination);
		EXPECT_EQ(consumer, record.consumer);
	}

	void ExpectTail(const Record& record, const media_node& target)
	{
		EXPECT_EQ(target, record.producer);
		EXPECT_EQ(media_source::null, record.source);
		EXPECT_EQ(0, (int32)record.type);
		EXPECT_EQ(media_destination::null, record.destination);
		EXPECT_EQ(media_node::null, record.consumer);
	}

	// Declared before fApp, so it is set up before the application and taken down after it.
	vxtest::TempRoot fRoot;
	RunningApp<TestHTVApp> fApp;
	BMediaRoster* fRoster = NULL;
	media_node fMixer;
	std::vector<Ends*> fNodes;
};

}	// namespace


TEST_F(PlannerTest, DirectLinksForEveryOutputAndInputOfOneType)
{
	Ends* source = Make("source", {B_MEDIA_RAW_AUDIO, B_MEDIA_RAW_VIDEO},
		{});
	Ends* target = Make("target", {}, {B_MEDIA_RAW_VIDEO, B_MEDIA_RAW_VIDEO});
	EXPECT_EQ(B_OK, Setup(source, target));

	// Head; raw audio to the mixer (with the output's own destination);
	// the video output to each of the two inputs, each followed by a tail.
	ASSERT_EQ(6u, Records().size());
	ExpectHead(Records()[0], source->Node());
	ExpectLink(Records()[1], source->Node(), source->Output(0).source,
		B_MEDIA_RAW_AUDIO, source->Output(0).destination, fMixer);
	ExpectLink(Records()[2], source->Node(), source->Output(1).source,
		B_MEDIA_RAW_VIDEO, target->Input(0).destination, target->Node());
	ExpectTail(Records()[3], target->Node());
	// The same video output as in record 2: a link does not use up the output, so it is paired
	// with the second input too.
	ExpectLink(Records()[4], source->Node(), source->Output(1).source,
		B_MEDIA_RAW_VIDEO, target->Input(1).destination, target->Node());
	ExpectTail(Records()[5], target->Node());
}


// Each row: what the source offers, what the target takes, the status,
// and the records after the head ("audio", "video", "tail").
TEST_F(PlannerTest, WhatTheDirectPassLinks)
{
	// The status and the records are checked separately, since a plan that fails still leaves its
	// head behind.
	struct PlanCase {
		const char*					name;
		std::vector<media_type>		outputs;
		std::vector<media_type>		inputs;
		status_t					status;
		std::vector<std::string>	records;
	};
	const PlanCase kCases[] = {
		{"raw video to raw video", {B_MEDIA_RAW_VIDEO}, {B_MEDIA_RAW_VIDEO},
			B_OK, {"video", "tail"}},
		{"raw audio only", {B_MEDIA_RAW_AUDIO}, {B_MEDIA_RAW_VIDEO}, B_OK,
			{"audio"}},
		{"no free output", {}, {B_MEDIA_RAW_VIDEO}, B_ERROR, {}},
		{"types that do not meet", {B_MEDIA_MIDI}, {B_MEDIA_RAW_VIDEO},
			B_ERROR, {}},
	};
	for (const PlanCase& plan : kCases) {
		SCOPED_TRACE(plan.name);
		// The rows share one application. The first adds head, video and tail, so the second
		// starts at 3; it adds head and audio, so the third starts at 5.
		size_t before = Records().size();
		Ends* source = Make("source", plan.outputs, {});
		Ends* target = Make("target", {}, plan.inputs);
		EXPECT_EQ(plan.status, Setup(source, target));

		ASSERT_EQ(before + 1 + plan.records.size(), Records().size());
		ExpectHead(Records()[before], source->Node());
		for (size_t i = 0; i < plan.records.size(); i++) {
			const Record& record = Records()[before + 1 + i];
			if (plan.records[i] == "tail")
				ExpectTail(record, target->Node());
			else if (plan.records[i] == "audio")
				EXPECT_EQ(fMixer, record.consumer);
			else
				EXPECT_EQ(target->Node(), record.consumer);
		}
	}
}


// The kit's decoder gives raw video but no raw audio: the two links through
// it stay, and the plan fails; the decoder is let go with the chain.
TEST_F(PlannerTest, ADecoderWithoutRawAudioIsNotTaken)
{
	// The count goes in as the room in info and comes back as the number found.
	dormant_node_info info;
	int32 count = 1;
	ASSERT_EQ(B_OK, fRoster->GetDormantNodes(&info, &count, NULL, NULL,
		"Encoded Test Video", 0, 0));
	ASSERT_EQ(1, count);
	media_node source;
	ASSERT_EQ(B_OK, fRoster->InstantiateDormantNode(info, &source,
		B_FLAVOR_IS_LOCAL));
	HTVConsumer* consumer = new HTVConsumer();
	ASSERT_EQ(B_OK, fRoster->RegisterNode(consumer));
	media_node target = consumer->Node();
	// Taken before planning, so that the checks below measure the change and not decoders that
	// were already live.
	int32 decoders = CountLiveNodes("Test Video Decoder");

	HTVApp* app = fApp.Get();
	ASSERT_TRUE(app->Lock());
	EXPECT_EQ(B_ERROR, app->Setup(source, target));
	app->Unlock();

	// The head and the two links, with no tail, because the plan did not complete.
	ASSERT_EQ(3u, Records().size());
	ExpectHead(Records()[0], source);
	const Record& toDecoder = Records()[1];
	const Record& fromDecoder = Records()[2];
	EXPECT_EQ(source, toDecoder.producer);
	EXPECT_EQ(B_MEDIA_ENCODED_VIDEO, toDecoder.type);
	EXPECT_EQ(toDecoder.consumer, fromDecoder.producer);
	EXPECT_EQ(B_MEDIA_RAW_VIDEO, fromDecoder.type);
	EXPECT_EQ(target, fromDecoder.consumer);
	// The failed plan still holds the decoder it made; Release() below brings the count back.
	EXPECT_EQ(decoders + 1, CountLiveNodes("Test Video Decoder"));

	ASSERT_TRUE(app->Lock());
	EXPECT_EQ(B_OK, app->Release());
	app->Unlock();
	EXPECT_EQ(decoders, CountLiveNodes("Test Video Decoder"));
	consumer->Release();
}


// Nothing links directly: a decoder that gives raw video for the target
// and raw audio for the mixer is taken.
TEST_F(PlannerTest, ADecoderWithRawAudioCompletesTheChain)
{
	// Must come before Setup(), which can find the decoder only once it is among the dormant
	// nodes.
	ASSERT_GT(BPrivate::add_media_add_on(new AudioVideoDecoderAddOn), 0);
	Ends* source = Make("source", {B_MEDIA_ENCODED_VIDEO}, {},
		kAudioVideoEncoding);
	Ends* target = Make("target", {}, {B_MEDIA_RAW_VIDEO});
	EXPECT_EQ(B_OK, Setup(source, target));

	// Head, source to decoder, decoder to target, decoder to mixer, tail. Here the tail comes
	// after the audio link, while in the direct pass it follows its video link at once.
	ASSERT_EQ(5u, Records().size());
	ExpectHead(Records()[0], source->Node());
	const Record& toDecoder = Records()[1];
	media_node decoder = toDecoder.consumer;
	EXPECT_NE(media_node::null, decoder);
	EXPECT_EQ(1, CountLiveNodes("Audio Video Decoder"));
	media_input decoderInput;
	int32 count = 0;
	// The plan made the decoder, so the test has no Ends pointer to it and asks the roster for its
	// ends. They are still free, as planning connects nothing.
	ASSERT_EQ(B_OK, fRoster->GetFreeInputsFor(decoder, &decoderInput, 1,
		&count, B_MEDIA_ENCODED_VIDEO));
	ASSERT_EQ(1, count);
	ExpectLink(toDecoder, source->Node(), source->Output(0).source,
		B_MEDIA_ENCODED_VIDEO, decoderInput.destination, decoder);
	media_output decoderOutputs[2];
	ASSERT_EQ(B_OK, fRoster->GetFreeOutputsFor(decoder, decoderOutputs, 2,
		&count));
	ASSERT_EQ(2, count);
	ExpectLink(Records()[2], decoder, decoderOutputs[0].source,
		B_MEDIA_RAW_VIDEO, target->Input(0).destination, target->Node());
	ExpectLink(Records()[3], decoder, decoderOutputs[1].source,
		B_MEDIA_RAW_AUDIO, decoderOutputs[1].destination, fMixer);
	ExpectTail(Records()[4], target->Node());

	// Let go with the chain, the source and the target too.
	HTVApp* app = fApp.Get();
	ASSERT_TRUE(app->Lock());
	EXPECT_EQ(B_OK, app->Release());
	app->Unlock();
	// Without this, TearDown() would release the two nodes a second time.
	fNodes.clear();
	EXPECT_EQ(0, CountLiveNodes("Audio Video Decoder"));
}


// Uses a pair that Setup() would link directly, to show that this planner returns B_OK while it
// records and prints nothing.
TEST_F(PlannerTest, CreateVideoChainPlansNothing)
{
	Ends* source = Make("source", {B_MEDIA_RAW_VIDEO, B_MEDIA_RAW_AUDIO},
		{});
	Ends* target = Make("target", {}, {B_MEDIA_RAW_VIDEO});
	HTVApp* app = fApp.Get();
	testing::internal::CaptureStdout();
	ASSERT_TRUE(app->Lock());
	EXPECT_EQ(B_OK, app->CreateVideoChain(source->Node(), target->Node()));
	app->Unlock();
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	EXPECT_TRUE(Records().empty());
}


TEST_F(PlannerTest, TheDecoderSkeletonAndTheConnectionRecord)
{
	KMediaNodeConnection connection;
	EXPECT_EQ(media_node::null, connection.sourceNode);
	EXPECT_EQ(media_node::null, connection.destinationNode);
	EXPECT_EQ(media_source::null, connection.source);
	EXPECT_EQ(media_destination::null, connection.destination);
	EXPECT_EQ(media_format(), connection.format);

	KMediaDecoder* decoder = new KMediaDecoder();
	ASSERT_EQ(B_OK, fRoster->RegisterNode(decoder));
	EXPECT_STREQ("K Media Decoder", decoder->Name());
	EXPECT_EQ(B_MEDIA_ENCODED_VIDEO, decoder->ConsumerType());
	EXPECT_EQ(B_MEDIA_RAW_VIDEO, decoder->ProducerType());
	EXPECT_EQ(1, CountLiveNodes("K Media Decoder"));

	// Any format is taken as it is.
	media_format format;
	// Raw audio is neither the decoder's consumer type nor its producer type, so B_OK here shows
	// that the type is not checked.
	format.type = B_MEDIA_RAW_AUDIO;
	format.u.raw_audio.frame_rate = 12345;
	media_format given = format;
	EXPECT_EQ(B_OK, decoder->AcceptFormat(media_destination::null, &format));
	EXPECT_EQ(given, format);
	media_source source;
	// Filled beforehand, to show that the call leaves the name alone.
	char name[B_MEDIA_NAME_LENGTH] = "kept";
	EXPECT_EQ(B_OK, decoder->PrepareToConnect(media_source::null,
		media_destination::null, &format, &source, name));
	EXPECT_EQ(given, format);
	EXPECT_STREQ("kept", name);
	// The id is left as it was, unlike in Ends::AddOn(), which sets it to 0.
	int32 id = 77;
	EXPECT_EQ(nullptr, decoder->AddOn(&id));
	EXPECT_EQ(77, id);

	// Nothing to list.
	media_input inputs[4];
	media_output outputs[4];
	// Starts at -1, so that a 0 afterwards must have been written by the call.
	int32 count = -1;
	EXPECT_EQ(B_OK, fRoster->GetFreeInputsFor(decoder->Node(), inputs, 4,
		&count));
	EXPECT_EQ(0, count);
	EXPECT_EQ(B_OK, fRoster->GetFreeOutputsFor(decoder->Node(), outputs, 4,
		&count));
	EXPECT_EQ(0, count);

	decoder->Release();
	EXPECT_EQ(0, CountLiveNodes("K Media Decoder"));
}
