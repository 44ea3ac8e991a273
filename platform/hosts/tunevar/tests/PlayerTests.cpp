// The player as a program: a WAV made by sox played through the test
// add-on's filters into a rendered file.
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <File.h>
#include <Message.h>

// Runs the player as a separate program and judges it by what it leaves behind: its exit status,
// the rendered WAV and the settings its filter stored. RunProgram() starts sox to make a song and
// then the player to render it, and ReadFrames() loads both files so their samples can be
// compared. Programs get /boot and /tmp paths when they are the player, but sox and libsndfile
// need the path from fRoot.HostPath(). The test add-on is installed for each test, so its filters
// are in the chain throughout.
extern char** environ;

namespace {

// Runs a program (no shell), ending it when it takes longer than the
// timeout; its exit status, or -1.
int
RunProgram(const std::vector<std::string>& arguments, bigtime_t timeout = 60000000)
{
	// The pointers refer to the strings in arguments, which outlive the spawn. The list needs at
	// least the program's name, which posix_spawnp() looks up in the PATH, and a closing null
	// pointer.
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	pid_t pid;
	if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
		return -1;
	bigtime_t deadline = system_time() + timeout;
	int status;
	while (true) {
		// WNOHANG returns 0 while the program still runs, which keeps the loop free to watch the
		// deadline. An interrupted call is simply tried again.
		pid_t result = waitpid(pid, &status, WNOHANG);
		if (result == pid)
			break;
		if (result < 0 && errno != EINTR)
			return -1;
		if (system_time() > deadline) {
			kill(pid, SIGKILL);
			// A killed child still has to be waited for, or it stays behind as a zombie.
			waitpid(pid, &status, 0);
			return -1;
		}
		snooze(5000);
	}
	// A program ended by a signal gives -1, so a crash cannot pass for an exit status of 0 or 1.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


bool
ReadFrames(const std::string& path, int& rate, int& channels,
	std::vector<int16>& samples)
{
	SF_INFO info = {};
	SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
	if (file == nullptr)
		return false;
	rate = info.samplerate;
	channels = info.channels;
	samples.resize((size_t)info.frames * info.channels);
	sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
	sf_close(file);
	// libsndfile may deliver fewer frames than the header promises. Cutting the vector to what was
	// read keeps made-up zeros out of the comparisons.
	samples.resize((size_t)got * info.channels);
	return true;
}


int16
Half(int16 value)
{
	// Goes through float and lrintf() because the exact rounding matters: in the default mode ties
	// go to the even number, so 3 becomes 1.5 and then 2, and 5 becomes 2.5 and then 2. An integer
	// division would give 1 for 3.
	float scaled = value / 32768.0f * 0.5f * 32768.0f;
	return (int16)lrintf(scaled);
}


class PlayerTest : public testing::Test {
protected:
	void SetUp() override
	{
		std::filesystem::create_directories(
			fRoot.HostPath("/boot/home/config/add-ons/Tunevar"));
		std::filesystem::copy_file(TUNEVAR_TEST_ADDON,
			fRoot.HostPath("/boot/home/config/add-ons/Tunevar/testfilter.so"));
		std::filesystem::create_directories(fRoot.HostPath("/boot/home/music"));
		std::filesystem::create_directories(fRoot.HostPath("/tmp"));
	}

	vxtest::TempRoot fRoot;
};


TEST_F(PlayerTest, PlaysASoxWavThroughTheFilterChainIntoAFile)
{
	// Two different tones, so that swapped sides show
	std::string song = fRoot.HostPath("/boot/home/music/song.wav");
	ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", song,
		"synth", "0.5", "sine", "440", "sine", "1000"}), 0);
	int rate;
	int channels;
	std::vector<int16> input;
	ASSERT_TRUE(ReadFrames(song, rate, channels, input));
	ASSERT_EQ(rate, 44100);
	ASSERT_EQ(channels, 2);

	// The second run starts with the settings the first one stored, so the filter's run count must
	// go from 1 to 2. The output must be replaced, not appended to, as its size is checked in both
	// runs.
	for (int run = 1; run <= 2; run++) {
		ASSERT_EQ(RunProgram({TUNEVAR_PROGRAM, "--render", "/tmp/out.wav",
			"/boot/home/music/song.wav", "/boot/home/music/song.wav"}), 0);

		std::vector<int16> output;
		ASSERT_TRUE(ReadFrames(fRoot.HostPath("/tmp/out.wav"), rate, channels,
			output));
		EXPECT_EQ(rate, 44100);
		EXPECT_EQ(channels, 2);
		// The song twice, sides swapped and at half the level
		ASSERT_EQ(output.size(), 2 * input.size());
		// Mismatches are counted and checked once, so a broken chain gives one failure instead of
		// thousands.
		size_t wrong = 0;
		for (size_t i = 0; i < output.size(); i += 2) {
			size_t source = i % input.size();
			if (output[i] != Half(input[source + 1])
				|| output[i + 1] != Half(input[source]))
				wrong++;
		}
		EXPECT_EQ(wrong, 0u);

		// The swap filter's settings, stored by the player when it quit
		BFile file("/boot/home/config/settings/Tunevar/tunevar-test-swap",
			B_READ_ONLY);
		ASSERT_EQ(file.InitCheck(), B_OK);
		BMessage settings;
		ASSERT_EQ(settings.Unflatten(&file), B_OK);
		int32 runs = 0;
		int64 frames = 0;
		bool configuredFirst = false;
		float elapsed = 0;
		EXPECT_EQ(settings.FindInt32("runs", &runs), B_OK);
		EXPECT_EQ(runs, run);
		EXPECT_EQ(settings.FindInt64("frames", &frames), B_OK);
		// The filter counts frames over both songs, while input.size() is the samples of one. With
		// two channels these are equal: 2 * 22050 frames and 22050 * 2 samples.
		EXPECT_EQ(frames, (int64)input.size());
		EXPECT_EQ(settings.FindBool("configured first", &configuredFirst), B_OK);
		EXPECT_TRUE(configuredFirst);
		EXPECT_EQ(settings.FindFloat("last elapsed", &elapsed), B_OK);
		// Near 0.5 and not 1.0, because the elapsed time starts again with the second song.
		EXPECT_NEAR(elapsed, 0.5, 0.05);
		const char* name;
		EXPECT_EQ(settings.FindString("files", 0, &name), B_OK);
		EXPECT_STREQ(name, "song.wav");
		EXPECT_EQ(settings.FindString("files", 1, &name), B_OK);
		EXPECT_EQ(settings.FindString("files", 2, &name), B_BAD_INDEX);
	}
}


