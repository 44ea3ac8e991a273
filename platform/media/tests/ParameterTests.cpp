// Parameter webs from the roster: values set and read through the node,
// with their notices; the system mixer's channel mute.
#include <gtest/gtest.h>

#include <MediaRoster.h>
#include <Messenger.h>
#include <ParameterWeb.h>

#include <TempRoot.h>

#include <string.h>

#include "MediaTestNodes.h"

using mediatest::AudioClient;
using mediatest::LooperGuard;
using mediatest::NoticeLooper;

namespace {

// Walks the web's flat parameter list and gives the first exact, case-sensitive match, or NULL.
// The pointer belongs to the web, so it must not be used once the web is deleted.
BParameter*
find_parameter(BParameterWeb* web, const char* name)
{
	for (int32 i = 0; i < web->CountParameters(); i++) {
		if (strcmp(web->ParameterAt(i)->Name(), name) == 0)
			return web->ParameterAt(i);
	}
	return NULL;
}


// The first "Mute" at or after a parameter named channel in one group,
// sub-groups first: the way the streaming add-on looks for its channel.
BParameter*
find_channel_mute(BParameterGroup* group, const char* channel)
{
	// Depth first: a match in any nested group wins over one among this group's own parameters.
	for (int32 i = 0; i < group->CountGroups(); i++) {
		if (BParameter* found = find_channel_mute(group->GroupAt(i), channel))
			return found;
	}
	// Starts anew for each group, so a channel name in one group never pairs with a "Mute" in
	// another. With parameters "Mute", "Tunevar", "Gain", "Mute" and channel "Tunevar", the fourth
	// is returned: the first comes before the name.
	bool seen = false;
	for (int32 i = 0; i < group->CountParameters(); i++) {
		BParameter* parameter = group->ParameterAt(i);
		if (strcmp(parameter->Name(), channel) == 0)
			seen = true;
		else if (seen && strcmp(parameter->Name(), "Mute") == 0)
			return parameter;
	}
	return NULL;
}


// Tries the web's top-level groups in order and leaves the nesting to the group overload.
BParameter*
find_channel_mute(BParameterWeb* web, const char* channel)
{
	for (int32 i = 0; i < web->CountGroups(); i++) {
		if (BParameter* found = find_channel_mute(web->GroupAt(i), channel))
			return found;
	}
	return NULL;
}


// True if the message reports exactly these bytes as the new value of parameter id.
bool
is_value_notice(const BMessage& message, int32 id, const void* value,
	size_t size)
{
	int32 parameter = -1;
	const void* data;
	ssize_t length;
	// The order matters: data and length are set only once FindData succeeds, and the sizes are
	// compared before memcmp, which would otherwise read past the shorter value.
	return message.what == B_MEDIA_NEW_PARAMETER_VALUE
		&& message.FindInt32("be:parameter", &parameter) == B_OK
		&& parameter == id
		&& message.FindData("be:value", B_RAW_TYPE, &data, &length) == B_OK
		&& (size_t)length == size && memcmp(data, value, size) == 0;
}


// Reads a mute through its node. The parameter must not be NULL, as it is dereferenced at once.
// The checks are EXPECT because ASSERT can only be used in a function returning void.
int32
mute_of(BParameter* mute)
{
	// Neither on nor off, so a read that leaves it untouched matches no expected value.
	int32 value = -1;
	size_t size = sizeof(value);
	EXPECT_EQ(B_OK, mute->GetValue(&value, &size, NULL));
	EXPECT_EQ(sizeof(int32), size);
	return value;
}

}	// namespace


