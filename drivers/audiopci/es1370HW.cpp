// The ES1370: its write-only mixer codec, kept as a copy, its sample-rate
// divider, its set-up, and the old sound API's settings mapped onto it.
#include "OurDevice.h"

#include "es137x_registers.h"

#include <string.h>

namespace {

// Drives a codec that can be written but not read back, so register writes also record the value
// in a shared copy, and bit changes and reads work from that copy. Set-up resets the codec, which
// reloads the copy from the defaults, and then programs the clock divider, all under the hardware
// lock. The settings call writes a caller's mixer settings to codec registers, records them in the
// device and hands the stored result back.
const int kCodecRegisters = 0x1a;
const int kBusyReads = 65535;

const uint8 es1370_register_defaults[kCodecRegisters] = {
	0x80, 0x80, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06,
	0x06, 0x06, 0x06, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x03,
	0x00, 0x00
};

// The codec cannot be read: what was written last, for every ES1370
uint8 es1370_register[kCodecRegisters];


void
WriteBit(card* card, uint8 reg, int bit, bool set)
{
	hw_write_bits_to_codec(card, reg, 1, bit, set ? 1 : 0);
}

}	// namespace


extern "C" {

uint8
this_many_ones(int n)
{
	return (uint8)((1 << n) - 1);
}


// Sends register number and value as one 16-bit word: register 0x16 with 0x02 goes out as 0x1602.
// Numbers from 0x1a up are dropped, which also keeps the copy's index in range.
void
hw_codec_reg_write(card* card, uint8 reg, uint8 value)
{
	if (reg >= kCodecRegisters)
		return;
	PCIWriteIO16(card->ioBase + ES1370_CODEC, (uint16)(reg << 8 | value));
	spin(20);
	es1370_register[reg] = value;
}


// Changes width bits from shift upwards and leaves the others as last written. With width 1 and
// shift 4 the mask is 0x10; value bits outside the mask are cut off.
void
hw_write_bits_to_codec(card* card, uint8 reg, int width, int shift,
	uint8 value)
{
	if (reg >= kCodecRegisters)
		return;
	uint8 mask = (uint8)(this_many_ones(width) << shift);
	uint8 bits = (uint8)((es1370_register[reg] & ~mask)
		| ((value << shift) & mask));
	PCIWriteIO16(card->ioBase + ES1370_CODEC, (uint16)(reg << 8 | bits));
	spin(20);
	es1370_register[reg] = bits;
}


uint8
hw_codec_reg_read(card* card, uint8 reg)
{
	(void)card;
	return reg < kCodecRegisters ? es1370_register[reg] : 0;
}


uint8
hw_read_bits_from_codec(card* card, uint8 reg, int width, int shift)
{
	return (uint8)((hw_codec_reg_read(card, reg) >> shift)
		& this_many_ones(width));
}


void
hw_codec_reset(card* card)
{
	hw_codec_reg_write(card, 0x16, 0x02);
	hw_codec_reg_write(card, 0x16, 0x03);
	for (int i = 0; i < kBusyReads; i++) {
		if ((PCIReadIO32(card->ioBase + ES_STATUS) & ES1370_STATUS_CODEC_BUSY)
				== 0)
			break;
	}
	// Comes last because the two writes above also changed the stored values. It runs even when
	// the busy wait reached its bound.
	memcpy(es1370_register, es1370_register_defaults,
		sizeof(es1370_register));
}


// With the hardware lock held.
void
hw_set_sample_rate(card* card, uint32 rate)
{
	int port = card->ioBase + ES_CONTROL;
	uint32 control = PCIReadIO32(port) & ~ES1370_CONTROL_DIVIDER_MASK;
	// The rate must not be zero. Masking keeps an oversized divider out of the neighbouring
	// control bits.
	control |= ((ES1370_CLOCK / rate - 2) << ES1370_CONTROL_DIVIDER_SHIFT)
		& ES1370_CONTROL_DIVIDER_MASK;
	control |= ES1370_CONTROL_CLOCKS;
	PCIWriteIO32(port, control);
}


void
hw_init(card* card)
{
	cpu_status state = LockOurHardware(card);
	PCIWriteIO32(card->ioBase + ES_CONTROL, 0x40000002);
	spin(10);
	hw_codec_reset(card);
	// Written after the reset, which would otherwise put the stored values back to the defaults.
	hw_codec_reg_write(card, 0x00, 0);
	hw_codec_reg_write(card, 0x01, 0);
	PCIWriteIO32(card->ioBase + ES_CONTROL,
		PCIReadIO32(card->ioBase + ES_CONTROL) & ~0x4870u);
	hw_codec_reg_write(card, 0x17, 0x00);
	spin(20);
	hw_set_sample_rate(card, 44100);
	UnlockOurHardware(card, state);
}


status_t
es1370_sound_set_params(pcm_dev* pcm, pcm_settings* setup)
{
	card* card = pcm->card;
	pcm_settings& current = pcm->settings;
	pcm_channel_settings& left = setup->left;
	pcm_channel_settings& right = setup->right;

	// Each comparison writes its bit either way, so choosing a source also clears the others; a
	// source that matches none leaves all four off for that channel.
	WriteBit(card, 0x12, 4, left.input_source == kSoundLine);
	WriteBit(card, 0x13, 3, right.input_source == kSoundLine);
	WriteBit(card, 0x12, 2, left.input_source == kSoundCd);
	WriteBit(card, 0x13, 1, right.input_source == kSoundCd);
	WriteBit(card, 0x12, 0, left.input_source == kSoundMicrophone);
	WriteBit(card, 0x13, 0, right.input_source == kSoundMicrophone);
	WriteBit(card, 0x14, 2, left.input_source == kSoundLoopback);
	WriteBit(card, 0x15, 2, right.input_source == kSoundLoopback);
	current.left.input_source = left.input_source;
	current.right.input_source = right.input_source;

	// One register bit serves both channels, so a boost asked for on either side is stored for
	// both.
	bool boost = left.mic_boost || right.mic_boost;
	WriteBit(card, 0x19, 0, boost);
	current.left.mic_boost = current.right.mic_boost = boost;

	hw_codec_reg_write(card, 0x06, left.cd_gain);
	hw_codec_reg_write(card, 0x07, right.cd_gain);
	current.left.cd_gain = left.cd_gain;
	current.right.cd_gain = right.cd_gain;
	// A set bit lets the source through, hence the negated mute.
	WriteBit(card, 0x10, 2, !left.cd_mute);
	WriteBit(card, 0x10, 1, !right.cd_mute);
	current.left.cd_mute = left.cd_mute;
	current.right.cd_mute = right.cd_mute;

	hw_codec_reg_write(card, 0x0a, left.aux_gain);
	hw_codec_reg_write(card, 0x0b, right.aux_gain);
	current.left.aux_gain = left.aux_gain;
	current.right.aux_gain = right.aux_gain;
	WriteBit(card, 0x10, 5, !left.aux_mute);
	WriteBit(card, 0x10, 4, !right.aux_mute);
	current.left.aux_mute = left.aux_mute;
	current.right.aux_mute = right.aux_mute;

	hw_codec_reg_write(card, 0x08, left.line_gain);
	hw_codec_reg_write(card, 0x09, right.line_gain);
	current.left.line_gain = left.line_gain;
	current.right.line_gain = right.line_gain;
	// Bit 4 serves the right aux mute above and the left line mute here;
	// this second write stays
	WriteBit(card, 0x10, 4, !left.line_mute);
	WriteBit(card, 0x10, 3, !right.line_mute);
	current.left.line_mute = left.line_mute;
	current.right.line_mute = right.line_mute;

	// The codec gets half the attenuation while the settings keep the caller's value: 10 is
	// written as 5 and reported as 10.
	hw_codec_reg_write(card, 0x02, left.output_attenuation / 2);
	hw_codec_reg_write(card, 0x03, right.output_attenuation / 2);
	current.left.output_attenuation = left.output_attenuation;
	current.right.output_attenuation = right.output_attenuation;
	WriteBit(card, 0x11, 3, !left.output_mute);
	WriteBit(card, 0x11, 2, !right.output_mute);
	current.left.output_mute = left.output_mute;
	current.right.output_mute = right.output_mute;

	hw_codec_reg_write(card, 0x0e, (uint8)(setup->mic_attenuation >> 2));
	current.mic_attenuation = setup->mic_attenuation;
	WriteBit(card, 0x10, 0, setup->mic_enable != 0);
	current.mic_enable = setup->mic_enable;

	setup->mono_gain = default_sound_setup.mono_gain;
	setup->mono_mute = default_sound_setup.mono_mute;
	// Turns the gain into a five-bit inverse: a gain of 20 gives 21, a gain of 0 gives 31.
	// Register 0x0f takes it without its two lowest bits, so 21 becomes 5.
	uint8 m = ~(setup->mono_gain / 2) & 0x1f;
	uint8 monoMute = setup->mono_mute ? 0x80 : 0;
	hw_codec_reg_write(card, 0x0f, (m >> 2) | monoMute);
	hw_codec_reg_write(card, 0x00, m | monoMute);
	hw_codec_reg_write(card, 0x01, m | monoMute);
	current.mono_gain = setup->mono_gain;
	current.mono_mute = setup->mono_mute;

	// Shows the caller what was stored, including the joined boost and the default mono values
	// that replaced its own.
	memcpy(setup, &current, sizeof(pcm_settings));
	return B_OK;
}


status_t
es1370_sound_get_params(pcm_dev* pcm, pcm_settings* setup)
{
	// The stored settings, as on the CT5880
	return es1371_sound_get_params(pcm, setup);
}

}
