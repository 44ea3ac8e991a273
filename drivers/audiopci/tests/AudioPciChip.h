// A model of the ES1370 and CT5880 sound chips at their registers: the
// control and status registers, the ES1370's write-only codec, the CT5880's
// AC'97 codec and sample-rate converter RAM, the two DMA engines (DAC2
// playing from a ring, the ADC recording into one) paced in real time with
// an interrupt every programmed count of frames, the UART and the legacy
// game port the chip decodes. Tests hear the DAC, feed the ADC, talk to
// the UART and move the stick.
#ifndef AUDIO_PCI_CHIP_H
#define AUDIO_PCI_CHIP_H

#include <harness/ChipModel.h>
#include <harness/ModelPorts.h>

#include <vector>

class AudioPciChip : public vxkernel::PciModel {
public:
	enum Kind {
		kEs1370,
		kCt5880
	};

	// deviceId other than the kind's own: a chip of the family the driver
	// does not serve.
	explicit AudioPciChip(Kind kind, uint16 deviceId = 0);
	~AudioPciChip() override;

	Kind ChipKind() const { return fKind; }

	// The outside of the chip
	vxkernel::SampleStream& Dac() { return fDac; }
	vxkernel::SampleStream& Adc() { return fAdc; }
	vxkernel::Uart& Midi() { return fUart; }
	vxkernel::GamePort& Stick() { return fStick; }

	// What the driver programmed
	uint32 Control();
	uint32 SerialControl();
	uint16 SrcWord(int word);
	uint32 SrcWrites(int word);
	uint16 Ac97Register(int reg);
	uint32 Ac97Writes(int reg);
	uint8 Es1370Codec(int reg);
	// The rates the engines run at (frames per second)
	double DacRate();
	double AdcRate();
	// The DAC2 rate word of the converter: its frequency in units of
	// 3000/32768 Hz
	uint32 DacFrequencyWord();
	uint32 Resets();
	// The game port address decoded, 0 when the port is off
	int JoystickBase();
	uint64 DacInterrupts();
	uint64 AdcInterrupts();
	// Bytes waiting to reach the receiver (not yet taken by the chip)
	bool ReceiverIdle();

	// Faults and conditions tests set
	// The line stays low while held (interrupts wait, as in a system that
	// does not serve them); status bits still show.
	void HoldInterrupts(bool hold);
	// The transmitter never gets ready.
	void SetTransmitterStuck(bool stuck);
	// The crystals of the two converters off by these factors.
	void SetClockSkew(double dac, double adc);

	uint32 ReadIo(int bar, uint32 offset, int size) override;
	void WriteIo(int bar, uint32 offset, int size, uint32 value) override;

private:
	struct Engine {
		bool running = false;
		uint32 countdown = 0;
		bool pending = false;
		uint64 interrupts = 0;
		vxkernel::RateClock clock;
	};

	uint32 _Read32(uint32 offset, bigtime_t now);
	void _Write(uint32 offset, int size, uint32 value, bigtime_t now);
	void _WriteControl(uint32 value, bigtime_t now);
	void _WriteSerial(uint32 value);
	void _WriteSrc(uint32 value);
	void _WriteAc97(uint32 value);
	void _WriteEs1370Codec(uint8 reg, uint8 value);
	void _ResetAc97();
	void _UpdateGamePort();
	void _UpdateInterrupt();
	void _Tick(bigtime_t now);
	void _RunEngine(Engine& engine, bool playback, bigtime_t now);
	void _UpdateRates(bigtime_t now);
	void _FeedReceiver(bigtime_t now);
	uint32& _Frame(int page, int index);

	Kind fKind;
	vxkernel::SampleStream fDac;
	vxkernel::SampleStream fAdc;
	vxkernel::Uart fUart;
	vxkernel::GamePort fStick;

	uint32 fControl = 0;
	uint32 fSerial = 0;
	uint8 fResetByte = 0;
	uint32 fResets = 0;
	uint32 fPage = 0;
	uint32 fDac2Count = 0;
	uint32 fAdcCount = 0;
	uint32 fFrames[16][4] = {};

	// CT5880 converter
	uint32 fSrc = 0;
	uint16 fSrcRam[128] = {};
	uint32 fSrcWrites[128] = {};
	int fSrcBusyReads = 0;

	// CT5880 codec
	uint16 fAc97[64] = {};
	uint32 fAc97Writes[64] = {};
	uint32 fAc97Interface = 0;
	int fAc97BusyReads = 0;
	int fAc97ReadReads = 0;

	// ES1370 codec
	uint8 fEs1370Codec[32] = {};
	int fCodecBusyReads = 0;

	Engine fPlayback;
	Engine fCapture;
	double fDacSkew = 1.0;
	double fAdcSkew = 1.0;

	// UART
	uint8 fUartControl = 0;
	bool fReceiveReady = false;
	uint8 fReceived = 0;
	bigtime_t fTransmitBusyUntil = 0;
	bool fTransmitterStuck = false;
	vxkernel::RateClock fUartClock;
	double fUartCredit = 0;

	int fJoystickBase = 0;
	bool fHold = false;
};

#endif