TEST(ParameterWeb, SourceValuesGoThroughTheNodeWithNotices)
{
	// Declared first and so destroyed last, after the guard, even when an ASSERT leaves the test
	// early.
	vxtest::TempRoot root;
	BMediaRoster* roster = BMediaRoster::Roster();
	ASSERT_NE(nullptr, roster);
	media_node source;
	ASSERT_EQ(B_OK, roster->GetVideoInput(&source));
	NoticeLooper* notices = new NoticeLooper;
	LooperGuard guard(notices);
	// Watching starts before the first change, so the notices of the loop below can't be missed.
	ASSERT_EQ(B_OK, roster->StartWatching(BMessenger(notices), source,
		B_MEDIA_NEW_PARAMETER_VALUE));

	BParameterWeb* web = NULL;
	ASSERT_EQ(B_OK, roster->GetParameterWebFor(source, &web));
	ASSERT_NE(nullptr, web);
	EXPECT_EQ(source, web->Node());
	ASSERT_EQ(1, web->CountGroups());
	EXPECT_STREQ("Picture", web->GroupAt(0)->Name());

	BParameter* brightness = find_parameter(web, "Brightness");
	ASSERT_NE(nullptr, brightness);
	EXPECT_EQ(BParameter::B_CONTINUOUS_PARAMETER, brightness->Type());
	EXPECT_EQ(B_FLOAT_TYPE, brightness->ValueType());
	EXPECT_EQ(web->GroupAt(0), brightness->Group());

	// What is set and what must be read back: 40 is kept, 150 is held to 100 and -3 to 0.
	struct {
		float set;
		float read;
	} values[] = { { 40, 40 }, { 150, 100 }, { -3, 0 } };
	for (const auto& value : values) {
		// The time 1234 is an arbitrary mark that GetValue has to hand back in when.
		ASSERT_EQ(B_OK, brightness->SetValue(&value.set, sizeof(float), 1234));
		float read = -1;
		size_t size = sizeof(read);
		bigtime_t when = 0;
		ASSERT_EQ(B_OK, brightness->GetValue(&read, &size, &when));
		EXPECT_EQ(value.read, read);
		EXPECT_EQ(1234, when);
		// The notice carries the value the node kept, not the one asked for: after setting 150 it
		// must hold 100.
		EXPECT_TRUE(notices->WaitFor([&](const BMessage& message) {
			return is_value_notice(message, brightness->ID(), &value.read,
				sizeof(float));
		})) << value.set;
	}

	// Too little room, a wrong size, and a value of no parameter.
	float read;
	// GetValue takes the room available in size; 2 bytes can't hold a 4-byte float.
	size_t size = 2;
	EXPECT_NE(B_OK, brightness->GetValue(&read, &size, NULL));
	EXPECT_EQ(B_BAD_VALUE, brightness->SetValue(&read, 2, 0));

	// The cast gives NULL both for a missing parameter and for one of another kind, so one ASSERT
	// covers both.
	BDiscreteParameter* counter
		= dynamic_cast<BDiscreteParameter*>(find_parameter(web,
			"Frame counter"));
	ASSERT_NE(nullptr, counter);
	ASSERT_EQ(2, counter->CountItems());
	EXPECT_STREQ("Shown", counter->ItemNameAt(1));
	int32 hidden = 0;
	ASSERT_EQ(B_OK, counter->SetValue(&hidden, sizeof(hidden), 0));
	// Starts as the opposite of what was set, so a GetValue that writes nothing fails the check
	// for 0.
	int32 shown = 1;
	// Set again, since size still comes from the failed read above.
	size = sizeof(shown);
	ASSERT_EQ(B_OK, counter->GetValue(&shown, &size, NULL));
	EXPECT_EQ(0, shown);

	// The default input is the system's: left as it was found.
	shown = 1;
	float full = 100;
	EXPECT_EQ(B_OK, counter->SetValue(&shown, sizeof(shown), 0));
	EXPECT_EQ(B_OK, brightness->SetValue(&full, sizeof(full), 0));
	// Frees brightness and counter too, so it has to follow their last use.
	delete web;
	EXPECT_EQ(B_OK, roster->ReleaseNode(source));
}


