// The sound chips' model.
#include "AudioPciChip.h"

#include "es137x_registers.h"

#include <OS.h>

#include <algorithm>

using namespace vxkernel;

namespace {

// MIDI's 31250 bit/s: ten bits a byte
const double kUartBytesPerSecond = 3125;
// One second over 3125 bytes gives 320 microseconds, the time a byte keeps the transmitter from
// getting ready again.
const bigtime_t kUartByteTime = 320;
// The most frames an engine moves in one step
const uint64 kStepFrames = 4096;

// The chip's own time for its serial accesses, counted in the driver's looks
// at the interface register concerned: the converter's RAM access, the
// AC'97 codec's write and read, the ES1370 codec coming out of its reset.
const int kSrcBusyReads = 3;
const int kAc97WriteReads = 3;
const int kAc97ReadReads = 3;
const int kEs1370ResetReads = 4;


// Puts a register write of 1, 2 or 4 bytes into its 32-bit word and keeps the other bytes. Writing
// the byte 0xab at byte offset 2 of 0x11223344 gives 0x11ab3344.
uint32
Merge(uint32 old, uint32 byteOffset, int size, uint32 value)
{
	// Size 4 has its own mask because shifting a 32-bit value by 32 is undefined in C++.
	uint32 mask = size == 4 ? 0xffffffff : ((1u << (8 * size)) - 1);
	mask <<= 8 * byteOffset;
	return (old & ~mask) | ((value << (8 * byteOffset)) & mask);
}

}	// namespace


AudioPciChip::AudioPciChip(Kind kind, uint16 deviceId)
	:
	PciModel(kind == kEs1370 ? "es1370" : "ct5880", ES137X_VENDOR,
		deviceId != 0 ? deviceId
			: kind == kEs1370 ? ES1370_DEVICE : CT5880_DEVICE,
		kind == kEs1370 ? 0 : 2, 0x040100),
	fKind(kind),
	fUartClock(kUartBytesPerSecond)
{
	SetBar(0, kIoBar, 64);
	_ResetAc97();
	// The UART's clock runs for the model's whole life, whereas _WriteControl() starts an engine's
	// clock when the engine is enabled.
	fUartClock.Start(system_time());
	// The thread starts last, since _Tick() works on the state set up above.
	StartThread("audiopci chip", 1000, [this](bigtime_t now) { _Tick(now); });
}


AudioPciChip::~AudioPciChip()
{
	// The thread has to end first, as its function calls into this object.
	StopThread();
	if (fJoystickBase != 0 && Machine::Current() != nullptr)
		Machine::Current()->ReleaseIsaPorts(&fStick);
}


// #pragma mark - What tests look at


uint32
AudioPciChip::Control()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fControl;
}


uint32
AudioPciChip::SerialControl()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fSerial;
}


uint16
AudioPciChip::SrcWord(int word)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fSrcRam[word & 0x7f];
}


uint32
AudioPciChip::SrcWrites(int word)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fSrcWrites[word & 0x7f];
}


// AC'97 registers are 16 bits wide at even addresses, so the index is half the address: register
// 0x26 is word 0x13.
uint16
AudioPciChip::Ac97Register(int reg)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fAc97[(reg >> 1) & 0x3f];
}


uint32
AudioPciChip::Ac97Writes(int reg)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fAc97Writes[(reg >> 1) & 0x3f];
}


uint8
AudioPciChip::Es1370Codec(int reg)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fEs1370Codec[reg & 0x1f];
}


// The integer word's upper six bits land in bits 15 to 20, above the 15 fraction bits. An integer
// word of 0x4000 with fraction 0 gives 0x80000, which DacRate() turns into 524288 * 3000 / 32768 =
// 48000 Hz.
uint32
AudioPciChip::DacFrequencyWord()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return (uint32)(fSrcRam[SRC_DAC2_INTEGER] & 0xfc00) << 5
		| (fSrcRam[SRC_DAC2_FRACTION] & 0x7fff);
}


