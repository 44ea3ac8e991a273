// The model of the fast Ethernet chip: a command register with the
// interrupt status, register windows, an EEPROM read word by word, a PHY on
// a bit-banged management line, and upload and download engines that walk
// descriptor lists by DMA. Its wire carries the frames.
#ifndef FAST_CHIP_H
#define FAST_CHIP_H

#include <harness/ChipModel.h>
#include <harness/ModelPorts.h>

#include "MiiPhy.h"

#include <deque>
#include <optional>
#include <vector>

class FastChip : public vxkernel::PciModel {
public:
	enum {
		kStatusHostError = 1 << 1,
		kStatusTxComplete = 1 << 2,
		kStatusDownComplete = 1 << 9,
		kStatusUpComplete = 1 << 10
	};

	// The EEPROM's layouts: 6-bit word addresses with the data from word
	// 0, 8-bit ones with the data from word 0x30 (an integrated part)
	enum EepromKind { kEepromSmall, kEepromLarge };

	FastChip(const uint8 station[6], uint16 device = 0x9200,
		EepromKind eeprom = kEepromSmall);
	~FastChip() override;

	vxkernel::Wire& Port() { return fWire; }
	MiiPhy& Phy() { return fPhy; }

	// Word of the EEPROM's data (from its data offset on)
	void SetEepromWord(int word, uint16 value);
	void SetEepromStuck(bool stuck);
	// Commands stay in progress for ever
	void SetCommandsStuck(bool stuck);
	// Over how many looks at the status a reset or a stall stays in
	// progress (2 unless set)
	void SetCommandLooks(int looks);
	// Whether a command is in progress (the question is no look)
	bool CommandInProgress();
	void SetTransmitHeld(bool held);

	// The status the transmitter pushes after a failed frame (underrun
	// 0x10, jabber 0x20, excessive collisions 0x08, with bit 7)
	void InjectTransmitError(uint8 status);
	// A frame that arrives with the given upload error bits (16 to 20)
	void InjectDamagedFrame(const vxkernel::Frame& frame, uint32 errors);
	void RaiseHostError();

	uint16 InterruptEnable();
	uint16 ResetOptionsWritten();
	uint32 InternalConfig();
	uint16 NetworkDiagnostic();
	bool Receiving();
	bool Transmitting();
	uint32 TransmitResets();
	// Transmit statuses not yet popped by the driver
	size_t TransmitStatusCount();

	uint32 ReadIo(int bar, uint32 offset, int size) override;
	void WriteIo(int bar, uint32 offset, int size, uint32 value) override;
	uint32 ReadMemory(int bar, uint32 offset, int size) override;
	void WriteMemory(int bar, uint32 offset, int size, uint32 value) override;

private:
	uint32 _Read(uint32 offset, int size);
	void _Write(uint32 offset, int size, uint32 value);
	void _Command(uint16 value);
	uint16 _Status();
	void _EepromCommand(uint16 value);
	void _Receive();
	void _Transmit();
	bool _TakeIncoming();
	void _UpdateInterrupt();

	vxkernel::Wire fWire;
	MiiPhy fPhy;
	MdioLine fMdio;
	uint16 fPins = 0;

	int fWindow = 0;
	uint16 fSources = 0;
	bool fLatch = false;
	uint16 fInterruptEnable = 0;
	uint16 fStatusEnable = 0;
	int fBusyPolls = 0;
	int fCommandLooks = 2;
	bool fCommandsStuck = false;

	std::vector<uint16> fEeprom;
	EepromKind fEepromKind;
	uint16 fEepromCommand = 0;
	uint16 fEepromData = 0;
	int fEepromPolls = 0;
	int fEepromAddress = 0;
	bool fEepromStuck = false;

	uint8 fStation[6] = {};
	uint16 fResetOptionsWritten = 0;
	uint32 fInternalConfig = 0x00000000;
	uint16 fNetworkDiagnostic = 0;
	uint32 fDmaControl = 0;

	bool fRxEnabled = false;
	bool fTxEnabled = false;
	bool fUpStalled = false;
	bool fDownStalled = false;
	bool fTransmitHeld = false;
	uint16 fFilter = 0;
	uint32 fUpList = 0;
	uint32 fDownList = 0;
	uint8 fUpPoll = 0;
	uint8 fDownPoll = 0;
	std::deque<uint8> fTxStatus;
	uint32 fTransmitResets = 0;

	std::deque<std::pair<vxkernel::Frame, uint32>> fDamaged;
	std::optional<vxkernel::Frame> fPending;
	uint32 fPendingErrors = 0;
};

#endif
