// The effect as a host sees it: the built library loaded with dlopen, its
// entry point called with a host callback, everything else through the
// effect's record.
#include <VstAbi.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

typedef AEffect* (*EntryPoint)(audioMasterCallback);

std::vector<int32_t> sHostOpcodes;
intptr_t sVersionAnswer = 2400;

intptr_t HostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t value,
	void* ptr, float opt)
{
	sHostOpcodes.push_back(opcode);
	if (opcode == audioMasterVersion && index == 0 && value == 0
		&& ptr == nullptr && opt == 0.0f)
		return sVersionAnswer;
	return 0;
}

float Factor(float gain)
{
	return std::pow(10.0f, (gain - 0.5f) * 24.0f / 10.0f);
}


class Library {
public:
	Library()
		:
		fHandle(dlopen(VEDUR_LIBRARY, RTLD_NOW | RTLD_LOCAL))
	{
	}

	~Library()
	{
		if (fHandle != nullptr)
			dlclose(fHandle);
	}

	EntryPoint Entry(const char* name) const
	{
		return fHandle != nullptr
			? reinterpret_cast<EntryPoint>(dlsym(fHandle, name)) : nullptr;
	}

	void* fHandle;
};


class VedurHostTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_NE(fLibrary.fHandle, nullptr) << dlerror();
		EntryPoint entry = fLibrary.Entry("VSTPluginMain");
		ASSERT_NE(entry, nullptr);
		sVersionAnswer = 2400;
		fEffect = entry(HostCallback);
		ASSERT_NE(fEffect, nullptr);
		Dispatch(effOpen);
		Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
		Dispatch(effSetBlockSize, 0, 512);
		Dispatch(effMainsChanged, 0, 1);
	}

	void TearDown() override
	{
		if (fEffect != nullptr) {
			Dispatch(effMainsChanged, 0, 0);
			Dispatch(effClose);
		}
	}

	intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0,
		void* ptr = nullptr, float opt = 0.0f)
	{
		return fEffect->dispatcher(fEffect, opcode, index, value, ptr, opt);
	}

	// A text asked of the effect into a buffer of the size the host
	// gives, with guard bytes behind it that must stay untouched.
	std::string Text(int32_t opcode, int32_t index, size_t size)
	{
		char buffer[64];
		std::memset(buffer, '#', sizeof(buffer));
		buffer[0] = '\0';
		Dispatch(opcode, index, 0, buffer);
		for (size_t i = size; i < sizeof(buffer); i++)
			EXPECT_EQ(buffer[i], '#') << "opcode " << opcode << " wrote past "
				<< size;
		EXPECT_NE(std::memchr(buffer, '\0', size), nullptr);
		return buffer;
	}

	// Runs frames of one constant level on both channels, giving the
	// left output
	std::vector<float> Run(const std::vector<float>& input)
	{
		std::vector<float> left(input), right(input);
		std::vector<float> outLeft(input.size()), outRight(input.size());
		float* inputs[] = {left.data(), right.data()};
		float* outputs[] = {outLeft.data(), outRight.data()};
		fEffect->processReplacing(fEffect, inputs, outputs,
			static_cast<int32_t>(input.size()));
		for (size_t i = 0; i < input.size(); i++)
			EXPECT_EQ(outLeft[i], outRight[i]) << "frame " << i;
		return outLeft;
	}

	std::vector<float> Sine(size_t frames, float amplitude)
	{
		std::vector<float> samples(frames);
		for (size_t i = 0; i < frames; i++)
			samples[i] = amplitude * std::sin(2.0f * M_PI * 441.0f * i / 44100.0f);
		return samples;
	}

	Library fLibrary;
	AEffect* fEffect = nullptr;
};

} // namespace


TEST_F(VedurHostTest, EntryPointsAndRecord)
{
	EXPECT_EQ(fEffect->magic, 'VstP');
	EXPECT_EQ(fEffect->numPrograms, 1);
	EXPECT_EQ(fEffect->numParams, 2);
	EXPECT_EQ(fEffect->numInputs, 2);
	EXPECT_EQ(fEffect->numOutputs, 2);
	EXPECT_EQ(fEffect->uniqueID, 'PWBR');
	EXPECT_EQ(fEffect->flags & (effFlagsCanMono | effFlagsCanReplacing),
		effFlagsCanMono | effFlagsCanReplacing);
	EXPECT_NE(fEffect->object, nullptr);
	EXPECT_NE(fEffect->processReplacing, nullptr);
	EXPECT_NE(fEffect->process, nullptr);
	EXPECT_EQ(fEffect->getParameter(fEffect, 0), 0.5f);
	EXPECT_EQ(fEffect->getParameter(fEffect, 1), 1.0f);
	EXPECT_EQ(fEffect->getParameter(fEffect, 2), 0.0f);

	// The other name of the entry makes an effect of its own
	EntryPoint other = fLibrary.Entry("main_plugin");
	ASSERT_NE(other, nullptr);
	sHostOpcodes.clear();
	AEffect* second = other(HostCallback);
	ASSERT_NE(second, nullptr);
	EXPECT_NE(second, fEffect);
	EXPECT_EQ(sHostOpcodes, std::vector<int32_t>{audioMasterVersion});
	second->dispatcher(second, effClose, 0, 0, nullptr, 0.0f);

	// A host that does not tell its version gets no effect
	sVersionAnswer = 0;
	EXPECT_EQ(other(HostCallback), nullptr);
	EXPECT_EQ(other(nullptr), nullptr);

	// Nothing but the entry points is seen from outside
	EXPECT_EQ(dlsym(fLibrary.fHandle, "_ZN5Vedur16processReplacingEPPfS1_i"),
		nullptr);
}


