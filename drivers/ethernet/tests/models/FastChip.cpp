// The fast Ethernet chip's model.
#include "FastChip.h"

#include <string.h>

namespace {

// An EEPROM word read takes the EEPROM 162 µs, which the chip shows as its
// busy bit over this many of the driver's looks at the command register
const int kEepromReadPolls = 2;

// Bits 1 to 10 are interrupt sources. Bit 0 of the status is the latch, and bits 12 to 15 hold the
// progress bit and the window, so this mask keeps a source from spilling into them.
const uint16 kSources = 0x7fe;
const uint16 kInProgress = 1 << 12;

const uint32 kUpComplete = 0x8000;
const uint32 kHandedOver = 0x80000000;
const uint32 kDownComplete = 0x10000;

// Receive filter bits
const uint16 kFilterStation = 1;
const uint16 kFilterMulticast = 2;
const uint16 kFilterPromiscuous = 8;

}	// namespace


FastChip::FastChip(const uint8 station[6], uint16 device, EepromKind eeprom)
	:
	PciModel("fast chip", 0x10b7, device, 0x78, 0x020000),
	fPhy(24, 0x0043a410),
	fMdio(&fPhy),
	fEeprom(256, 0),
	fEepromKind(eeprom)
{
	// Both BARs lead to the same registers through _Read and _Write, so a driver may use port or
	// memory access.
	SetBar(0, vxkernel::kIoBar, 128);
	SetBar(1, vxkernel::kMemoryBar, 4096);
	// Node address, date 6 May 2003, the maker's id, 3Com node address,
	// capabilities without write-and-invalidate
	for (int i = 0; i < 3; i++) {
		uint16 word = station[2 * i] << 8 | station[2 * i + 1];
		SetEepromWord(i, word);
		SetEepromWord(0x0a + i, word);
	}
	// Day in bits 0 to 4, month from bit 5, years since 2000 from bit 9: 6 + 160 + 1536 = 0x06a6.
	SetEepromWord(4, 6 | 5 << 5 | 3 << 9);
	SetEepromWord(7, 0x6d50);
	SetEepromWord(0x0f, 0x0000);
	fWire.SetIncomingNotifier([this] {
		std::lock_guard<std::recursive_mutex> locker(Lock());
		_Receive();
	});
	StartThread("fast chip", 500, [this](bigtime_t) {
		_Receive();
		_Transmit();
	});
}


FastChip::~FastChip()
{
	// The notifier holds this, so it goes before the members it uses; the thread stops for the
	// same reason.
	fWire.SetIncomingNotifier(nullptr);
	StopThread();
}


void
FastChip::SetEepromWord(int word, uint16 value)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	// Callers count words from the start of the data, so word 0x0a of a large EEPROM lands at
	// 0x3a.
	int base = fEepromKind == kEepromLarge ? 0x30 : 0;
	fEeprom[base + word] = value;
	// An integrated part keeps something else before its data
	if (fEepromKind == kEepromLarge && word == 7)
		fEeprom[7] = 0;
}


void
FastChip::SetEepromStuck(bool stuck)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fEepromStuck = stuck;
}


void
FastChip::SetCommandsStuck(bool stuck)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fCommandsStuck = stuck;
	// Without this, looks left over from before would still refuse the next command.
	if (!stuck)
		fBusyPolls = 0;
}


void
FastChip::SetCommandLooks(int looks)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	// Takes effect with the next reset or stall, as _Command copies it into fBusyPolls; one
	// already running keeps its count.
	fCommandLooks = looks;
}


bool
FastChip::CommandInProgress()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fBusyPolls > 0 || fCommandsStuck;
}


void
FastChip::SetTransmitHeld(bool held)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fTransmitHeld = held;
	// Frames that piled up go out now; while held, the call returns at once.
	_Transmit();
}


void
FastChip::InjectTransmitError(uint8 status)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	// Bit 7 keeps the entry from being zero, which is what the status register reads as when the
	// queue is empty.
	fTxStatus.push_back(status | 0x80);
	fSources |= kStatusTxComplete;
	_UpdateInterrupt();
}


void
FastChip::InjectDamagedFrame(const vxkernel::Frame& frame, uint32 errors)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	// Damaged frames skip the receive filter and go ahead of those on the wire, but still wait for
	// an enabled receiver and a free descriptor.
	fDamaged.emplace_back(frame, errors);
	_Receive();
}


