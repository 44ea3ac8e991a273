// fastnic's own chip steps over the fast chip's model: the EEPROM's two
// addressings and its contents (date, write-and-invalidate, station
// address), the inverted MII power of one card, the forced transceiver
// select, duplex, errored frames, transmit errors, and commands that never
// finish, at open and inside the interrupt handler.
#include <KernelExport.h>
#include <PCI.h>

#include <harness/DriverHost.h>
#include <harness/Machine.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "FastChip.h"
#include "EtherTesting.h"
#include "NicUnderTest.h"

using namespace vxkernel;

namespace {

class FastNic : public NicModel {
public:
	FastNic(const uint8 station[6], uint16 device)
		:
		fChip(station, device)
	{
	}

	PciModel& Pci() override { return fChip; }
	Wire& Port() override { return fChip.Port(); }
	MiiPhy& Phy() override { return fChip.Phy(); }
	void InjectDamagedFrame(const Frame& frame) override
	{
		fChip.InjectDamagedFrame(frame, 1 << 19);
	}
	void SetTransmitHeld(bool held) override { fChip.SetTransmitHeld(held); }
	void RaiseStuckSource() override { fChip.RaiseHostError(); }
	bool StuckSourceEnabled() override
	{
		return (fChip.InterruptEnable() & FastChip::kStatusHostError) != 0;
	}
	bool Receiving() override { return fChip.Receiving(); }

private:
	FastChip fChip;
};


std::unique_ptr<NicModel>
Make3c920(const uint8 station[6])
{
	return std::make_unique<FastNic>(station, 0x9200);
}


std::unique_ptr<NicModel>
Make3c905b(const uint8 station[6])
{
	return std::make_unique<FastNic>(station, 0x9055);
}

}	// namespace


const NicKind kFastKind = {
	"fastnic", FASTNIC_DRIVER, "3c920", "3Com 3C920", 15, 32,
	Make3c920, Make3c905b, "3Com 3C905B"
};


namespace {

const int kLine = 5;


// Another device's handler on the line, installed before the driver's so
// that it runs first in each pass: while shut, it holds the pass, and the
// driver's handler runs when it opens.
class Gate {
public:
	explicit Gate(int line)
		:
		fLine(line)
	{
		fInstalled = install_io_interrupt_handler(line, &Gate::Handler, this,
			0) == B_OK;
	}

	~Gate()
	{
		Open();
		if (fInstalled)
			remove_io_interrupt_handler(fLine, &Gate::Handler, this);
	}

	bool Installed() const { return fInstalled; }

	void Shut()
	{
		std::lock_guard<std::mutex> locker(fLock);
		fShut = true;
	}

	void Open()
	{
		std::lock_guard<std::mutex> locker(fLock);
		fShut = false;
		fChanged.notify_all();
	}

	// Whether a pass is held within timeout µs
	bool WaitHolding(bigtime_t timeout)
	{
		std::unique_lock<std::mutex> locker(fLock);
		return fChanged.wait_for(locker, std::chrono::microseconds(timeout),
			[this] { return fHolding; });
	}

private:
	static int32 Handler(void* data)
	{
		Gate* gate = (Gate*)data;
		std::unique_lock<std::mutex> locker(gate->fLock);
		gate->fHolding = gate->fShut;
		gate->fChanged.notify_all();
		gate->fChanged.wait(locker, [gate] { return !gate->fShut; });
		gate->fHolding = false;
		return B_UNHANDLED_INTERRUPT;
	}

	int fLine;
	bool fInstalled = false;
	std::mutex fLock;
	std::condition_variable fChanged;
	bool fShut = false;
	bool fHolding = false;
};
const uint8 kStation[6] = {0x00, 0x04, 0x76, 0xa1, 0xb2, 0xc3};
const bigtime_t kWait = 10000000;


class FastChipTest : public testing::Test {
protected:
	void Plug(uint16 device = 0x9200,
		FastChip::EepromKind eeprom = FastChip::kEepromSmall)
	{
		fChip = std::make_unique<FastChip>(kStation, device, eeprom);
		fMachine.AddPciDevice(fChip.get(), kLine);
		fMachine.SetSpinScale(0.001);
		ASSERT_EQ(B_OK, Driver::Load(FASTNIC_DRIVER, &fDriver));
	}

