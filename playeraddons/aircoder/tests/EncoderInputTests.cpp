// What the encoder is given: the WAV header and the player's audio made
// mono or halved as set. A "tee" in the encoder's place keeps a copy.
#include <Message.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "EncoderWrapper.h"
#include "ServerTestKit.h"

using namespace airtest;

namespace {

int16
SampleAt(const std::string& data, size_t index)
{
	return (int16)((uint8)data[index * 2] | ((uint8)data[index * 2 + 1] << 8));
}


uint32
Little32(const std::string& data, size_t at)
{
	return (uint8)data[at] | (uint8)data[at + 1] << 8
		| (uint8)data[at + 2] << 16 | (uint32)(uint8)data[at + 3] << 24;
}


struct InputCase {
	bool mono;
	bool halve;
	uint32 channels;
	uint32 rate;
};


class EncoderInput : public testing::Test {
protected:
	// Feeds the frames (stereo pairs) through an instance and returns what
	// the encoder was given.
	std::string Feed(const InputCase& format, const std::vector<int16>& frames,
		int32 perBuffer)
	{
		std::string copy = fRoot.Path() + "/encoder-input";
		// Not the copy of an earlier feed: the new encoder's tee empties it
		// only once it runs.
		unlink(copy.c_str());
		entry_ref ref;
		EncoderWrapper wrapper(ref, NULL, NULL);
		BMessage settings;
		settings.AddString("command", ("tee " + copy).c_str());
		settings.AddInt32("port", FreePort());
		settings.AddInt32("limit", 1);
		settings.AddBool("makemono", format.mono);
		settings.AddBool("halverate", format.halve);
		wrapper.SetConfig(&settings);
		EXPECT_EQ(B_OK, wrapper.InitCheck());

		std::vector<int16> buffer(frames);
		for (size_t done = 0; done < frames.size() / 2; done += perBuffer) {
			int32 count = std::min((size_t)perBuffer, frames.size() / 2 - done);
			wrapper.EnqueueData(buffer.data() + done * 2, count);
		}
		// The encoder takes whole chunks of 2352 bytes: wait for them
		bigtime_t deadline = system_time() + 30000000;
		size_t expected = 44 + frames.size() * 2 / (format.mono ? 2 : 1)
			/ (format.halve ? 2 : 1);
		expected -= expected % 2352;
		while (ReadFile(copy).size() < expected && system_time() < deadline)
			snooze(10000);
		wrapper.TearDown();
		return ReadFile(copy);
	}

	vxtest::TempRoot fRoot;
};


TEST_F(EncoderInput, HeaderThenConvertedSamplesInEveryFormat)
{
	const InputCase formats[] = {
		{false, false, 2, 44100},
		{true, false, 1, 44100},
		{false, true, 2, 22050},
		{true, true, 1, 22050},
	};
	for (const InputCase& format : formats) {
		SCOPED_TRACE(testing::Message() << "mono " << format.mono
			<< ", halved " << format.halve);

		// 4704 frames of a ramp: left i, right -3 - i
		std::vector<int16> frames;
		for (int i = 0; i < 4704; i++) {
			frames.push_back(i);
			frames.push_back(-3 - i);
		}
		std::string input = Feed(format, frames, 1000);
		ASSERT_GE(input.size(), 2352u * 2);

		EXPECT_EQ("RIFF", input.substr(0, 4));
		EXPECT_EQ(0u, Little32(input, 4));
		EXPECT_EQ("WAVEfmt ", input.substr(8, 8));
		EXPECT_EQ(16u, Little32(input, 16));
		EXPECT_EQ(1u | format.channels << 16, Little32(input, 20));
		EXPECT_EQ(format.rate, Little32(input, 24));
		EXPECT_EQ(format.channels * format.rate * 2, Little32(input, 28));
		EXPECT_EQ(format.channels * 2 | 16u << 16, Little32(input, 32));
		EXPECT_EQ("data", input.substr(36, 4));
		EXPECT_EQ(0u, Little32(input, 40));

		std::string samples = input.substr(44);
		size_t count = samples.size() / 2;
		for (size_t n = 0; n < count; n++) {
			size_t frame = n / format.channels;
			size_t channel = n % format.channels;
			int32 expected;
			if (format.mono && format.halve) {
				// (L1 + R1 + L2 + R2) / 4 = (2i + 1 - 3 - 2i - 1 - 3) / 4
				expected = -6 / 4;
			} else if (format.mono)
				expected = -3 / 2;
			else if (format.halve) {
				// Frames 2f and 2f + 1
				int32 left = 2 * frame;
				expected = channel == 0 ? (left + left + 1) / 2
					: (-3 - left - 3 - left - 1) / 2;
			} else
				expected = channel == 0 ? (int32)frame : -3 - (int32)frame;
			ASSERT_EQ((int16)expected, SampleAt(samples, n)) << "sample " << n;
		}
	}
}

}	// namespace
