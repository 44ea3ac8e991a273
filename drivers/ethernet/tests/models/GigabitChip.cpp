// The gigabit chip's model.
#include "GigabitChip.h"

#include <string.h>

namespace {

enum {
	kOwned = 1u << 31,
	kInterruptAtEnd = 1u << 27,
	kStatusValid = 1u << 25
};

// Queue control and command bits
enum {
	kQueueStart = 0x10,
	kQueueClearInterrupt = 0x02,
	kQueueResetSet = 0x155500,
	kQueueResetClear = 0x2aaa00
};

// MAC general control: transmit and receive enabled
const uint16 kMacTransmit = 1 << 12;
const uint16 kMacReceive = 1 << 11;

const uint32 kLastRegister = 0x4000;

// The chip's time for a serial access, counted in the driver's looks at
// the register that reports it done: a PHY register read over the
// management interface (a 64-bit MDIO frame), a byte of the vital product
// data read from the EEPROM.
const int kSmiReadPolls = 4;
const int kVpdReadPolls = 4;

// Management interface: bit 4 read done, bit 5 read (else write)
const uint16 kSmiReadDone = 0x10;
const uint16 kSmiRead = 0x20;

}	// namespace


GigabitChip::GigabitChip(const uint8 station[6], uint16 vendor,
	uint16 device)
	:
	PciModel("gigabit chip", vendor, device, 0x13, 0x020000),
	fPhy(0, 0x01410c22)
{
	SetBar(0, vxkernel::kMemoryBar, kLastRegister);
	SetBar(1, vxkernel::kIoBar, 256);
	memcpy(fRom, station, 6);
	// The second address: the first with the local bit set
	memcpy(fRom + 8, station, 6);
	fRom[8] |= 0x02;
	fRom[0x19] = 'T';
	fRom[0x1c] = 0;
	fRom[0x1d] = 4;
	SetVpd({0x82, 12, 0, 'G', 'i', 'g', 'a', 'b', 'i', 't', ' ', 'c', 'a',
		'r', 'd', 0x90, 4, 0, 'P', 'N', 1, 'x', 0x91, 2, 0, 0, 0, 0x78, 0,
		0});
	_Reset();
	fWire.SetIncomingNotifier([this] {
		std::lock_guard<std::recursive_mutex> locker(Lock());
		_Receive();
	});
	StartThread("gigabit chip", 500, [this](bigtime_t) {
		_Receive();
		_Transmit();
	});
}


GigabitChip::~GigabitChip()
{
	fWire.SetIncomingNotifier(nullptr);
	StopThread();
}


void
GigabitChip::SetRamSize(uint8 units)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fRom[0x1c] = units;
}


void
GigabitChip::SetPhyType(uint8 type)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fRom[0x1d] = type;
}


void
GigabitChip::SetMediaType(uint8 type)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fRom[0x19] = type;
}


void
GigabitChip::SetVpd(const std::vector<uint8>& data)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fVpd = data;
}


void
GigabitChip::SetSmiStuck(bool stuck)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fSmiStuck = stuck;
}


void
GigabitChip::SetTransmitHeld(bool held)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fTransmitHeld = held;
	_Transmit();
}


void
GigabitChip::InjectDamagedFrame(const vxkernel::Frame& frame)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fDamaged.push_back(frame);
	_Receive();
}


void
GigabitChip::RaiseHardwareError()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fHardwareError = true;
	_UpdateInterrupt();
}


void
GigabitChip::RaiseLinkChange()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	fMacSource |= 1;
	_UpdateInterrupt();
}


uint32
GigabitChip::InterruptMask()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fMask;
}


uint16
GigabitChip::Register16(uint32 offset)
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fRegisters[offset] & 0xffff;
}


bool
GigabitChip::Receiving()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fRx.running && (fRegisters[0x2804] & kMacReceive) != 0;
}


uint32
GigabitChip::FramesReceived()
{
	std::lock_guard<std::recursive_mutex> locker(Lock());
	return fReceived;
}


void
GigabitChip::_Reset()
{
	fSource = 0;
	fMask = 0;
	fMacSource = 0;
	fHardwareError = false;
	fRx = Queue();
	fTx = Queue();
	fRegisters.clear();
	fPending.reset();
	_UpdateInterrupt();
}