void
FastChip::RaiseHostError()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	// No command or register write clears this bit, so it stays set once raised.
	fSources |= kStatusHostError;
	_UpdateInterrupt();
}


uint16
FastChip::InterruptEnable()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fInterruptEnable;
}


uint16
FastChip::ResetOptionsWritten()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fResetOptionsWritten;
}


uint32
FastChip::InternalConfig()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fInternalConfig;
}


uint16
FastChip::NetworkDiagnostic()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fNetworkDiagnostic;
}


bool
FastChip::Receiving()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fRxEnabled && fUpList != 0 && !fUpStalled;
}


bool
FastChip::Transmitting()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fTxEnabled;
}


uint32
FastChip::TransmitResets()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fTransmitResets;
}


size_t
FastChip::TransmitStatusCount()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fTxStatus.size();
}


uint32
FastChip::ReadIo(int bar, uint32 offset, int size)
{
	return bar == 0 ? _Read(offset, size) : 0xffffffff;
}


void
FastChip::WriteIo(int bar, uint32 offset, int size, uint32 value)
{
	if (bar == 0)
		_Write(offset, size, value);
}


uint32
FastChip::ReadMemory(int bar, uint32 offset, int size)
{
	return bar == 1 ? _Read(offset, size) : 0xffffffff;
}


void
FastChip::WriteMemory(int bar, uint32 offset, int size, uint32 value)
{
	if (bar == 1)
		_Write(offset, size, value);
}


uint16
FastChip::_Status()
{
	// A command stays in progress for a couple of looks
	uint16 busy = fBusyPolls > 0 || fCommandsStuck ? kInProgress : 0;
	// The busy bit is worked out before the count drops: a count of 2 shows busy on two looks and
	// clear on the third.
	if (fBusyPolls > 0)
		fBusyPolls--;
	// The status enable mask only hides sources from the reader; fSources keeps them. The window
	// sits in bits 13 to 15, so window 3 adds 0x6000.
	return (fSources & fStatusEnable & kSources) | (fLatch ? 1 : 0) | busy
		| (fWindow << 13);
}


uint32
FastChip::_Read(uint32 offset, int size)
{
	if (offset == 0x0e && size == 2)
		return _Status();
	if (offset < 0x0e) {
		// Offsets below 0x0e mean different registers in each window, so the key joins both:
		// window 4, offset 8 is 0x0408.
		switch (fWindow << 8 | offset) {
			case 0x000a:
			{
				// The data register gets the word once the read is done
				uint16 busy = fEepromPolls > 0 || fEepromStuck ? 0x8000 : 0;
				// The look that brings the count to zero still reports busy, yet loads the word,
				// so the data is there by the first look that reads clear.
				if (fEepromPolls > 0 && !fEepromStuck
					&& --fEepromPolls == 0)
					fEepromData = fEeprom[fEepromAddress];
				return fEepromCommand | busy;
			}
			case 0x000c:
				return fEepromData;
			case 0x0200:
			case 0x0202:
			case 0x0204:
				return fStation[offset] | fStation[offset + 1] << 8;
			case 0x020c:
				return 0x0008;
			case 0x0300:
				return fInternalConfig;
			case 0x0308:
				return 0x0002;
			case 0x0406:
				return fNetworkDiagnostic;
			case 0x0408:
				// Bits 0 and 2 read back as written, while bit 1 gives the level on the management
				// line.
				return (fPins & 0x5)
					| (fMdio.Level(fPins & 4, fPins & 2) ? 2 : 0);
			case 0x040a:
				return 0;
		}
		return 0xffff;
	}
	switch (offset) {
		case 0x1b:
			return fTxStatus.empty() ? 0 : fTxStatus.front();
		case 0x20:
			return fDmaControl;
		case 0x24:
			return fDownList;
		case 0x2d:
			return fDownPoll;
		case 0x38:
			return fUpList;
		case 0x3d:
			return fUpPoll;
	}
	return 0xffffffff;
}


