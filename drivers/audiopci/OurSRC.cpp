// The CT5880's sample-rate converter: its RAM reached through the
// converter interface register, and the rates of the ADC and of DAC2.
#include "OurDevice.h"

#include "es137x_registers.h"

namespace {

// Programs the converter through one 32-bit register that carries address, data and disable bits
// together. Each RAM access first polls that register until the busy bit drops, then writes a word
// that keeps the disable bits it has just read. The rate setters build on these accesses, turning
// a rate into a divisor and a fixed-point step. Nothing here takes a lock, so callers must keep
// accesses from interleaving.
const int kReadyReads = 65536;
const int kStateReads = 4096;


// Reads the interface until the converter is not busy (or the bound runs
// out, after which the access goes on as if it were ready).
uint32
WaitReady(int io)
{
	uint32 value = 0;
	for (int i = 0; i < kReadyReads; i++) {
		value = PCIReadIO32(io + ES_SRC);
		if ((value & ES_SRC_BUSY) == 0)
			break;
	}
	return value;
}


// Returns the last word read even when the state bits never showed ES_SRC_READ within the bound.
uint32
WaitState(int io)
{
	uint32 value = 0;
	for (int i = 0; i < kStateReads; i++) {
		value = PCIReadIO32(io + ES_SRC);
		if ((value & ES_SRC_STATE_MASK) == ES_SRC_READ)
			break;
	}
	return value;
}


uint16
ClampRate(uint32 rate)
{
	uint16 rate16 = (uint16)rate;
	if (rate16 < 4000)
		return 4000;
	if (rate16 > 48000)
		return 48000;
	return rate16;
}


// Counts whole multiples of 3000, with 9, 11, 13 and 15 lowered by one: 44100 gives 14, while
// 27000 gives 9 and so 8. The clamped minimum of 4000 gives 1, so callers can divide by the
// result.
uint32
RateDivisor(uint16 rate)
{
	uint32 n = rate / 3000;
	if (n == 9 || n == 11 || n == 13 || n == 15)
		n--;
	return n;
}

}	// namespace


extern "C" {

uint16
SRCRegRead(int io, uint8 reg)
{
	uint32 value = WaitReady(io);
	uint32 address = (uint32)reg << ES_SRC_ADDRESS_SHIFT;
	PCIWriteIO32(io + ES_SRC,
		address | (value & ES_SRC_DISABLE_MASK) | ES_SRC_READ);
	uint32 result = WaitState(io);
	// Repeats the address without ES_SRC_READ, which withdraws the read request and keeps the
	// disable bits.
	PCIWriteIO32(io + ES_SRC, address | (value & ES_SRC_DISABLE_MASK));
	return (uint16)result;
}


void
SRCRegWrite(int io, uint8 reg, uint16 value)
{
	uint32 current = WaitReady(io);
	PCIWriteIO32(io + ES_SRC, (current & ES_SRC_DISABLE_MASK)
		| (uint32)reg << ES_SRC_ADDRESS_SHIFT | ES_SRC_WRITE | value);
}


void
SRCInit(int io)
{
	WaitReady(io);
	PCIWriteIO32(io + ES_SRC, ES_SRC_DISABLE);
	for (int word = 0; word < 128; word++)
		SRCRegWrite(io, word, 0);
	SRCRegWrite(io, SRC_DAC1_TRUNCATION, 0x0100);
	SRCRegWrite(io, SRC_DAC1_INTEGER, 0x4000);
	SRCRegWrite(io, SRC_DAC2_TRUNCATION, 0x0100);
	SRCRegWrite(io, SRC_DAC2_INTEGER, 0x4000);
	SRCRegWrite(io, SRC_DAC1_VOLUME_LEFT, 0x1000);
	SRCRegWrite(io, SRC_DAC1_VOLUME_RIGHT, 0x1000);
	SRCRegWrite(io, SRC_DAC2_VOLUME_LEFT, 0x1000);
	SRCRegWrite(io, SRC_DAC2_VOLUME_RIGHT, 0x1000);
	SRCRegWrite(io, SRC_ADC_VOLUME_LEFT, 0x1000);
	SRCRegWrite(io, SRC_ADC_VOLUME_RIGHT, 0x1000);
	SRCSetADCRate(io, 44100);
	SRCSetDACRateWithAdjustment(io, 44100, 0);
	WaitReady(io);
	// A zero word leaves no disable bit set, so this must follow all the set-up above.
	PCIWriteIO32(io + ES_SRC, 0);
}


void
SRCSetADCRate(int io, uint32 _rate)
{
	uint16 rate = ClampRate(_rate);
	uint32 n = RateDivisor(rate);
	uint32 freq = n * (SRC_REFERENCE / rate);
	double realRate = (double)SRC_REFERENCE / (double)(freq / n);

	// At 44100, n is 14 and truncm 293, held to 239, so truncation is 0x00e0; at 8000, n is 2 and
	// truncm 41, which gives 0xce20.
	uint32 truncm = (21 * n - 1) | 1;
	uint16 truncation;
	if (rate < 24000) {
		uint32 held = truncm < 119 ? truncm : 119;
		truncation = 0x8000 | (119 - held) << 8 | n << 4;
	} else {
		uint32 held = truncm < 239 ? truncm : 239;
		truncation = ((239 - held) >> 1) << 9 | n << 4;
	}
	SRCRegWrite(io, SRC_ADC_TRUNCATION, truncation);
	dprintf("adc calculated real_rate = %ld\n", (long)(realRate * 1000));

	SRCRegWrite(io, SRC_ADC_INTEGER, (SRCRegRead(io, SRC_ADC_INTEGER) & 0x00ff)
		| ((freq >> 5) & 0xfc00));
	SRCRegWrite(io, SRC_ADC_FRACTION, freq & 0x7fff);
	SRCRegWrite(io, SRC_ADC_VOLUME_LEFT, n << 8);
	SRCRegWrite(io, SRC_ADC_VOLUME_RIGHT, n << 8);
}


void
SRCSetDACRateWithAdjustment(int io, uint32 _rate, int adjust)
{
	uint16 rate = ClampRate(_rate);
	uint32 n = RateDivisor(rate);
	uint32 freq = n * (SRC_REFERENCE / rate);
	double realRate = (double)SRC_REFERENCE / (double)(freq / n);
	// Fixed point with 15 fraction bits: a real rate of 48000 gives 524288, whose whole part 16
	// lands in the top six register bits as 0x4000. A negative adjust lowers the value through
	// unsigned wrap-around.
	uint32 vfreq = (uint32)(realRate * 32768 / 3000) + adjust;

	uint32 value = WaitReady(io);
	PCIWriteIO32(io + ES_SRC,
		(value & ES_SRC_DISABLE_MASK) | ES_SRC_DISABLE_DAC2);
	SRCRegWrite(io, SRC_DAC2_INTEGER,
		(SRCRegRead(io, SRC_DAC2_INTEGER) & 0x00ff) | ((vfreq >> 5) & 0xfc00));
	SRCRegWrite(io, SRC_DAC2_FRACTION, vfreq & 0x7fff);
	value = WaitReady(io);
	PCIWriteIO32(io + ES_SRC, value & 0x680000);
}


void
SRCSetDACRate(int io, uint32 rate)
{
	SRCSetDACRateWithAdjustment(io, rate, 0);
}


void
SRCSetRate(int io, uint32 rate)
{
	SRCSetADCRate(io, rate);
	SRCSetDACRateWithAdjustment(io, rate, 0);
}

}
