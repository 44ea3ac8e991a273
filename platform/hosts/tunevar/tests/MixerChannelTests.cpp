// The player's channel in the system mixer: there while the player plays,
// gone when it stops, and a mute there silences what the player plays.
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <Entry.h>
#include <MediaRoster.h>
#include <ParameterWeb.h>

#include <math.h>
#include <sndfile.h>
#include <string.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "AudioSink.h"
#include "TunevarHost.h"

namespace {

// The mixer's group of a channel, from a fresh copy of its web.
class ChannelGroup {
public:
	explicit ChannelGroup(const char* name)
		:
		fGroup(NULL)
	{
		BMediaRoster* roster = BMediaRoster::Roster();
		media_node mixer;
		if (roster == NULL || roster->GetAudioMixer(&mixer) != B_OK)
			return;
		BParameterWeb* web = NULL;
		if (roster->GetParameterWebFor(mixer, &web) == B_OK)
			fWeb.reset(web);
		roster->ReleaseNode(mixer);
		for (int32 i = 0; fWeb != NULL && i < fWeb->CountGroups(); i++) {
			if (strcmp(fWeb->GroupAt(i)->Name(), name) == 0)
				fGroup = fWeb->GroupAt(i);
		}
	}

	bool Exists() const { return fGroup != NULL; }

	BParameter* Parameter(const char* name)
	{
		for (int32 i = 0; fGroup != NULL && i < fGroup->CountParameters(); i++) {
			if (strcmp(fGroup->ParameterAt(i)->Name(), name) == 0)
				return fGroup->ParameterAt(i);
		}
		return NULL;
	}

private:
	std::unique_ptr<BParameterWeb> fWeb;
	BParameterGroup* fGroup;
};


bool
WaitForChannel(bool there)
{
	bigtime_t deadline = system_time() + 5000000;
	while (ChannelGroup("Tunevar").Exists() != there) {
		if (system_time() > deadline)
			return false;
		snooze(5000);
	}
	return true;
}


status_t
SetMute(BParameter* mute, int32 value)
{
	return mute->SetValue(&value, sizeof(value), 0);
}


TEST(MixerChannelTest, ThePlayersMutedChannelPlaysSilence)
{
	vxtest::TempRoot root;
	std::filesystem::create_directories(root.HostPath("/tmp"));
	std::filesystem::create_directories(root.HostPath("/boot/home/music"));
	// 1.5 s of a tone that is never silent for long
	{
		std::vector<int16> frames(2 * 66150);
		for (size_t i = 0; i < frames.size(); i++)
			frames[i] = (int16)(8000 * sin(i * 0.05) + 100);
		WavFileSink song("/boot/home/music/tone.wav", false);
		ASSERT_EQ(song.Write(frames.data(), 66150), B_OK);
		ASSERT_EQ(song.Finish(), B_OK);
	}
	EXPECT_FALSE(ChannelGroup("Tunevar").Exists());

	TunevarHost host;
	sem_id ended = create_sem(0, "ended");
	host.SetEndHook([ended] { release_sem(ended); });
	// At the playing speed, as a sound card takes it
	ASSERT_EQ(host.Start("/boot/home/config/add-ons/Tunevar",
		new WavFileSink("/tmp/out.wav", true)), B_OK);
	snooze(50000);
	EXPECT_FALSE(ChannelGroup("Tunevar").Exists());

	PlaylistPtr playlist = host.AddPlaylist();
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path("/boot/home/music/tone.wav", &ref), B_OK);
	ASSERT_EQ(playlist->Add(ref), B_OK);
	playlist->Play();
	ASSERT_TRUE(WaitForChannel(true));

	ChannelGroup channel("Tunevar");
	BParameter* mute = channel.Parameter("Mute");
	ASSERT_NE(nullptr, mute);
	// Let some sound reach the output first: the channel can appear before
	// the first buffer is written when the machine is busy.
	snooze(250000);
	ASSERT_EQ(B_OK, SetMute(mute, 1));
	snooze(300000);
	ASSERT_EQ(B_OK, SetMute(mute, 0));
	ASSERT_EQ(acquire_sem_etc(ended, 1, B_RELATIVE_TIMEOUT, 20000000), B_OK);
	host.Stop();
	delete_sem(ended);
	EXPECT_TRUE(WaitForChannel(false));

	// Sound, then at least 0.15 s of silence, then sound again
	SF_INFO info = {};
	SNDFILE* file = sf_open(root.HostPath("/tmp/out.wav").c_str(), SFM_READ,
		&info);
	ASSERT_NE(nullptr, file);
	std::vector<int16> samples((size_t)info.frames * info.channels);
	sf_readf_short(file, samples.data(), info.frames);
	sf_close(file);
	ASSERT_EQ(2, info.channels);
	size_t frames = samples.size() / 2;
	size_t longest = 0;
	size_t longestEnd = 0;
	size_t run = 0;
	for (size_t i = 0; i < frames; i++) {
		bool silent = samples[2 * i] == 0 && samples[2 * i + 1] == 0;
		run = silent ? run + 1 : 0;
		if (run > longest) {
			longest = run;
			longestEnd = i;
		}
	}
	EXPECT_GE(longest, 6615u);
	EXPECT_GT(longestEnd + 1 - longest, 0u);
	EXPECT_LT(longestEnd + 1, frames);
	EXPECT_EQ(66150u, frames);
}

}	// namespace
