// The CT5880's AC'97 codec, reached through the codec interface register
// with the converter held in a quiet state meanwhile, and the mixer
// settings of the old sound API mapped onto it.
#include "OurDevice.h"

#include "es137x_registers.h"

#include <string.h>

namespace {

// Upper bounds for the polling loops. A loop that runs out simply goes on, so a codec that does
// not answer costs time but cannot hang the caller, and no error is reported.
const int kReadyReads = 65536;
const int kStateReads = 4096;

// Old-API input source to the codec's record-select value
const uint16 recSrc[] = {4, 1, 0, 5};


// The hand-shake before the codec interface is used: the codec done with
// its last write, the converter parked; gives the converter's register to
// put back afterwards.
uint32
EnterCodec(int io)
{
	for (int i = 0; i < kReadyReads; i++) {
		if ((PCIReadIO32(io + ES_AC97) & ES_AC97_WRITE_BUSY) == 0)
			break;
	}
	// Taken before the converter is parked. Every caller writes this value back once its codec
	// access is issued, which lets the converter run on.
	uint32 saved = PCIReadIO32(io + ES_SRC);
	uint32 value = saved;
	for (int i = 0; i < kReadyReads; i++) {
		value = PCIReadIO32(io + ES_SRC);
		if ((value & ES_SRC_BUSY) == 0)
			break;
	}
	// Only the bits in the disable mask survive from the value just read; the loop below then
	// waits until the state bits show that the converter has reached the quiet state.
	PCIWriteIO32(io + ES_SRC, (value & ES_SRC_DISABLE_MASK) | ES_SRC_READ);
	for (int i = 0; i < kStateReads; i++) {
		if ((PCIReadIO32(io + ES_SRC) & ES_SRC_STATE_MASK) == ES_SRC_READ)
			break;
	}
	return saved;
}


// Sources 0 to 3 give 4, 1, 0 and 5; a negative or larger source falls back to the first entry, 4.
uint16
RecordSource(int32 source)
{
	return source >= 0 && source < 4 ? recSrc[source] : recSrc[0];
}

}	// namespace


