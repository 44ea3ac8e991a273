// The DMA engines both chips share (playback on DAC2, capture on the ADC)
// and the CT5880's reset. Callers hold the hardware lock around every
// function here but ResetOurCard, which takes it itself.
#include "OurDevice.h"

#include "es137x_registers.h"

namespace {

// Programs the DMA engines by changing selected bits of the serial and control registers and
// writing the frame and count registers. Playback and capture share the first two registers, so an
// unlocked read-modify-write could lose the other direction's change. A stream is prepared by
// setting buffer, sample count and format before starting it; the playback start reads the format
// back from the serial register, so the format must come first.
void
ModifySerial(card* card, uint32 clear, uint32 set)
{
	int port = card->ioBase + ES_SERIAL;
	PCIWriteIO32(port, (PCIReadIO32(port) & ~clear) | set);
}


void
ModifyControl(card* card, uint32 clear, uint32 set)
{
	int port = card->ioBase + ES_CONTROL;
	PCIWriteIO32(port, (PCIReadIO32(port) & ~clear) | set);
}

}	// namespace


extern "C" {

void
ResetOurCard(card* card)
{
	// The spinlock does not nest, so calling this with the lock held would hang.
	cpu_status state = LockOurHardware(card);
	PCIWriteIO8(card->ioBase + ES_RESET, 0x20);
	PCIWriteIO8(card->ioBase + ES_SERIAL_ACK,
		PCIReadIO8(card->ioBase + ES_SERIAL_ACK) & 0xf8);
	// Replaces the whole control register, so enable bits set earlier do not survive unless they
	// are in this value.
	PCIWriteIO32(card->ioBase + ES_CONTROL, 0x0cff0008);
	UnlockOurHardware(card, state);
}


void
hw_set_playback_buffer(card* card, uint32 address, uint32 size)
{
	// The page must be selected before the frame registers are written. The interrupt handlers
	// also change it, so the lock has to cover all three writes.
	PCIWriteIO32(card->ioBase + ES_MEMORY_PAGE, ES_PAGE_DAC2);
	PCIWriteIO32(card->ioBase + ES_DAC2_FRAME_ADDRESS, address);
	// The register takes 32-bit units minus one: a 4096-byte ring gives 1023.
	PCIWriteIO32(card->ioBase + ES_DAC2_FRAME_SIZE, size / 4 - 1);
}


void
hw_set_capture_buffer(card* card, uint32 address, uint32 size)
{
	PCIWriteIO32(card->ioBase + ES_MEMORY_PAGE, ES_PAGE_ADC);
	PCIWriteIO32(card->ioBase + ES_ADC_FRAME_ADDRESS, address);
	PCIWriteIO32(card->ioBase + ES_ADC_FRAME_SIZE, size / 4 - 1);
}


void
hw_set_playback_format(card* card, bool stereo, bool sixteenBit)
{
	// Both format bits are cleared first, so a false argument switches its bit off.
	ModifySerial(card, ES_SERIAL_DAC2_STEREO | ES_SERIAL_DAC2_16BIT,
		(stereo ? ES_SERIAL_DAC2_STEREO : 0)
			| (sixteenBit ? ES_SERIAL_DAC2_16BIT : 0));
}


void
hw_set_capture_format(card* card, bool stereo, bool sixteenBit)
{
	ModifySerial(card, ES_SERIAL_ADC_STEREO | ES_SERIAL_ADC_16BIT,
		(stereo ? ES_SERIAL_ADC_STEREO : 0)
			| (sixteenBit ? ES_SERIAL_ADC_16BIT : 0));
}


void
hw_set_playback_sample_count(card* card, uint32 count)
{
	// The caller has already subtracted one: a 4096-byte ring passes 511, for an interrupt after
	// 512 stereo 16-bit frames, or half the ring.
	PCIWriteIO32(card->ioBase + ES_DAC2_COUNT, count);
}


void
hw_set_capture_sample_count(card* card, uint32 count)
{
	PCIWriteIO32(card->ioBase + ES_ADC_COUNT, count);
}


void
hw_start_playback(card* card)
{
	uint32 serial = PCIReadIO32(card->ioBase + ES_SERIAL);
	// The end increment is the sample size in bytes, 2 for 16-bit and 1 for 8-bit.
	uint32 increment = (serial & ES_SERIAL_DAC2_16BIT) != 0 ? 2 : 1;
	serial &= ~(7u << ES_SERIAL_DAC2_END_INCREMENT_SHIFT
		| 7u << ES_SERIAL_DAC2_START_INCREMENT_SHIFT
		| 1u << 6 | ES_SERIAL_DAC2_PAUSE | 1u << 14
		| ES_SERIAL_DAC2_INTERRUPT);
	serial |= increment << ES_SERIAL_DAC2_END_INCREMENT_SHIFT;
	// Written first without the interrupt enable and then with it, so the bit goes from 0 to 1
	// even if an earlier run left it set.
	PCIWriteIO32(card->ioBase + ES_SERIAL, serial);
	PCIWriteIO32(card->ioBase + ES_SERIAL, serial | ES_SERIAL_DAC2_INTERRUPT);
	// Switching the engine off and on restarts one that was already running.
	ModifyControl(card, ES_CONTROL_DAC2, 0);
	ModifyControl(card, 0, ES_CONTROL_DAC2);
}


void
hw_start_capture(card* card)
{
	ModifySerial(card, 1u << 15 | ES_SERIAL_ADC_INTERRUPT, 0);
	ModifySerial(card, 0, ES_SERIAL_ADC_INTERRUPT);
	ModifyControl(card, ES_CONTROL_ADC, 0);
	ModifyControl(card, 0, ES_CONTROL_ADC);
}


void
hw_stop_playback(card* card)
{
	ModifySerial(card, 0, ES_SERIAL_DAC2_PAUSE);
	ModifyControl(card, ES_CONTROL_DAC2, 0);
	ModifySerial(card, ES_SERIAL_DAC2_INTERRUPT, 0);
}


void
hw_stop_capture(card* card)
{
	// The engine stops before its interrupt is disabled; callers may replace the ring afterwards.
	ModifyControl(card, ES_CONTROL_ADC, 0);
	ModifySerial(card, ES_SERIAL_ADC_INTERRUPT, 0);
}

}
