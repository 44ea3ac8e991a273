// The effect driven by the VST 2 host stand-in, as a host drives it: its
// parameters and their texts, the gain and the limiter on both channels,
// glides while the host's thread sets parameters, processing in place,
// suspend and resume.
#include <VstHost.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

const int32_t kBlock = 32768;
const int32_t kGlide = 16384;


float
Factor(float gain)
{
	return std::pow(10.0f, (gain - 0.5f) * 24.0f / 10.0f);
}


std::vector<float>
Sine(size_t frames, float amplitude, float frequency = 441.0f)
{
	std::vector<float> samples(frames);
	for (size_t i = 0; i < frames; i++) {
		samples[i] = amplitude
			* std::sin(2.0f * (float)M_PI * frequency * i / 44100.0f);
	}
	return samples;
}


class VedurThroughHost : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_TRUE(fPlugin.Load(VEDUR_LIBRARY)) << fPlugin.Error();
		ASSERT_TRUE(fPlugin.Open(44100.0f, kBlock));
		fPlugin.Resume();
	}

	void TearDown() override
	{
		EXPECT_FALSE(fPlugin.TextOverran());
	}

	// Left and right through the effect in blocks of the given size;
	// "inPlace" hands it the inputs as its outputs.
	void Process(std::vector<float>& left, std::vector<float>& right,
		std::vector<float>& outLeft, std::vector<float>& outRight,
		int32_t block = kBlock, bool inPlace = false)
	{
		outLeft.resize(left.size());
		outRight.resize(right.size());
		for (size_t at = 0; at < left.size(); at += block) {
			int32_t frames = (int32_t)std::min((size_t)block,
				left.size() - at);
			float* inputs[] = {left.data() + at, right.data() + at};
			float* outputs[] = {outLeft.data() + at, outRight.data() + at};
			ASSERT_TRUE(fPlugin.Process(inputs, inPlace ? inputs : outputs,
				frames));
		}
		if (inPlace) {
			outLeft = left;
			outRight = right;
		}
	}

	// One signal on both channels; the left output, the right checked to
	// be the same.
	std::vector<float> Run(const std::vector<float>& input,
		int32_t block = kBlock)
	{
		std::vector<float> left(input), right(input), outLeft, outRight;
		Process(left, right, outLeft, outRight, block);
		EXPECT_EQ(outLeft, outRight);
		return outLeft;
	}

	vsthost::Plugin fPlugin;
};

}	// namespace