double
AudioPciChip::DacRate()
{
	// This lock may be taken while the same thread holds it already, as from SetClockSkew()
	// through _UpdateRates(), so the mutex must stay recursive.
	std::lock_guard<std::recursive_mutex> locker(Lock());
	double rate;
	if (fKind == kEs1370) {
		uint32 divider = (fControl & ES1370_CONTROL_DIVIDER_MASK)
			>> ES1370_CONTROL_DIVIDER_SHIFT;
		rate = (double)ES1370_CLOCK / (divider + 2);
	} else
		rate = DacFrequencyWord() * 3000.0 / 32768;
	return rate * fDacSkew;
}


double
AudioPciChip::AdcRate()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	// The rate stays 0 when the converter's words give no usable divisor, as after construction
	// when its RAM is all zero.
	double rate = 0;
	if (fKind == kEs1370) {
		// The ES1370 has one divider for both directions, so this is the same formula as in
		// DacRate(); only the skews can set the two rates apart.
		uint32 divider = (fControl & ES1370_CONTROL_DIVIDER_MASK)
			>> ES1370_CONTROL_DIVIDER_SHIFT;
		rate = (double)ES1370_CLOCK / (divider + 2);
	} else {
		// The ADC's frequency word is scaled by n, a five-bit field. Dividing n out again leaves
		// the divisor of the reference clock; a zero n or quotient must not reach the divisions.
		uint32 n = (fSrcRam[SRC_ADC_TRUNCATION] >> 4) & 0x1f;
		uint32 freq = (uint32)(fSrcRam[SRC_ADC_INTEGER] & 0xfc00) << 5
			| (fSrcRam[SRC_ADC_FRACTION] & 0x7fff);
		if (n != 0 && freq / n != 0)
			rate = (double)SRC_REFERENCE / (freq / n);
	}
	return rate * fAdcSkew;
}


uint32
AudioPciChip::Resets()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fResets;
}


int
AudioPciChip::JoystickBase()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fJoystickBase;
}


uint64
AudioPciChip::DacInterrupts()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fPlayback.interrupts;
}


uint64
AudioPciChip::AdcInterrupts()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fCapture.interrupts;
}


bool
AudioPciChip::ReceiverIdle()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	// A byte the chip has received but the driver has not read yet also counts as not idle.
	return !fReceiveReady && fUart.toReceive.Count() == 0;
}


void
AudioPciChip::HoldInterrupts(bool hold)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fHold = hold;
	// The line follows at once: it drops when held, and on release it rises again if a source is
	// still pending.
	_UpdateInterrupt();
}


void
AudioPciChip::SetTransmitterStuck(bool stuck)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fTransmitterStuck = stuck;
}


void
AudioPciChip::SetClockSkew(double dac, double adc)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fDacSkew = dac;
	fAdcSkew = adc;
	_UpdateRates(system_time());
}


// #pragma mark - Registers


uint32
AudioPciChip::ReadIo(int bar, uint32 offset, int size)
{
	// The whole access must lie within the 64 bytes of BAR 0; anything else reads as all ones.
	if (bar != 0 || offset + size > 64)
		return 0xffffffff;
	bigtime_t now = system_time();
	if (offset >= ES_UART_DATA && offset < ES_MEMORY_PAGE) {
		// The UART's bytes, each with its own effect
		uint32 value = 0;
		for (int i = 0; i < size; i++) {
			uint8 byte = 0xff;
			if (offset + i == ES_UART_DATA) {
				// With nothing new received, the data port returns the last byte again.
				byte = fReceived;
				if (fReceiveReady) {
					// Reading frees the receiver, so the next queued byte may move in right away
					// if its time has come. The interrupt line is worked out after that, for the
					// new state.
					fReceiveReady = false;
					_FeedReceiver(now);
					_UpdateInterrupt();
				}
			} else if (offset + i == ES_UART_STATUS) {
				bool enabled = (fControl & ES_CONTROL_UART) != 0;
				// The transmitter is ready only while the UART is enabled and the last byte's 320
				// microseconds are over.
				byte = (fReceiveReady ? ES_UART_RECEIVE_READY : 0)
					| (enabled && !fTransmitterStuck
						&& now >= fTransmitBusyUntil
						? ES_UART_TRANSMIT_READY : 0);
			}
			value |= (uint32)byte << (8 * i);
		}
		return value;
	}
	// Narrow reads fetch the aligned word and shift it: a byte at offset 3 of a word is its bits
	// 24 to 31. They use up a busy look just like a full read.
	uint32 word = _Read32(offset & ~3u, now);
	word >>= 8 * (offset & 3);
	return size == 4 ? word : word & ((1u << (8 * size)) - 1);
}


