// The base class: number texts within the host's buffer sizes, and the
// host's calls reaching the effect's operations.
#include <AudioEffect.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct TextCase {
	float value;
	int32_t maxLen;
	const char* expected;
};

// Writes into a buffer of exactly maxLen bytes followed by guard bytes, and
// checks the guard.
template<typename Format>
std::string Formatted(Format format, float value, int32_t maxLen)
{
	// Bounds the cases: maxLen may be at most 64, and the bytes from there to the end are the
	// guard.
	char buffer[64];
	std::memset(buffer, '#', sizeof(buffer));
	format(value, buffer, maxLen);
	for (size_t i = maxLen; i < sizeof(buffer); i++)
		EXPECT_EQ(buffer[i], '#') << "written past " << maxLen;
	// The terminator must lie within maxLen, as the string returned below ends at the first one.
	EXPECT_NE(std::memchr(buffer, '\0', maxLen), nullptr);
	return buffer;
}

} // namespace


TEST(AudioEffectTextTest, NumbersFitTheBuffer)
{
	// In 8 bytes 7 characters fit: 123456 loses both decimals because "123456.0" already has 8,
	// and 12345678 is too long even without them. The last rows shrink the buffer until one byte
	// holds just the terminator.
	const TextCase cases[] = {
		{0.0f, 8, "0.00"},
		{-12.0f, 8, "-12.00"},
		{12.0f, 8, "12.00"},
		{3.14159f, 8, "3.14"},
		{-1234.5f, 8, "-1234.5"},
		{123456.0f, 8, "123456"},
		{12345678.0f, 8, "Huge"},
		{-12345678.0f, 8, "-Huge"},
		{std::numeric_limits<float>::infinity(), 8, "Huge"},
		{std::nanf(""), 8, "NaN"},
		{-12.0f, 4, "-12"},
		{-12.0f, 3, "-H"},
		{5.0f, 1, ""},
	};
	for (const TextCase& test : cases) {
		EXPECT_EQ(Formatted(AudioEffect::float2string, test.value,
			test.maxLen), test.expected) << test.value << " in "
			<< test.maxLen;
	}
}


TEST(AudioEffectTextTest, DecibelsOfLevels)
{
	// 20 log10(0.5) is about -6.0206, hence "-6.02". The level 1e-30 gives -600, whose seven
	// characters fill the 8 bytes exactly with the terminator.
	const TextCase cases[] = {
		{1.0f, 8, "0.00"},
		{0.5f, 8, "-6.02"},
		{0.1f, 8, "-20.00"},
		{2.0f, 8, "6.02"},
		{0.0f, 8, "-oo"},
		{-1.0f, 8, "-oo"},
		{1e-30f, 8, "-600.00"},
	};
	for (const TextCase& test : cases) {
		EXPECT_EQ(Formatted(AudioEffect::dB2string, test.value, test.maxLen),
			test.expected) << test.value;
	}
}


namespace {

// Writes down the order of some calls and leaves the sample rate, block size and programs to the
// base class, so the test covers both overridden and inherited operations.
class RecordingEffect : public AudioEffect {
public:
	RecordingEffect(bool* closed)
		:
		AudioEffect(nullptr, 3, 2),
		fClosed(closed)
	{
	}

	// Set through a pointer, since the flag is read when the object is gone; the bool must outlive
	// the effect.
	~RecordingEffect() override { *fClosed = true; }

	void suspend() override { fCalls += "suspend;"; }
	void resume() override { fCalls += "resume;"; }
	void open() override { fCalls += "open;"; }
	void getParameterName(int32_t index, char* text) override
	{
		copyString(text, index == 1 ? "Second" : "First", kVstMaxParamStrLen);
	}

	std::string fCalls;

private:
	bool* fClosed;
};

} // namespace


TEST(AudioEffectDispatchTest, HostCallsReachTheEffect)
{
	bool closed = false;
	// Made with new and not deleted here, because effClose makes the effect delete itself.
	RecordingEffect* effect = new RecordingEffect(&closed);
	AEffect* record = effect->getAeffect();
	EXPECT_EQ(record->magic, kEffectMagic);
	EXPECT_EQ(record->object, effect);
	EXPECT_EQ(record->numPrograms, 3);
	EXPECT_EQ(record->numParams, 2);

	effect->canMono();
	effect->canProcessReplacing();
	EXPECT_EQ(record->flags, effFlagsCanMono | effFlagsCanReplacing);
	// Clearing one flag must leave the other set.
	effect->canMono(false);
	EXPECT_EQ(record->flags, effFlagsCanReplacing);

	record->dispatcher(record, effOpen, 0, 0, nullptr, 0.0f);
	record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 48000.0f);
	record->dispatcher(record, effSetBlockSize, 0, 256, nullptr, 0.0f);
	record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0f);
	record->dispatcher(record, effMainsChanged, 0, 0, nullptr, 0.0f);
	// One string checks arrival and order together: the value 1 gave the resume, 0 the suspend.
	EXPECT_EQ(effect->fCalls, "open;resume;suspend;");
	EXPECT_EQ(effect->getSampleRate(), 48000.0f);
	EXPECT_EQ(effect->getBlockSize(), 256);

	char name[kVstMaxParamStrLen];
	record->dispatcher(record, effGetParamName, 1, 0, name, 0.0f);
	EXPECT_STREQ(name, "Second");
	// No buffer, no write
	record->dispatcher(record, effGetParamName, 1, 0, nullptr, 0.0f);

	record->dispatcher(record, effSetProgram, 0, 2, nullptr, 0.0f);
	EXPECT_EQ(record->dispatcher(record, effGetProgram, 0, 0, nullptr, 0.0f), 2);
	// One past the last of three programs, so 2 must stay the current one.
	record->dispatcher(record, effSetProgram, 0, 3, nullptr, 0.0f);
	EXPECT_EQ(record->dispatcher(record, effGetProgram, 0, 0, nullptr, 0.0f), 2);
	EXPECT_EQ(record->dispatcher(record, effCanBeAutomated, 1, 0, nullptr, 0.0f), 1);
	EXPECT_EQ(record->dispatcher(record, effCanBeAutomated, 2, 0, nullptr, 0.0f), 0);

	// Has to be the last call: the record is a member of the effect and goes with it. Only the
	// local flag is read afterwards.
	EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
	EXPECT_TRUE(closed);
}