	void TearDown() override
	{
		UnloadCleanly(fMachine, fDevice, fDriver);
	}

	status_t Open()
	{
		fDevice.reset();
		fMachine.ClearDebugOutput();
		return Device::Open("/dev/net/3c920/0", O_RDWR, &fDevice);
	}

	size_t CountLines(const std::string& text) const
	{
		std::vector<std::string> lines = fMachine.DebugOutput();
		return std::count(lines.begin(), lines.end(), "3c920: " + text);
	}

	bool HasLine(const std::string& text) const
	{
		return CountLines(text) > 0;
	}

	// A frame written and seen on the wire
	void ExpectFrameSent(uint32 number)
	{
		Frame frame(60, (uint8)number);
		memcpy(frame.data(), kStation, 6);
		size_t length = frame.size();
		ASSERT_EQ(B_OK, fDevice->Write(0, frame.data(), &length));
		Frame onWire;
		ASSERT_TRUE(fChip->Port().Receive(&onWire, kWait));
		EXPECT_EQ(frame, onWire);
	}

	void ExpectStationAddressRead(const char* addressing)
	{
		ASSERT_EQ(B_OK, Open());
		EXPECT_TRUE(HasLine(addressing));
		EXPECT_TRUE(HasLine("mac address 00:04:76:a1:b2:c3"));
		EXPECT_TRUE(HasLine("write station address"));
		uint8 address[6];
		ASSERT_EQ(B_OK, fDevice->Control(9999, address, 6));
		EXPECT_EQ(0, memcmp(kStation, address, 6));
	}

	vxtest::TempRoot fRoot;
	Machine fMachine;
	std::unique_ptr<FastChip> fChip;
	std::unique_ptr<Driver> fDriver;
	std::unique_ptr<Device> fDevice;
};


TEST_F(FastChipTest, TheBannerAndTheEnabledFeaturesAreLogged)
{
	Plug();
	std::vector<std::string> lines = fMachine.DebugOutput();
	ASSERT_GE(lines.size(), 4u);
	EXPECT_EQ("3c920: 3Com 3C920 Integrated Fast Ethernet Controller "
		"(3C905-TX Compatible) driver", lines[0]);
	EXPECT_EQ("3c920: version 0.0.10", lines[1]);
	EXPECT_EQ("3c920: init_hardware", lines[3]);
	char text[64];
	snprintf(text, sizeof(text), "io 0x%.4x", fChip->BarAddress(0));
	EXPECT_TRUE(HasLine(text));
	snprintf(text, sizeof(text), "memory 0x%.8x", fChip->BarAddress(1));
	EXPECT_TRUE(HasLine(text));
	EXPECT_EQ(0x7, fChip->Command() & 0x7);
}


TEST_F(FastChipTest, ASmallEepromIsReadFromItsFirstWord)
{
	Plug(0x9200, FastChip::kEepromSmall);
	ExpectStationAddressRead("eeprom read 0x0080 offset 0x0000");
}


TEST_F(FastChipTest, ALargeEepromIsReadWithItsOwnCommandAndOffset)
{
	Plug(0x9200, FastChip::kEepromLarge);
	ExpectStationAddressRead("eeprom read 0x0200 offset 0x0030");
}


TEST_F(FastChipTest, TheManufacturingDateAndWriteAndInvalidateAreRead)
{
	Plug();
	struct Case {
		int year;
		uint16 capabilities;
		const char* date;
		const char* mwi;
		bool invalidate;
	} cases[] = {
		{3, 0x0000, "date 06/05/2003", "mwi disabled", false},
		{69, 0x0020, "date 06/05/2069", "mwi enabled", true},
		{70, 0x0000, "date 06/05/1970", "mwi disabled", false},
		{99, 0x0020, "date 06/05/1999", "mwi enabled", true},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.date);
		fChip->SetEepromWord(4, 6 | 5 << 5 | test.year << 9);
		fChip->SetEepromWord(0x0f, test.capabilities);
		ASSERT_EQ(B_OK, Open());
		EXPECT_TRUE(HasLine(test.date));
		EXPECT_TRUE(HasLine(test.mwi));
		EXPECT_EQ(test.invalidate,
			(fChip->Command() & PCI_command_mwi) != 0);
	}
}