void
AudioPciChip::WriteIo(int bar, uint32 offset, int size, uint32 value)
{
	if (bar != 0 || offset + size > 64)
		return;
	_Write(offset, size, value, system_time());
}


// Reading is not free of side effects: the status, converter and AC'97 registers count down their
// busy looks here, so time for them passes only when the driver polls.
uint32
AudioPciChip::_Read32(uint32 offset, bigtime_t now)
{
	(void)now;
	switch (offset) {
		case ES_CONTROL:
			return fControl;
		case ES_STATUS:
		{
			bool uart = fReceiveReady
				&& (fUartControl & ES_UART_RECEIVE_INTERRUPT) != 0;
			// The bits show the pending sources even while HoldInterrupts() keeps the line low.
			uint32 status = (fCapture.pending ? ES_STATUS_ADC : 0)
				| (fPlayback.pending ? ES_STATUS_DAC2 : 0)
				| (uart ? ES_STATUS_UART : 0);
			if (fKind == kEs1370 && fCodecBusyReads > 0) {
				fCodecBusyReads--;
				status |= ES1370_STATUS_CODEC_BUSY;
			}
			return status | (uint32)fResetByte << 24;
		}
		case ES_MEMORY_PAGE:
			return fPage;
		case ES_SRC:
		{
			if (fKind == kEs1370)
				return 0xffffffff;
			if (fSrcBusyReads == 0)
				return fSrc;
			// Busy: the data bits still hold what was there before
			uint32 value = fSrc | ES_SRC_BUSY;
			// Three looks follow a request, and all three return busy. The third fetches the RAM
			// word, but value was built before that, so the fourth look is the first to show it.
			if (--fSrcBusyReads == 0 && (fSrc & ES_SRC_READ) != 0) {
				fSrc = (fSrc & ~0xffffu)
					| fSrcRam[fSrc >> ES_SRC_ADDRESS_SHIFT];
			}
			return value;
		}
		case ES_AC97:
		{
			if (fKind == kEs1370)
				return 0xffffffff;
			if (fAc97BusyReads > 0) {
				fAc97BusyReads--;
				return fAc97Interface | ES_AC97_WRITE_BUSY;
			}
			if (fAc97ReadReads > 0 && --fAc97ReadReads == 0) {
				// The codec's answer comes in now; until then the data bits
				// are stale
				uint32 reg = (fAc97Interface >> 16) & 0x7f;
				// The look that completes the read still returns the old value; ES_AC97_READY and
				// the data show from the next look until another request replaces them.
				uint32 value = fAc97Interface;
				fAc97Interface = ES_AC97_READY | reg << 16 | fAc97[reg >> 1];
				return value;
			}
			return fAc97Interface;
		}
		case ES_SERIAL:
			return fSerial;
		case ES_DAC2_COUNT:
			return fDac2Count;
		case ES_ADC_COUNT:
			return fAdcCount;
		case 0x30:
		case 0x34:
		case 0x38:
		case 0x3c:
			// The four words at 0x30 are a window onto the page chosen through ES_MEMORY_PAGE.
			return _Frame(fPage, (offset - 0x30) / 4);
	}
	return 0xffffffff;
}