extern "C" {

void
es1371CodecWrite(int io, uint8 reg, uint16 value)
{
	uint32 saved = EnterCodec(io);
	// The register number sits above the 16 data bits: register 0x18 with value 0x0808 is sent as
	// 0x00180808. The call does not wait for the write to finish; the next EnterCodec() does.
	PCIWriteIO32(io + ES_AC97, (uint32)reg << 16 | value);
	PCIWriteIO32(io + ES_SRC, saved);
}


uint16
es1371CodecRead(int io, uint8 reg)
{
	uint32 saved = EnterCodec(io);
	// This only asks for the register. The answer arrives later in the same interface register, so
	// the converter is restored before polling for it.
	PCIWriteIO32(io + ES_AC97, (uint32)reg << 16 | ES_AC97_READ);
	PCIWriteIO32(io + ES_SRC, saved);
	uint32 value = 0;
	for (int i = 0; i < kReadyReads; i++) {
		value = PCIReadIO32(io + ES_AC97);
		if ((value & ES_AC97_READY) != 0)
			break;
	}
	// The cast keeps the 16 data bits and drops the flags above them. After a timeout it returns
	// the low half of the last read.
	return (uint16)value;
}


void
AC97_Init(int io)
{
	uint32 saved = EnterCodec(io);
	// Register 0 is the AC'97 reset register, where a write of any value resets the codec. The
	// levels must therefore be set after it, following a short pause.
	PCIWriteIO32(io + ES_AC97, 0x0000ffff);
	PCIWriteIO32(io + ES_SRC, saved);
	spin(50);
	es1371CodecWrite(io, AC97_MASTER, 0x0000);
	es1371CodecWrite(io, AC97_PCM_OUT, 0x0808);
	es1371CodecWrite(io, AC97_GENERAL_PURPOSE, 0x0200);
	es1371CodecWrite(io, AC97_LINE, 0x0808);
	es1371CodecWrite(io, AC97_CD, 0x0808);
	es1371CodecWrite(io, AC97_VIDEO, 0x0808);
	es1371CodecWrite(io, AC97_AUX, 0x0808);
	es1371CodecWrite(io, AC97_RECORD_SELECT, 0x0404);
	es1371CodecWrite(io, AC97_RECORD_GAIN, 0x0000);
}


// Programs the codec from setup, records each applied value in pcm->settings, and finally copies
// those settings back so that the caller sees what is in force.
status_t
es1371_sound_set_params(pcm_dev* pcm, pcm_settings* setup)
{
	int io = pcm->card->ioBase;
	pcm_settings& current = pcm->settings;
	pcm_channel_settings& left = setup->left;
	pcm_channel_settings& right = setup->right;

	// The master level is not the settings' to change
	setup->mono_gain = default_sound_setup.mono_gain;
	setup->mono_mute = default_sound_setup.mono_mute;
	// The codec counts attenuation, so the gain is halved and inverted into five bits: 62 gives 0,
	// the loudest, and 0 gives 31, the quietest.
	uint16 m = ~(setup->mono_gain / 2) & 0x1f;
	uint16 monoMute = setup->mono_mute ? 0x8000 : 0;
	// Multiplying by 0x0101 puts the level in both channel bytes, so 5 becomes 0x0505. The mono
	// output has one channel and takes m alone.
	es1371CodecWrite(io, AC97_MASTER, m * 0x0101 | monoMute);
	es1371CodecWrite(io, AC97_HEADPHONE, m * 0x0101 | monoMute);
	es1371CodecWrite(io, AC97_MONO, m | monoMute);
	current.mono_gain = setup->mono_gain;
	current.mono_mute = setup->mono_mute;

	// One bit, 0x8000, mutes both channels of a register, so a mute on either side silences both
	// and is recorded for both. Line, CD and aux work the same way.
	bool mute = left.output_mute || right.output_mute;
	// Left goes in the high byte, at half the setting: attenuations 10 and 6 give 0x0503.
	es1371CodecWrite(io, AC97_PCM_OUT,
		((uint8)(left.output_attenuation / 2) << 8
			| (uint8)(right.output_attenuation / 2)) | (mute ? 0x8000 : 0));
	current.left.output_attenuation = left.output_attenuation;
	current.right.output_attenuation = right.output_attenuation;
	current.left.output_mute = current.right.output_mute = mute;

	mute = left.line_mute || right.line_mute;
	es1371CodecWrite(io, AC97_LINE, ((uint8)left.line_gain << 8
		| (uint8)right.line_gain) | (mute ? 0x8000 : 0));
	current.left.line_gain = left.line_gain;
	current.right.line_gain = right.line_gain;
	current.left.line_mute = current.right.line_mute = mute;

	bool boost = left.mic_boost || right.mic_boost;
	// The enable flag is inverted into the mute bit, and 0x40 is the boost. Attenuation 10,
	// enabled and boosted, gives 0x0045.
	es1371CodecWrite(io, AC97_MICROPHONE, (uint8)(setup->mic_attenuation / 2)
		| (setup->mic_enable ? 0 : 0x8000) | (boost ? 0x40 : 0));
	current.left.mic_boost = current.right.mic_boost = boost;
	current.mic_attenuation = setup->mic_attenuation;
	current.mic_enable = setup->mic_enable;

	mute = left.cd_mute || right.cd_mute;
	es1371CodecWrite(io, AC97_CD, ((uint8)left.cd_gain << 8
		| (uint8)right.cd_gain) | (mute ? 0x8000 : 0));
	current.left.cd_gain = left.cd_gain;
	current.right.cd_gain = right.cd_gain;
	current.left.cd_mute = current.right.cd_mute = mute;

	mute = left.aux_mute || right.aux_mute;
	es1371CodecWrite(io, AC97_AUX, ((uint8)left.aux_gain << 8
		| (uint8)right.aux_gain) | (mute ? 0x8000 : 0));
	current.left.aux_gain = left.aux_gain;
	current.right.aux_gain = right.aux_gain;
	current.left.aux_mute = current.right.aux_mute = mute;

	uint16 gain = (uint8)left.input_gain << 8 | (uint8)right.input_gain;
	es1371CodecWrite(io, AC97_RECORD_GAIN, gain);
	// The microphone has a single record gain, so it gets the mean of both sides, rounded down: 3
	// and 6 give 4.
	es1371CodecWrite(io, AC97_MICROPHONE_RECORD_GAIN,
		(uint16)((left.input_gain + right.input_gain) / 2));
	current.left.input_gain = left.input_gain;
	current.right.input_gain = right.input_gain;

	// Each side selects its own source, left in the high byte: sources 0 and 1 give 0x0401.
	es1371CodecWrite(io, AC97_RECORD_SELECT,
		RecordSource(left.input_source) << 8
			| RecordSource(right.input_source));
	es1371CodecWrite(io, AC97_RECORD_GAIN, gain);
	current.left.input_source = left.input_source;
	current.right.input_source = right.input_source;

	// Fields not recorded above are overwritten in setup with the device's current values, so a
	// change requested in them is not applied.
	memcpy(setup, &current, sizeof(pcm_settings));
	return B_OK;
}


status_t
es1371_sound_get_params(pcm_dev* pcm, pcm_settings* setup)
{
	// Answers from the recorded settings without touching the codec.
	memcpy(setup, &pcm->settings, sizeof(pcm_settings));
	return B_OK;
}


// Accepts any format and arguments and discards them, so calls link and print nothing.
void
DB_printf(const char*, ...)
{
}


void
DB_nullprintf(const char*, ...)
{
}

}
