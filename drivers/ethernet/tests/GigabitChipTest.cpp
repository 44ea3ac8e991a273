// yukonnic's own chip steps over the gigabit chip's model: the chip data
// read at open (vital product data, packet RAM, media and PHY types, the
// station address), the PHY behind a management interface that never
// answers, the interrupt mask while open and the stop at close.
#include <harness/DriverHost.h>
#include <harness/Machine.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>

#include <algorithm>

#include "GigabitChip.h"
#include "EtherTesting.h"
#include "NicUnderTest.h"

using namespace vxkernel;

namespace {

// Forwards the calls of NicModel to a chip model it owns, so that tests written against NicModel
// alone can drive the gigabit chip. It adds no state of its own, and the chip lives as long as the
// adapter.
class GigabitNic : public NicModel {
public:
	GigabitNic(const uint8 station[6], uint16 vendor, uint16 device)
		:
		fChip(station, vendor, device)
	{
	}

	GigabitChip& Chip() { return fChip; }

	PciModel& Pci() override { return fChip; }
	Wire& Port() override { return fChip.Port(); }
	MiiPhy& Phy() override { return fChip.Phy(); }
	void InjectDamagedFrame(const Frame& frame) override
	{
		fChip.InjectDamagedFrame(frame);
	}
	void SetTransmitHeld(bool held) override { fChip.SetTransmitHeld(held); }
	void RaiseStuckSource() override { fChip.RaiseHardwareError(); }
	// Reads the interrupt mask back from the chip, so the answer turns false once the driver has
	// masked the hardware error that RaiseStuckSource raises.
	bool StuckSourceEnabled() override
	{
		return (fChip.InterruptMask() & GigabitChip::kSourceHardwareError)
			!= 0;
	}
	bool Receiving() override { return fChip.Receiving(); }

private:
	GigabitChip fChip;
};


std::unique_ptr<NicModel>
MakeYukon(const uint8 station[6])
{
	return std::make_unique<GigabitNic>(station, 0x11ab, 0x4320);
}


std::unique_ptr<NicModel>
Make3c940(const uint8 station[6])
{
	return std::make_unique<GigabitNic>(station, 0x10b7, 0x1700);
}

}	// namespace


// Filled by position, so the values must keep the field order of NicKind. It stands outside the
// unnamed namespaces because other test files refer to it through the extern declaration in
// NicUnderTest.h.
const NicKind kGigabitKind = {
	"yukonnic", YUKONNIC_DRIVER, "3c940",
	"Marvell Yukon 88E8001 32-Bit Gigabit Ethernet Controller", 64, 64,
	MakeYukon, Make3c940, "3Com Gigabit LOM (3C940)"
};


namespace {

const int kLine = 9;
// Six different bytes, so that a swapped or repeated byte shows in the log and register checks.
const uint8 kStation[6] = {0x00, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};


class GigabitChipTest : public testing::Test {
protected:
	// The card is on the bus before the driver loads, because the driver already logs the card's
	// addresses while loading. If the load fails, the test body is skipped but TearDown still
	// runs, with a null driver.
	void SetUp() override
	{
		fMachine.AddPciDevice(&fChip, kLine);
		fMachine.SetSpinScale(0.001);
		ASSERT_EQ(B_OK, Driver::Load(YUKONNIC_DRIVER, &fDriver));
	}

	void TearDown() override
	{
		UnloadCleanly(fMachine, fDevice, fDriver);
	}

	// Clears the log first, so HasLine sees only what this open and later steps print; lines from
	// loading are lost. A test that opens repeatedly resets fDevice between rounds.
	status_t Open()
	{
		fMachine.ClearDebugOutput();
		return Device::Open("/dev/net/3c940/0", O_RDWR, &fDevice);
	}

	// Matches a whole line after the chip tag, not a part of one. The lines are kept in a local
	// vector because both iterators must come from the same one.
	bool HasLine(const std::string& text) const
	{
		std::vector<std::string> lines = fMachine.DebugOutput();
		return std::find(lines.begin(), lines.end(), "3c940: " + text)
			!= lines.end();
	}