void
AudioPciChip::_Write(uint32 offset, int size, uint32 value, bigtime_t now)
{
	uint32 word = offset & ~3u;
	uint32 at = offset & 3;
	switch (word) {
		case ES_CONTROL:
			_WriteControl(Merge(fControl, at, size, value), now);
			return;
		case ES_STATUS:
			// Of the status word only the reset byte can be written, and only by a byte access;
			// other writes are ignored.
			if (offset == ES_RESET && size == 1) {
				fResetByte = value;
				if ((value & 0x20) != 0)
					fResets++;
			}
			return;
		case ES_UART_DATA:
			// Going byte by byte lets one wider write reach both the data port and the control
			// port, data first.
			for (int i = 0; i < size; i++) {
				uint8 byte = value >> (8 * i);
				if (offset + i == ES_UART_DATA) {
					if ((fControl & ES_CONTROL_UART) == 0)
						continue;
					// The transmitter takes no byte while the last one is
					// still going out: the new one is lost
					if (now < fTransmitBusyUntil || fTransmitterStuck) {
						ReportEarlyAccess("UART written before it was ready "
							"to transmit");
						continue;
					}
					fUart.transmitted.Put(byte);
					fTransmitBusyUntil = now + kUartByteTime;
				} else if (offset + i == ES_UART_STATUS) {
					// A reset needs all bits of ES_UART_RESET set. It drops the held byte and the
					// receive interrupt enable, but bytes still queued outside stay.
					if ((byte & ES_UART_RESET) == ES_UART_RESET) {
						fReceiveReady = false;
						fUartControl = 0;
					} else
						fUartControl = byte;
				}
			}
			_UpdateInterrupt();
			return;
		case ES_MEMORY_PAGE:
			fPage = Merge(fPage, at, size, value) & 0xf;
			return;
		case ES_SRC:
			if (fKind == kEs1370) {
				// The codec takes (register << 8) | value in one 16-bit write
				if (offset == ES1370_CODEC && size >= 2)
					_WriteEs1370Codec((value >> 8) & 0xff, value & 0xff);
			} else if (size == 4)
				_WriteSrc(value);
			return;
		case ES_AC97:
			// Each write to this register is a command to the codec, so only full 32-bit writes
			// are taken and nothing is merged with the old value.
			if (fKind == kCt5880 && size == 4)
				_WriteAc97(value);
			return;
		case ES_SERIAL:
			_WriteSerial(Merge(fSerial, at, size, value));
			return;
		case ES_DAC2_COUNT:
			fDac2Count = Merge(fDac2Count, at, size, value);
			return;
		case ES_ADC_COUNT:
			fAdcCount = Merge(fAdcCount, at, size, value);
			return;
		case 0x30:
		case 0x34:
		case 0x38:
		case 0x3c:
		{
			uint32& frame = _Frame(fPage, (word - 0x30) / 4);
			frame = Merge(frame, at, size, value);
			return;
		}
	}
}


// Returns a reference because the engines keep their ring position in these same words, where the
// driver can read it. The masks keep the index within 16 pages of four words.
uint32&
AudioPciChip::_Frame(int page, int index)
{
	return fFrames[page & 0xf][index & 3];
}


// Engines start on the rising edge of their enable bit, so rewriting the register with the bit
// still set does not disturb a running engine. Clearing the bit stops it.
void
AudioPciChip::_WriteControl(uint32 value, bigtime_t now)
{
	uint32 old = fControl;
	fControl = value;
	auto start = [&](Engine& engine, bool playback) {
		engine.running = true;
		// The count register holds the frames per interrupt minus one: 511 means an interrupt
		// every 512 frames.
		engine.countdown = ((playback ? fDac2Count : fAdcCount) & 0xffff) + 1;
		uint32& size = playback ? _Frame(ES_PAGE_DAC2, 3)
			: _Frame(ES_PAGE_ADC, 1);
		// The upper half of the size word is the position in the ring; clearing it makes the
		// engine start at the ring's beginning.
		size &= 0xffff;
		engine.clock.Start(now);
	};
	if ((value & ES_CONTROL_DAC2) != 0 && (old & ES_CONTROL_DAC2) == 0)
		start(fPlayback, true);
	if ((value & ES_CONTROL_DAC2) == 0)
		fPlayback.running = false;
	if ((value & ES_CONTROL_ADC) != 0 && (old & ES_CONTROL_ADC) == 0)
		start(fCapture, false);
	if ((value & ES_CONTROL_ADC) == 0)
		fCapture.running = false;
	if ((value & ES_CONTROL_UART) == 0)
		fReceiveReady = false;
	// The control register also carries the ES1370's rate divider, the game port bits and the UART
	// enable, so all that depends on them is worked out anew.
	_UpdateRates(now);
	_UpdateGamePort();
	_UpdateInterrupt();
}


void
AudioPciChip::_WriteSerial(uint32 value)
{
	fSerial = value;
	// Clearing an engine's interrupt enable acknowledges its interrupt
	if ((value & ES_SERIAL_DAC2_INTERRUPT) == 0)
		fPlayback.pending = false;
	if ((value & ES_SERIAL_ADC_INTERRUPT) == 0)
		fCapture.pending = false;
	_UpdateInterrupt();
}


