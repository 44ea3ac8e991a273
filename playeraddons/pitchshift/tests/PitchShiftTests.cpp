// The pitch change filter on tones made by sox: the pitch measured by an
// FFT after the filter ran in this process (the settings set through its
// view), and the add-on played by the player into a file.
#include <Command.h>
#include <TempRoot.h>

#include <CheckBox.h>
#include <MSlider.h>
#include <Message.h>
#include <TunevarPlugins.h>

#include <gtest/gtest.h>

#include <math.h>
#include <sndfile.h>

#include <algorithm>
#include <complex>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ConfigGroup.h"
#include "TestFft.h"
#include "PitchShift.h"

extern "C" plugin_descriptor** get_plugin_list();

namespace {

const int kRate = 44100;
// The scaler's delay: a frame less one hop
const int kDelay = 768;


// Makes a stereo 16-bit WAV with sox; the effects follow "synth".
void
MakeTone(const std::string& path, const std::vector<std::string>& effects)
{
	// Not dithered: silence stays 0
	std::vector<std::string> arguments = {"sox", "-D", "-n", "-r", "44100", "-c",
		"2", "-b", "16", path, "synth"};
	arguments.insert(arguments.end(), effects.begin(), effects.end());
	std::string output;
	ASSERT_TRUE(vxtest::RunCommand(arguments, {}, &output, 60000000)) << output;
}


// Both channels of a sound file as floats.
bool
ReadStereo(const std::string& path, std::vector<float>& left,
	std::vector<float>& right)
{
	SF_INFO info = {};
	SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
	if (file == nullptr)
		return false;
	std::vector<float> frames((size_t)info.frames * info.channels);
	sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
	sf_close(file);
	if (info.channels != 2 || info.samplerate != kRate)
		return false;
	left.resize(got);
	right.resize(got);
	for (sf_count_t i = 0; i < got; i++) {
		left[i] = frames[2 * i];
		right[i] = frames[2 * i + 1];
	}
	return true;
}


// The strongest frequency of the samples from start on (above the lowest
// bins, so that an offset does not count), by a windowed radix-2 FFT.
double
PeakFrequency(const std::vector<float>& samples, size_t start)
{
	const size_t size = 16384;
	std::vector<std::complex<double>> data
		= testaudio::WindowedSpectrum(samples, start, size);
	if (data.empty())
		return -1;
	size_t peak = 8;
	for (size_t k = 8; k < size / 2 - 1; k++) {
		if (std::abs(data[k]) > std::abs(data[peak]))
			peak = k;
	}
	// Between the bins, from the peak's neighbours
	double a = std::abs(data[peak - 1]);
	double b = std::abs(data[peak]);
	double c = std::abs(data[peak + 1]);
	double offset = 0.5 * (a - c) / (a - 2 * b + c);
	return (peak + offset) * kRate / size;
}


double
Rms(const std::vector<float>& samples, size_t from, size_t to)
{
	double sum = 0;
	for (size_t i = from; i < to; i++)
		sum += (double)samples[i] * samples[i];
	return to > from ? sqrt(sum / (to - from)) : 0;
}


// The output's level against the input's in dB, past the first 8192
// samples (where the scaler and its level have settled), the output taken
// a delay later.
double
LevelChange(const std::vector<float>& input, const std::vector<float>& output)
{
	size_t from = 8192;
	size_t to = std::min(input.size(), output.size());
	return 20 * log10(Rms(output, from, to)
		/ Rms(input, from - kDelay, to - kDelay));
}


// The output of a new instance starts a delay after its input: the
// first hop is silence and the rest of the delay line holds no more than
// the edge of the first frames.
void
ExpectDelayed(const std::vector<float>& input, const std::vector<float>& output)
{
	const int hop = 256;
	EXPECT_LT(Rms(output, 0, hop), 1e-4);
	double level = Rms(input, 0, input.size());
	EXPECT_LT(Rms(output, hop, kDelay), 0.2 * level);
	EXPECT_GT(Rms(output, 2 * kDelay, 4 * kDelay), 0.5 * level);
}


// An instance made as the player makes one, freed at the end.
class Instance {
public:
	Instance()
	{
		plugin_descriptor* descriptor = get_plugin_list()[0];
		fDescriptor = descriptor;
		fOps = static_cast<filter_plugin_ops*>(descriptor->instantiate(
			&fCookie, "", "", 0, nullptr, nullptr));
	}

	~Instance()
	{
		fDescriptor->destroy(fOps, fCookie);
	}

