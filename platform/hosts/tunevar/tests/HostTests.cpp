// The player in this process: playlists and their handles, preferences,
// spectra and an add-on that gives up.
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <image.h>

#include <math.h>

#include <filesystem>

#include "AudioSink.h"
#include "TunevarHost.h"

namespace {

// Drives a TunevarHost directly in the test process. The tests of playlists, preferences and
// spectra never call Start(), so they need neither a sink nor add-ons; the last one starts the
// host on a folder with the test add-on and plays a song to its end. gtest builds a new fixture
// for each test, so fRoot is not shared between them, and it outlives the host, which is a local
// of the test body. Calls to std::filesystem go through fRoot.HostPath(), while the host and the
// kits get the /boot paths as they are.
class HostTest : public testing::Test {
protected:
	void SetUp() override
	{
		std::filesystem::create_directories(fRoot.HostPath("/tmp"));
		std::filesystem::create_directories(fRoot.HostPath("/boot/home/music"));
	}

	entry_ref Ref(const char* path)
	{
		entry_ref ref;
		// EXPECT rather than ASSERT, since a gtest ASSERT returns without a value and cannot stand
		// in a function that returns one. The song files need not exist: the playlist test takes
		// refs to names it never creates.
		EXPECT_EQ(get_ref_for_path(path, &ref), B_OK) << path;
		return ref;
	}

