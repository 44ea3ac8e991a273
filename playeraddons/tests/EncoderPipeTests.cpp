#include <CommandProxy.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "TestAudio.h"

namespace {

// Collects the encoder's output on a thread of its own, as the stream
// server's sender does, until the encoder has finished.
class OutputCollector {
public:
	OutputCollector(CommandProxy& proxy)
		:
		fProxy(proxy),
		fStop(false),
		fThread([this] { _Run(); })
	{
	}

	~OutputCollector()
	{
		fStop = true;
		fThread.join();
	}

	// Waits until the encoder's output has ended and all of it was read.
	std::string Finish()
	{
		// The feeder may see the encoder go before the reader has taken
		// its last output: wait for a quiet spell after the end
		bigtime_t deadline = system_time() + 30000000;
		bigtime_t quietSince = system_time();
		size_t seen = 0;
		while (system_time() < deadline) {
			if (fProxy.IsRunning() || fProxy.OutputFillBytes() > 0
				|| fReceived != seen) {
				seen = fReceived;
				quietSince = system_time();
			} else if (system_time() - quietSince > 100000)
				break;
			snooze(2000);
		}
		fStop = true;
		fThread.join();
		fThread = std::thread([] {});
		return fData;
	}

private:
	void _Run()
	{
		char buffer[4096];
		while (!fStop) {
			int32 available = std::min<int32>(fProxy.OutputFillBytes(),
				sizeof(buffer));
			if (available <= 0) {
				snooze(1000);
				continue;
			}
			int32 got = fProxy.Read(buffer, available);
			if (got <= 0)
				break;
			fData.append(buffer, got);
			fReceived += got;
		}
	}

