// The host side driven against real Linux VST 2 effects from Debian: a
// three-band equaliser whose master gain and low band change the signal
// measurably.
#include "VstHost.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const char* const kEqualiser = "/usr/lib/vst/3BandEQ-vst.so";
const float kSampleRate = 44100.0f;
const int32_t kBlock = 512;


std::vector<float>
Sine(float frequency, float amplitude, size_t frames)
{
	std::vector<float> samples(frames);
	for (size_t i = 0; i < frames; i++)
		samples[i] = amplitude * std::sin(2 * M_PI * frequency * i / kSampleRate);
	return samples;
}


double
Rms(const std::vector<float>& samples, size_t from)
{
	double sum = 0;
	for (size_t i = from; i < samples.size(); i++)
		sum += (double)samples[i] * samples[i];
	return std::sqrt(sum / (samples.size() - from));
}


// Runs a signal (the same on both channels) through the effect block by
// block, out of place or in place; the left output.
std::vector<float>
RunThrough(vsthost::Plugin& plugin, const std::vector<float>& signal,
	bool inPlace)
{
	std::vector<float> left(signal), right(signal);
	std::vector<float> outLeft(signal.size()), outRight(signal.size());
	for (size_t at = 0; at < signal.size(); at += kBlock) {
		int32_t frames = (int32_t)std::min((size_t)kBlock, signal.size() - at);
		float* inputs[] = {left.data() + at, right.data() + at};
		float* outputs[] = {outLeft.data() + at, outRight.data() + at};
		EXPECT_TRUE(plugin.Process(inputs, inPlace ? inputs : outputs,
			frames));
	}
	return inPlace ? left : outLeft;
}


int32_t
FindParameter(vsthost::Plugin& plugin, const std::string& name)
{
	for (int32_t i = 0; i < plugin.CountParameters(); i++) {
		if (plugin.ParameterName(i) == name)
			return i;
	}
	return -1;
}


class VstHostTest : public testing::Test {
protected:
	void SetUp() override
	{
		if (access(kEqualiser, R_OK) != 0)
			GTEST_SKIP() << "dpf-plugins-vst is needed: scripts/install-deps";
		ASSERT_TRUE(fPlugin.Load(kEqualiser)) << fPlugin.Error();
		ASSERT_TRUE(fPlugin.Open(kSampleRate, kBlock));
		fPlugin.Resume();
	}

	vsthost::Plugin fPlugin;
};


TEST_F(VstHostTest, TheEqualisersRecordAndTexts)
{
	EXPECT_EQ(2, fPlugin.CountInputs());
	EXPECT_EQ(2, fPlugin.CountOutputs());
	EXPECT_TRUE(fPlugin.CanReplace());
	EXPECT_GE(fPlugin.CountParameters(), 4);
	EXPECT_NE(std::string::npos, fPlugin.EffectName().find("3 Band EQ"))
		<< fPlugin.EffectName();
	EXPECT_GE(FindParameter(fPlugin, "Master"), 0);
	EXPECT_GE(FindParameter(fPlugin, "Low"), 0);
	for (int32_t i = 0; i < fPlugin.CountParameters(); i++) {
		SCOPED_TRACE(i);
		float value = fPlugin.Parameter(i);
		EXPECT_GE(value, 0.0f);
		EXPECT_LE(value, 1.0f);
		EXPECT_FALSE(fPlugin.ParameterName(i).empty());
		EXPECT_FALSE(fPlugin.ParameterDisplay(i).empty());
	}
	// The effect writes longer names and displays than the interface's
	// eight bytes ("Low-Mid Freq", "220.000000"): the host hands on their
	// beginnings, whole characters up to the terminator, and notes that
	// the effect wrote past its buffers
	int32_t lowMid = FindParameter(fPlugin, "Low-Mid");
	ASSERT_GE(lowMid, 0);
	EXPECT_GE(FindParameter(fPlugin, "Mid-Hig"), 0);
	EXPECT_EQ("220.000", fPlugin.ParameterDisplay(lowMid));
	EXPECT_EQ("Hz", fPlugin.ParameterLabel(lowMid));
	EXPECT_TRUE(fPlugin.TextOverran());

	// Set and read back, with the display following
	int32_t master = FindParameter(fPlugin, "Master");
	std::string before = fPlugin.ParameterDisplay(master);
	fPlugin.SetParameter(master, 0.0f);
	EXPECT_FLOAT_EQ(0.0f, fPlugin.Parameter(master));
	EXPECT_NE(before, fPlugin.ParameterDisplay(master));
}


TEST_F(VstHostTest, TheMasterGainAndTheLowBandChangeTheSignal)
{
	const size_t frames = 44100;
	std::vector<float> low = Sine(60, 0.25f, frames);
	std::vector<float> high = Sine(6000, 0.25f, frames);
	// Settled levels, past the first tenth of a second
	const size_t settled = 4410;
	double lowBefore = Rms(RunThrough(fPlugin, low, false), settled);
	double highBefore = Rms(RunThrough(fPlugin, high, false), settled);
	EXPECT_NEAR(lowBefore, Rms(low, settled), Rms(low, settled) * 0.2);
	EXPECT_NEAR(highBefore, Rms(high, settled), Rms(high, settled) * 0.2);

	// The master at its lowest: everything much quieter, in place too
	int32_t master = FindParameter(fPlugin, "Master");
	ASSERT_GE(master, 0);
	fPlugin.SetParameter(master, 0.0f);
	RunThrough(fPlugin, high, false);
	EXPECT_LT(Rms(RunThrough(fPlugin, high, false), settled), highBefore * 0.2);
	EXPECT_LT(Rms(RunThrough(fPlugin, high, true), settled), highBefore * 0.2);
	fPlugin.SetParameter(master, 0.5f);

	// The low band at its lowest: the low tone goes, the high one stays
	int32_t lowBand = FindParameter(fPlugin, "Low");
	ASSERT_GE(lowBand, 0);
	fPlugin.SetParameter(lowBand, 0.0f);
	RunThrough(fPlugin, low, false);
	EXPECT_LT(Rms(RunThrough(fPlugin, low, false), settled), lowBefore * 0.3);
	EXPECT_NEAR(Rms(RunThrough(fPlugin, high, false), settled), highBefore,
		highBefore * 0.2);

	// Suspended, it is not run
	fPlugin.Suspend();
	float* none[] = {nullptr, nullptr};
	EXPECT_FALSE(fPlugin.Process(none, none, 0));
	fPlugin.Resume();
	EXPECT_FALSE(fPlugin.TextOverran());
}


TEST(VstHost, WhatIsNoEffectIsRefused)
{
	vsthost::Plugin plugin;
	EXPECT_FALSE(plugin.Load("/nonexistent/effect.so"));
	EXPECT_FALSE(plugin.Error().empty());
	// A shared object without the entry point
	EXPECT_FALSE(plugin.Load("libm.so.6"));
	EXPECT_NE(std::string::npos, plugin.Error().find("no entry point"));
	EXPECT_FALSE(plugin.Open(kSampleRate, kBlock));
	float* none[] = {nullptr, nullptr};
	EXPECT_FALSE(plugin.Process(none, none, 0));
}

}	// namespace
