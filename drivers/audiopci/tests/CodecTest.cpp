// The chip layer: the converter's rates and words, the AC'97 codec's set-up
// and the old sound API's mixer settings on both chips, as the model sees
// them.
#include "AudioPciFixture.h"

#include <cmath>

using namespace vxkernel;

namespace {

typedef void (*SetAdcRate)(int io, uint32 rate);
typedef void (*SetDacRate)(int io, uint32 rate, int adjust);


class CodecTest : public AudioPciTest {
protected:
	int IoBase(AudioPciChip& chip) { return chip.BarAddress(0); }

	pcm_settings GetParams(Device* pcm)
	{
		pcm_settings setup = {};
		EXPECT_EQ(B_OK, pcm->Control(PCM_GET_SETTINGS, &setup,
			sizeof(setup)));
		return setup;
	}
};


TEST_F(CodecTest, ConverterIsSetUpAtLoad)
{
	AudioPciChip& chip = Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	EXPECT_EQ(1u, chip.Resets());
	EXPECT_EQ(0x00e0, chip.SrcWord(SRC_ADC_TRUNCATION));
	EXPECT_TRUE(fMachine.WaitForDebugOutput(
		"adc calculated real_rate = 44101051", 0));
	EXPECT_EQ(0x0e00, chip.SrcWord(SRC_ADC_VOLUME_LEFT));
	EXPECT_EQ(0x0e00, chip.SrcWord(SRC_ADC_VOLUME_RIGHT));
	for (int word : {SRC_DAC1_VOLUME_LEFT, SRC_DAC1_VOLUME_RIGHT,
			SRC_DAC2_VOLUME_LEFT, SRC_DAC2_VOLUME_RIGHT})
		EXPECT_EQ(0x1000, chip.SrcWord(word));
	EXPECT_EQ(0x0100, chip.SrcWord(SRC_DAC2_TRUNCATION));
	// Both engines run at what the converter makes of 44100 Hz
	EXPECT_NEAR(44101.05, chip.AdcRate(), 0.01);
	EXPECT_NEAR(44101.05, chip.DacRate(), 0.1);

	// The codec after its reset and set-up
	struct Register {
		int reg;
		uint16 value;
	} registers[] = {
		{AC97_MASTER, 0x0000}, {AC97_PCM_OUT, 0x0808},
		{AC97_GENERAL_PURPOSE, 0x0200}, {AC97_LINE, 0x0808},
		{AC97_CD, 0x0808}, {AC97_VIDEO, 0x0808}, {AC97_AUX, 0x0808},
		{AC97_RECORD_SELECT, 0x0404}, {AC97_RECORD_GAIN, 0x0000},
	};
	for (const Register& r : registers)
		EXPECT_EQ(r.value, chip.Ac97Register(r.reg)) << std::hex << r.reg;
}


TEST_F(CodecTest, ConverterRatesFollowTheirFormula)
{
	AudioPciChip& chip = Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	SetAdcRate setAdc = Symbol<SetAdcRate>("SRCSetADCRate");
	ASSERT_NE(nullptr, setAdc);
	struct Case {
		uint32 rate;
		uint16 truncation;
		const char* realRate;	// × 1000
		double adcRate;
	} cases[] = {
		{44100, 0x00e0, "44101051", 44101.05},
		{22050, 0x8070, "22050216", 22050.22},
		{48000, 0x0100, "48000000", 48000},
		// n = 9 becomes 8
		{27000, 0x4880, "27000102", 27000.10},
		// Held to 4000 and 48000
		{3000, 0xe210, "4000000", 4000},
		{60000, 0x0100, "48000000", 48000},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.rate);
		fMachine.ClearDebugOutput();
		setAdc(IoBase(chip), test.rate);
		EXPECT_EQ(test.truncation, chip.SrcWord(SRC_ADC_TRUNCATION));
		EXPECT_TRUE(fMachine.WaitForDebugOutput(
			std::string("adc calculated real_rate = ") + test.realRate, 0));
		EXPECT_NEAR(test.adcRate, chip.AdcRate(), 0.01);
	}
}