TEST_F(VedurThroughHost, ParametersAndTheirTrueTexts)
{
	EXPECT_EQ(2, fPlugin.CountParameters());
	EXPECT_EQ(2, fPlugin.CountInputs());
	EXPECT_EQ(2, fPlugin.CountOutputs());
	EXPECT_TRUE(fPlugin.CanReplace());
	EXPECT_EQ("Input G", fPlugin.ParameterName(0));
	EXPECT_EQ("Limit", fPlugin.ParameterName(1));
	EXPECT_EQ("dB", fPlugin.ParameterLabel(0));
	EXPECT_EQ("dB", fPlugin.ParameterLabel(1));
	EXPECT_EQ("", fPlugin.ParameterName(2));
	EXPECT_EQ("", fPlugin.ParameterDisplay(2));

	// The gain's display is the level it applies: 20 log10 of the factor
	struct Case {
		int32_t index;
		float value;
		const char* display;
	} cases[] = {
		{0, 0.0f, "-24.00"},
		{0, 0.25f, "-12.00"},
		{0, 0.5f, "0.00"},
		{0, 0.75f, "12.00"},
		{0, 1.0f, "24.00"},
		{1, 1.0f, "0.00"},
		{1, 0.5f, "-6.02"},
		{1, 0.1f, "-20.00"},
		{1, 0.0f, "-oo"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(std::to_string(test.index) + " at "
			+ std::to_string(test.value));
		fPlugin.SetParameter(test.index, test.value);
		EXPECT_EQ(test.value, fPlugin.Parameter(test.index));
		EXPECT_EQ(test.display, fPlugin.ParameterDisplay(test.index));
		if (test.index == 0) {
			// The level shown is the level applied to a signal
			fPlugin.SetParameter(1, 1.0f);
			Run(std::vector<float>(kGlide, 0.0f));
			float out = Run(std::vector<float>(1, 0.01f))[0];
			EXPECT_NEAR(std::stof(test.display), 20 * std::log10(out / 0.01f),
				0.01f);
		}
	}
	// Indices beyond the two change nothing
	fPlugin.SetParameter(2, 0.3f);
	EXPECT_EQ(1.0f, fPlugin.Parameter(0));
	EXPECT_EQ(0.0f, fPlugin.Parameter(1));
}


TEST_F(VedurThroughHost, GainGlidesLinearlyInItsValue)
{
	EXPECT_EQ(Run(Sine(1000, 0.5f)), Sine(1000, 0.5f));

	fPlugin.SetParameter(0, 1.0f);
	const float level = 0.001f;
	std::vector<float> out = Run(std::vector<float>(20000, level));
	// Frame i is the (i + 1)th step of 16384
	for (int frame : {0, 4095, 8191, 12287, 16382}) {
		float gain = 0.5f + (frame + 1) * (0.5f / kGlide);
		EXPECT_NEAR(out[frame], level * Factor(gain), level * Factor(gain)
			* 1e-4f) << "frame " << frame;
	}
	EXPECT_LT(out[16382], out[16383]);
	EXPECT_NEAR(out[16383], level * 15.8489f, 1e-6f);
	EXPECT_EQ(out[16383], out[19999]);

	// Down to the lowest, with the whole glide run in small blocks
	fPlugin.SetParameter(0, 0.0f);
	Run(std::vector<float>(kGlide, level), 512);
	EXPECT_NEAR(Run(std::vector<float>(1, 1.0f))[0], 0.0631f, 1e-4f);
}


TEST_F(VedurThroughHost, AGlideIsNotDisturbedByTheHostsThread)
{
	// The host's thread sets the target (again and again, the same) and
	// reads the parameters while the audio thread runs the glide in
	// small blocks: the glide is the one of a single change
	fPlugin.SetParameter(0, 1.0f);
	std::atomic<bool> running{true};
	std::atomic<int> sets{0};
	std::thread host([&] {
		while (running) {
			fPlugin.SetParameter(0, 1.0f);
			EXPECT_EQ(1.0f, fPlugin.Parameter(0));
			sets++;
		}
	});
	// Each block waits for the host's thread to have set the parameter
	// once more, so that sets fall between (and during) all of them
	auto waitForSet = [&sets](int after) {
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::seconds(5);
		while (sets <= after && std::chrono::steady_clock::now() < deadline)
			std::this_thread::yield();
	};
	const float level = 0.001f;
	std::vector<float> out;
	for (int block = 0; block < 20000 / 80; block++) {
		waitForSet(sets);
		std::vector<float> part = Run(std::vector<float>(80, level), 80);
		out.insert(out.end(), part.begin(), part.end());
	}
	running = false;
	host.join();

	for (int frame : {0, 4095, 8191, 12287, 16382}) {
		float gain = 0.5f + (frame + 1) * (0.5f / kGlide);
		EXPECT_NEAR(out[frame], level * Factor(gain), level * Factor(gain)
			* 1e-4f) << "frame " << frame;
	}
	EXPECT_NEAR(out[16383], level * 15.8489f, 1e-6f);
	EXPECT_EQ(out[16383], out[19999]);
}


TEST_F(VedurThroughHost, LeftAndRightKeepTheirOwnSignals)
{
	fPlugin.SetParameter(0, 0.75f);
	Run(std::vector<float>(kGlide, 0.0f));
	const float factor = Factor(0.75f);
	for (bool inPlace : {false, true}) {
		SCOPED_TRACE(inPlace ? "in place" : "out of place");
		std::vector<float> left = Sine(4410, 0.05f, 441.0f);
		std::vector<float> right = Sine(4410, 0.02f, 1000.0f);
		std::vector<float> inLeft(left), inRight(right), outLeft, outRight;
		Process(left, right, outLeft, outRight, 1000, inPlace);
		for (size_t i = 0; i < inLeft.size(); i++) {
			ASSERT_NEAR(outLeft[i], inLeft[i] * factor, 1e-6f) << i;
			ASSERT_NEAR(outRight[i], inRight[i] * factor, 1e-6f) << i;
		}
	}
}


TEST_F(VedurThroughHost, LimiterHoldsPeaksAtTheLimit)
{
	const size_t frames = 4410;
	struct Case {
		float limit;
		float amplitude;
	} cases[] = {
		{0.25f, 0.8f},
		{0.5f, 1.0f},
		{0.0f, 0.8f},
		{0.9f, 0.5f},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.limit);
		fPlugin.SetParameter(1, test.limit);
		Run(std::vector<float>(kGlide, 0.0f));
		std::vector<float> in = Sine(frames, test.amplitude);
		std::vector<float> out = Run(in);
		float peak = 0.0f;
		for (size_t i = 0; i < frames; i++) {
			peak = std::max(peak, std::fabs(out[i]));
			if (std::fabs(in[i]) <= test.limit)
				EXPECT_EQ(out[i], in[i]) << "frame " << i;
			else
				EXPECT_EQ(std::fabs(out[i]), test.limit) << "frame " << i;
		}
		EXPECT_EQ(peak, std::min(test.limit, test.amplitude));
	}
}


TEST_F(VedurThroughHost, SuspendFreezesGlides)
{
	fPlugin.SetParameter(0, 1.0f);
	fPlugin.SetParameter(1, 0.0f);
	Run(std::vector<float>(8192, 0.0f));
	fPlugin.Suspend();

	EXPECT_NEAR(fPlugin.Parameter(0), 0.75f, 1e-6f);
	EXPECT_NEAR(fPlugin.Parameter(1), 0.5f, 1e-6f);
	EXPECT_EQ("12.00", fPlugin.ParameterDisplay(0));

	fPlugin.Resume();
	std::vector<float> out = Run(std::vector<float>(20000, 0.01f));
	for (int frame : {0, 10000, 19999}) {
		EXPECT_NEAR(out[frame], 0.01f * Factor(0.75f), 1e-6f)
			<< "frame " << frame;
	}
	EXPECT_EQ(Run(std::vector<float>(1, 0.9f))[0], 0.5f);
}
