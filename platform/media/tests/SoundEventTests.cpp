// Sound events: the event list in its file, which files are sounds, and
// playing them into the audio log.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <MediaFile.h>
#include <MediaFiles.h>
#include <PlaySound.h>

#include <LinkSwapper.h>
#include <TempRoot.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Appends the low bytes of value, lowest first unless bigEndian. With 44100 (0xac44) and 2 bytes
// that gives 44 ac, or ac 44 for big-endian. bytes must be at most 4, the width of value.
void
put(std::string& out, uint32 value, int bytes, bool bigEndian = false)
{
	for (int i = 0; i < bytes; i++) {
		int shift = bigEndian ? (bytes - 1 - i) * 8 : i * 8;
		out += (char)((value >> shift) & 0xff);
	}
}


// A silent 16-bit WAVE of the given frames.
std::string
wave(uint32 frames, uint32 rate = 44100, uint16 channels = 2)
{
	// Two bytes for each sample, one sample per channel in a frame.
	std::string data(frames * channels * 2, '\0');
	std::string out = "RIFF";
	// The size of all that follows this field: 4 for "WAVE", 24 for the format chunk with its
	// header, 8 for the data header, then the samples.
	put(out, 36 + data.size(), 4);
	out += "WAVEfmt ";
	put(out, 16, 4);
	put(out, 1, 2);
	put(out, channels, 2);
	put(out, rate, 4);
	// Bytes per second, then bytes per frame: 176400 and 4 for the default rate and stereo. They
	// must agree with the rate, channels and sample width.
	put(out, rate * channels * 2, 4);
	put(out, channels * 2, 2);
	put(out, 16, 2);
	out += "data";
	put(out, data.size(), 4);
	return out + data;
}


// A WAVE in the extensible layout (as sox and others write it): 16-bit PCM
// named by its sub-format's GUID, mono.
std::string
extensible_wave(uint32 frames, uint32 rate = 22050)
{
	std::string data(frames * 2, '\0');
	std::string out = "RIFF";
	// "WAVE", the format chunk of 40 bytes with its 8-byte header, the data header, and the
	// samples.
	put(out, 4 + 8 + 40 + 8 + data.size(), 4);
	out += "WAVEfmt ";
	put(out, 40, 4);
	put(out, 0xfffe, 2);
	put(out, 1, 2);
	put(out, rate, 4);
	put(out, rate * 2, 4);
	put(out, 2, 2);
	put(out, 16, 2);
	// The length of the extension: 2 bytes of valid bits, 4 of channel mask and 16 of GUID. With
	// the 18 bytes up to here that makes the 40 announced above.
	put(out, 22, 2);
	put(out, 16, 2);
	put(out, 4, 4);
	const unsigned char pcm[16] = { 0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0,
		0, 0xaa, 0, 0x38, 0x9b, 0x71 };
	out.append((const char*)pcm, 16);
	out += "data";
	put(out, data.size(), 4);
	return out + data;
}


// An AIFF of 8000 frames at 22050 Hz, mono.
std::string
aiff()
{
	std::string common;
	// AIFF is big-endian throughout, unlike WAVE. The chunk holds channels, frames, bits and rate:
	// 2 + 4 + 2 + 10 = 18 bytes.
	put(common, 1, 2, true);
	put(common, 8000, 4, true);
	put(common, 16, 2, true);
	// 22050 as an 80-bit extended float.
	const unsigned char rate[10] = { 0x40, 0x0d, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
	common.append((const char*)rate, 10);
	std::string out = "FORM";
	put(out, 4 + 8 + common.size(), 4, true);
	out += "AIFFCOMM";
	put(out, common.size(), 4, true);
	// There is no chunk of samples, so the 8000 frames can only be read from the header.
	return out + common;
}


// Writes through the host's path but takes the ref by the path inside the root, so both have to
// name the same file.
entry_ref
make_file(const vxtest::TempRoot& root, const char* path,
	const std::string& bytes)
{
	// The temporary stream closes at the end of this statement, so the bytes are in the file
	// before anyone opens it by the ref.
	std::ofstream(root.HostPath(path), std::ios::binary) << bytes;
	entry_ref ref;
	EXPECT_EQ(B_OK, BEntry(path).GetRef(&ref));
	return ref;
}


// The audio log as lines of words. Splitting at white space also splits a path with a space in it.
// A log that can't be opened gives no lines.
std::vector<std::vector<std::string>>
log_lines(const vxtest::TempRoot& root)
{
	std::ifstream log(root.HostPath("/boot/var/log/audio"));
	std::vector<std::vector<std::string>> lines;
	std::string line;
	while (std::getline(log, line)) {
		std::istringstream words(line);
		std::vector<std::string> fields;
		std::string word;
		while (words >> word)
			fields.push_back(word);
		lines.push_back(fields);
	}
	return lines;
}

}	// namespace


