#include <MixerMute.h>

#include <Autolock.h>
#include <MediaRoster.h>
#include <Message.h>
#include <Messenger.h>
#include <ParameterWeb.h>

#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "MixerClient.h"

extern char** environ;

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


// The system mixer's parameters as they are now, read from a web of our
// own: the value of a channel's parameter (-1 when there is none).
class MixerWeb {
public:
	MixerWeb()
	{
		BMediaRoster* roster = BMediaRoster::Roster();
		media_node mixer;
		if (roster == NULL || roster->GetAudioMixer(&mixer) != B_OK)
			return;
		BParameterWeb* web = NULL;
		if (roster->GetParameterWebFor(mixer, &web) == B_OK)
			fWeb.reset(web);
		roster->ReleaseNode(mixer);
	}

	BParameter* Find(const char* channel, const char* name)
	{
		for (int32 i = 0; fWeb != NULL && i < fWeb->CountGroups(); i++) {
			BParameterGroup* group = fWeb->GroupAt(i);
			if (strcmp(group->Name(), channel) != 0)
				continue;
			for (int32 j = 0; j < group->CountParameters(); j++) {
				if (strcmp(group->ParameterAt(j)->Name(), name) == 0)
					return group->ParameterAt(j);
			}
		}
		return NULL;
	}

	int32 Mute(const char* channel)
	{
		BParameter* mute = Find(channel, "Mute");
		int32 value = -1;
		size_t size = sizeof(value);
		if (mute == NULL || mute->GetValue(&value, &size, NULL) != B_OK)
			return -1;
		return value;
	}

private:
	std::unique_ptr<BParameterWeb> fWeb;
};


TEST(MixerMuteTest, WithoutThePlayersChannelNothingIsMuted)
{
	{
		BAutolock locker(mutelocker);
		if (muteparam != NULL)
			GTEST_SKIP() << "found by an earlier test of this process";
	}
	// Another program's channel: its mute is not the player's
	MixerClient other("Synthesizer");
	ASSERT_EQ(B_OK, other.InitCheck());
	mutestream(true);
	EXPECT_FALSE(ismuted());
	EXPECT_EQ(nullptr, muteparam);
	MixerWeb web;
	EXPECT_EQ(0, web.Mute("Synthesizer"));
	EXPECT_EQ(0, web.Mute("Master"));
	// Any notice may concern a mute that is not found yet
	BMessage notice(B_MEDIA_NEW_PARAMETER_VALUE);
	notice.AddInt32("be:parameter", 1);
	EXPECT_TRUE(MuteChanged(&notice));
}


TEST(MixerMuteTest, ThePlayersChannelIsMutedAndReadBack)
{
	MixerClient other("Synthesizer");
	MixerClient player("Tunevar");
	ASSERT_EQ(B_OK, other.InitCheck());
	ASSERT_EQ(B_OK, player.InitCheck());
	EXPECT_FALSE(ismuted());

	for (bool mute : { true, false, true }) {
		mutestream(mute);
		EXPECT_EQ(mute, ismuted());
		MixerWeb web;
		EXPECT_EQ(mute ? 1 : 0, web.Mute("Tunevar"));
		EXPECT_EQ(0, web.Mute("Synthesizer"));
		EXPECT_EQ(0, web.Mute("Master"));
	}

	// Set elsewhere (the mixer's own panel): read from the mixer
	{
		MixerWeb web;
		int32 off = 0;
		ASSERT_EQ(B_OK, web.Find("Tunevar", "Mute")->SetValue(&off,
			sizeof(off), 0));
	}
	EXPECT_FALSE(ismuted());

	// The channel goes and comes back: the mute found at first still
	// works, and the mixer kept the channel's setting
	mutestream(true);
	ASSERT_EQ(B_OK, player.Disconnect());
	EXPECT_EQ(-1, MixerWeb().Mute("Tunevar"));
	ASSERT_EQ(B_OK, player.Reconnect());
	EXPECT_TRUE(ismuted());
	mutestream(false);
	EXPECT_EQ(0, MixerWeb().Mute("Tunevar"));
}