	vxtest::TempRoot fRoot;
};


TEST_F(HostTest, PlaylistsAndTheirHandles)
{
	TunevarHost host;
	EXPECT_GT(host.Version(), 299007);
	EXPECT_FALSE(host.PlaylistAt(0)->IsValid());

	PlaylistPtr first = host.AddPlaylist();
	PlaylistPtr second = host.AddPlaylist();
	ASSERT_TRUE(first->IsValid());
	EXPECT_EQ(host.PlaylistAt(1).Get(), second.Get());
	EXPECT_EQ(PlaylistPtr(first->ID()).Get(), first.Get());

	ASSERT_EQ(first->Add(Ref("/boot/home/music/b.wav")), B_OK);
	// Index 0 inserts at the front and -1 appends, so adding b, then a at 0, then c at -1 gives a,
	// b, c.
	ASSERT_EQ(first->Add(Ref("/boot/home/music/a.wav"), 0), B_OK);
	ASSERT_EQ(first->Add(Ref("/boot/home/music/c.wav"), -1), B_OK);
	ASSERT_TRUE(first->Lock());
	EXPECT_EQ(first->CountItems(), 3);
	EXPECT_STREQ(first->NameForItem(0), "a.wav");
	EXPECT_STREQ(first->PathForItem(1), "/boot/home/music/b.wav");
	EXPECT_STREQ(first->NameForItem(2), "c.wav");
	// An index past either end gives an empty string, not NULL, so callers can use the result
	// unchecked.
	EXPECT_STREQ(first->PathForItem(3), "");
	EXPECT_STREQ(first->PathForItem(-1), "");
	first->Unlock();

	EXPECT_FALSE(first->HasControls());
	first->AddControls();
	EXPECT_TRUE(first->HasControls());
	first->MakeEmpty();
	EXPECT_EQ(first->CountItems(), 0);

	// A closed playlist: handles kept elsewhere stay safe and invalid
	int32 id = first->ID();
	PlaylistPtr kept = first;
	// ClosePlaylist() takes the handle by reference and empties it, yet calls through the empty
	// handle must still work and answer as an invalid playlist. The copy in kept and a lookup by
	// the old id have to turn invalid too. Indices move up after a close: second goes from 1 to 0.
	host.ClosePlaylist(first);
	EXPECT_EQ(first.Get(), nullptr);
	EXPECT_FALSE(first->IsValid());
	EXPECT_FALSE(kept->IsValid());
	// A failed Lock() holds nothing, so no Unlock() follows.
	EXPECT_FALSE(kept->Lock());
	EXPECT_NE(kept->Add(Ref("/boot/home/music/a.wav")), B_OK);
	EXPECT_FALSE(PlaylistPtr(id)->IsValid());
	EXPECT_EQ(host.PlaylistAt(0).Get(), second.Get());
	EXPECT_EQ(PlaylistPtr(12345)->CountItems(), 0);
}


TEST_F(HostTest, PreferencesRoundTripUnderSafeNamesOnly)
{
	TunevarHost host;
	BMessage stored('pref');
	stored.AddString("command", "lame -b 64 - -");
	stored.AddInt32("port", 8000);
	ASSERT_EQ(host.StorePreferences("Aircoder", &stored), B_OK);

	BMessage read;
	ASSERT_EQ(host.RetrievePreferences("Aircoder", &read), B_OK);
	const char* command;
	int32 port;
	ASSERT_EQ(read.FindString("command", &command), B_OK);
	EXPECT_STREQ(command, "lame -b 64 - -");
	ASSERT_EQ(read.FindInt32("port", &port), B_OK);
	EXPECT_EQ(port, 8000);

	// Storing again replaces the whole file
	BMessage smaller;
	smaller.AddInt32("port", 9000);
	ASSERT_EQ(host.StorePreferences("Aircoder", &smaller), B_OK);
	BMessage again;
	ASSERT_EQ(host.RetrievePreferences("Aircoder", &again), B_OK);
	EXPECT_EQ(again.FindString("command", &command), B_NAME_NOT_FOUND);

	EXPECT_NE(host.RetrievePreferences("never stored", &read), B_OK);
	// Names that are empty, mean a folder or contain a slash are refused with B_BAD_VALUE both
	// when storing and when retrieving.
	const char* badNames[] = { "", ".", "..", "../escape", "a/b", "/etc/x" };
	for (const char* name : badNames) {
		EXPECT_EQ(host.StorePreferences(name, &stored), B_BAD_VALUE) << name;
		EXPECT_EQ(host.RetrievePreferences(name, &read), B_BAD_VALUE) << name;
	}
	EXPECT_FALSE(std::filesystem::exists(fRoot.HostPath("/boot/home/config/escape")));
}


TEST_F(HostTest, SpectrumPeaksAtTheTonesBand)
{
	TunevarHost host;
	const int32 kBand = 40;
	std::vector<int16> frames(2 * 512);
	for (int32 i = 0; i < 512; i++) {
		// 40 whole cycles fit in the 512 frames, so the tone falls squarely on band 40 and hardly
		// leaks: ten bands away less than a hundredth may remain. The samples are interleaved,
		// left at 2 * i and right at 2 * i + 1, and the right side stays 0 for the second check.
		frames[2 * i] = (int16)lrint(16000 * sin(2 * M_PI * kBand * i / 512.0));
		frames[2 * i + 1] = 0;
	}
	const uint16* left = host.GetSpectrum(frames.data(), 1);
	int32 peak = 0;
	for (int32 i = 0; i < 256; i++) {
		if (left[i] > left[peak])
			peak = i;
	}
	EXPECT_EQ(peak, kBand);
	EXPECT_GT(left[kBand], 10000);
	EXPECT_LT(left[kBand + 10], left[kBand] / 100);

	const uint16* right = host.GetSpectrum(frames.data(), 2);
	for (int32 i = 0; i < 256; i++)
		EXPECT_EQ(right[i], 0);
}


// A filter answering -1 is destroyed and gets no further buffers, while
// the others play on.
TEST_F(HostTest, AnInstanceThatGivesUpIsDestroyed)
{
	std::filesystem::create_directories(
		fRoot.HostPath("/boot/home/config/add-ons/Tunevar"));
	std::filesystem::copy_file(TUNEVAR_TEST_ADDON,
		fRoot.HostPath("/boot/home/config/add-ons/Tunevar/testfilter.so"));
	std::filesystem::copy_file(TUNEVAR_TEST_ADDON,
		fRoot.HostPath("/boot/home/music/tone.so"));

	// The sound: 0.5 s of a tone written here
	{
		// 22050 stereo frames are 44100 samples. Write() below counts frames, so it gets 22050 and
		// not the size of the vector.
		std::vector<int16> frames(2 * 22050);
		for (size_t i = 0; i < frames.size(); i++)
			frames[i] = (int16)(1000 * sin(i * 0.05));
		WavFileSink song("/boot/home/music/tone.wav", false);
		ASSERT_EQ(song.Write(frames.data(), 22050), B_OK);
		ASSERT_EQ(song.Finish(), B_OK);
	}

	TunevarHost host;
	sem_id ended = create_sem(0, "ended");
	// The hook runs on the player's thread, so it just releases a semaphore that this thread waits
	// on below. The semaphore must outlive the player, which is why it is deleted after Stop().
	host.SetEndHook([ended] { release_sem(ended); });
	ASSERT_EQ(host.Start("/boot/home/config/add-ons/Tunevar",
		new WavFileSink("/tmp/out.wav", false)), B_OK);
	// swap, half and quitter; the bad descriptor is refused
	EXPECT_EQ(host.CountInstances(), 3);

	PlaylistPtr playlist = host.AddPlaylist();
	entry_ref ref = Ref("/boot/home/music/tone.wav");
	ASSERT_EQ(playlist->Add(ref), B_OK);
	playlist->Play();
	ASSERT_EQ(acquire_sem_etc(ended, 1, B_RELATIVE_TIMEOUT, 20000000), B_OK);
	EXPECT_EQ(host.CountInstances(), 2);

	// The player's copy of the add-on is this one: read its counters
	image_id image = load_add_on("/boot/home/config/add-ons/Tunevar/testfilter.so");
	ASSERT_GE(image, 0);
	int32* calls;
	int32* destroyed;
	ASSERT_EQ(get_image_symbol(image, "test_quitter_calls", B_SYMBOL_TYPE_DATA,
		(void**)&calls), B_OK);
	ASSERT_EQ(get_image_symbol(image, "test_quitter_destroyed",
		B_SYMBOL_TYPE_DATA, (void**)&destroyed), B_OK);
	// At 1024 frames a buffer the song takes 22 buffers, so a count that stays at 3 shows that the
	// filter got nothing after giving up.
	EXPECT_EQ(*calls, 3);
	EXPECT_EQ(*destroyed, 1);
	host.Stop();
	unload_add_on(image);
	delete_sem(ended);
}

}
