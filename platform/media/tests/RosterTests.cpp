// The roster around the nodes: the server switch, default, live and
// dormant nodes, references, and the notices about them.
#include <gtest/gtest.h>

#include <MediaAddOn.h>
#include <MediaRoster.h>
#include <Messenger.h>
#include <TimeSource.h>
#include <private/MediaServerSwitch.h>

#include <TempRoot.h>

#include <string.h>

#include <atomic>
#include <set>
#include <string>

#include "MediaTestNodes.h"

using mediatest::LooperGuard;
using mediatest::NoticeLooper;
using mediatest::VideoConsumer;

namespace {

// A new media_format is all wildcards, so with only the type set it matches every format of that
// type.
media_format
wildcard_of(media_type type)
{
	media_format format;
	format.type = type;
	return format;
}


// Names of the dormant nodes that pass the filters; NULL formats don't filter. The set drops order
// and repeats, so callers compare contents only.
std::set<std::string>
dormant_names(const media_format* in, const media_format* out,
	uint64 require = 0, uint64 deny = 0)
{
	dormant_node_info infos[16];
	// In: the room in infos. Out: how many records were filled, which bounds the loop below.
	int32 count = 16;
	EXPECT_EQ(B_OK, BMediaRoster::Roster()->GetDormantNodes(infos, &count, in,
		out, NULL, require, deny));
	std::set<std::string> names;
	for (int32 i = 0; i < count; i++)
		names.insert(infos[i].name);
	return names;
}

}	// namespace


TEST(MediaServer, DownUntilLaunched)
{
	vxtest::TempRoot root;
	BPrivate::set_media_server_running(false);

	// Starts as B_OK so that the failure code below can only have come from the call.
	status_t status = B_OK;
	EXPECT_EQ(nullptr, BMediaRoster::Roster(&status));
	EXPECT_EQ(B_MEDIA_SYSTEM_FAILURE, status);
	EXPECT_FALSE(BMediaRoster::IsRunning());

	EXPECT_EQ(B_OK, launch_media_server());
	BMediaRoster* roster = BMediaRoster::Roster(&status);
	ASSERT_NE(nullptr, roster);
	EXPECT_EQ(B_OK, status);
	EXPECT_EQ(roster, BMediaRoster::CurrentRoster());
	EXPECT_EQ(B_ALREADY_RUNNING, launch_media_server());

	// A roster that exists fails its calls while the server is down.
	BPrivate::set_media_server_running(false);
	// The roster object outlives the server: calls fail while it is down, and the same pointer
	// works once it is up, with no new Roster() call.
	media_node node;
	EXPECT_EQ(B_MEDIA_SYSTEM_FAILURE, roster->GetVideoInput(&node));
	EXPECT_EQ(roster, BMediaRoster::CurrentRoster());
	BPrivate::set_media_server_running(true);
	ASSERT_EQ(B_OK, roster->GetVideoInput(&node));
	EXPECT_EQ(B_OK, roster->ReleaseNode(node));
}


