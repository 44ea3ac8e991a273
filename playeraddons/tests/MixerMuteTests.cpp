#include <MixerMute.h>

#include <Message.h>
#include <ParameterWeb.h>

#include <gtest/gtest.h>

namespace {

BParameter*
Add(BParameterGroup* group, int32 id, const char* name)
{
	return group->MakeDiscreteParameter(id, B_MEDIA_RAW_AUDIO, name,
		B_GENERIC);
}


TEST(MixerMuteTest, TheMuteAfterTheChannelsNameIsChosen)
{
	BParameterWeb web;
	BParameterGroup* group = web.MakeGroup("Mixer");
	Add(group, 1, "Master");
	Add(group, 2, "Mute");
	Add(group, 3, "Tunevar");
	Add(group, 4, "Gain");
	BParameter* expected = Add(group, 5, "Mute");
	EXPECT_EQ(FindInGroup(group, "Tunevar", 0), expected);

	BParameterWeb none;
	BParameterGroup* other = none.MakeGroup("Mixer");
	Add(other, 1, "Mute");
	Add(other, 2, "Other");
	Add(other, 3, "Mute");
	EXPECT_EQ(FindInGroup(other, "Tunevar", 0), nullptr);
	EXPECT_EQ(FindInGroup(nullptr, "Tunevar", 0), nullptr);
}


TEST(MixerMuteTest, SubGroupsAreSearchedFirst)
{
	BParameterWeb web;
	BParameterGroup* outer = web.MakeGroup("Outer");
	Add(outer, 1, "Tunevar");
	Add(outer, 2, "Mute");
	BParameterGroup* inner = outer->MakeGroup("Inner");
	Add(inner, 3, "Tunevar");
	BParameter* expected = Add(inner, 4, "Mute");
	EXPECT_EQ(FindInGroup(outer, "Tunevar", 0), expected);
}

}