// A RAM write or read keeps the converter busy for a few looks; the
// interface takes nothing meanwhile. A read's data bits show the word only
// once it is done.
void
AudioPciChip::_WriteSrc(uint32 value)
{
	if (fSrcBusyReads > 0) {
		ReportEarlyAccess("converter interface written while busy");
		return;
	}
	uint32 address = value >> ES_SRC_ADDRESS_SHIFT;
	uint32 disable = value & ES_SRC_DISABLE_MASK;
	// If both request bits are set, the write wins. With neither set there is no RAM access and no
	// busy time; only the disable bits take effect.
	if ((value & ES_SRC_WRITE) != 0) {
		fSrcRam[address] = value & 0xffff;
		fSrcWrites[address]++;
		fSrcBusyReads = kSrcBusyReads;
		// After a write ES_SRC_READ is not set, so _WriteAc97() refuses until a read request has
		// parked the converter again.
		fSrc = address << ES_SRC_ADDRESS_SHIFT | disable | (value & 0xffff);
	} else if ((value & ES_SRC_READ) != 0) {
		fSrcBusyReads = kSrcBusyReads;
		fSrc = address << ES_SRC_ADDRESS_SHIFT | disable | ES_SRC_READ
			| (fSrc & 0xffff);
	} else
		fSrc = address << ES_SRC_ADDRESS_SHIFT | disable;
	_UpdateRates(system_time());
}


// The codec shares the serial link with the converter: it takes a write or
// a read request only while the converter is parked in its read state
// (the hand-shake) and not while its last write or read still runs.
void
AudioPciChip::_WriteAc97(uint32 value)
{
	if (fAc97BusyReads > 0 || fAc97ReadReads > 0) {
		ReportEarlyAccess("AC'97 interface written while busy");
		return;
	}
	// The converter must have finished its last access, and its state bits must be exactly
	// ES_SRC_READ.
	if (fSrcBusyReads > 0 || (fSrc & ES_SRC_STATE_MASK) != ES_SRC_READ) {
		ReportEarlyAccess("AC'97 interface written without the converter's "
			"hand-shake");
		return;
	}
	uint32 reg = (value >> 16) & 0x7f;
	if ((value & ES_AC97_READ) != 0) {
		fAc97ReadReads = kAc97ReadReads;
		fAc97Interface = reg << 16 | (fAc97Interface & 0xffff);
		return;
	}
	// A write to the reset register restores the defaults whatever its value, but it is counted
	// like any other write.
	if (reg == AC97_RESET)
		_ResetAc97();
	else
		fAc97[reg >> 1] = value & 0xffff;
	fAc97Writes[reg >> 1]++;
	fAc97BusyReads = kAc97WriteReads;
	fAc97Interface = reg << 16 | (value & 0xffff);
}


// The codec is busy while it comes out of its reset (register 0x16 bit 0
// set again) and takes no write meanwhile.
void
AudioPciChip::_WriteEs1370Codec(uint8 reg, uint8 value)
{
	if (fCodecBusyReads > 0) {
		ReportEarlyAccess("ES1370 codec written while it comes out of reset");
		return;
	}
	if (reg >= 32)
		return;
	// This compares with the stored value, so it has to come before the store: only bit 0 going
	// from 0 to 1 starts the busy time, which reads of ES_STATUS then count down.
	bool leavesReset = reg == 0x16 && (value & 1) != 0
		&& (fEs1370Codec[0x16] & 1) == 0;
	fEs1370Codec[reg] = value;
	if (leavesReset)
		fCodecBusyReads = kEs1370ResetReads;
}


void
AudioPciChip::_ResetAc97()
{
	// Only the register values go back to their defaults; the write counts in fAc97Writes survive
	// a reset.
	std::fill(std::begin(fAc97), std::end(fAc97), 0);
	fAc97[AC97_MASTER >> 1] = 0x8000;
	fAc97[AC97_HEADPHONE >> 1] = 0x8000;
	fAc97[AC97_MONO >> 1] = 0x8000;
	fAc97[AC97_MICROPHONE >> 1] = 0x8008;
	for (int reg = AC97_LINE; reg <= AC97_PCM_OUT; reg += 2)
		fAc97[reg >> 1] = 0x8808;
	fAc97[AC97_RECORD_GAIN >> 1] = 0x8000;
	fAc97[AC97_MICROPHONE_RECORD_GAIN >> 1] = 0x8000;
	fAc97[0x26 >> 1] = 0x000f;		// every section ready
}