TEST(MediaServer, DefaultNodesAreLiveAndKeptByTheServer)
{
	vxtest::TempRoot root;
	BMediaRoster* roster = BMediaRoster::Roster();
	ASSERT_NE(nullptr, roster);

	media_node input, mixer, clock;
	ASSERT_EQ(B_OK, roster->GetVideoInput(&input));
	ASSERT_EQ(B_OK, roster->GetAudioMixer(&mixer));
	ASSERT_EQ(B_OK, roster->GetTimeSource(&clock));
	// kind is a set of flags, so each role is tested as a bit and other bits may be set as well.
	EXPECT_NE(0u, input.kind & B_PHYSICAL_INPUT);
	EXPECT_NE(0u, mixer.kind & B_SYSTEM_MIXER);
	EXPECT_NE(0u, clock.kind & B_TIME_SOURCE);

	live_node_info infos[32];
	int32 count = 32;
	ASSERT_EQ(B_OK, roster->GetLiveNodes(infos, &count));
	std::set<std::string> names;
	for (int32 i = 0; i < count; i++)
		names.insert(infos[i].name);
	// A set counts a name as 0 or 1, so these check presence, not that there is just one such
	// node.
	EXPECT_EQ(1u, names.count("Test Pattern Video"));
	EXPECT_EQ(1u, names.count("Audio Mixer"));
	EXPECT_EQ(1u, names.count("System clock"));

	// Filters: kinds and formats.
	count = 32;
	media_format raw = wildcard_of(B_MEDIA_RAW_VIDEO);
	// Both kinds are required together, along with raw video as the output format; only the
	// default input has all of it.
	ASSERT_EQ(B_OK, roster->GetLiveNodes(infos, &count, NULL, &raw, NULL,
		B_BUFFER_PRODUCER | B_PHYSICAL_INPUT));
	ASSERT_EQ(1, count);
	EXPECT_EQ(input, infos[0].node);

	// The clock is always running and tells real time.
	BTimeSource* timeSource = roster->MakeTimeSourceFor(input);
	ASSERT_NE(nullptr, timeSource);
	EXPECT_TRUE(timeSource->IsRunning());
	EXPECT_EQ(clock.node, timeSource->ID());
	// Now() is bracketed by two readings of real time. The + 1 turns "less than" into "not later
	// than", since both may fall in the same microsecond.
	bigtime_t before = BTimeSource::RealTime();
	bigtime_t now = timeSource->Now();
	EXPECT_GE(now, before);
	EXPECT_LT(now, BTimeSource::RealTime() + 1);
	// Starting a clock that already runs is accepted, while seeking it is refused.
	EXPECT_EQ(B_OK, roster->StartNode(clock, BTimeSource::RealTime()));
	EXPECT_EQ(B_MEDIA_CANNOT_SEEK, roster->SeekNode(clock, 0,
		BTimeSource::RealTime()));
	// Gives back the reference MakeTimeSourceFor took.
	timeSource->Release();

	// References given out go back; the server's own stays.
	EXPECT_EQ(B_OK, roster->ReleaseNode(input));
	// The one reference handed out is already back, so a second release is refused and the node
	// stays live, as the lookup below shows.
	EXPECT_EQ(B_NOT_ALLOWED, roster->ReleaseNode(input));
	live_node_info info;
	EXPECT_EQ(B_OK, roster->GetLiveNodeInfo(input, &info));
	EXPECT_STREQ("Test Pattern Video", info.name);
	EXPECT_EQ(B_OK, roster->ReleaseNode(mixer));
	EXPECT_EQ(B_OK, roster->ReleaseNode(clock));
}


TEST(MediaServer, DormantNodesByKindAndFormat)
{
	vxtest::TempRoot root;
	ASSERT_NE(nullptr, BMediaRoster::Roster());
	// All three flags must be present on a node for it to be listed.
	const uint64 inputKinds = B_BUFFER_PRODUCER | B_CONTROLLABLE
		| B_PHYSICAL_INPUT;

	media_format raw = wildcard_of(B_MEDIA_RAW_VIDEO);
	media_format encoded = wildcard_of(B_MEDIA_ENCODED_VIDEO);
	// Copies of the raw wildcard narrowed to one colour space: some nodes can make B_RGB32, none
	// B_GRAY8.
	media_format rgb = raw;
	rgb.u.raw_video.display.format = B_RGB32;
	media_format gray = raw;
	gray.u.raw_video.display.format = B_GRAY8;

	// Each row gives the filters and the exact names expected, so an extra node fails as surely as
	// a missing one. Requiring encoded input and raw output, for instance, leaves the decoder
	// alone; denying B_PHYSICAL_INPUT drops both video inputs.
	struct {
		const media_format* in;
		const media_format* out;
		uint64 require;
		uint64 deny;
		std::set<std::string> names;
	} cases[] = {
		{ NULL, &raw, inputKinds, 0, { "Test Pattern Video" } },
		{ NULL, &encoded, inputKinds, 0, { "Encoded Test Video" } },
		{ NULL, &rgb, 0, 0, { "Test Pattern Video", "Test Video Decoder" } },
		{ NULL, &gray, 0, 0, {} },
		{ &encoded, &raw, 0, 0, { "Test Video Decoder" } },
		{ NULL, NULL, B_BUFFER_CONSUMER, 0, { "Test Video Decoder" } },
		{ NULL, NULL, 0, B_PHYSICAL_INPUT, { "Test Video Decoder" } },
	};
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
		// Adds the row's index to a failure, as the rows have no names.
		SCOPED_TRACE(i);
		EXPECT_EQ(cases[i].names, dormant_names(cases[i].in, cases[i].out,
			cases[i].require, cases[i].deny));
	}
	// The record travels as raw bytes, as the next test does, so its size is part of the format.
	EXPECT_EQ(200u, sizeof(dormant_node_info));
}