TEST(ParameterWeb, MixerChannelMuteIsFoundAndToggled)
{
	vxtest::TempRoot root;
	BMediaRoster* roster = BMediaRoster::Roster();
	ASSERT_NE(nullptr, roster);
	media_node mixer;
	ASSERT_EQ(B_OK, roster->GetAudioMixer(&mixer));
	NoticeLooper* notices = new NoticeLooper;
	LooperGuard guard(notices);
	// The wildcard brings both notices this test waits for: the changed web and the new values.
	ASSERT_EQ(B_OK, roster->StartWatching(BMessenger(notices), mixer,
		B_MEDIA_WILDCARD));

	BParameterWeb* before = NULL;
	// Taken before any client connects, to show that the channel found later comes from the
	// connection.
	ASSERT_EQ(B_OK, roster->GetParameterWebFor(mixer, &before));
	EXPECT_EQ(nullptr, find_channel_mute(before, "Tunevar"));
	ASSERT_EQ(1, before->CountGroups());
	EXPECT_STREQ("Master", before->GroupAt(0)->Name());
	delete before;

	// The player's audio comes in: a channel of its name.
	AudioClient* player = new AudioClient("Tunevar");
	ASSERT_EQ(B_OK, roster->RegisterNode(player));
	media_output output;
	media_input input;
	int32 count;
	ASSERT_EQ(B_OK, roster->GetFreeOutputsFor(player->Node(), &output, 1,
		&count));
	ASSERT_EQ(B_OK, roster->GetFreeInputsFor(mixer, &input, 1, &count,
		B_MEDIA_RAW_AUDIO));
	ASSERT_EQ(1, count);
	media_format format;
	// Only the type is fixed. Connect fills in the rest, which is why the frame rate can be
	// checked afterwards.
	format.type = B_MEDIA_RAW_AUDIO;
	ASSERT_EQ(B_OK, roster->Connect(output.source, input.destination, &format,
		&output, &input));
	EXPECT_EQ(44100.0f, format.u.raw_audio.frame_rate);
	EXPECT_TRUE(notices->WaitFor([](const BMessage& message) {
		return message.what == B_MEDIA_WEB_CHANGED;
	}));

	// Another free input is there for the next client.
	media_input next;
	ASSERT_EQ(B_OK, roster->GetFreeInputsFor(mixer, &next, 1, &count,
		B_MEDIA_RAW_AUDIO));
	EXPECT_EQ(1, count);
	EXPECT_NE(input.destination, next.destination);

	BParameterWeb* web = NULL;
	// A web is fetched anew after the change; the one from before the connection had no such
	// channel.
	ASSERT_EQ(B_OK, roster->GetParameterWebFor(mixer, &web));
	BParameter* mute = find_channel_mute(web, "Tunevar");
	ASSERT_NE(nullptr, mute);
	EXPECT_STREQ("Tunevar", mute->Group()->Name());
	EXPECT_EQ(0, mute_of(mute));

	// Goes both ways and ends on 1: the checks after the loop rely on the channel being left
	// muted.
	for (int32 value : { 1, 0, 1 }) {
		ASSERT_EQ(B_OK, mute->SetValue(&value, sizeof(value), 0));
		EXPECT_EQ(value, mute_of(mute));
		EXPECT_TRUE(notices->WaitFor([&](const BMessage& message) {
			return is_value_notice(message, mute->ID(), &value,
				sizeof(value));
		}));
	}
	// The master's mute is another parameter.
	EXPECT_EQ(0, mute_of(find_channel_mute(web, "Master")));

	// The channel goes with its client; coming back, it is still muted.
	ASSERT_EQ(B_OK, roster->Disconnect(player->ID(), output.source,
		mixer.node, input.destination));
	BParameterWeb* without = NULL;
	// Fetched while the client is away; web is kept, because mute still points into it.
	ASSERT_EQ(B_OK, roster->GetParameterWebFor(mixer, &without));
	EXPECT_EQ(nullptr, find_channel_mute(without, "Tunevar"));
	delete without;
	// Asks for an input again rather than reusing the old destination, which was given up by the
	// disconnect.
	ASSERT_EQ(B_OK, roster->GetFreeInputsFor(mixer, &input, 1, &count,
		B_MEDIA_RAW_AUDIO));
	// Back to wildcards, since the first Connect filled the format in.
	format = media_format();
	ASSERT_EQ(B_OK, roster->Connect(output.source, input.destination, &format,
		&output, &input));
	// This parameter object is from the web fetched before the disconnect, so the returned channel
	// has to answer to the same parameter id as well as keep its value.
	EXPECT_EQ(1, mute_of(mute));

	delete web;
	ASSERT_EQ(B_OK, roster->Disconnect(player->ID(), output.source,
		mixer.node, input.destination));
	player->Release();
	EXPECT_EQ(B_OK, roster->ReleaseNode(mixer));
}