TEST(MixerMuteTest, OnlyNoticesOfTheMuteConcernIt)
{
	MixerClient player("Tunevar");
	ASSERT_EQ(B_OK, player.InitCheck());
	NoticeLog* notices = new NoticeLog;
	notices->Run();
	BMediaRoster* roster = BMediaRoster::Roster();
	media_node mixer;
	ASSERT_EQ(B_OK, roster->GetAudioMixer(&mixer));
	ASSERT_EQ(B_OK, roster->StartWatching(BMessenger(notices), mixer,
		B_MEDIA_NEW_PARAMETER_VALUE));

	auto valueNotice = [](const BMessage& message) {
		return message.what == B_MEDIA_NEW_PARAMETER_VALUE
			&& message.HasInt32("be:parameter");
	};
	mutestream(true);
	BMessage notice;
	ASSERT_TRUE(notices->WaitFor(valueNotice, &notice));
	EXPECT_TRUE(MuteChanged(&notice));

	// The channel's gain is another parameter
	float gain = -6;
	MixerWeb web;
	ASSERT_EQ(B_OK, web.Find("Tunevar", "Gain")->SetValue(&gain, sizeof(gain),
		0));
	ASSERT_TRUE(notices->WaitFor(valueNotice, &notice));
	EXPECT_FALSE(MuteChanged(&notice));

	BMessage bare(B_MEDIA_NEW_PARAMETER_VALUE);
	EXPECT_TRUE(MuteChanged(&bare));
	EXPECT_TRUE(MuteChanged(NULL));

	roster->StopWatching(BMessenger(notices), mixer,
		B_MEDIA_NEW_PARAMETER_VALUE);
	roster->ReleaseNode(mixer);
	mutestream(false);
	notices->Lock();
	notices->Quit();
}



// The first search, made by two threads at once in a process that has not
// searched yet; any use of a freed parameter ends the process under the
// address sanitizer.
void
SearchTwiceAtOnce()
{
	MixerClient player("Tunevar");
	ASSERT_EQ(B_OK, player.InitCheck());

	// The window's thread asks about a notice while the player's thread
	// reads the mute, both before the parameter is known; each goes on
	// using it while the other's search ends
	BMessage notice(B_MEDIA_NEW_PARAMETER_VALUE);
	notice.AddInt32("be:parameter", -1);
	std::atomic<int> ready{0};
	std::atomic<int> concerned{0};
	auto together = [&ready] {
		ready++;
		while (ready < 2)
			;
	};
	std::thread window([&] {
		together();
		for (int i = 0; i < 2000; i++)
			concerned += MuteChanged(&notice);
	});
	std::thread reader([&] {
		together();
		for (int i = 0; i < 200; i++)
			EXPECT_FALSE(ismuted());
	});
	window.join();
	reader.join();

	int32 id;
	{
		BAutolock locker(mutelocker);
		ASSERT_NE(nullptr, muteparam);
		id = muteparam->ID();
	}
	// The parameter was found by the first search: no notice of another
	// id concerned it
	EXPECT_EQ(0, concerned.load());
	notice.ReplaceInt32("be:parameter", id);
	EXPECT_TRUE(MuteChanged(&notice));
}


TEST(MixerMuteTest, TheFirstSearchMadeByTwoThreadsAtOnce)
{
	{
		BAutolock locker(mutelocker);
		if (muteparam != NULL)
			GTEST_SKIP() << "found by an earlier test of this process";
	}
	if (getenv("MIXERMUTE_SEARCH_CHILD") != NULL) {
		SearchTwiceAtOnce();
		return;
	}
	// The two searches meet in a small window: each of several fresh
	// processes (this test run again) gets its chance
	const int kProcesses = 12;
	std::string self = std::filesystem::read_symlink("/proc/self/exe");
	std::string filter = "--gtest_filter=MixerMuteTest."
		"TheFirstSearchMadeByTwoThreadsAtOnce";
	for (int i = 0; i < kProcesses; i++) {
		char* arguments[] = {(char*)self.c_str(), (char*)filter.c_str(), NULL};
		std::vector<std::string> variables;
		for (char** variable = environ; *variable != NULL; variable++)
			variables.push_back(*variable);
		variables.push_back("MIXERMUTE_SEARCH_CHILD=1");
		std::vector<char*> environment;
		for (std::string& variable : variables)
			environment.push_back((char*)variable.c_str());
		environment.push_back(NULL);
		pid_t child;
		ASSERT_EQ(0, posix_spawn(&child, self.c_str(), NULL, NULL, arguments,
			environment.data()));
		int status = 0;
		ASSERT_EQ(child, waitpid(child, &status, 0));
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
			<< "run " << i << ": status " << status;
	}
}

}
