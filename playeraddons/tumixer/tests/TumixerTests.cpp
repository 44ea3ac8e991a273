// The mixer add-on loaded as the player loads it, with the player's own
// playlists, on the headless display: the decks it takes, the crossfader
// heard in what the player plays, the pitches and nudges, and files
// dropped on either half.
#include <Button.h>
#include <Entry.h>
#include <MSlider.h>
#include <Message.h>
#include <TempRoot.h>
#include <Window.h>
#include <image.h>
#include <private/TestDisplay.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioSink.h"
#include "MixerUI.h"
#include "PlaylistData.h"
#include "PlayerAddOnImage.h"
#include "TestFft.h"
#include "TunevarHost.h"
#include "WaitFor.h"

namespace {

using BPrivate::TestDisplay;

testing::Environment* const sHeadless
	= testing::AddGlobalTestEnvironment(new HeadlessPlayerDisplay);


// What the player keeps of a playlist's playing state
struct PlaylistState : PrivatePlaylist {
	static Data& Of(PlaylistPtr& playlist) { return _Data(playlist.Get()); }
};


// A song of a sine tone (the same on both sides) at that amplitude of
// full scale, written as a WAV file at a platform path.
void
WriteTone(const char* path, double frequency, double amplitude,
	double seconds)
{
	int32 count = (int32)(seconds * TUNEVAR_SAMPLE_RATE);
	std::vector<int16> frames(2 * count);
	for (int32 i = 0; i < count; i++) {
		frames[2 * i] = frames[2 * i + 1] = (int16)lrint(32767 * amplitude
			* sin(2 * M_PI * frequency * i / TUNEVAR_SAMPLE_RATE));
	}
	WavFileSink song(path, false);
	ASSERT_EQ(B_OK, song.Write(frames.data(), count));
	ASSERT_EQ(B_OK, song.Finish());
}


// The left side of the frames a WAV file made by the player holds from
// frame "from" on, as they stand now (the header's sizes are written only
// at the end).
std::vector<float>
PlayedFrames(const std::string& hostPath, size_t from)
{
	std::ifstream file(hostPath, std::ios::binary);
	file.seekg(44 + 4 * from);
	std::vector<float> left;
	int16 frame[2];
	while (file.read(reinterpret_cast<char*>(frame), sizeof(frame)))
		left.push_back(frame[0] / 32768.0f);
	return left;
}


// Whether a thread of this process has that name.
bool
HasThread(const std::string& name)
{
	for (const auto& task : std::filesystem::directory_iterator(
			"/proc/self/task")) {
		std::string comm;
		std::getline(std::ifstream(task.path() / "comm"), comm);
		if (comm == name)
			return true;
	}
	return false;
}


class Tumixer : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_NE(nullptr, fAddOn.Plugin());
		fPlugins = fAddOn.Plugins();
	}

	void TearDown() override
	{
		if (fOps != NULL)
			fPlugins[0]->destroy(fOps, fCookie);
	}

	void Instantiate()
	{
		plugin_info info = {&fHost, fAddOn.Ref()};
		fOps = static_cast<interface_plugin_ops*>(fPlugins[0]->instantiate(
			&fCookie, "", NULL, 0, &info, NULL));
		ASSERT_NE(nullptr, fOps);
		fWindow = static_cast<MixerWindow*>(fCookie);
	}

	void ShowWindow()
	{
		Instantiate();
		fOps->show(fCookie);
		fTrack1 = fHost.PlaylistAt(0);
		fTrack2 = fHost.PlaylistAt(1);
		ASSERT_TRUE(fTrack1->IsValid());
		ASSERT_TRUE(fTrack2->IsValid());
	}

	float Volume(PlaylistPtr& track) { return PlaylistState::Of(track).volume; }
	float Pitch(PlaylistPtr& track) { return PlaylistState::Of(track).pitch; }

	void Slide(MSlider* slider, int32 value)
	{
		ASSERT_TRUE(fWindow->Lock());
		slider->SetValue(value);
		slider->Invoke();
		fWindow->Unlock();
	}

	vxtest::TempRoot fRoot;
	TunevarHost fHost;
	PlayerAddOnImage fAddOn{fRoot, TUMIXER_ADDON, "tumixer"};
	plugin_descriptor** fPlugins = NULL;
	void* fCookie = NULL;
	interface_plugin_ops* fOps = NULL;
	MixerWindow* fWindow = NULL;
	PlaylistPtr fTrack1;
	PlaylistPtr fTrack2;
};

}	// namespace