uint32
GigabitChip::ReadMemory(int bar, uint32 offset, int size)
{
	if (bar != 0)
		return 0xffffffff;
	if (offset >= 0x100 && offset + size <= 0x120) {
		uint32 value = 0;
		memcpy(&value, fRom + (offset - 0x100), size);
		return value;
	}
	switch (offset) {
		case 0x0018:
			return fSource | (fMacSource != 0 ? kSourceMac : 0)
				| (fHardwareError ? kSourceHardwareError : 0);
		case 0x000c:
			return fMask;
		case 0x0f08:
		{
			uint16 value = fMacSource;
			fMacSource = 0;
			_UpdateInterrupt();
			return value;
		}
		case 0x2880:
		{
			// A read is done some looks after it was asked for; only then
			// does the data register hold the PHY's answer
			if (!fSmiStuck && fSmiPolls > 0 && --fSmiPolls == 0) {
				int phy = fSmiCommand >> 11;
				int reg = (fSmiCommand >> 6) & 0x1f;
				fSmiData = phy == fPhy.Address() ? fPhy.Read(reg) : 0xffff;
				fSmiCommand |= kSmiReadDone;
			}
			return fSmiCommand;
		}
		case 0x2884:
			return fSmiData;
	}
	auto found = fRegisters.find(offset);
	return found != fRegisters.end() ? found->second : 0;
}


void
GigabitChip::WriteMemory(int bar, uint32 offset, int size, uint32 value)
{
	(void)size;
	if (bar != 0)
		return;
	switch (offset) {
		case 0x0004:
			// Master reset set: everything goes back to its start
			if (value & 0x4)
				_Reset();
			return;
		case 0x000c:
			fMask = value;
			_UpdateInterrupt();
			return;
		case 0x0060:
			if (value & kQueueClearInterrupt)
				fSource &= ~kSourceReceiveDone;
			_QueueControl(fRx, value & ~kQueueClearInterrupt);
			_UpdateInterrupt();
			_Receive();
			return;
		case 0x0068:
			if (value & kQueueClearInterrupt)
				fSource &= ~kSourceTransmitDone;
			_QueueControl(fTx, value & ~kQueueClearInterrupt);
			_UpdateInterrupt();
			_Transmit();
			return;
		case 0x0420:
			fRx.first = value;
			return;
		case 0x0620:
			fTx.first = value;
			return;
		case 0x0434:
			_QueueControl(fRx, value);
			_Receive();
			return;
		case 0x0634:
			_QueueControl(fTx, value);
			_Transmit();
			return;
		case 0x2880:
			_Smi(value);
			return;
		case 0x2884:
			fSmiData = value;
			return;
	}
	fRegisters[offset] = value;
	if (offset == 0x2804) {
		_Receive();
		_Transmit();
	}
}


uint32
GigabitChip::ReadConfig(uint8 offset, uint8 size)
{
	if (offset == 0x52 && size == 2) {
		// The data register is loaded once the read is done
		if (fVpdPolls > 0 && --fVpdPolls == 0) {
			fVpdData = 0;
			for (int i = 0; i < 4; i++) {
				size_t at = fVpdAddress + i;
				fVpdData |= (uint32)(at < fVpd.size() ? fVpd[at] : 0xff)
					<< (8 * i);
			}
		}
		return fVpdAddress | (fVpdPolls == 0 ? 0x8000 : 0);
	}
	if (offset >= 0x54 && offset < 0x58)
		return fVpdData >> (8 * (offset - 0x54));
	return PciModel::ReadConfig(offset, size);
}


void
GigabitChip::WriteConfig(uint8 offset, uint8 size, uint32 value)
{
	if (offset == 0x52 && size == 2) {
		// Bit 15 clear asks for a read; the interface takes no other
		// address until it is done
		if (fVpdPolls > 0) {
			ReportEarlyAccess("VPD address written while a read runs");
			return;
		}
		fVpdAddress = value & 0x7fff;
		if ((value & 0x8000) == 0)
			fVpdPolls = kVpdReadPolls;
		return;
	}
	PciModel::WriteConfig(offset, size, value);
}


