// The real player program plays two titled songs through the installed
// add-on; real players and a raw ICY client listen on the loopback.
#include <Directory.h>
#include <File.h>
#include <Message.h>
#include <Messenger.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "ServerTestKit.h"
#include "TunevarHost.h"

// Runs the player as its own process in a temporary root and checks what stream listeners receive
// from it. SetUp prepares the add-on, two songs and a free port; a test then calls StoreSettings
// before Play, so that the settings are in place when the player starts, and ends with Quit. fPort
// ties the stored settings, the connections and the URL together, and fPlayer holds the process id
// until Quit has reaped it. One test streams MP3 with titles, the other joins an Ogg stream late.
extern char** environ;

using namespace airtest;

namespace {

const char* const kFirstSong = "/boot/home/music/First Song.wav";
const char* const kSecondSong = "/boot/home/music/Second Song.wav";
const char* const kStation = "Vornix Test Radio";


bool
Contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}


class PlayerStreams : public testing::Test {
protected:
	void SetUp() override
	{
		for (const char* program : {"lame", "oggenc", "oggdec", "ffprobe",
				"ffmpeg", "sox"}) {
			ASSERT_TRUE(HaveProgram(program)) << program
				<< " is missing: run scripts/install-deps";
		}
		namespace fs = std::filesystem;
		// The file system library and sox work on host paths, so places in the root go through
		// HostPath. The player is later given the plain /boot paths.
		fs::path addOns = fRoot.HostPath("/boot/home/config/add-ons/Tunevar");
		fs::create_directories(addOns);
		fs::copy_file(AIRCODER_ADDON, addOns / "Aircoder");
		fs::create_directories(fRoot.HostPath("/boot/home/music"));
		// Two tones, a song each
		ASSERT_EQ(0, RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b",
			"16", fRoot.HostPath(kFirstSong), "synth", "6", "sine", "440"},
			NULL));
		// An octave above the first song and six seconds long too, so the title changes about six
		// seconds into playing.
		ASSERT_EQ(0, RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b",
			"16", fRoot.HostPath(kSecondSong), "synth", "6", "sine", "880"},
			NULL));
		fPort = FreePort();
	}

	void TearDown() override
	{
		Quit();
	}

	// The add-on's settings as the player keeps them
	void StoreSettings(const char* command)
	{
		BMessage settings;
		settings.AddString("command", command);
		settings.AddInt32("port", fPort);
		settings.AddInt32("limit", 10);
		settings.AddString("name", kStation);
		settings.AddString("genre", "Test Tones");
		ASSERT_EQ(B_OK, create_directory(kTunevarSettingsFolder, 0755));
		BFile file((std::string(kTunevarSettingsFolder) + "/tu-netencoder")
			.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(B_OK, file.InitCheck());
		ASSERT_EQ(B_OK, settings.Flatten(&file));
	}

	// Starts the player on both songs and waits for the server
	void Play()
	{
		// Set before the spawn, because the child gets this process's environ as it is at that
		// moment.
		setenv("VORNIX_HEADLESS", "1", 1);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
		posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
		const char* argv[] = {TUNEVAR_PROGRAM, kFirstSong, kSecondSong, NULL};
		ASSERT_EQ(0, posix_spawn(&fPlayer, TUNEVAR_PROGRAM, &actions, NULL,
			(char* const*)argv, environ));
		posix_spawn_file_actions_destroy(&actions);

		// Times are in microseconds: 20 seconds to come up, with a new connection tried about
		// every 20 ms.
		bigtime_t deadline = system_time() + 20000000;
		while (system_time() < deadline) {
			Client probe(fPort);
			if (probe.IsConnected())
				return;
			snooze(20000);
		}
		FAIL() << "the player's stream server never listened";
	}

	// Asks the player to quit, as its user would; true when it ended so
	bool Quit()
	{
		// A second call does nothing, so a test can check Quit itself and TearDown can still call
		// it. It also covers a SetUp that failed before any player was started.
		if (fPlayer <= 0)
			return true;
		BMessenger player(kTunevarSignature);
		if (player.IsValid())
			player.SendMessage(B_QUIT_REQUESTED);
		bigtime_t deadline = system_time() + 15000000;
		int status = 0;
		bool ended = false;
		while (system_time() < deadline) {
			// With WNOHANG, waitpid returns 0 while the player still runs and its id once it has
			// ended and been reaped.
			if (waitpid(fPlayer, &status, WNOHANG) == fPlayer) {
				ended = true;
				break;
			}
			snooze(20000);
		}
		if (!ended) {
			// A player that outlasts the 15 seconds is killed, then waited for without a time
			// limit so that no zombie stays behind. The result is false even so.
			kill(fPlayer, SIGKILL);
			waitpid(fPlayer, &status, 0);
		}
		fPlayer = 0;
		// Ending by a signal or with a nonzero exit status counts as a failure too.
		return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
	}

	std::string URL() const
	{
		return "http://127.0.0.1:" + std::to_string(fPort) + "/";
	}

	// Outlives the player: gtest runs TearDown, which ends the process, before it destroys the
	// fixture's members.
	vxtest::TempRoot fRoot;
	unsigned short fPort = 0;
	pid_t fPlayer = 0;
};