TEST_F(VedurHostTest, ParameterTexts)
{
	EXPECT_EQ(Text(effGetParamName, 0, kVstMaxParamStrLen), "Input G");
	EXPECT_EQ(Text(effGetParamName, 1, kVstMaxParamStrLen), "Limit");
	EXPECT_EQ(Text(effGetParamLabel, 0, kVstMaxParamStrLen), "dB");
	EXPECT_EQ(Text(effGetParamLabel, 1, kVstMaxParamStrLen), "dB");
	for (int32_t opcode : {effGetParamName, effGetParamLabel,
			effGetParamDisplay})
		EXPECT_EQ(Text(opcode, 2, kVstMaxParamStrLen), "");

	struct Case {
		int32_t index;
		float value;
		const char* display;
	} cases[] = {
		{0, 0.0f, "-12.00"},
		{0, 0.5f, "0.00"},
		{0, 0.75f, "6.00"},
		{0, 1.0f, "12.00"},
		{1, 1.0f, "0.00"},
		{1, 0.5f, "-6.02"},
		{1, 0.1f, "-20.00"},
		{1, 0.0f, "-oo"},
	};
	for (const Case& test : cases) {
		fEffect->setParameter(fEffect, test.index, test.value);
		EXPECT_EQ(fEffect->getParameter(fEffect, test.index), test.value);
		EXPECT_EQ(Text(effGetParamDisplay, test.index, kVstMaxParamStrLen),
			test.display) << test.index << " at " << test.value;
	}
	// Indices beyond the two change nothing
	fEffect->setParameter(fEffect, 2, 0.3f);
	EXPECT_EQ(fEffect->getParameter(fEffect, 0), 1.0f);
	EXPECT_EQ(fEffect->getParameter(fEffect, 1), 0.0f);
}


TEST_F(VedurHostTest, ProgramName)
{
	EXPECT_EQ(Text(effGetProgramName, 0, kVstMaxProgNameLen), "default");

	char shortName[] = "quiet";
	Dispatch(effSetProgramName, 0, 0, shortName);
	EXPECT_EQ(Text(effGetProgramName, 0, kVstMaxProgNameLen), "quiet");

	// Longer than the effect keeps and than the host's buffer holds
	std::string longName(40, 'n');
	Dispatch(effSetProgramName, 0, 0, longName.data());
	EXPECT_EQ(Text(effGetProgramName, 0, kVstMaxProgNameLen),
		std::string(kVstMaxProgNameLen - 1, 'n'));
}


TEST_F(VedurHostTest, GainGlidesLinearlyInItsValue)
{
	EXPECT_EQ(Run(Sine(1000, 0.5f)), Sine(1000, 0.5f));

	fEffect->setParameter(fEffect, 0, 1.0f);
	const float level = 0.001f;
	std::vector<float> out = Run(std::vector<float>(20000, level));
	// Frame i is the (i + 1)th step of 16384
	for (int frame : {0, 4095, 8191, 12287, 16382}) {
		float gain = 0.5f + (frame + 1) * (0.5f / 16384);
		EXPECT_NEAR(out[frame], level * Factor(gain), level * Factor(gain)
			* 1e-4f) << "frame " << frame;
	}
	EXPECT_LT(out[16382], out[16383]);
	EXPECT_NEAR(out[16383], level * 15.8489f, 1e-6f);
	EXPECT_EQ(out[16383], out[19999]);

	// Down to -12, with the whole glide run in small blocks
	fEffect->setParameter(fEffect, 0, 0.0f);
	for (int i = 0; i < 16384 / 512; i++)
		Run(std::vector<float>(512, level));
	EXPECT_NEAR(Run(std::vector<float>(1, 1.0f))[0], 0.0631f, 1e-4f);
}


TEST_F(VedurHostTest, LimiterHoldsPeaksAtTheLimit)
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
		fEffect->setParameter(fEffect, 1, test.limit);
		Run(std::vector<float>(16384, 0.0f));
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
		EXPECT_EQ(peak, std::min(test.limit, test.amplitude))
			<< "limit " << test.limit;
	}
}


TEST_F(VedurHostTest, SuspendFreezesGlides)
{
	fEffect->setParameter(fEffect, 0, 1.0f);
	fEffect->setParameter(fEffect, 1, 0.0f);
	Run(std::vector<float>(8192, 0.0f));
	Dispatch(effMainsChanged, 0, 0);

	EXPECT_NEAR(fEffect->getParameter(fEffect, 0), 0.75f, 1e-6f);
	EXPECT_NEAR(fEffect->getParameter(fEffect, 1), 0.5f, 1e-6f);

	Dispatch(effMainsChanged, 0, 1);
	std::vector<float> out = Run(std::vector<float>(20000, 0.01f));
	for (int frame : {0, 10000, 19999}) {
		EXPECT_NEAR(out[frame], 0.01f * Factor(0.75f), 1e-6f)
			<< "frame " << frame;
	}
	EXPECT_EQ(Run(std::vector<float>(1, 0.9f))[0], 0.5f);
}


TEST_F(VedurHostTest, AccumulatingProcessAddsNothing)
{
	std::vector<float> in = Sine(256, 0.5f);
	std::vector<float> left(in), right(in);
	std::vector<float> outLeft(256, 0.125f), outRight(256, -0.125f);
	float* inputs[] = {left.data(), right.data()};
	float* outputs[] = {outLeft.data(), outRight.data()};
	fEffect->process(fEffect, inputs, outputs, 256);
	EXPECT_EQ(outLeft, std::vector<float>(256, 0.125f));
	EXPECT_EQ(outRight, std::vector<float>(256, -0.125f));
}