TEST_F(CodecTest, DacAdjustmentIsOneUnitFaster)
{
	AudioPciChip& chip = Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	SetDacRate setDac = Symbol<SetDacRate>("SRCSetDACRateWithAdjustment");
	ASSERT_NE(nullptr, setDac);
	// 44100 Hz: n = 14, freq = 14 × 35,665; the real rate 1,572,864,000 /
	// 35,665 = 44101.0515 Hz is 481,701.08 units of 3000/32768 Hz. The word
	// is split over SRC RAM words 0x75 (bits 10 to 15 of it, above the
	// word's own low byte) and 0x77 (the low 15 bits).
	struct Case {
		uint32 rate;
		int adjust;
		uint32 word;
		uint16 integer;
		uint16 fraction;
		double dacRate;
	} cases[] = {
		{44100, 0, 481701, 0x3800, 0x59a5, 44101.0437},
		// One unit faster
		{44100, 1, 481702, 0x3800, 0x59a6, 44101.1353},
		{44100, 0, 481701, 0x3800, 0x59a5, 44101.0437},
		// n = 7, freq = 499,317: 22050.2166 Hz, 240,847.17 units
		{22050, 0, 240847, 0x1c00, 0x2ccf, 22050.2014},
		{22050, 1, 240848, 0x1c00, 0x2cd0, 22050.2930},
		// n = 5, freq = 491,520: 16000 Hz, 174,762.67 units, cut (not
		// rounded) to 174,762
		{16000, 0, 174762, 0x1400, 0x2aaa, 15999.9390},
	};
	EXPECT_EQ(481701u, chip.DacFrequencyWord());
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << test.rate << " " << test.adjust);
		setDac(IoBase(chip), test.rate, test.adjust);
		EXPECT_EQ(test.word, chip.DacFrequencyWord());
		EXPECT_EQ(test.integer, chip.SrcWord(SRC_DAC2_INTEGER));
		EXPECT_EQ(test.fraction, chip.SrcWord(SRC_DAC2_FRACTION));
		// The chip runs at the word's rate
		EXPECT_NEAR(test.dacRate, chip.DacRate(), 0.001);
	}
}


TEST_F(CodecTest, MixerSettingsOnTheCt5880)
{
	AudioPciChip& chip = Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	Device* pcm = Open("audio/old/ct5880/1");
	ASSERT_NE(nullptr, pcm);

	// The defaults applied at open
	struct Register {
		int reg;
		uint16 value;
	};
	auto check = [&](std::initializer_list<Register> registers) {
		for (const Register& r : registers) {
			EXPECT_EQ(r.value, chip.Ac97Register(r.reg))
				<< "register 0x" << std::hex << r.reg;
		}
	};
	check({{AC97_MASTER, 0x0000}, {AC97_HEADPHONE, 0x0000},
		{AC97_MONO, 0x0000}, {AC97_PCM_OUT, 0x0505}, {AC97_LINE, 0x1414},
		{AC97_MICROPHONE, 0x0045}, {AC97_CD, 0x1e1e}, {AC97_AUX, 0x1e1e},
		{AC97_RECORD_GAIN, 0x0f0f}, {AC97_MICROPHONE_RECORD_GAIN, 15},
		{AC97_RECORD_SELECT, 0x0101}});
	pcm_settings setup = GetParams(pcm);
	EXPECT_EQ(0, memcmp(&setup.left, &setup.right, sizeof(setup.left)));
	EXPECT_EQ(kSoundCd, setup.left.input_source);
	EXPECT_EQ(30, setup.left.cd_gain);
	EXPECT_EQ(63, setup.mono_gain);

	// One side's mute mutes both; the master level stays; the record
	// sources map to the codec's
	setup.left.cd_mute = 1;
	setup.right.output_mute = 1;
	setup.left.line_gain = 5;
	setup.left.input_source = kSoundLoopback;
	setup.right.input_source = kSoundMicrophone;
	setup.left.mic_boost = 0;
	setup.right.mic_boost = 0;
	setup.mic_enable = 0;
	setup.mono_gain = 0;
	setup.mono_mute = 1;
	setup.sample_rate = 3;
	ASSERT_EQ(B_OK, pcm->Control(PCM_SET_SETTINGS, &setup, sizeof(setup)));
	EXPECT_EQ(1, setup.left.cd_mute);
	EXPECT_EQ(1, setup.right.cd_mute);
	EXPECT_EQ(1, setup.left.output_mute);
	EXPECT_EQ(63, setup.mono_gain);
	EXPECT_EQ(0, setup.mono_mute);
	// Not applied, not stored
	EXPECT_EQ(11, setup.sample_rate);
	check({{AC97_CD, 0x9e1e}, {AC97_PCM_OUT, 0x8505}, {AC97_LINE, 0x0514},
		{AC97_MICROPHONE, 0x8005}, {AC97_RECORD_SELECT, 0x0500},
		{AC97_MASTER, 0x0000}});
	pcm_settings stored = GetParams(pcm);
	EXPECT_EQ(0, memcmp(&setup, &stored, sizeof(setup)));

	// A source beyond the four is taken for the line
	setup.left.input_source = 77;
	ASSERT_EQ(B_OK, pcm->Control(PCM_SET_SETTINGS, &setup, sizeof(setup)));
	check({{AC97_RECORD_SELECT, 0x0400}});
}


