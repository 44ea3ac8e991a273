// The model of the tests' tiny chip: registers, an interrupt when a
// transfer is done, transfers by DMA carried out by its own thread, and a
// UART-like port whose bytes the tests send and receive.
#ifndef TEST_CHIP_H
#define TEST_CHIP_H

#include <harness/ChipModel.h>
#include <harness/ModelPorts.h>

class TestChip : public vxkernel::PciModel {
public:
	TestChip();
	~TestChip() override;

	vxkernel::Uart& Port() { return fPort; }
	uint32 RegisterReads() const { return fReads; }

	uint32 ReadIo(int bar, uint32 offset, int size) override;
	void WriteIo(int bar, uint32 offset, int size, uint32 value) override;
	uint32 ReadMemory(int bar, uint32 offset, int size) override;
	void WriteMemory(int bar, uint32 offset, int size, uint32 value) override;

private:
	uint32 _Read(uint32 offset);
	void _Write(uint32 offset, uint32 value);
	void _Tick();
	void _UpdateInterrupt();

	vxkernel::Uart fPort;
	uint32 fControl = 0;
	uint32 fStatus = 0;
	uint32 fAddress = 0;
	uint32 fLength = 0;
	uint32 fReceived = 0;
	uint32 fCommand = 0;
	uint32 fReads = 0;
};

#endif