TEST_F(PlayerStreams, LameStreamWithTitlesForPlayersAndIcyClients)
{
	// At 320 kbit/s a second of stream is 40000 bytes, so an interval of 32000 bytes brings a
	// metadata block every 0.8 seconds. The second title is then due around the eighth block, well
	// within the limit of 40.
	StoreSettings("lame -b 320 -f - -");
	Play();

	// A raw ICY client reads metadata blocks until the second title
	IcyReading reading;
	// Written by the listener thread and read only after join, which makes plain variables enough
	// for it and for reading. It stays false when the header or a read fails.
	bool readingDone = false;
	std::thread listener([&] {
		Client client(fPort);
		client.Send("GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n"
			"User-Agent: rawicy/1.0\r\nIcy-MetaData:1\r\n\r\n");
		std::string header = client.ReadHeader();
		if (!Contains(header, "icy-metaint:32000\r\n"))
			return;
		bigtime_t deadline = system_time() + 30000000;
		while (system_time() < deadline && reading.blocks.size() < 40) {
			if (!ReadIcy(client, 1, reading, deadline - system_time()))
				return;
			// Leaving the loop by time or block count also sets readingDone; the check of the last
			// block's title then catches the missing song.
			if (Contains(reading.blocks.back(), "Second Song"))
				break;
		}
		readingDone = true;
	});

	// Real players meanwhile
	std::string output;
	// Until the join, failures use EXPECT: an ASSERT would return with the thread still joinable,
	// and its destructor would terminate the whole test program.
	EXPECT_EQ(0, RunProgram({"ffprobe", "-v", "error", "-show_entries",
		"format=format_name:format_tags:stream=codec_name,sample_rate", "-of",
		"default=noprint_wrappers=1", URL()}, &output, 60000000));
	EXPECT_TRUE(Contains(output, "format_name=mp3")) << output;
	EXPECT_TRUE(Contains(output, "codec_name=mp3")) << output;
	EXPECT_TRUE(Contains(output, std::string("TAG:icy-name=") + kStation))
		<< output;
	std::string decoded;
	EXPECT_EQ(0, RunProgram({"ffmpeg", "-v", "error", "-i", URL(), "-t", "2",
		"-f", "s16le", "-ac", "2", "-ar", "44100", "-"}, &decoded, 20000000));
	// Two seconds of 16-bit stereo are 352800 bytes; 1.9 seconds, 335160 bytes, are enough here.
	EXPECT_GE(decoded.size(), 4u * 44100 * 19 / 10);
	// A tone, not silence
	int16 loudest = 0;
	for (size_t i = 0; i + 1 < decoded.size(); i += 2)
		loudest = std::max(loudest, *(const int16*)(decoded.data() + i));
	EXPECT_GT(loudest, 10000);

	listener.join();
	ASSERT_TRUE(readingDone);
	EXPECT_TRUE(reading.intervalsExact);
	// Two blocks at least, so that the first and the last are different ones.
	ASSERT_GE(reading.blocks.size(), 2u);
	EXPECT_EQ("StreamTitle='First Song.wav';", reading.blocks.front());
	EXPECT_EQ("StreamTitle='Second Song.wav';", reading.blocks.back());
	// A title is sent once, when it changes: with eight blocks, numbers 1 to 6 must be empty.
	for (size_t i = 1; i + 1 < reading.blocks.size(); i++)
		EXPECT_EQ("", reading.blocks[i]) << i;
	// MP3 frames between the blocks
	size_t sync = reading.stream.find('\xff');
	ASSERT_NE(std::string::npos, sync);
	// An MPEG audio frame starts with eleven set bits: 0xff, then a byte whose top three bits are
	// set, such as 0xfb.
	EXPECT_EQ(0xe0, (uint8)reading.stream[sync + 1] & 0xe0);

	// The player quits cleanly and keeps the add-on's settings
	EXPECT_TRUE(Quit());
	BFile file((std::string(kTunevarSettingsFolder) + "/tu-netencoder")
		.c_str(), B_READ_ONLY);
	BMessage stored;
	ASSERT_EQ(B_OK, stored.Unflatten(&file));
	int32 port;
	EXPECT_EQ(B_OK, stored.FindInt32("port", &port));
	EXPECT_EQ(fPort, port);
	const char* name;
	EXPECT_EQ(B_OK, stored.FindString("name", &name));
	EXPECT_STREQ(kStation, name);
	// StoreSettings wrote no window frame, so finding one shows that the file was written again by
	// the player's side.
	EXPECT_TRUE(stored.HasRect("windowrect"));
}