TEST_F(Tumixer, TheDescriptorAndTheDecksItTakes)
{
	EXPECT_EQ(nullptr, fPlugins[1]);
	EXPECT_STREQ("tu-mixer", fPlugins[0]->id);
	EXPECT_EQ((uint32)PLUGIN_IS_INTERFACE, fPlugins[0]->flags);
	EXPECT_STREQ("Mixer interface", fPlugins[0]->name);

	// Four playlists: the third and fourth are closed; the first two
	// become the decks
	for (int i = 0; i < 4; i++)
		fHost.AddPlaylist();
	PlaylistPtr first = fHost.PlaylistAt(0);
	Instantiate();
	EXPECT_EQ((uint32)PLUGIN_INTERFACE_MAGIC, fOps->ops_magic);
	EXPECT_EQ(4u, fOps->ops_version);
	// Not shown until the player shows it
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_STREQ("Mixer", fWindow->Title());
	fWindow->Unlock();
	EXPECT_TRUE(fHost.PlaylistAt(3)->IsValid());
	fOps->show(fCookie);
	EXPECT_FALSE(fHost.PlaylistAt(2)->IsValid());
	EXPECT_EQ(first.Get(), fHost.PlaylistAt(0).Get());
	EXPECT_TRUE(fHost.PlaylistAt(1)->IsValid());

	// The first messages: pitch 1.0 and full volume on both decks
	fTrack1 = fHost.PlaylistAt(0);
	fTrack2 = fHost.PlaylistAt(1);
	EXPECT_TRUE(WaitFor([&] { return PlaylistState::Of(fTrack2).controls; }));
	EXPECT_EQ(1.0f, Volume(fTrack1));
	EXPECT_EQ(1.0f, Volume(fTrack2));
	EXPECT_EQ(1.0f, Pitch(fTrack1));

	// The settings keep the window's place (its size within what the
	// layout allows)
	BMessage settings;
	settings.AddRect("frame", BRect(150, 160, 450, 320));
	fOps->set_config(fCookie, &settings);
	BMessage stored;
	fOps->get_config(fCookie, &stored);
	BRect frame;
	ASSERT_EQ(B_OK, stored.FindRect("frame", &frame));
	EXPECT_EQ(BPoint(150, 160), frame.LeftTop());
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fWindow->Frame(), frame);
	fWindow->Unlock();
}


TEST_F(Tumixer, WithOnePlaylistASecondIsMade)
{
	fHost.AddPlaylist();
	ShowWindow();
	EXPECT_FALSE(fHost.PlaylistAt(2)->IsValid());
	// Closing the mixer gives back the empty playlist it made
	fPlugins[0]->destroy(fOps, fCookie);
	fOps = NULL;
	EXPECT_TRUE(WaitFor([&] { return !fTrack2->IsValid(); }));
}


// A tone on each deck, both played through the player at once: its output
// holds both, each at the volume the crossfader gives its deck.
TEST_F(Tumixer, TheCrossfaderMovesTheBalance)
{
	const double kLow = 440;
	const double kHigh = 1000;
	const double kAmplitude = 0.4;
	std::filesystem::create_directories(fRoot.HostPath("/boot/home/music"));
	std::filesystem::create_directories(fRoot.HostPath("/tmp"));
	ASSERT_NO_FATAL_FAILURE(WriteTone("/boot/home/music/low.wav", kLow,
		kAmplitude, 0.5));
	ASSERT_NO_FATAL_FAILURE(WriteTone("/boot/home/music/high.wav", kHigh,
		kAmplitude, 0.5));
	ASSERT_EQ(B_OK, fHost.Start("/boot/home/config/add-ons/Tunevar",
		new WavFileSink("/tmp/mix.wav", false)));
	ShowWindow();
	entry_ref low;
	entry_ref high;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/music/low.wav", &low));
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/music/high.wav", &high));
	ASSERT_EQ(B_OK, fTrack1->Add(low));
	ASSERT_EQ(B_OK, fTrack2->Add(high));
	std::string output = fRoot.HostPath("/tmp/mix.wav");

	struct Case {
		int32 value;
		float volume1;
		float volume2;
	} cases[] = {
		{0, 1.0f, 0.0f},
		{1000, 0.0f, 1.0f},
		{750, 0.5f, 1.0f},
		{250, 1.0f, 0.5f},
		{500, 1.0f, 1.0f},
	};
	size_t played = 0;
	for (const Case& test : cases) {
		SCOPED_TRACE(test.value);
		Slide(fWindow->MixSlider(), test.value);
		ASSERT_TRUE(WaitFor([&] {
			return std::fabs(Volume(fTrack1) - test.volume1) < 1e-6
				&& std::fabs(Volume(fTrack2) - test.volume2) < 1e-6;
		})) << Volume(fTrack1) << " " << Volume(fTrack2);

		// Both decks from their start, until both have ended
		ASSERT_TRUE(fHost.Lock());
		fTrack1->PlayFile(0);
		fTrack2->PlayFile(0);
		fHost.Unlock();
		ASSERT_TRUE(WaitFor([&] {
			return !PlaylistState::Of(fTrack1).playing
				&& !PlaylistState::Of(fTrack2).playing;
		}));
		std::vector<float> left = PlayedFrames(output, played);
		played += left.size();
		// Half a second of both (one may start a buffer after the other)
		ASSERT_GE(left.size(), 22050u);
		ASSERT_LE(left.size(), 22050u + 2048);
		// Past the first buffers, where both play
		const size_t from = 4096;
		const size_t size = 8192;
		EXPECT_NEAR(kAmplitude * test.volume1,
			testaudio::ToneAmplitude(left, from, size, kLow,
				TUNEVAR_SAMPLE_RATE), 0.01);
		EXPECT_NEAR(kAmplitude * test.volume2,
			testaudio::ToneAmplitude(left, from, size, kHigh,
				TUNEVAR_SAMPLE_RATE), 0.01);
	}
}


