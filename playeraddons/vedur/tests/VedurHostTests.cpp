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