void
FastChip::_Write(uint32 offset, int size, uint32 value)
{
	if (offset == 0x0e && size == 2) {
		_Command(value);
		return;
	}
	if (offset < 0x0e) {
		switch (fWindow << 8 | offset) {
			case 0x000a:
				_EepromCommand(value);
				return;
			case 0x000c:
				fEepromData = value;
				return;
			case 0x0200:
			case 0x0202:
			case 0x0204:
				fStation[offset] = value & 0xff;
				fStation[offset + 1] = value >> 8;
				return;
			case 0x0208:
				fResetOptionsWritten = value;
				return;
			case 0x0300:
				fInternalConfig = value;
				return;
			case 0x0406:
				fNetworkDiagnostic = value;
				return;
			case 0x0408:
				fPins = value & 7;
				fMdio.Set(fPins & 1, fPins & 4, fPins & 2);
				return;
		}
		return;
	}
	switch (offset) {
		case 0x1b:
			// Any value written pops one status. The source bit falls only with the last one, so a
			// driver must write once for each status queued.
			if (!fTxStatus.empty())
				fTxStatus.pop_front();
			if (fTxStatus.empty())
				fSources &= ~kStatusTxComplete;
			_UpdateInterrupt();
			return;
		case 0x20:
			fDmaControl = value;
			return;
		case 0x24:
			// An engine takes a new list only once stalled
			if (fBusyPolls > 0 && !fCommandsStuck) {
				ReportEarlyAccess("download list written before the stall "
					"finished");
				return;
			}
			fDownList = value;
			_Transmit();
			return;
		case 0x2d:
			fDownPoll = value;
			return;
		case 0x38:
			if (fBusyPolls > 0 && !fCommandsStuck) {
				ReportEarlyAccess("upload list written before the stall "
					"finished");
				return;
			}
			fUpList = value;
			_Receive();
			return;
		case 0x3d:
			fUpPoll = value;
			return;
	}
}


// The resets and the engines' stalls take the chip a while, shown as
// the command in progress over some of the driver's looks at the status;
// every other command is done at once. The chip takes no command while
// one is in progress (one that never finishes takes the next, and never
// finishes either).
void
FastChip::_Command(uint16 value)
{
	// The low 11 bits are the argument and the top five the code: 0x0803 is code 1 with argument
	// 3, which selects window 3.
	uint16 argument = value & 0x7ff;
	if (fBusyPolls > 0 && !fCommandsStuck) {
		ReportEarlyAccess("command written while the last one is in "
			"progress");
		return;
	}
	uint16 code = value >> 11;
	if (code == 0 || code == 5 || code == 11
		|| (code == 6 && (argument == 0 || argument == 2)))
		fBusyPolls = fCommandLooks;
	switch (code) {
		case 1:
			fWindow = argument & 7;
			break;
		case 3:
			fRxEnabled = false;
			break;
		case 4:
			fRxEnabled = true;
			break;
		case 5:
			fRxEnabled = false;
			// The frame waiting in the FIFO is lost here, whereas a plain disable (code 3) keeps
			// it for the next enable.
			fPending.reset();
			break;
		case 6:
			switch (argument) {
				case 0: fUpStalled = true; break;
				case 1: fUpStalled = false; break;
				case 2: fDownStalled = true; break;
				case 3: fDownStalled = false; break;
			}
			break;
		case 9:
			fTxEnabled = true;
			break;
		case 10:
			fTxEnabled = false;
			break;
		case 11:
			// The transmitter stays off after a reset until code 9 enables it again; the download
			// list pointer is kept.
			fTxEnabled = false;
			fTransmitResets++;
			break;
		case 13:
			// Argument 0x201 drops the latch and the download complete source. If an enabled
			// source is still set, _UpdateInterrupt below raises the latch again, so sources must
			// be acknowledged along with it.
			if (argument & 0x001)
				fLatch = false;
			if (argument & 0x002)
				fSources &= ~(1 << 8);
			fSources &= ~(argument & 0x660);
			break;
		case 14:
			fInterruptEnable = argument;
			break;
		case 15:
			fStatusEnable = argument;
			break;
		case 16:
			fFilter = argument;
			break;
	}
	_UpdateInterrupt();
	// The command may have enabled or released an engine, so both try again; each returns at once
	// if it may not run.
	_Receive();
	_Transmit();
}


// The EEPROM takes no command while it reads (a stuck one takes the next,
// and never finishes either).
void
FastChip::_EepromCommand(uint16 value)
{
	if (fEepromPolls > 0 && !fEepromStuck) {
		ReportEarlyAccess("EEPROM command written while a read runs");
		return;
	}
	fEepromCommand = value;
	int address = -1;
	// The value 2 above the address bits means read: a small part takes 0x8a as word 0x0a, a large
	// one takes 0x23a as word 0x3a.
	if (fEepromKind == kEepromSmall && ((value >> 6) & 3) == 2)
		address = value & 0x3f;
	else if (fEepromKind == kEepromLarge && ((value >> 8) & 3) == 2)
		address = value & 0xff;
	if (address < 0)
		return;	// no read the EEPROM knows: the data register stays
	fEepromAddress = address;
	fEepromPolls = kEepromReadPolls;
}


