// The model of the gigabit chip: control and interrupt registers, the
// station addresses and chip data loaded from its EEPROM, vital product
// data in configuration space, the MAC's management interface to an
// integrated PHY, and receive and transmit queues that walk closed
// descriptor rings by DMA. Its wire carries the frames.
#ifndef GIGABIT_CHIP_H
#define GIGABIT_CHIP_H

#include <harness/ChipModel.h>
#include <harness/ModelPorts.h>

#include "MiiPhy.h"

#include <deque>
#include <map>
#include <optional>
#include <vector>

class GigabitChip : public vxkernel::PciModel {
public:
	// Interrupt sources
	enum {
		kSourceTransmitDone = 1u << 10,
		kSourceReceiveDone = 1u << 16,
		kSourceMac = 1u << 21,
		kSourceHardwareError = 1u << 23
	};

	GigabitChip(const uint8 station[6], uint16 vendor = 0x11ab,
		uint16 device = 0x4320);
	~GigabitChip() override;

	vxkernel::Wire& Port() { return fWire; }
	MiiPhy& Phy() { return fPhy; }

	// EEPROM contents the chip shows after reset
	void SetRamSize(uint8 units);
	void SetPhyType(uint8 type);
	void SetMediaType(uint8 type);
	void SetVpd(const std::vector<uint8>& data);
	// The management interface never reports a read done
	void SetSmiStuck(bool stuck);
	// The transmitter sends nothing while held (a busy medium)
	void SetTransmitHeld(bool held);

	// A frame that arrives damaged (a checksum error): the chip hands it
	// over without a valid status.
	void InjectDamagedFrame(const vxkernel::Frame& frame);
	// A source no driver step clears, held until the next reset
	void RaiseHardwareError();
	// The MAC reports a link change
	void RaiseLinkChange();

	uint32 InterruptMask();
	uint16 Register16(uint32 offset);
	bool Receiving();
	uint32 FramesReceived();

	uint32 ReadMemory(int bar, uint32 offset, int size) override;
	void WriteMemory(int bar, uint32 offset, int size, uint32 value) override;
	uint32 ReadConfig(uint8 offset, uint8 size) override;
	void WriteConfig(uint8 offset, uint8 size, uint32 value) override;

private:
	struct Queue {
		bool reset = true;
		bool running = false;
		bool loaded = false;
		uint32 first = 0;
		uint32 current = 0;
	};

	void _Reset();
	void _QueueControl(Queue& queue, uint32 value);
	void _Receive();
	void _Transmit();
	bool _TakeIncoming();
	void _UpdateInterrupt();
	void _Smi(uint16 command);

	vxkernel::Wire fWire;
	MiiPhy fPhy;
	uint8 fRom[0x20] = {};		// 0x100 on: addresses, media, RAM, PHY type
	std::map<uint32, uint32> fRegisters;
	std::vector<uint8> fVpd;
	uint16 fVpdAddress = 0;
	int fVpdPolls = 0;
	uint32 fVpdData = 0xffffffff;

	uint32 fSource = 0;
	uint32 fMask = 0;
	uint16 fMacSource = 0;
	bool fHardwareError = false;
	Queue fRx;
	Queue fTx;

	uint16 fSmiCommand = 0;
	uint16 fSmiData = 0;
	int fSmiPolls = 0;
	bool fSmiStuck = false;
	bool fTransmitHeld = false;

	std::deque<vxkernel::Frame> fDamaged;
	std::optional<vxkernel::Frame> fPending;
	bool fPendingDamaged = false;
	uint32 fReceived = 0;
};

#endif