TEST(MediaServer, InstantiatedNodesLiveUntilReleased)
{
	vxtest::TempRoot root;
	BMediaRoster* roster = BMediaRoster::Roster();
	ASSERT_NE(nullptr, roster);
	NoticeLooper* notices = new NoticeLooper;
	LooperGuard guard(notices);
	// No node is named here, so notices about nodes that don't exist yet arrive too.
	ASSERT_EQ(B_OK, roster->StartWatching(BMessenger(notices)));

	dormant_node_info info;
	// Room for one record; the pattern "Encoded*" picks it by name.
	int32 count = 1;
	ASSERT_EQ(B_OK, roster->GetDormantNodes(&info, &count, NULL, NULL,
		"Encoded*"));
	ASSERT_EQ(1, count);
	// The record goes through a message as its 200 bytes.
	BMessage carrier('hoge');
	carrier.AddData("dormant_node_info", B_RAW_TYPE, &info, sizeof(info));
	const void* data;
	ssize_t size;
	// data points into carrier, which must stay alive until the node has been instantiated from
	// it.
	ASSERT_EQ(B_OK, carrier.FindData("dormant_node_info", B_RAW_TYPE, &data,
		&size));
	ASSERT_EQ(200, size);

	media_node node;
	ASSERT_EQ(B_OK, roster->InstantiateDormantNode(
		*(const dormant_node_info*)data, &node, B_FLAVOR_IS_LOCAL));
	live_node_info live;
	ASSERT_EQ(B_OK, roster->GetLiveNodeInfo(node, &live));
	EXPECT_STREQ("Encoded Test Video", live.name);
	dormant_node_info back;
	ASSERT_EQ(B_OK, roster->GetDormantNodeFor(node, &back));
	// The add-on and the flavor within it identify a dormant node, and bogus below breaks them one
	// after the other.
	EXPECT_EQ(info.addon, back.addon);
	EXPECT_EQ(info.flavor_id, back.flavor_id);
	// The id has to match too, or the creation of some other node would end the wait. It stays -1
	// for messages that carry none.
	EXPECT_TRUE(notices->WaitFor([&](const BMessage& message) {
		int32 id = -1;
		message.FindInt32("media_node_id", &id);
		return message.what == B_MEDIA_NODE_CREATED && id == node.node;
	}));

	// Another reference keeps it; the last one ends it.
	media_node again;
	// Takes a second reference: the first release leaves one, and the next ends the node.
	ASSERT_EQ(B_OK, roster->GetNodeFor(node.node, &again));
	EXPECT_EQ(node, again);
	EXPECT_EQ(B_OK, roster->ReleaseNode(again));
	EXPECT_EQ(B_OK, roster->GetLiveNodeInfo(node, &live));
	EXPECT_EQ(B_OK, roster->ReleaseNode(node));
	EXPECT_EQ(B_MEDIA_BAD_NODE, roster->GetLiveNodeInfo(node, &live));
	EXPECT_EQ(B_MEDIA_BAD_NODE, roster->ReleaseNode(node));
	EXPECT_TRUE(notices->WaitFor([&](const BMessage& message) {
		int32 id = -1;
		message.FindInt32("media_node_id", &id);
		return message.what == B_MEDIA_NODE_DELETED && id == node.node;
	}));

	dormant_node_info bogus = info;
	// First a known add-on with an unknown flavor, then an unknown add-on as well.
	bogus.flavor_id = 99;
	EXPECT_NE(B_OK, roster->InstantiateDormantNode(bogus, &node));
	bogus.addon = 12345;
	EXPECT_NE(B_OK, roster->InstantiateDormantNode(bogus, &node));
	EXPECT_EQ(B_OK, roster->StopWatching(BMessenger(notices)));
}


