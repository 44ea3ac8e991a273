// The drivers and the display add-on as a made root holds them: each under
// its own name in the folder the kernel or the display server loads it
// from, loaded from there over its chip's model and used.
#include <GraphicsCard.h>
#include <harness/DriverHost.h>
#include <harness/GraphicsCardHost.h>
#include <harness/Machine.h>

#include <Command.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "AudioPciChip.h"
#include "FastChip.h"
#include "GigabitChip.h"
#include "TwinTurboCard.h"

using namespace vxkernel;

namespace {

// Builds a root, checks the exact contents of the drivers folder, then takes each driver through
// load, open, close and unload on a simulated machine that has its chip plugged in. The graphics
// add-on follows with its own machine and card, loaded through GraphicsCardHost. After each run
// the machine's list of violations must be empty.
const uint8 kStation[6] = {0x00, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
const char* kDrivers = "/boot/beos/system/add-ons/kernel/drivers/bin";
const char* kGraphicsAddOns = "/boot/beos/system/add-ons/app_server";


bool
IsExecutableFile(const std::string& path)
{
	// A path that can't be examined counts as not executable, and the mode is looked at only after
	// stat succeeds.
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
		&& (st.st_mode & S_IXUSR) != 0;
}


TEST(InstalledDriversTest, EachLoadsFromItsFolderInAMadeRoot)
{
	vxtest::TempRoot root;
	std::string output;
	ASSERT_TRUE(vxtest::MakeRoot(root.Path(), &output)) << output;

	// The folders hold the deliverables by their names, nothing else
	std::vector<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(
			root.HostPath(kDrivers)))
		names.push_back(entry.path().filename());
	// Directory iteration has no fixed order, so the names are sorted before the comparison with a
	// sorted list.
	std::sort(names.begin(), names.end());
	EXPECT_EQ((std::vector<std::string>{"audiopci", "fastnic", "yukonnic"}),
		names);

	struct Case {
		const char* driver;
		// Makes the chip only when its case runs; the pointer returned stays owned by chip outside
		// the table.
		std::function<PciModel*()> plug;
		const char* device;
	};
	std::unique_ptr<PciModel> chip;
	Case cases[] = {
		{"audiopci", [&] {
			chip = std::make_unique<AudioPciChip>(AudioPciChip::kCt5880);
			return chip.get();
		}, "audio/old/ct5880/1"},
		{"yukonnic", [&] {
			chip = std::make_unique<GigabitChip>(kStation);
			return chip.get();
		}, "net/3c940/0"},
		{"fastnic", [&] {
			chip = std::make_unique<FastChip>(kStation);
			return chip.get();
		}, "net/3c920/0"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.driver);
		std::string path = root.HostPath(kDrivers) + "/" + test.driver;
		EXPECT_TRUE(IsExecutableFile(path));
		{
			// The block ends the machine's life before chip.reset() below, as the machine holds a
			// plain pointer to the model.
			Machine machine;
			machine.SetSpinScale(0.001);
			machine.AddPciDevice(test.plug(), 10);
			std::unique_ptr<Driver> driver;
			ASSERT_EQ(B_OK, Driver::Load(path.c_str(), &driver));
			const std::vector<std::string>& devices = driver->Devices();
			EXPECT_NE(devices.end(), std::find(devices.begin(), devices.end(),
				test.device));
			std::unique_ptr<Device> device;
			EXPECT_EQ(B_OK, Device::Open((std::string("/dev/")
				+ test.device).c_str(), O_RDWR, &device));
			// The device is closed before its driver is unloaded, and violations are read only
			// after both, so that anything left behind by the unload can show.
			device.reset();
			EXPECT_EQ(B_OK, driver->Unload());
			driver.reset();
			std::vector<std::string> violations = machine.Violations();
			EXPECT_TRUE(violations.empty()) << violations.front();
		}
		chip.reset();
	}

	// The display add-on, where the display server loads it from
	std::string addOn = root.HostPath(kGraphicsAddOns) + "/ttaccel";
	EXPECT_TRUE(IsExecutableFile(addOn));
	Machine machine;
	TwinTurboCard card(TwinTurboCard::kTT2, 4 * 1024 * 1024);
	machine.AddPciDevice(&card, 10);
	std::unique_ptr<GraphicsCardHost> host;
	ASSERT_EQ(B_OK, GraphicsCardHost::Load(addOn.c_str(), &card, &host));
	EXPECT_EQ(0, host->Open());
	// Cleared first, so the version 2 expected below must have been filled in by the add-on.
	graphics_card_info info = {};
	EXPECT_EQ(0, host->Control(B_GET_GRAPHICS_CARD_INFO, &info));
	EXPECT_EQ(2, info.version);
	host.reset();
	EXPECT_TRUE(machine.Violations().empty()) << machine.Violations().front();
}

}	// namespace