// Another rate and one channel: the player brings it to 44.1 kHz stereo.
TEST_F(PlayerTest, PlaysOtherRatesAndMonoAtThePlayersRate)
{
	std::string song = fRoot.HostPath("/boot/home/music/mono.wav");
	ASSERT_EQ(RunProgram({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", song,
		"synth", "1", "sine", "500"}), 0);
	ASSERT_EQ(RunProgram({TUNEVAR_PROGRAM, "--render", "/tmp/out.wav",
		"/boot/home/music/mono.wav"}), 0);

	int rate;
	int channels;
	std::vector<int16> output;
	ASSERT_TRUE(ReadFrames(fRoot.HostPath("/tmp/out.wav"), rate, channels,
		output));
	EXPECT_EQ(rate, 44100);
	EXPECT_EQ(channels, 2);
	EXPECT_NEAR(output.size() / 2.0 / 44100, 1.0, 0.01);
	// Both sides alike, and still 500 Hz: count upward zero crossings
	int crossings = 0;
	// Starts at the second frame, as each step looks back one frame on the left side. One second
	// of 500 Hz crosses upward about 500 times; the margin of 3 allows for the ends. Halving the
	// level or swapping equal sides does not move the crossings.
	for (size_t i = 2; i < output.size(); i += 2) {
		EXPECT_EQ(output[i], output[i + 1]);
		if (output[i - 2] < 0 && output[i] >= 0)
			crossings++;
	}
	EXPECT_NEAR(crossings, 500, 3);
}


TEST_F(PlayerTest, AFileThatCannotBePlayedIsSkipped)
{
	std::string song = fRoot.HostPath("/boot/home/music/song.wav");
	ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", song,
		"synth", "0.2", "sine", "440"}), 0);
	{
		BFile junk("/boot/home/music/junk.wav", B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(junk.Write("not a sound", 11), 11);
	}
	ASSERT_EQ(RunProgram({TUNEVAR_PROGRAM, "--render", "/tmp/out.wav",
		"/boot/home/music/junk.wav", "/boot/home/music/song.wav"}), 0);
	int rate;
	int channels;
	std::vector<int16> output;
	ASSERT_TRUE(ReadFrames(fRoot.HostPath("/tmp/out.wav"), rate, channels,
		output));
	// 0.2 s at 44100 Hz is 8820 frames, so the skipped file adds no silence of its own, and the
	// player still exits with 0.
	EXPECT_EQ(output.size(), 2u * 8820);

	// An output that cannot be written is a failure, not an empty success
	EXPECT_EQ(RunProgram({TUNEVAR_PROGRAM, "--render", "/boot/home/music",
		"/boot/home/music/song.wav"}), 1);
}

}