	filter_plugin_ops* Ops() const { return fOps; }
	void* Cookie() const { return fCookie; }

	// The settings view, as the player shows it
	ConfigGroup* View()
	{
		if (fView == nullptr)
			fView.reset(static_cast<ConfigGroup*>(fOps->configure(fCookie)));
		return fView.get();
	}

	void SetSlider(int32 value)
	{
		BMessage message(kMsgPitchChanged);
		message.AddInt32("be:value", value);
		View()->MessageReceived(&message);
	}

	void SetLockPitch(bool on)
	{
		// A check box of the view's own kind sends it
		BCheckBox box(BRect(0, 0, 10, 10), "lock", "lock pitch", nullptr);
		box.SetValue(on ? 1 : 0);
		BMessage message(kMsgLockPitch);
		message.AddPointer("source", static_cast<BControl*>(&box));
		View()->MessageReceived(&message);
	}

	// The whole input through the filter in the player's buffers
	std::vector<float> Filter(const std::vector<float>& left,
		const std::vector<float>& right, float speed, std::vector<float>* rightOut = nullptr)
	{
		std::vector<float> outLeft(left.size());
		std::vector<float> outRight(right.size());
		filter_info info = {};
		info.speed = speed;
		for (size_t at = 0; at < left.size(); at += 1024) {
			int32 frames = (int32)std::min<size_t>(1024, left.size() - at);
			float* in[2] = {const_cast<float*>(left.data()) + at,
				const_cast<float*>(right.data()) + at};
			float* out[2] = {outLeft.data() + at, outRight.data() + at};
			EXPECT_EQ(fOps->filter_float(fCookie, in, out, frames, &info), 0);
		}
		if (rightOut != nullptr)
			*rightOut = outRight;
		return outLeft;
	}

private:
	plugin_descriptor* fDescriptor = nullptr;
	filter_plugin_ops* fOps = nullptr;
	void* fCookie = nullptr;
	std::unique_ptr<ConfigGroup> fView;
};


class PitchShiftTest : public testing::Test {
protected:
	void SetUp() override
	{
		std::filesystem::create_directories(
			fRoot.HostPath("/boot/home/config/add-ons/Tunevar"));
		std::filesystem::create_directories(fRoot.HostPath("/boot/home/music"));
		std::filesystem::create_directories(fRoot.HostPath("/tmp"));
	}

	std::string Song(const char* name)
	{
		return fRoot.HostPath(std::string("/boot/home/music/") + name);
	}

	// A song made by sox, as it was and as the player played it
	struct Played {
		std::vector<float> input[2];
		std::vector<float> output[2];
	};

	// Makes the song and plays it through the player with the add-on
	// installed.
	void MakeAndPlay(const char* name, const std::vector<std::string>& effects,
		Played& played)
	{
		MakeTone(Song(name), effects);
		ASSERT_TRUE(ReadStereo(Song(name), played.input[0], played.input[1]));
		Play(name, played.output[0], played.output[1]);
		ASSERT_EQ(played.output[0].size(), played.input[0].size());
	}

	// Plays the song through the player with the add-on installed; the
	// player's output.
	void Play(const char* name, std::vector<float>& left,
		std::vector<float>& right)
	{
		std::filesystem::copy_file(PITCHSHIFT_ADDON,
			fRoot.HostPath("/boot/home/config/add-ons/Tunevar/pitchshift"),
			std::filesystem::copy_options::overwrite_existing);
		std::string output;
		ASSERT_TRUE(vxtest::RunCommand({TUNEVAR_PROGRAM, "--render",
			"/tmp/out.wav", std::string("/boot/home/music/") + name}, {},
			&output, 120000000)) << output;
		ASSERT_TRUE(ReadStereo(fRoot.HostPath("/tmp/out.wav"), left, right));
	}