TEST_F(Tumixer, PitchesAndNudges)
{
	ShowWindow();
	Slide(fWindow->PitchSlider(1), 950);
	Slide(fWindow->PitchSlider(2), 1050);
	EXPECT_TRUE(WaitFor([&] {
		return std::fabs(Pitch(fTrack1) - 0.95f) < 1e-6
			&& std::fabs(Pitch(fTrack2) - 1.05f) < 1e-6;
	}));

	// A nudge plays the deck held or at double speed for a moment, with
	// nothing of the player's locked meanwhile: the nudged pitch is seen
	// under the player's lock while it lasts. A busy machine may miss a
	// nudge's 25 ms: it is nudged again, a bounded number of times.
	for (const char* button : {"<", ">"}) {
		SCOPED_TRACE(button);
		const float nudged = button[0] == '<' ? 0.0f : 1.9f;
		bool seen = false;
		for (int attempt = 0; attempt < 20 && !seen; attempt++) {
			ASSERT_TRUE(WaitFor([&] {
				return std::fabs(Pitch(fTrack1) - 0.95f) < 1e-6; }));
			ASSERT_TRUE(fWindow->Lock());
			BButton* nudge = dynamic_cast<BButton*>(fWindow->ControlOf(button));
			ASSERT_NE(nullptr, nudge);
			nudge->Invoke();
			fWindow->Unlock();
			WaitFor([&] {
				if (!fHost.Lock())
					return false;
				seen = std::fabs(Pitch(fTrack1) - nudged) < 1e-6;
				fHost.Unlock();
				return seen;
			}, 200000);
		}
		EXPECT_TRUE(seen);
		// And then its pitch is back
		EXPECT_TRUE(WaitFor([&] {
			return std::fabs(Pitch(fTrack1) - 0.95f) < 1e-6; }));
	}
	EXPECT_FLOAT_EQ(1.05f, Pitch(fTrack2));
}


TEST_F(Tumixer, FilesDroppedOnAHalfGoToItsDeck)
{
	ShowWindow();
	std::string path = fRoot.HostPath("/boot/home/song.wav");
	std::ofstream(path) << "RIFF";
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/song.wav", &ref));
	ASSERT_TRUE(TestDisplay::WaitForIdle());

	ASSERT_TRUE(fWindow->Lock());
	BRect frame = fWindow->Frame();
	float middle = fWindow->Bounds().Width() / 2;
	fWindow->Unlock();
	struct Case {
		float x;
		int deck;
	} cases[] = {
		{10, 1},
		{middle - 1, 1},
		{middle, 2},
		{middle + 20, 2},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.x);
		fTrack1->Lock();
		fTrack1->MakeEmpty();
		fTrack1->Unlock();
		fTrack2->Lock();
		fTrack2->MakeEmpty();
		fTrack2->Unlock();
		BMessage drop(B_SIMPLE_DATA);
		drop.AddRef("refs", &ref);
		TestDisplay::DropMessage(&drop,
			BPoint(frame.left + test.x, frame.top + 20));
		PlaylistPtr& target = test.deck == 1 ? fTrack1 : fTrack2;
		PlaylistPtr& other = test.deck == 1 ? fTrack2 : fTrack1;
		EXPECT_TRUE(WaitFor([&] {
			return PlaylistState::Of(target).items.size() == 1
				&& PlaylistState::Of(target).playing;
		}));
		EXPECT_EQ(0, PlaylistState::Of(target).current);
		EXPECT_EQ(0u, PlaylistState::Of(other).items.size());
	}
}


TEST_F(Tumixer, ClosingAsksThePlayerToRemoveIt)
{
	ShowWindow();
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_FALSE(fWindow->QuitRequested());
	fWindow->Unlock();
	// The request runs on a thread of its own (the player ends the
	// interface by quitting this window); not opened through the player,
	// the window stays
	EXPECT_TRUE(WaitFor([] { return !HasThread("tumixer remove"); }));
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_FALSE(fWindow->IsHidden());
	fWindow->Unlock();
}