	CommandProxy& fProxy;
	std::atomic<bool> fStop;
	std::atomic<size_t> fReceived{0};
	std::string fData;
	std::thread fThread;
};


// Feeds the data as the player does: only what fits, never waiting on the
// encoder itself.
bool
Feed(CommandProxy& proxy, const std::vector<char>& data)
{
	const int32 kBlock = 4096;
	size_t sent = 0;
	bigtime_t deadline = system_time() + 30000000;
	while (sent < data.size()) {
		if (!proxy.IsRunning() || system_time() > deadline)
			return false;
		int32 length = std::min<size_t>(kBlock, data.size() - sent);
		if (!proxy.HasRoomFor(length)) {
			snooze(1000);
			continue;
		}
		proxy.Write(data.data() + sent, length);
		sent += length;
	}
	return true;
}


void
WriteFile(const std::string& path, const std::string& data)
{
	std::ofstream file(path, std::ios::binary);
	file << data;
}


struct EncoderCase {
	const char* name;
	const char* command;
	const char* decoder;	// decodes argument 1 into argument 2
	const char* extension;
};

void
PrintTo(const EncoderCase& encoder, std::ostream* stream)
{
	*stream << encoder.command;
}

const EncoderCase kEncoders[] = {
	{ "lame", "lame -b 64 - -", "lame", ".mp3" },
	{ "oggenc", "oggenc -Q -", "oggdec", ".ogg" },
};


class EncoderPipeTest : public testing::TestWithParam<EncoderCase> {
protected:
	vxtest::TempRoot fRoot;
};


// A 3-second 440 Hz tone through the real encoder: the decoded stream is
// as long and as high as the tone.
TEST_P(EncoderPipeTest, EncodesAToneThatDecodesToTheSameToneAndLength)
{
	const EncoderCase& encoder = GetParam();
	std::vector<char> stream = testaudio::WavHeader(2, testaudio::kRate);
	std::vector<char> tone = testaudio::StereoTone(440, 3.0);
	// The tone is a whole number of the chunks the encoder is fed in
	ASSERT_EQ(tone.size() % CommandProxy::kChunkSize, 0u);
	stream.insert(stream.end(), tone.begin(), tone.end());
	// The header travels in the first chunk: pad the end to whole chunks
	stream.resize((stream.size() + CommandProxy::kChunkSize - 1)
		/ CommandProxy::kChunkSize * CommandProxy::kChunkSize, 0);

	CommandProxy proxy(encoder.command);
	ASSERT_EQ(proxy.InitCheck(), B_OK);
	OutputCollector collector(proxy);
	ASSERT_TRUE(Feed(proxy, stream));
	proxy.CloseInput();
	std::string encoded = collector.Finish();
	ASSERT_GT(encoded.size(), 1000u);
	if (strcmp(encoder.extension, ".ogg") == 0) {
		EXPECT_EQ(encoded.compare(0, 4, "OggS"), 0);
	}

	std::string encodedPath = fRoot.Path() + "/tone" + encoder.extension;
	std::string decodedPath = fRoot.Path() + "/decoded.wav";
	WriteFile(encodedPath, encoded);
	if (strcmp(encoder.decoder, "lame") == 0) {
		ASSERT_EQ(testaudio::Run({"lame", "--quiet", "--decode", encodedPath,
			decodedPath}), 0);
	} else {
		ASSERT_EQ(testaudio::Run({"oggdec", "-Q", "-o", decodedPath,
			encodedPath}), 0);
	}

	testaudio::Decoded decoded;
	ASSERT_TRUE(testaudio::ReadSound(decodedPath, decoded));
	// lame lowers the rate for a low bit rate
	EXPECT_GT(decoded.rate, 0);
	EXPECT_EQ(decoded.channels, 2);
	// The padding of a chunk, and for MP3 the encoder's delay, on top
	EXPECT_NEAR(decoded.Seconds(), 3.0, 0.06);
	EXPECT_NEAR(testaudio::ToneFrequency(decoded.left, decoded.rate), 440.0,
		2.0);
}

INSTANTIATE_TEST_SUITE_P(RealEncoders, EncoderPipeTest,
	testing::ValuesIn(kEncoders),
	[](const testing::TestParamInfo<EncoderCase>& info) {
		return std::string(info.param.name);
	});


// An encoder that takes a part of the stream and exits: the broken pipe is
// an error of the proxy (this program goes on), no more audio is taken,
// and what the encoder wrote can still be read.
TEST(CommandProxyTest, AnEncoderDyingMidStreamStopsTheProxyNotTheProgram)
{
	CommandProxy proxy("head -c 10000");
	ASSERT_EQ(proxy.InitCheck(), B_OK);
	OutputCollector collector(proxy);
	std::vector<char> audio = testaudio::StereoTone(1000, 2.0);
	EXPECT_FALSE(Feed(proxy, audio));
	std::string output = collector.Finish();

	EXPECT_FALSE(proxy.IsRunning());
	EXPECT_NE(proxy.InitCheck(), B_OK);
	EXPECT_FALSE(proxy.HasRoomFor(1));
	ASSERT_EQ(output.size(), 10000u);
	EXPECT_EQ(output, std::string(audio.data(), 10000));
}


TEST(CommandProxyTest, AnEncoderThatExitsAtOnceLeavesNoRoom)
{
	CommandProxy proxy("true");
	bigtime_t deadline = system_time() + 5000000;
	while (proxy.IsRunning() && system_time() < deadline)
		snooze(1000);
	EXPECT_FALSE(proxy.HasRoomFor(CommandProxy::kChunkSize));
	EXPECT_NE(proxy.InitCheck(), B_OK);
}


// Both threads blocked (the encoder's output is never read, so its input
// fills up): deleting the proxy wakes them and ends the encoder promptly.
TEST(CommandProxyTest, DeletionWakesBlockedThreadsAndEndsTheEncoder)
{
	pid_t self = getpid();
	{
		CommandProxy proxy("cat");
		ASSERT_EQ(proxy.InitCheck(), B_OK);
		// Feed until nothing moves any more: the output ring and both
		// pipes are full
		std::vector<char> block(4096, 'x');
		bigtime_t lastProgress = system_time();
		while (system_time() - lastProgress < 100000) {
			if (proxy.HasRoomFor(block.size())) {
				proxy.Write(block.data(), block.size());
				lastProgress = system_time();
			} else
				snooze(1000);
		}
		snooze(50000);
		EXPECT_EQ(proxy.OutputFillBytes(), CommandProxy::kOutputSize);
		EXPECT_TRUE(proxy.IsRunning());
	}
	// Still here: no signal ended this program, and the encoder was reaped
	EXPECT_EQ(getpid(), self);
	EXPECT_EQ(waitpid(-1, NULL, WNOHANG), -1);
}


struct CommandCase {
	const char* command;
	const char* output;
};

// The words of a command as the encoder gets them: split at blanks only,
// runs of blanks giving no empty word; the environment carries the mark.
TEST(CommandProxyTest, CommandWordsAndEnvironment)
{
	const CommandCase cases[] = {
		{ "echo a  b   c", "a b c\n" },
		{ "echo tab\there x", "tab\there x\n" },
		{ "printenv _", "Tunevar\n" },
	};
	for (const CommandCase& test : cases) {
		// These end at once, so InitCheck() may already fail
		CommandProxy proxy(test.command);
		OutputCollector collector(proxy);
		EXPECT_EQ(collector.Finish(), test.output) << test.command;
	}
	// The host's own environment was not changed
	const char* mark = getenv("_");
	EXPECT_TRUE(mark == NULL || strcmp(mark, "Tunevar") != 0);
}


// The encoder gets its own standard descriptors and none of the host's
// others, while the host's own 0, 1 and 2 stay as they were.
TEST(CommandProxyTest, TheEncoderInheritsOnlyItsOwnDescriptors)
{
	int stray = open("/dev/null", O_RDONLY);	// not close-on-exec
	ASSERT_GE(stray, 0);
	struct stat before[3];
	for (int fd = 0; fd < 3; fd++)
		ASSERT_EQ(fstat(fd, &before[fd]), 0);

	std::string listing;
	{
		CommandProxy proxy("ls /proc/self/fd");
		OutputCollector collector(proxy);
		listing = collector.Finish();
	}
	close(stray);
	// ls itself opens one descriptor to list the folder
	EXPECT_EQ(listing, "0\n1\n2\n3\n");

	for (int fd = 0; fd < 3; fd++) {
		struct stat after;
		ASSERT_EQ(fstat(fd, &after), 0);
		EXPECT_EQ(after.st_ino, before[fd].st_ino);
		EXPECT_EQ(after.st_dev, before[fd].st_dev);
	}
}


TEST(CommandProxyTest, CommandsThatCannotStart)
{
	vxtest::TempRoot root;
	// An encoder in the current folder is not run by its bare name
	std::string folder = root.Path() + "/here";
	ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	WriteFile(folder + "/myencoder", "#!/bin/sh\nexec cat\n");
	ASSERT_EQ(chmod((folder + "/myencoder").c_str(), 0755), 0);
	char previous[4096];
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	ASSERT_EQ(chdir(folder.c_str()), 0);

	const std::string tooLong = std::string("cat ").append(1000, 'a');
	const char* commands[] = {
		"", " cat", "no-such-encoder-here -", "myencoder", tooLong.c_str(),
	};
	for (const char* command : commands) {
		testing::internal::CaptureStdout();
		CommandProxy proxy(command);
		std::string printed = testing::internal::GetCapturedStdout();
		EXPECT_NE(proxy.InitCheck(), B_OK) << command;
		EXPECT_FALSE(proxy.HasRoomFor(1)) << command;
		EXPECT_EQ(printed, "failed to start command\n") << command;
	}
	ASSERT_EQ(chdir(previous), 0);
}


// A program named by its platform path runs from the system root.
TEST(CommandProxyTest, PlatformPathsRunFromTheRoot)
{
	vxtest::TempRoot root;
	std::string folder = root.HostPath("/boot/home/config/bin");
	std::filesystem::create_directories(folder);
	WriteFile(folder + "/encoder", "#!/bin/sh\necho from-root \"$@\"\n");
	ASSERT_EQ(chmod((folder + "/encoder").c_str(), 0755), 0);

	CommandProxy proxy("/boot/home/config/bin/encoder -b 64");
	OutputCollector collector(proxy);
	EXPECT_EQ(collector.Finish(), "from-root -b 64\n");
}

}