TEST(SoundFiles, WaveAndAiffAreSoundsOtherFilesAreNot)
{
	vxtest::TempRoot root;
	// 30 bytes end inside the format chunk, which runs to byte 36. The next one keeps that chunk
	// whole but stops before the data header.
	std::string truncated = wave(100).substr(0, 30);
	std::string noData = wave(0).substr(0, 36);
	struct {
		const char* path;
		std::string bytes;
		status_t status;
		int64 frames;
		float rate;
	} cases[] = {
		{ "/boot/home/beep.wav", wave(4410), B_OK, 4410, 44100 },
		{ "/boot/home/chime.aiff", aiff(), B_OK, 8000, 22050 },
		// Read by the audio library where the kit's own reader stops.
		{ "/boot/home/extensible.wav", extensible_wave(1000), B_OK, 1000,
			22050 },
		{ "/boot/home/notes.txt", "just words, not a sound", B_MEDIA_BAD_FORMAT,
			0, 0 },
		{ "/boot/home/cut.wav", truncated, B_MEDIA_BAD_FORMAT, 0, 0 },
		{ "/boot/home/empty.wav", noData, B_MEDIA_BAD_FORMAT, 0, 0 },
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.path);
		entry_ref ref = make_file(root, test.path, test.bytes);
		BMediaFile file(&ref);
		EXPECT_EQ(test.status, file.InitCheck());
		media_raw_audio_format format;
		int64 frames = -1;
		// Files that aren't sounds have no format to ask for.
		if (test.status == B_OK) {
			ASSERT_EQ(B_OK, file.GetAudioFormat(&format, &frames));
			EXPECT_EQ(test.frames, frames);
			EXPECT_EQ(test.rate, format.frame_rate);
		}
	}
	entry_ref missing;
	// A ref can be had for a name that isn't there as long as its folder is, so the error shows
	// only when the file is opened.
	ASSERT_EQ(B_OK, BEntry("/boot/home/gone.wav").GetRef(&missing));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BMediaFile(&missing).InitCheck());
	EXPECT_EQ(B_BAD_VALUE, BMediaFile(NULL).InitCheck());
}


TEST(SoundEventList, EventsInOrderWithTheirFiles)
{
	vxtest::TempRoot root;
	entry_ref beep = make_file(root, "/boot/home/beep.wav", wave(441));
	entry_ref chime = make_file(root, "/boot/home/chime.aiff", aiff());

	BMediaFiles files;
	BString name;
	entry_ref ref;
	// An empty list can be rewound; it just has no first item.
	ASSERT_EQ(B_OK, files.RewindRefs(BMediaFiles::B_SOUNDS));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, files.GetNextRef(&name, &ref));

	ASSERT_EQ(B_OK, files.SetRefFor(BMediaFiles::B_SOUNDS, "Beep", &beep));
	// NULL makes an event without a file, which is still listed, unlike one that was removed.
	ASSERT_EQ(B_OK, files.SetRefFor(BMediaFiles::B_SOUNDS, "Startup", NULL));
	ASSERT_EQ(B_OK, files.SetRefFor(BMediaFiles::B_SOUNDS, "Mail", &chime));
	// A change keeps the event where it was.
	ASSERT_EQ(B_OK, files.SetRefFor(BMediaFiles::B_SOUNDS, "Beep", &chime));

	// Reads the stored file from the host's side: one line per event, its name, a tab and its
	// path. Startup has nothing after its tab.
	std::ifstream stored(root.HostPath(
		"/boot/home/config/settings/Media/SoundEvents"));
	std::stringstream text;
	text << stored.rdbuf();
	EXPECT_EQ("Beep\t/boot/home/chime.aiff\nStartup\t\n"
		"Mail\t/boot/home/chime.aiff\n", text.str());

	ASSERT_EQ(B_OK, files.RewindRefs(BMediaFiles::B_SOUNDS));
	std::vector<std::string> names;
	std::vector<entry_ref> refs;
	while (files.GetNextRef(&name, &ref) == B_OK) {
		names.push_back(name.String());
		refs.push_back(ref);
	}
	EXPECT_EQ((std::vector<std::string>{ "Beep", "Startup", "Mail" }), names);
	ASSERT_EQ(3u, refs.size());
	EXPECT_EQ(chime, refs[0]);
	// ref still held the chime from the event before, so GetNextRef has to clear it for an event
	// without a file.
	EXPECT_EQ(entry_ref(), refs[1]);
	EXPECT_EQ(chime, refs[2]);

	EXPECT_EQ(B_OK, files.GetRefFor(BMediaFiles::B_SOUNDS, "Mail", &ref));
	EXPECT_EQ(chime, ref);
	EXPECT_EQ(B_OK, files.RemoveItem(BMediaFiles::B_SOUNDS, "Startup"));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, files.GetRefFor(BMediaFiles::B_SOUNDS,
		"Startup", &ref));

	// Names that would break the list, and types not kept here.
	EXPECT_EQ(B_BAD_VALUE, files.SetRefFor(BMediaFiles::B_SOUNDS, "a\tb",
		&beep));
	EXPECT_EQ(B_BAD_VALUE, files.SetRefFor(BMediaFiles::B_SOUNDS, "a\nb",
		&beep));
	EXPECT_EQ(B_BAD_VALUE, files.SetRefFor("Music", "Song", &beep));
	// Setting an unknown type is refused, but listing it works and finds nothing.
	ASSERT_EQ(B_OK, files.RewindRefs("Music"));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, files.GetNextRef(&name, &ref));
}


