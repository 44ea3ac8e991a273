// beep: plays the file of a named sound event, here into the audio log,
// and returns once it has played.
#include <OS.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Each test runs the built beep program as a child process in a temporary root, where SetUp has
// written the sounds and the event list. RunBeep returns only after the child has ended, so the
// exit status and the two logs can be checked right away. The logs grow from run to run within a
// test, and their line counts tell whether a run added anything.
extern char** environ;

namespace {

// One event to a line: the name, a tab and the path of its file, which may be empty.
const char* const kEvents = "/boot/home/config/settings/Media/SoundEvents";


void
WriteText(const std::string& path, const std::string& text)
{
	std::filesystem::create_directories(
		std::filesystem::path(path).parent_path());
	// The temporary stream is closed at the end of this statement, so the text is in the file
	// before a child process reads it.
	std::ofstream(path, std::ios::binary) << text;
}


std::string
ReadText(const std::string& path)
{
	// A file that does not exist gives an empty string, so a log that was never written counts as
	// zero lines.
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}


// A mono 16-bit PCM wave file.
void
WriteWave(const std::string& path, uint32_t rate, uint32_t frames)
{
	std::string data(frames * 2, '\0');
	// Only the high byte of each little-endian sample is set, giving 0x2000 and 0xe000, that is
	// 8192 and -8192. The sign changes every eight frames, a square wave of 500 Hz at a rate of
	// 8000.
	for (uint32_t i = 0; i < frames; i++)
		data[i * 2 + 1] = (char)((i / 8) % 2 == 0 ? 0x20 : 0xe0);
	// Wave files are little-endian; taking the bytes by shifts gives that order on any host.
	auto u32 = [](uint32_t v) {
		return std::string{ (char)(v & 0xff), (char)((v >> 8) & 0xff),
			(char)((v >> 16) & 0xff), (char)(v >> 24) };
	};
	auto u16 = [](uint16_t v) {
		return std::string{ (char)(v & 0xff), (char)(v >> 8) };
	};
	// The first size counts what follows its own field: 36 bytes of header and the data. For 1600
	// frames that is 3200 bytes of data, 3236 here and 3244 for the whole file.
	std::string wave = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16)
		+ u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16)
		+ "data" + u32(data.size()) + data;
	WriteText(path, wave);
}


int
RunBeep(const std::vector<std::string>& arguments)
{
	std::string program = vxtest::BuildBinDir() + "/beep";
	std::vector<char*> argv = { program.data() };
	// The argument array points into these strings, so they must stay unchanged until the program
	// is spawned.
	std::vector<std::string> copies = arguments;
	for (std::string& argument : copies)
		argv.push_back(argument.data());
	argv.push_back(NULL);
	pid_t pid;
	if (posix_spawn(&pid, program.c_str(), NULL, NULL, argv.data(), environ)
			!= 0) {
		return -1;
	}
	int status;
	if (waitpid(pid, &status, 0) != pid)
		return -1;
	// A child ended by a signal gives -1, which no exit status can be.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


std::vector<std::string>
Lines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}


class BeepTest : public testing::Test {
protected:
	void SetUp() override
	{
		// Even on a machine with a sound card, the sounds are recorded.
		setenv("VORNIX_AUDIO_OUTPUT", "log", 1);
		WriteWave(fRoot.HostPath("/boot/beos/etc/sounds/Login.wav"), 8000,
			1600);
		WriteWave(fRoot.HostPath("/boot/beos/etc/sounds/Beep.wav"), 22050,
			441);
		WriteText(fRoot.HostPath("/boot/beos/etc/sounds/notes.txt"),
			"not a sound\n");
		// Two events that can play, one without a file, one whose file is not there and one whose
		// file is no sound.
		WriteText(fRoot.HostPath(kEvents),
			"Beep\t/boot/beos/etc/sounds/Beep.wav\n"
			"system_login\t/boot/beos/etc/sounds/Login.wav\n"
			"Silent\t\n"
			"Gone\t/boot/beos/etc/sounds/Gone.wav\n"
			"Notes\t/boot/beos/etc/sounds/notes.txt\n");
	}

	std::vector<std::string> AudioLog() const
	{
		return Lines(ReadText(fRoot.HostPath("/boot/var/log/audio")));
	}

	std::vector<std::string> EventLog() const
	{
		return Lines(ReadText(fRoot.HostPath("/boot/var/log/beep")));
	}

	vxtest::TempRoot fRoot;
};

}


TEST_F(BeepTest, PlaysTheEventsFileAndReturnsWhenItHasPlayed)
{
	bigtime_t start = system_time();
	EXPECT_EQ(0, RunBeep({ "system_login" }));
	// 1600 frames at 8000 per second.
	EXPECT_GE(system_time() - start, 200000);

	std::vector<std::string> audio = AudioLog();
	ASSERT_EQ(1u, audio.size());
	std::istringstream fields(audio[0]);
	std::string when, verb, handle, frames, rate, channels, path;
	// Splitting at white space works because the path has none; the first and third fields are
	// read only to get past them.
	fields >> when >> verb >> handle >> frames >> rate >> channels >> path;
	EXPECT_EQ("play", verb);
	EXPECT_EQ("1600", frames);
	EXPECT_EQ("8000", rate);
	EXPECT_EQ("1", channels);
	EXPECT_EQ("/boot/beos/etc/sounds/Login.wav", path);

	EXPECT_EQ(std::vector<std::string>{
		"system_login\t/boot/beos/etc/sounds/Login.wav" }, EventLog());
}


TEST_F(BeepTest, PlaysOnlyWhatAnEventHas)
{
	struct Case {
		std::vector<std::string> arguments;
		int status;
		const char* played;
	} cases[] = {
		// Without a name, the system beep.
		{ {}, 0, "/boot/beos/etc/sounds/Beep.wav" },
		// Names match exactly.
		{ { "system-login" }, 1, NULL },
		{ { "System_Login" }, 1, NULL },
		{ { "Silent" }, 0, NULL },
		{ { "Gone" }, 1, NULL },
		{ { "Notes" }, 1, NULL },
		{ { "Beep", "system_login" }, 64, NULL },
	};
	// A running total for the whole test: it becomes 1 with the first case and stays there, as the
	// others play nothing.
	size_t played = 0;
	for (const Case& test : cases) {
		SCOPED_TRACE(test.arguments.empty() ? "(none)" : test.arguments[0]);
		EXPECT_EQ(test.status, RunBeep(test.arguments));
		if (test.played != NULL)
			played++;
		std::vector<std::string> audio = AudioLog();
		// Ends the test on a wrong count, so back() below is not called on an empty list.
		ASSERT_EQ(played, audio.size());
		if (test.played != NULL) {
			// The space in front makes sure that the path starts a field and is not the tail of a
			// longer one.
			EXPECT_NE(std::string::npos, audio.back().find(
				std::string(" ") + test.played));
		}
		EXPECT_EQ(played, EventLog().size());
	}
}