TEST_F(FastChipTest, AnEepromThatStaysBusyGivesZeros)
{
	Plug();
	fChip->SetEepromStuck(true);
	ASSERT_EQ(B_OK, Open());
	EXPECT_TRUE(HasLine("eeprom_read16 timeout"));
	EXPECT_TRUE(HasLine("mac address 00:00:00:00:00:00"));
}


TEST_F(FastChipTest, OneCardHasItsMiiPowerInverted)
{
	Plug(0x6055);
	ASSERT_EQ(B_OK, Open());
	EXPECT_TRUE(HasLine("device_reset_options invert mii power"));
	EXPECT_EQ(0x4008, fChip->ResetOptionsWritten());
	EXPECT_TRUE(HasLine("device 3Com 3C556 10b7:6055 at 00:00:00"));
}


TEST_F(FastChipTest, TheTransceiverIsSetToAutonegotiationOnce)
{
	Plug();
	ASSERT_EQ(B_OK, Open());
	EXPECT_TRUE(HasLine("xcvr clear 0x00000000"));
	EXPECT_TRUE(HasLine("xcvr autonegotiation 0x00800000"));
	EXPECT_EQ(0x00800000u, fChip->InternalConfig());
	EXPECT_FALSE(HasLine("device_reset_options invert mii power"));
	ASSERT_EQ(B_OK, Open());
	EXPECT_FALSE(HasLine("xcvr clear 0x00000000"));
}


TEST_F(FastChipTest, FullDuplexIsSetFromTheNegotiatedLink)
{
	Plug();
	struct Case {
		uint16 partner;
		bool full;
	} cases[] = {
		{kAbility100Full | kSelector8023, true},
		{kAbility100Half | kSelector8023, false},
	};
	for (const Case& test : cases) {
		fChip->Phy().SetPartner(test.partner);
		ASSERT_EQ(B_OK, Open());
		EXPECT_TRUE(HasLine("mii 24 found status 0x782d"));
		EXPECT_EQ(test.full, (fChip->NetworkDiagnostic() & 0x20) != 0);
		fDevice.reset();
	}
}


TEST_F(FastChipTest, ErroredFramesAreDroppedWithOneLineEach)
{
	Plug();
	ASSERT_EQ(B_OK, Open());
	struct Case {
		uint32 errors;
		const char* name;
	} cases[] = {
		{1 << 16, "upOverrun"},
		{1 << 17, "upRuntFrame"},
		{1 << 18, "upAlignmentError"},
		{1 << 19, "upCrcError"},
		{1 << 20, "upOversizedFrame"},
	};
	int slot = 0;
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		Frame frame(200, 0x11);
		memcpy(frame.data(), kStation, 6);
		fChip->InjectDamagedFrame(frame, test.errors);
		Frame read(1600);
		size_t length = read.size();
		ASSERT_EQ(B_OK, fDevice->Read(0, read.data(), &length));
		EXPECT_EQ(0u, length);
		char line[80];
		snprintf(line, sizeof(line), "upd %d error %s 0x%.8x", slot,
			test.name, (unsigned)(200 | 0x8000 | test.errors));
		EXPECT_EQ(1u, CountLines(line)) << line;
		slot++;
	}
}