TEST(PlaySound, SoundsGoToTheAudioLog)
{
	vxtest::TempRoot root;
	// 0.2 s and 0.1 s of sound.
	entry_ref longer = make_file(root, "/boot/home/long sound.wav",
		wave(8820));
	entry_ref shorter = make_file(root, "/boot/home/short.wav", wave(4410));
	entry_ref text = make_file(root, "/boot/home/readme", "not a sound");

	bigtime_t before = system_time();
	sound_handle first = play_sound(&longer, true, false, true);
	ASSERT_GE(first, 0);
	// In the background: back at once.
	EXPECT_LT(system_time() - before, 150000);
	sound_handle queued = play_sound(&shorter, true, true, true);
	ASSERT_GE(queued, 0);
	EXPECT_NE(first, queued);
	// Stops the first sound while the second still waits behind it.
	EXPECT_EQ(B_OK, stop_sound(first));
	EXPECT_LT(play_sound(&text, true, false, true), 0);
	EXPECT_EQ(B_BAD_VALUE, play_sound(NULL, true, false, true));
	EXPECT_EQ(B_BAD_VALUE, stop_sound(-1));
	// A handle that hasn't been given out.
	EXPECT_EQ(B_BAD_VALUE, stop_sound(queued + 100));

	// Without background: back when it has played.
	before = system_time();
	sound_handle waited = play_sound(&shorter, true, false, false);
	ASSERT_GE(waited, 0);
	// The sound lasts 100 ms; 5 ms are allowed for rounding and timer slack.
	EXPECT_GE(system_time() - before, 95000);
	// The queued sound was started in the background and is waited for before the log is read.
	EXPECT_EQ(B_OK, wait_for_sound(queued));

	auto lines = log_lines(root);
	// Two plays, the stop and the last play, in the order of the calls. The refused ones leave no
	// line.
	ASSERT_EQ(4u, lines.size());
	EXPECT_EQ("play", lines[0][1]);
	EXPECT_EQ(std::to_string(first), lines[0][2]);
	EXPECT_EQ("8820", lines[0][3]);
	EXPECT_EQ("44100", lines[0][4]);
	EXPECT_EQ("2", lines[0][5]);
	// The space in the file name makes its path two words.
	EXPECT_EQ("/boot/home/long", lines[0][6]);
	EXPECT_EQ("sound.wav", lines[0][7]);
	// Queued behind the first: it starts where that one would have ended.
	EXPECT_EQ(std::to_string(queued), lines[1][2]);
	// 8820 frames at 44100 Hz are exactly 200000 microseconds. The start was set when the sound
	// was queued, so stopping the first one later doesn't change it.
	EXPECT_EQ(200000, std::stoll(lines[1][0]) - std::stoll(lines[0][0]));
	EXPECT_EQ("stop", lines[2][1]);
	EXPECT_EQ(std::to_string(first), lines[2][2]);
	EXPECT_EQ(std::to_string(waited), lines[3][2]);
}


// Another program of the root swaps the Media settings folder for a link
// to a host folder, over and over, while the list changes: its lock is
// made in the root or not at all, never in the host folder.
TEST(SoundEventList, TheListsLockNeverLeavesTheRoot)
{
	vxtest::TempRoot root;
	entry_ref beep = make_file(root, "/boot/home/beep.wav", wave(441));
	// An array, because mkdtemp writes the name it made over the X's.
	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string outside = pattern;
	const std::string settings = root.HostPath("/boot/home/config/settings");
	// Both the real folder and the link must exist before the swapper starts to exchange them.
	std::filesystem::create_directories(settings + "/Media");
	ASSERT_EQ(0, symlink(outside.c_str(), (settings + "/absolute").c_str()));

	BMediaFiles files;
	// One change with nothing in the way, to show that the list works before the race.
	ASSERT_EQ(B_OK, files.SetRefFor(BMediaFiles::B_SOUNDS, "Beep", &beep));
	vxtest::LinkSwapper swapper(settings, { "absolute" }, "Media");
	ASSERT_TRUE(swapper.IsRunning());
	int changes = 0;
	bool lockOutside = vxtest::RaceRounds([&] {
		// A change may fail while the link is in place, so only the successful ones are counted.
		// The host folder started empty: anything found in it was put there through the link.
		if (files.SetRefFor(BMediaFiles::B_SOUNDS, "Beep", &beep) == B_OK)
			changes++;
		return !std::filesystem::is_empty(outside);
	}, [&] { return changes > 0; }, std::chrono::seconds(5));
	// The swapping ends before the results are checked and the host folder is removed.
	swapper.Stop();
	EXPECT_FALSE(lockOutside);
	// Without one successful change the empty host folder would prove nothing.
	EXPECT_GT(changes, 0);
	// This folder lies outside the root, so the test removes it itself.
	std::filesystem::remove_all(outside);
}