bool
FastChip::_TakeIncoming()
{
	// A frame that found no free descriptor is still here and must be delivered before another is
	// taken.
	if (fPending)
		return true;
	while (true) {
		if (!fDamaged.empty()) {
			fPending = std::move(fDamaged.front().first);
			fPendingErrors = fDamaged.front().second;
			fDamaged.pop_front();
			return true;
		}
		vxkernel::Frame frame;
		if (!fWire.DeviceReceive(&frame))
			return false;
		// The station bit must be set for anything to pass, even with the promiscuous bit on. A
		// refused frame is dropped and the loop tries the next.
		if ((fFilter & kFilterStation) != 0 && AcceptsFrame(frame, fStation,
				(fFilter & kFilterPromiscuous) != 0,
				(fFilter & (kFilterMulticast | kFilterPromiscuous)) != 0)) {
			fPending = std::move(frame);
			fPendingErrors = 0;
			return true;
		}
	}
}


void
FastChip::_Receive()
{
	if (!fRxEnabled || fUpStalled || fUpList == 0)
		return;
	while (_TakeIncoming()) {
		uint8 descriptor[16];
		// A failed DMA clears the list pointer, which halts the engine until the driver writes a
		// new list. The frame stays pending.
		if (DmaRead(fUpList, descriptor, sizeof(descriptor)) != B_OK) {
			fUpList = 0;
			break;
		}
		if (LittleEndian32(descriptor + 4) != 0)
			break;	// not given back yet: the frame waits in the FIFO
		uint32 room = LittleEndian32(descriptor + 12) & 0x1fff;
		const vxkernel::Frame& frame = *fPending;
		uint32 length = frame.size() < room ? frame.size() : room;
		uint32 errors = fPendingErrors;
		// A long frame is cut to the room and marked with bit 20: 1514 bytes into 1500 gives
		// status 0x1085dc.
		if (frame.size() > room)
			errors |= 1 << 20;
		// The data goes out before the status, so a driver that sees the complete bit finds the
		// frame already in its buffer.
		if (DmaWrite(LittleEndian32(descriptor + 8), frame.data(), length) != B_OK) {
			fUpList = 0;
			break;
		}
		uint32 status = length | kUpComplete | errors;
		DmaWrite(fUpList + 4, &status, 4);
		// The reference frame points into fPending, so it must not be used after this.
		fPending.reset();
		fSources |= kStatusUpComplete;
		fUpList = LittleEndian32(descriptor);
	}
	_UpdateInterrupt();
}


void
FastChip::_Transmit()
{
	if (fDownStalled || fDownList == 0 || !fTxEnabled || fTransmitHeld)
		return;
	while (true) {
		uint8 descriptor[16];
		if (DmaRead(fDownList, descriptor, sizeof(descriptor)) != B_OK) {
			fDownList = 0;
			break;
		}
		uint32 header = LittleEndian32(descriptor + 4);
		// Only a descriptor handed over and not yet complete is sent, so one left at the end of
		// the list never goes out twice.
		if ((header & kHandedOver) != 0 && (header & kDownComplete) == 0) {
			vxkernel::Frame frame(LittleEndian32(descriptor + 12) & 0x1fff);
			if (DmaRead(LittleEndian32(descriptor + 8), frame.data(), frame.size())
					!= B_OK) {
				fDownList = 0;
				break;
			}
			fWire.DeviceTransmit(frame);
			header |= kDownComplete;
			DmaWrite(fDownList + 4, &header, 4);
			fSources |= kStatusDownComplete;
			// The same descriptor is read again, now marked complete, and falls through to the
			// link below.
			continue;
		}
		// Sent or empty: on to the next one once it is linked
		uint32 next = LittleEndian32(descriptor);
		// fDownList stays on this last descriptor, so a link the driver adds later is found on the
		// next call.
		if (next == 0)
			break;
		fDownList = next;
	}
	_UpdateInterrupt();
}


void
FastChip::_UpdateInterrupt()
{
	// The latch is only ever set here. It outlives its source and holds the interrupt line until
	// command 13 drops it.
	if (fSources & fInterruptEnable & kSources)
		fLatch = true;
	SetInterrupt(fLatch);
}