TEST(MediaServer, ConnectRefusesWhatTheNodesCannotAgreeOn)
{
	vxtest::TempRoot root;
	BMediaRoster* roster = BMediaRoster::Roster();
	media_node source;
	ASSERT_EQ(B_OK, roster->GetVideoInput(&source));
	VideoConsumer* consumer = new VideoConsumer("picky consumer", B_RGB32,
		false);
	ASSERT_EQ(B_OK, roster->RegisterNode(consumer));
	EXPECT_EQ(B_MEDIA_NODE_ALREADY_EXISTS, roster->RegisterNode(consumer));

	media_output output;
	media_input input;
	int32 count;
	ASSERT_EQ(B_OK, roster->GetFreeOutputsFor(source, &output, 1, &count));
	ASSERT_EQ(B_OK, roster->GetFreeInputsFor(consumer->Node(), &input, 1,
		&count));

	// The refused rows come first and the accepted one last, all on the same output and input. So
	// the last row also shows that a refusal leaves both ends free; it makes the connection that
	// is undone below.
	struct {
		media_type type;
		color_space space;
		status_t result;
	} cases[] = {
		{ B_MEDIA_RAW_AUDIO, B_NO_COLOR_SPACE, B_MEDIA_BAD_FORMAT },
		{ B_MEDIA_RAW_VIDEO, B_RGB16, B_MEDIA_BAD_FORMAT },		// the source
		{ B_MEDIA_RAW_VIDEO, B_YCbCr422, B_MEDIA_BAD_FORMAT },	// the consumer
		{ B_MEDIA_RAW_VIDEO, B_RGB32, B_OK },
	};
	for (const auto& test : cases) {
		media_format format;
		format.type = test.type;
		format.u.raw_video.display.format = test.space;
		media_output made;
		media_input taken;
		// Prints the colour space to tell which row failed.
		EXPECT_EQ(test.result, roster->Connect(output.source,
			input.destination, &format, &made, &taken)) << test.space;
	}

	media_format format;
	media_output made;
	media_input taken;
	EXPECT_EQ(B_MEDIA_BAD_SOURCE, roster->Connect(media_source(12, 0),
		input.destination, &format, &made, &taken));
	// Fails on the unknown node and must leave the connection alone, since the proper Disconnect
	// below still has to succeed.
	EXPECT_EQ(B_MEDIA_BAD_NODE, roster->Disconnect(source.node, output.source,
		9999, input.destination));

	EXPECT_EQ(B_OK, roster->Disconnect(source.node, output.source,
		consumer->ID(), input.destination));
	EXPECT_EQ(B_OK, roster->ReleaseNode(source));
	consumer->Release();
}


namespace {

// A node that has fallen behind for good: each event it handles queues
// the next one already due, as a producer does whose frames take longer
// to make than their period.
class BehindNode : public BMediaEventLooper {
public:
	// BMediaNode is a virtual base, so the most derived class has to construct it and give the
	// name.
	BehindNode()
		:
		BMediaNode("behind node"),
		BMediaEventLooper()
	{
	}

	// Stops the node's thread while this class is still whole; it calls HandleEvent, which must
	// not run on a half-destroyed object.
	~BehindNode()
	{
		Quit();
	}

	// The node is made by the test itself and comes from no add-on.
	BMediaAddOn* AddOn(int32* id) const override
	{
		if (id != NULL)
			*id = 0;
		return NULL;
	}

	// Read by the test's thread while the node's thread counts.
	int32 Handled() const { return fHandled; }

protected:
	// The thread is started and given its first event, at time 0, which is long past. Every later
	// event grows from this one.
	void NodeRegistered() override
	{
		Run();
		EventQueue()->AddEvent(media_timed_event(0,
			BTimedEventQueue::B_USER_EVENT));
	}

	// Ignores how late it is and queues the next event 1 microsecond after this one's time: 0, 1,
	// 2 and so on. The hundredth is due at 99, far behind the clock, so the queue always holds a
	// late event.
	void HandleEvent(const media_timed_event* event, bigtime_t, bool) override
	{
		fHandled++;
		EventQueue()->AddEvent(media_timed_event(event->event_time + 1,
			BTimedEventQueue::B_USER_EVENT));
	}

private:
	// Atomic because two threads use it without a lock.
	std::atomic<int32> fHandled{0};
};

}	// namespace


TEST(MediaServer, ANodeThatHasFallenBehindStillAnswersItsControlPort)
{
	vxtest::TempRoot root;
	BMediaRoster* roster = BMediaRoster::Roster();
	BehindNode* node = new BehindNode();
	ASSERT_EQ(B_OK, roster->RegisterNode(node));
	// Gives up after 10 seconds, so a node that never runs fails the test rather than hanging it.
	bigtime_t deadline = system_time() + 10000000;
	while (node->Handled() < 100 && system_time() < deadline)
		snooze(1000);
	// Makes sure the node is deep in late events before its control port is tried.
	ASSERT_GE(node->Handled(), 100);

	// Each call waits for the node's own thread; without a message read
	// between late events it would never be handled.
	bigtime_t start = system_time();
	EXPECT_EQ(B_OK, roster->SetRunModeNode(node->Node(),
		BMediaNode::B_DROP_DATA));
	EXPECT_EQ(BMediaNode::B_DROP_DATA, node->RunMode());
	// A bound of 5 seconds, generous for a loaded machine yet short enough to catch a starved
	// port.
	EXPECT_LT(system_time() - start, 5000000);
	EXPECT_GT(node->Handled(), 100);
	node->Release();
}