void
AudioPciChip::_UpdateRates(bigtime_t now)
{
	// The DAC2 holds its rate while the converter has it disabled
	bool dacHeld = fKind == kCt5880
		&& (fSrc & (ES_SRC_DISABLE | ES_SRC_DISABLE_DAC2)) != 0;
	// While the DAC2 is held, a new rate is computed but not applied; the _WriteSrc() that clears
	// the disable bits calls here again and applies it. The ADC's rate is not held.
	double dac = DacRate();
	double adc = AdcRate();
	if (!dacHeld && dac != fPlayback.clock.Rate())
		fPlayback.clock.SetRate(dac, now);
	if (adc != fCapture.clock.Rate())
		fCapture.clock.SetRate(adc, now);
}


// Moves the stick's ports to where the control register puts them. The CT5880 has a field for
// steps of eight: 3 gives 0x200 + 24 = 0x218. The ES1370 stays at 0x200.
void
AudioPciChip::_UpdateGamePort()
{
	int base = 0;
	if ((fControl & ES_CONTROL_JOYSTICK) != 0) {
		base = 0x200;
		if (fKind == kCt5880) {
			base += 8 * ((fControl & CT5880_CONTROL_JOYSTICK_MASK)
				>> CT5880_CONTROL_JOYSTICK_SHIFT);
		}
	}
	if (base == fJoystickBase)
		return;
	Machine* machine = Machine::Current();
	// Without a machine fJoystickBase keeps its old value, so a later control write tries again.
	if (machine == nullptr)
		return;
	if (fJoystickBase != 0)
		machine->ReleaseIsaPorts(&fStick);
	if (base != 0)
		machine->ClaimIsaPorts(base, 8, &fStick);
	fJoystickBase = base;
}


// The line is a level computed from the current state, so whatever changes a pending flag, an
// enable or the receiver must call this afterwards. The UART has no flag of its own: its request
// lasts until its byte is read.
void
AudioPciChip::_UpdateInterrupt()
{
	bool uart = fReceiveReady
		&& (fUartControl & ES_UART_RECEIVE_INTERRUPT) != 0;
	SetInterrupt(!fHold && (fPlayback.pending || fCapture.pending || uart));
}


void
AudioPciChip::_FeedReceiver(bigtime_t now)
{
	// The credit counts bytes the line could have delivered by now. The cap of 2 keeps a long
	// quiet time, worth 3125 bytes a second, from turning into a burst.
	fUartCredit = std::min(fUartCredit + fUartClock.Due(now), 2.0);
	if ((fControl & ES_CONTROL_UART) == 0 || fReceiveReady
		|| fUartCredit < 1)
		return;
	uint8 byte;
	if (fUart.toReceive.Take(&byte)) {
		fReceived = byte;
		fReceiveReady = true;
		fUartCredit -= 1;
	}
}


void
AudioPciChip::_Tick(bigtime_t now)
{
	_RunEngine(fPlayback, true, now);
	_RunEngine(fCapture, false, now);
	_FeedReceiver(now);
	_UpdateInterrupt();
}


