// The tiny chip's model.
#include "TestChip.h"

#include "TestChipRegisters.h"

#include <vector>

// Models the chip as one register file behind two ranges, with a thread that does the transfers. A
// write to the command register only stores the command; _Tick later carries it out, sets a status
// bit and clears the command. Register writes and ticks both end in _UpdateInterrupt, so the
// interrupt line follows the control and status registers.
TestChip::TestChip()
	:
	PciModel("test chip", TEST_CHIP_VENDOR, TEST_CHIP_DEVICE, 3)
{
	SetBar(0, vxkernel::kIoBar, 32);
	SetBar(1, vxkernel::kMemoryBar, 4096);
	StartThread("test chip", 1000, [this](bigtime_t) { _Tick(); });
}


TestChip::~TestChip()
{
	// The thread's function uses this object, so it has to end before the members are destroyed.
	StopThread();
}


uint32
TestChip::ReadIo(int bar, uint32 offset, int size)
{
	return bar == 0 && size == 4 ? _Read(offset) : 0xffffffff;
}


void
TestChip::WriteIo(int bar, uint32 offset, int size, uint32 value)
{
	if (bar == 0 && size == 4)
		_Write(offset, value);
}


uint32
TestChip::ReadMemory(int bar, uint32 offset, int size)
{
	return bar == 1 && size == 4 ? _Read(offset) : 0xffffffff;
}


void
TestChip::WriteMemory(int bar, uint32 offset, int size, uint32 value)
{
	if (bar == 1 && size == 4)
		_Write(offset, value);
}


uint32
TestChip::_Read(uint32 offset)
{
	// Reads at unknown offsets count too; those of a wrong size or range never get here.
	fReads++;
	switch (offset) {
		case TEST_CHIP_CONTROL:
			return fControl;
		case TEST_CHIP_STATUS:
			return fStatus;
		case TEST_CHIP_DMA_ADDRESS:
			return fAddress;
		case TEST_CHIP_DMA_LENGTH:
			return fLength;
		case TEST_CHIP_RECEIVED:
			return fReceived;
		case TEST_CHIP_ID:
			return TEST_CHIP_ID_VALUE;
	}
	return 0xffffffff;
}


void
TestChip::_Write(uint32 offset, uint32 value)
{
	switch (offset) {
		case TEST_CHIP_CONTROL:
			fControl = value;
			break;
		case TEST_CHIP_STATUS:
			// A written 1 clears its bit and a 0 leaves it: status 3 with 1 written becomes 2.
			fStatus &= ~value;
			break;
		case TEST_CHIP_DMA_ADDRESS:
			fAddress = value;
			break;
		case TEST_CHIP_DMA_LENGTH:
			fLength = value;
			break;
		case TEST_CHIP_COMMAND:
			// Carried out by the chip's thread, as a real transfer takes
			// its time
			fCommand = value;
			break;
	}
	_UpdateInterrupt();
}


void
TestChip::_Tick()
{
	if (fCommand == 1) {
		std::vector<uint8> data(fLength);
		if (DmaRead(fAddress, data.data(), data.size()) == B_OK)
			fPort.transmitted.Put(data);
		fStatus |= TEST_CHIP_SENT;
	} else if (fCommand == 2) {
		std::vector<uint8> data;
		uint8 byte;
		// Receiving does not wait for bytes: it ends at fLength or when the port runs empty,
		// whichever comes first.
		while (data.size() < fLength && fPort.toReceive.Take(&byte))
			data.push_back(byte);
		if (DmaWrite(fAddress, data.data(), data.size()) == B_OK)
			fReceived = data.size();
		else
			fReceived = 0;
		fStatus |= TEST_CHIP_RECEIVED_DATA;
	}
	fCommand = 0;
	_UpdateInterrupt();
}


void
TestChip::_UpdateInterrupt()
{
	SetInterrupt((fControl & 1) != 0 && fStatus != 0);
}