TEST_F(CodecTest, MixerSettingsOnTheEs1370)
{
	AudioPciChip& chip = Plug(AudioPciChip::kEs1370);
	ASSERT_EQ(B_OK, Load());
	// The divider of 44100 Hz
	EXPECT_EQ(30u, (chip.Control() & ES1370_CONTROL_DIVIDER_MASK)
		>> ES1370_CONTROL_DIVIDER_SHIFT);
	EXPECT_NEAR(44100, chip.DacRate(), 0.01);
	EXPECT_EQ(0x03, chip.Es1370Codec(0x16));

	Device* pcm = Open("audio/old/es1370/1");
	ASSERT_NE(nullptr, pcm);
	// CD on both inputs, gains, attenuations halved, everything unmuted
	EXPECT_EQ(0x04, chip.Es1370Codec(0x12));
	EXPECT_EQ(0x02, chip.Es1370Codec(0x13));
	EXPECT_EQ(30, chip.Es1370Codec(0x06));
	EXPECT_EQ(20, chip.Es1370Codec(0x08));
	EXPECT_EQ(5, chip.Es1370Codec(0x02));
	EXPECT_EQ(0x3f, chip.Es1370Codec(0x10));
	EXPECT_EQ(0x0c, chip.Es1370Codec(0x11));
	EXPECT_EQ(0x01, chip.Es1370Codec(0x19));
	EXPECT_EQ(2, chip.Es1370Codec(0x0e));
	EXPECT_EQ(0, chip.Es1370Codec(0x00));

	pcm_settings setup = GetParams(pcm);
	setup.left.cd_mute = 1;
	setup.right.aux_mute = 1;
	setup.left.input_source = kSoundLine;
	setup.right.input_source = kSoundLoopback;
	setup.mono_gain = 0;
	ASSERT_EQ(B_OK, pcm->Control(PCM_SET_SETTINGS, &setup, sizeof(setup)));
	// Each channel keeps its own mute
	EXPECT_EQ(1, setup.left.cd_mute);
	EXPECT_EQ(0, setup.right.cd_mute);
	EXPECT_EQ(63, setup.mono_gain);
	// Bit 2 (left CD) off; bit 4 was written for the right aux mute and
	// again for the left line mute, which stays
	EXPECT_EQ(0x3b, chip.Es1370Codec(0x10));
	EXPECT_EQ(0x10, chip.Es1370Codec(0x12));
	EXPECT_EQ(0x00, chip.Es1370Codec(0x13));
	EXPECT_EQ(0x04, chip.Es1370Codec(0x15));
}


TEST_F(CodecTest, SettingsCallsCheckTheCallersMemory)
{
	Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	Device* pcm = Open("audio/old/ct5880/1");
	ASSERT_NE(nullptr, pcm);
	pcm_settings setup = {};
	for (uint32 op : {PCM_GET_SETTINGS, PCM_SET_SETTINGS}) {
		SCOPED_TRACE(op);
		EXPECT_EQ(B_BAD_ADDRESS, pcm->Control(op, nullptr, 0));
		EXPECT_EQ(B_BAD_ADDRESS, pcm->Control(op, (void*)16, sizeof(setup)));
		EXPECT_EQ(B_BAD_VALUE, pcm->Control(op, &setup, 10));
	}
	// A length of 0, as callers of the old API pass, is taken as enough
	EXPECT_EQ(B_OK, pcm->Control(PCM_GET_SETTINGS, &setup, 0));
	EXPECT_EQ(63, setup.mono_gain);
}

}	// namespace