// Moves the frames due since the last step, up to the next interrupt. An
// engine whose last interrupt is not yet acknowledged waits before the next
// one instead of running past it, so no half-buffer boundary is lost to a
// slow interrupt path; the time waited is lost.
void
AudioPciChip::_RunEngine(Engine& engine, bool playback, bigtime_t now)
{
	// The clock is read before the checks, so time spent stopped or paused is used up and not made
	// up for later.
	uint64 due = engine.clock.Due(now);
	if (!engine.running
		|| (playback && (fSerial & ES_SERIAL_DAC2_PAUSE) != 0))
		return;

	int page = playback ? ES_PAGE_DAC2 : ES_PAGE_ADC;
	uint32 address = _Frame(page, playback ? 2 : 0);
	uint32& sizeWord = _Frame(page, playback ? 3 : 1);
	// The low half of the size word is the ring's length in 32-bit words minus one, the high half
	// the position in words: 0x03ff means 1024 words, or 4096 bytes.
	uint32 ringBytes = ((sizeWord & 0xffff) + 1) * 4;
	uint32 position = (sizeWord >> 16) * 4;
	bool stereo = (fSerial & (playback ? ES_SERIAL_DAC2_STEREO
		: ES_SERIAL_ADC_STEREO)) != 0;
	bool sixteen = (fSerial & (playback ? ES_SERIAL_DAC2_16BIT
		: ES_SERIAL_ADC_16BIT)) != 0;
	uint32 frameBytes = (stereo ? 2 : 1) * (sixteen ? 2 : 1);
	uint32 interruptEnable = playback ? ES_SERIAL_DAC2_INTERRUPT
		: ES_SERIAL_ADC_INTERRUPT;
	uint32 reload = ((playback ? fDac2Count : fAdcCount) & 0xffff) + 1;

	std::vector<uint8> bytes;
	std::vector<int16> samples;
	while (due > 0) {
		if (position + frameBytes > ringBytes)
			position = 0;
		// A step ends at the next interrupt or the ring's end, whichever is first. With 4-byte
		// frames, position 4000 in a 4096-byte ring and 100 frames due, it moves 24 frames, and
		// the loop goes on from 0.
		uint64 n = std::min<uint64>({due, engine.countdown,
			(ringBytes - position) / frameBytes, kStepFrames});
		// Stops one frame short of the boundary; once countdown is 1, n becomes 0 and the loop
		// ends until the driver acknowledges.
		if (engine.pending && n >= engine.countdown)
			n = engine.countdown - 1;
		if (n == 0)
			break;
		bytes.resize(n * frameBytes);
		samples.resize(2 * n);
		if (playback) {
			if (DmaRead(address + position, bytes.data(), bytes.size())
					!= B_OK) {
				// After a failed DMA access the engine stays stopped until the driver clears its
				// enable bit and sets it again.
				engine.running = false;
				break;
			}
			for (uint64 i = 0; i < n; i++) {
				for (int channel = 0; channel < 2; channel++) {
					// The DAC stream takes stereo frames, so a mono sample goes to both channels.
					int at = stereo ? channel : 0;
					int16 sample;
					if (sixteen) {
						const uint8* p = &bytes[i * frameBytes + 2 * at];
						sample = (int16)(p[0] | p[1] << 8);
					} else {
						// 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128
						// becomes 0 and 255 becomes 32512.
						sample = (int16)((bytes[i * frameBytes + at] - 128)
							<< 8);
					}
					samples[2 * i + channel] = sample;
				}
			}
			fDac.Put(samples.data(), n);
		} else {
			fAdc.Take(samples.data(), n);
			for (uint64 i = 0; i < n; i++) {
				// The ADC stream delivers stereo frames; a mono recording keeps just the first
				// channel.
				for (int channel = 0; channel < (stereo ? 2 : 1); channel++) {
					int16 sample = samples[2 * i + channel];
					if (sixteen) {
						uint8* p = &bytes[i * frameBytes + 2 * channel];
						p[0] = sample & 0xff;
						p[1] = (uint16)sample >> 8;
					} else
						bytes[i * frameBytes + channel] = (sample >> 8) + 128;
				}
			}
			if (DmaWrite(address + position, bytes.data(), bytes.size())
					!= B_OK) {
				engine.running = false;
				break;
			}
		}
		position += n * frameBytes;
		if (position >= ringBytes)
			position = 0;
		engine.countdown -= n;
		due -= n;
		if (engine.countdown == 0) {
			// The count starts over even with the interrupt disabled, but then nothing becomes
			// pending or is counted.
			engine.countdown = reload;
			if ((fSerial & interruptEnable) != 0) {
				engine.pending = true;
				engine.interrupts++;
			}
		}
	}
	// Stores the position where the driver reads it and the next step resumes, leaving the ring's
	// length in the low half.
	sizeWord = (sizeWord & 0xffff) | (position / 4) << 16;
	_UpdateInterrupt();
}