TEST_F(FastChipTest, TransmitErrorsResetOrReenableTheTransmitter)
{
	Plug();
	ASSERT_EQ(B_OK, Open());
	struct Case {
		uint8 status;
		const char* line;
		uint32 resets;
	} cases[] = {
		{0x10, "device_interrupt_tx underrun", 1},
		{0x20, "device_interrupt_tx jabber", 1},
		{0x08, "device_interrupt_tx max collisions", 0},
	};
	uint32 number = 0;
	for (const Case& test : cases) {
		SCOPED_TRACE(test.line);
		uint32 resets = fChip->TransmitResets();
		fChip->InjectTransmitError(test.status);
		EXPECT_TRUE(fMachine.WaitForDebugOutput(std::string("3c920: ")
			+ test.line, kWait));
		EXPECT_TRUE(HasLine("device_interrupt tx complete"));
		// The status is popped last
		EXPECT_TRUE(WaitUntil([this] {
			return fChip->TransmitStatusCount() == 0;
		}));
		EXPECT_EQ(resets + test.resets, fChip->TransmitResets());
		EXPECT_TRUE(fChip->Transmitting());
		ExpectFrameSent(number++);
	}
}


// A handler that runs while the device closes, after the chip was
// stopped, restarts the transmitter after a transmit error; the close
// stops the chip again once its handler is gone, so that no engine runs on
// the rings the free hook deletes.
TEST_F(FastChipTest, TheChipIsStoppedAgainOnceTheHandlerIsRemoved)
{
	Plug();
	Gate gate(kLine);
	ASSERT_TRUE(gate.Installed());
	ASSERT_EQ(B_OK, Open());
	gate.Shut();
	fChip->InjectTransmitError(0x10);
	ASSERT_TRUE(gate.WaitHolding(kWait));

	std::thread closer([this] { EXPECT_EQ(B_OK, fDevice->Close()); });
	// The close stops the chip, then waits for the pass to end before it
	// removes the handler
	EXPECT_TRUE(WaitUntil([this] {
		return !fChip->Transmitting() && fChip->InterruptEnable() == 0;
	}));
	gate.Open();
	closer.join();
	EXPECT_TRUE(HasLine("device_interrupt_tx underrun"));
	EXPECT_FALSE(fChip->Transmitting());
	EXPECT_FALSE(fChip->Receiving());
	EXPECT_EQ(0, fChip->InterruptEnable());
}


// The chip takes no command while a reset or a stall runs. The interrupt
// handler resets the transmitter after an underrun while a writer hands a
// frame over (a command too): the writer waits for the reset to finish.
TEST_F(FastChipTest, ACommandWaitsForAnotherThreadsCommandInProgress)
{
	Plug();
	ASSERT_EQ(B_OK, Open());
	// A reset as long as a good part of the driver's bound on its wait, in
	// real time, so that the frame is written while it runs
	fMachine.SetSpinScale(1.0);
	fChip->SetCommandLooks(300);
	uint32 resets = fChip->TransmitResets();
	fChip->InjectTransmitError(0x10);
	ASSERT_TRUE(WaitUntil([this] { return fChip->CommandInProgress(); }));
	ExpectFrameSent(0);
	EXPECT_TRUE(WaitUntil([this] {
		return fChip->TransmitStatusCount() == 0;
	}));
	EXPECT_EQ(resets + 1, fChip->TransmitResets());
	EXPECT_FALSE(HasLine("command 0x5804 timeout"));
	EXPECT_FALSE(HasLine("command 0x3003 timeout"));
	fMachine.SetSpinScale(0.001);
}


TEST_F(FastChipTest, CommandsThatNeverFinishAreWaitedForWithABound)
{
	Plug();
	fChip->SetCommandsStuck(true);
	EXPECT_EQ(B_ERROR, Open());
	EXPECT_TRUE(HasLine("command 0x5000 timeout"));
	EXPECT_EQ(0, fMachine.InterruptHandlerCount(kLine));

	fChip->SetCommandsStuck(false);
	ASSERT_EQ(B_OK, Open());

	// Inside the handler too: a transmit reset that never finishes
	fChip->SetCommandsStuck(true);
	fChip->InjectTransmitError(0x10);
	EXPECT_TRUE(fMachine.WaitForDebugOutput("3c920: command 0x5804 timeout",
		kWait));
	EXPECT_TRUE(WaitUntil([this] {
		return fChip->TransmitStatusCount() == 0;
	}));
	fChip->SetCommandsStuck(false);
	ExpectFrameSent(1);
}

}	// namespace