// A write goes out at once; a read runs for some looks, during which the
// interface takes no other command (a stuck one takes the next, and never
// finishes either).
void
GigabitChip::_Smi(uint16 command)
{
	if (fSmiPolls > 0 && !fSmiStuck) {
		ReportEarlyAccess("management interface written while a read runs");
		return;
	}
	fSmiCommand = command & ~kSmiReadDone;
	fSmiPolls = 0;
	if (command & kSmiRead)
		fSmiPolls = kSmiReadPolls;
	else if ((command >> 11) == fPhy.Address())
		fPhy.Write((command >> 6) & 0x1f, fSmiData);
}


void
GigabitChip::_QueueControl(Queue& queue, uint32 value)
{
	if ((value & kQueueResetSet) == kQueueResetSet) {
		queue = Queue{true, false, false, queue.first, 0};
		return;
	}
	if ((value & kQueueResetClear) == kQueueResetClear)
		queue.reset = false;
	if ((value & kQueueStart) != 0 && !queue.reset) {
		if (!queue.loaded) {
			queue.current = queue.first;
			queue.loaded = true;
		}
		queue.running = true;
	}
}


bool
GigabitChip::_TakeIncoming()
{
	if (fPending)
		return true;
	while (true) {
		vxkernel::Frame frame;
		if (!fDamaged.empty()) {
			fPending = std::move(fDamaged.front());
			fDamaged.pop_front();
			fPendingDamaged = true;
			return true;
		}
		if (!fWire.DeviceReceive(&frame))
			return false;
		uint16 control = fRegisters[0x280c];
		// Bits 15 and 14 take every unicast and multicast frame in
		if (AcceptsFrame(frame, fRom, (control & 0x8000) != 0,
				(control & 0x4000) != 0)) {
			fPending = std::move(frame);
			fPendingDamaged = false;
			return true;
		}
	}
}


void
GigabitChip::_Receive()
{
	if (!fRx.running || (fRegisters[0x2804] & kMacReceive) == 0)
		return;
	while (_TakeIncoming()) {
		uint8 descriptor[12];
		if (DmaRead(fRx.current, descriptor, sizeof(descriptor)) != B_OK) {
			fRx.running = false;
			break;
		}
		uint32 control = LittleEndian32(descriptor);
		if ((control & kOwned) == 0)
			break;	// the ring is full: the frame waits in packet RAM
		uint32 room = control & 0xffff;
		const vxkernel::Frame& frame = *fPending;
		uint32 length = frame.size() < room ? frame.size() : room;
		bool good = !fPendingDamaged && frame.size() <= room;
		if (DmaWrite(LittleEndian32(descriptor + 8), frame.data(), length) != B_OK) {
			fRx.running = false;
			break;
		}
		uint32 status = (control & ~(kOwned | kStatusValid | 0xffff))
			| (good ? (uint32)kStatusValid : 0) | length;
		DmaWrite(fRx.current, &status, 4);
		fPending.reset();
		fReceived++;
		if (control & kInterruptAtEnd)
			fSource |= kSourceReceiveDone;
		fRx.current = LittleEndian32(descriptor + 4);
	}
	_UpdateInterrupt();
}


void
GigabitChip::_Transmit()
{
	if (!fTx.running || fTransmitHeld
		|| (fRegisters[0x2804] & kMacTransmit) == 0)
		return;
	while (true) {
		uint8 descriptor[12];
		if (DmaRead(fTx.current, descriptor, sizeof(descriptor)) != B_OK) {
			fTx.running = false;
			break;
		}
		uint32 control = LittleEndian32(descriptor);
		if ((control & kOwned) == 0) {
			// Idle until the next start
			fTx.running = false;
			break;
		}
		vxkernel::Frame frame(control & 0xffff);
		if (DmaRead(LittleEndian32(descriptor + 8), frame.data(), frame.size())
				!= B_OK) {
			fTx.running = false;
			break;
		}
		fWire.DeviceTransmit(frame);
		control &= ~kOwned;
		DmaWrite(fTx.current, &control, 4);
		if (control & kInterruptAtEnd)
			fSource |= kSourceTransmitDone;
		fTx.current = LittleEndian32(descriptor + 4);
	}
	_UpdateInterrupt();
}


void
GigabitChip::_UpdateInterrupt()
{
	uint32 source = fSource | (fMacSource != 0 ? kSourceMac : 0)
		| (fHardwareError ? kSourceHardwareError : 0);
	SetInterrupt((source & fMask) != 0);
}