	vxtest::TempRoot fRoot;
};


struct ShiftCase {
	const char* name;
	int32 slider;
	bool lockPitch;
	float speed;
	std::vector<std::string> tone;
	double expected;
};


TEST_F(PitchShiftTest, MovesTheToneByTheSetPitch)
{
	const ShiftCase cases[] = {
		{"octave up", 24000, false, 1.0f, {"1", "sine", "440"}, 880},
		{"octave down", 0, false, 1.0f, {"1", "sine", "880"}, 440},
		{"fifth up", 19000, false, 1.0f, {"1", "sine", "440"},
			440 * pow(2, 7 / 12.0)},
		// Held against the playing speed, to the octave at most
		{"locked at double speed", 12000, true, 2.0f, {"1", "sine", "880"}, 440},
		{"locked, backwards at half speed", 12000, true, -0.5f,
			{"1", "sine", "440"}, 880},
		{"locked at quarter speed", 12000, true, 0.25f, {"1", "sine", "440"},
			880},
		// All below zero: still a tone to shift
		{"negative only, octave up", 24000, false, 1.0f,
			{"1", "sine", "440", "vol", "0.3", "dcshift", "-0.5"}, 880},
	};
	for (const ShiftCase& test : cases) {
		SCOPED_TRACE(test.name);
		std::string path = Song("tone.wav");
		MakeTone(path, test.tone);
		std::vector<float> left;
		std::vector<float> right;
		ASSERT_TRUE(ReadStereo(path, left, right));
		ASSERT_EQ(left.size(), (size_t)kRate);

		Instance instance;
		instance.SetSlider(test.slider);
		instance.SetLockPitch(test.lockPitch);
		std::vector<float> outRight;
		std::vector<float> outLeft = instance.Filter(left, right, test.speed,
			&outRight);
		double input = PeakFrequency(left, 8192);
		EXPECT_NEAR(PeakFrequency(outLeft, 8192), test.expected,
			test.expected * 0.01) << "input at " << input;
		EXPECT_NEAR(PeakFrequency(outRight, 8192), test.expected,
			test.expected * 0.01);
	}
}


TEST_F(PitchShiftTest, SilenceIsWrittenAsSilenceAndNothingIsTouchedForNoFrames)
{
	Instance instance;
	std::vector<float> quiet(1024, 0.00001f);
	std::vector<float> quieter(1024, -0.00001f);
	std::vector<float> left(1024, 7.0f);
	std::vector<float> right(1024, 7.0f);
	float* in[2] = {quiet.data(), quieter.data()};
	float* out[2] = {left.data(), right.data()};
	filter_info info = {};
	info.speed = 1;

	EXPECT_EQ(instance.Ops()->filter_float(instance.Cookie(), in, out, 0,
		&info), 0);
	EXPECT_EQ(left[0], 7.0f);
	EXPECT_EQ(right[0], 7.0f);

	EXPECT_EQ(instance.Ops()->filter_float(instance.Cookie(), in, out, 1024,
		&info), 0);
	for (size_t i = 0; i < 1024; i++) {
		ASSERT_EQ(left[i], 0.0f) << i;
		ASSERT_EQ(right[i], 0.0f) << i;
	}
}


TEST_F(PitchShiftTest, TheViewSetsThePitchInSemitones)
{
	Instance instance;
	PitchRecord* record = static_cast<PitchRecord*>(instance.Cookie());
	// A new instance: unchanged pitch, stopping on semitones
	EXPECT_EQ(instance.View()->Slider()->Value(), 12000);
	EXPECT_EQ(instance.View()->Slider()->Granularity(), 1000);

	const struct {
		int32 value;
		float pitch;
	} values[] = {
		{0, 0.5f}, {12000, 1.0f}, {24000, 2.0f}, {13000, 1.0594631f},
		{-5000, 0.5f}, {40000, 2.0f},
	};
	for (const auto& value : values) {
		instance.SetSlider(value.value);
		EXPECT_NEAR(record->pitch.load(), value.pitch, 1e-5) << value.value;
	}
	EXPECT_EQ(SliderValueForPitch(2.0f), 24000);
	EXPECT_EQ(SliderValueForPitch(0.5f), 0);

	// Without a value the message changes nothing
	BMessage empty(kMsgPitchChanged);
	instance.View()->MessageReceived(&empty);
	EXPECT_NEAR(record->pitch.load(), 2.0f, 1e-5);
}


// At pitch 1 the song comes out a delay later (the first samples are
// silence), its tones where they were and at their level: tones across
// the range, noise, and a loud tone that must not clip.
TEST_F(PitchShiftTest, UnityPitchPlaysTheSongDelayed)
{
	const struct {
		const char* name;
		std::vector<std::string> effects;
		// Of each side; 0 for noise
		double frequencies[2];
	} cases[] = {
		{"440 Hz and 620 Hz", {"1", "sine", "440", "sine", "620", "vol",
			"0.5"}, {440, 620}},
		{"100 Hz", {"1", "sine", "100", "vol", "0.5"}, {100, 100}},
		{"1 kHz", {"1", "sine", "1000", "vol", "0.5"}, {1000, 1000}},
		{"5 kHz", {"1", "sine", "5000", "vol", "0.5"}, {5000, 5000}},
		{"noise", {"1", "whitenoise", "vol", "0.3"}, {0, 0}},
		{"loud", {"1", "sine", "1000", "vol", "0.9"}, {1000, 1000}},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.name);
		Played played;
		ASSERT_NO_FATAL_FAILURE(MakeAndPlay("tone.wav", test.effects, played));
		for (int side = 0; side < 2; side++) {
			const std::vector<float>& input = played.input[side];
			const std::vector<float>& output = played.output[side];
			ExpectDelayed(input, output);
			double frequency = test.frequencies[side];
			if (frequency > 0) {
				EXPECT_NEAR(PeakFrequency(output, 8192), frequency,
					frequency * 0.01);
			}
			EXPECT_NEAR(0, LevelChange(input, output), 0.5);
			float loudest = 0;
			for (float sample : output)
				loudest = std::max(loudest, std::fabs(sample));
			EXPECT_LT(loudest, 0.999f);
		}
		std::filesystem::remove(Song("tone.wav"));
	}
}