	vxtest::TempRoot fRoot;
	Machine fMachine;
	GigabitChip fChip{kStation};
	std::unique_ptr<Driver> fDriver;
	std::unique_ptr<Device> fDevice;
};


TEST_F(GigabitChipTest, TheBannerAndTheEnabledFeaturesAreLogged)
{
	std::vector<std::string> lines = fMachine.DebugOutput();
	ASSERT_GE(lines.size(), 4u);
	EXPECT_EQ("3c940: 3Com Gigabit LOM (3C940) driver", lines[0]);
	EXPECT_EQ("3c940: version 0.0.4", lines[1]);
	// Position 0 means the line starts with this text; the rest is not checked.
	EXPECT_EQ(0u, lines[2].find("3c940: build "));
	EXPECT_EQ("3c940: init_hardware", lines[3]);
	char memory[64];
	snprintf(memory, sizeof(memory), "memory 0x%.8x", fChip.BarAddress(0));
	EXPECT_TRUE(HasLine(memory));
	char io[64];
	snprintf(io, sizeof(io), "io 0x%.4x", fChip.BarAddress(1));
	EXPECT_TRUE(HasLine(io));
	EXPECT_TRUE(HasLine("1 supported device"));
	// Memory space and bus mastering are on from then on
	EXPECT_EQ(0x7, fChip.Command() & 0x7);
}


TEST_F(GigabitChipTest, TheStationAddressAndTheChipDataAreReadAtOpen)
{
	ASSERT_EQ(B_OK, Open());
	EXPECT_TRUE(HasLine("mac address 00:1b:2c:3d:4e:5f"));
	uint8 address[6];
	ASSERT_EQ(B_OK, fDevice->Control(9999, address, 6));
	EXPECT_EQ(0, memcmp(kStation, address, 6));
	// The length counts the characters of the value: "Gigabit card" has 12. The list ends with the
	// end tag 0x78, which carries no data.
	EXPECT_TRUE(HasLine("vpd identifier 0x82 length 12 value Gigabit card"));
	EXPECT_TRUE(HasLine("vpd identifier 0x90 length 4"));
	EXPECT_TRUE(HasLine("vpd identifier 0x91 length 2"));
	EXPECT_TRUE(HasLine("vpd identifier 0x78 length 0"));
	EXPECT_TRUE(HasLine("physical media dependent type 0x54 T"));
	EXPECT_TRUE(HasLine("physical device type 0x04 model marvell 88e1011s "
		"at 0x0000"));
	EXPECT_TRUE(HasLine("mii 00 found status 0x782d"));
	EXPECT_TRUE(HasLine("identification 0x01410c22"));
	// The station address goes to the MAC, the second one beside it
	EXPECT_EQ(0x1b00, fChip.Register16(0x281c));
	// Each register holds two address bytes, the earlier one in the low half: 2c 3d becomes
	// 0x3d2c.
	EXPECT_EQ(0x3d2c, fChip.Register16(0x2820));
	EXPECT_EQ(0x5f4e, fChip.Register16(0x2824));
	// The second address starts with 02 instead of 00, which sets the locally administered bit.
	EXPECT_EQ(0x1b02, fChip.Register16(0x2828));
}


// Buffer bounds count units of 8 bytes. 131072 bytes are 0x4000 units, so receive gets 0 to 0x1fff
// and transmit 0x2000 to 0x3fff; 49152 bytes are 0x1800 units, split at 0xc00.
TEST_F(GigabitChipTest, ThePacketRamIsSplitInHalves)
{
	struct Case {
		// In steps of 4096 bytes: 12 gives 49152. Zero is a special case that stands for 131072
		// bytes.
		uint8 units;
		const char* ram;
		const char* receive;
		const char* transmit;
	} cases[] = {
		{0, "external ram 0x00 size 131072 bytes (128 kbytes) offset "
			"0x00000000", "receive ram buffer 0x00000000 - 0x00001fff",
			"transmit ram buffer 0x00002000 - 0x00003fff"},
		{12, "external ram 0x12 size 49152 bytes (48 kbytes) offset "
			"0x00000000", "receive ram buffer 0x00000000 - 0x00000bff",
			"transmit ram buffer 0x00000c00 - 0x000017ff"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.ram);
		fChip.SetRamSize(test.units);
		ASSERT_EQ(B_OK, Open());
		EXPECT_TRUE(HasLine(test.ram));
		EXPECT_TRUE(HasLine(test.receive));
		EXPECT_TRUE(HasLine(test.transmit));
		fDevice.reset();
	}
}


// Type 5 still has a name, 6 does not, and 0xff is the largest value the field can hold. An
// unknown type must not make the open fail.
TEST_F(GigabitChipTest, APhyTypeBeyondTheTableIsNamedUnknown)
{
	struct Case {
		uint8 type;
		const char* line;
	} cases[] = {
		{0, "physical device type 0x00 model xaqti xmac ii at 0x0000"},
		{1, "physical device type 0x01 model broadcom bcm5400 at 0x0001"},
		{2, "physical device type 0x02 model level one lxt1000 at 0x0003"},
		{5, "physical device type 0x05 model marvell 88e1011s fiber at 0x0000"},
		{6, "physical device type 0x06 model unknown at 0x0000"},
		{0xff, "physical device type 0xff model unknown at 0x0000"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.line);
		fChip.SetPhyType(test.type);
		ASSERT_EQ(B_OK, Open());
		EXPECT_TRUE(HasLine(test.line));
		fDevice.reset();
	}
}


TEST_F(GigabitChipTest, AManagementInterfaceThatNeverAnswersTimesOut)
{
	fChip.SetSmiStuck(true);
	ASSERT_EQ(B_OK, Open());
	EXPECT_TRUE(HasLine("mii_read timeout"));
	std::vector<std::string> lines = fMachine.DebugOutput();
	// Searches for a part of the line, which HasLine cannot do, so a PHY reported at whatever
	// address fails the test.
	EXPECT_EQ(lines.end(), std::find_if(lines.begin(), lines.end(),
		[](const std::string& line) {
			return line.find("found status") != std::string::npos;
		}));
	// Still a working device
	Frame frame(60, 0x5a);
	// The frame is addressed to the card's own station address, so it is one the card should
	// accept.
	memcpy(frame.data(), kStation, 6);
	fChip.Port().Send(frame);
	Frame read(1600);
	// Goes in as the room in the buffer and comes back as the bytes read; the resize below makes
	// the comparison cover the frame's length too.
	size_t length = read.size();
	ASSERT_EQ(B_OK, fDevice->Read(0, read.data(), &length));
	read.resize(length);
	EXPECT_EQ(frame, read);
}


TEST_F(GigabitChipTest, InterruptsAreUnmaskedWhileOpenOnly)
{
	ASSERT_EQ(B_OK, Open());
	EXPECT_EQ(0xa10400u, fChip.InterruptMask());
	EXPECT_EQ(1, fMachine.InterruptHandlerCount(kLine));

	// A link change from the MAC is taken and cleared
	fChip.RaiseLinkChange();
	// Polled because the driver's handler need not have run by the time the raise returns;
	// WaitUntil gives up after ten seconds.
	EXPECT_TRUE(WaitUntil([this] { return !fChip.InterruptAsserted(); }));

	// Closed explicitly, so the mask, the receiver and the handler count are checked while the
	// driver is still loaded, showing that the close itself stops the chip.
	ASSERT_EQ(B_OK, fDevice->Close());
	EXPECT_EQ(0u, fChip.InterruptMask());
	EXPECT_FALSE(fChip.Receiving());
	EXPECT_EQ(0, fMachine.InterruptHandlerCount(kLine));
}

}	// namespace