TEST_F(PlayerStreams, OggStreamDecodesForALateListenerFromItsFirstByte)
{
	StoreSettings("oggenc -Q -b 192 -");
	Play();
	// Late: the stream is well past its header pages
	snooze(3000000);

	Client client(fPort);
	// The request asks for ICY metadata, yet the bytes read go to the decoders just as they
	// arrive.
	client.Send("GET / HTTP/1.0\r\nUser-Agent: lateogg/1.0\r\n"
		"Icy-MetaData:1\r\n\r\n");
	std::string header = client.ReadHeader();
	EXPECT_EQ(0u, header.find("HTTP/1.0 200 OK\r\n"
		"Content-Type: application/ogg\r\n")) << header;
	EXPECT_TRUE(Contains(header, std::string("ice-name: ") + kStation + "\r\n"))
		<< header;
	// The stream is read until more than four seconds of it decode (the
	// encoder's rate follows the music, and the player plays in real time:
	// a busy machine can take longer than four seconds for them)
	std::string stream = client.ReadExactly(1000000, 4000000);
	// Also keeps the substr calls below within the string, as substr throws when it starts past
	// the end.
	ASSERT_GT(stream.size(), 4000u);
	EXPECT_EQ("OggS", stream.substr(0, 4));
	// The first Ogg page has a 27-byte header and one segment length, so its packet starts at byte
	// 28 with the type byte 1 and "vorbis".
	EXPECT_EQ(std::string("\x01vorbis", 7), stream.substr(28, 7));

	std::string path;
	std::string wav = fRoot.Path() + "/late.wav";
	bigtime_t deadline = system_time() + 40000000;
	while (true) {
		// The whole stream is written and decoded anew in each round, since the decoder needs the
		// header pages at its start.
		path = WriteTempFile(fRoot.Path(), "late.ogg", stream);
		ASSERT_EQ(0, RunProgram({"oggdec", "-Q", "-o", wav, path}, NULL));
		// 44 bytes of WAV header and four seconds at 44100 * 2 channels * 2 bytes = 176400 bytes
		// each: 705644 in all. Running out of time also ends the loop, and the check after it then
		// fails.
		if (ReadFile(wav).size() > 44u + 4 * 176400u
			|| system_time() > deadline)
			break;
		stream += client.ReadExactly(1000000, 1000000);
	}
	EXPECT_GT(ReadFile(wav).size(), 44u + 4 * 176400u);
	std::string decoded;
	EXPECT_EQ(0, RunProgram({"ffmpeg", "-v", "error", "-i", path, "-f",
		"s16le", "-"}, &decoded));
	EXPECT_GT(decoded.size(), 4u * 176400u);

	std::string output;
	EXPECT_EQ(0, RunProgram({"ffprobe", "-v", "error", "-show_entries",
		"format=format_name:stream=codec_name", "-of",
		"default=noprint_wrappers=1", URL()}, &output, 60000000));
	EXPECT_TRUE(Contains(output, "format_name=ogg")) << output;
	EXPECT_TRUE(Contains(output, "codec_name=vorbis")) << output;

	EXPECT_TRUE(Quit());
}

}	// namespace