// Moved up or down, tones and noise keep the level they came in with.
TEST_F(PitchShiftTest, ChangedPitchesKeepTheLevel)
{
	const struct {
		const char* name;
		std::vector<std::string> effects;
	} signals[] = {
		{"220 Hz", {"1", "sine", "220", "vol", "0.5"}},
		{"1 kHz", {"1", "sine", "1000", "vol", "0.5"}},
		{"3 kHz", {"1", "sine", "3000", "vol", "0.5"}},
		{"noise", {"1", "whitenoise", "vol", "0.3"}},
	};
	// An octave down, three semitones down, four up, an octave up
	const int32 sliders[] = {0, 9000, 16000, 24000};
	for (const auto& signal : signals) {
		std::string path = Song("signal.wav");
		MakeTone(path, signal.effects);
		std::vector<float> left;
		std::vector<float> right;
		ASSERT_TRUE(ReadStereo(path, left, right));
		for (int32 slider : sliders) {
			SCOPED_TRACE(std::string(signal.name) + " at "
				+ std::to_string(slider));
			Instance instance;
			instance.SetSlider(slider);
			std::vector<float> outRight;
			std::vector<float> outLeft = instance.Filter(left, right, 1.0f,
				&outRight);
			EXPECT_NEAR(0, LevelChange(left, outLeft), 1.0);
			EXPECT_NEAR(0, LevelChange(right, outRight), 1.0);
		}
		std::filesystem::remove(path);
	}
}


// A signal below zero throughout is played through the scalers: delayed,
// its tone kept, not passed on as it was.
TEST_F(PitchShiftTest, ANegativeOnlySongIsProcessed)
{
	Played played;
	ASSERT_NO_FATAL_FAILURE(MakeAndPlay("low.wav", {"1", "sine", "440", "vol",
		"0.3", "dcshift", "-0.5"}, played));
	for (int side = 0; side < 2; side++) {
		const std::vector<float>& input = played.input[side];
		ASSERT_LT(*std::max_element(input.begin(), input.end()), 0.0f);
		ExpectDelayed(input, played.output[side]);
		EXPECT_NEAR(PeakFrequency(played.output[side], 8192), 440, 4.4);
	}
}


// After the song stops the scalers let out the last of it, then write
// silence.
TEST_F(PitchShiftTest, TheEndOfASoundBeforeSilenceIsNotLost)
{
	Played played;
	ASSERT_NO_FATAL_FAILURE(MakeAndPlay("pause.wav", {"0.5", "sine", "440",
		"vol", "0.5", "pad", "0", "0.5"}, played));
	const std::vector<float>& input = played.input[0];
	const std::vector<float>& left = played.output[0];

	size_t toneEnd = kRate / 2;
	ASSERT_LT(Rms(input, toneEnd, input.size()), 1e-5);
	// The tone's last samples come out a delay later, in the silence that
	// follows (the player's buffers of 1024 frames put these in the first
	// silent one)
	EXPECT_GT(Rms(left, toneEnd + kDelay - 192, toneEnd + kDelay - 32),
		0.5 * Rms(input, toneEnd - 192, toneEnd - 32));
	// And then the silence
	EXPECT_LT(Rms(left, toneEnd + 8192, left.size()), 1e-4);
}

}	// namespace
