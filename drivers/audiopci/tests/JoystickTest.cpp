// The joystick port through "/dev/joystick/<card>": the game port address
// the settings file allows, the chip decoding it while the port is open,
// and the stick read through the platform's gameport module.
#include "AudioPciFixture.h"

#include <gameport.h>

#include <unistd.h>

#include <algorithm>

using namespace vxkernel;

namespace {

// Each case loads the driver into a machine of its own, after its settings file is in place, so
// what is published can only come from that file and that chip.
TEST(AudioPciJoystickTest, ServedOnTheAddressTheSettingsAllow)
{
	// A name without a value counts as set, like "true", while "false" leaves the address allowed.
	// The CT5880 moves on to the next address still allowed, 8 further each time; the ES1370 cases
	// stay at 0x200 or, by a setting of their own, have no joystick.
	struct Case {
		AudioPciChip::Kind kind;
		const char* settings;	// nullptr: no file
		int base;				// 0: no joystick
	} cases[] = {
		{AudioPciChip::kCt5880, nullptr, 0x200},
		{AudioPciChip::kCt5880, "es1371_disable_0x200\n", 0x208},
		{AudioPciChip::kCt5880,
			"es1371_disable_0x200\nes1371_disable_0x208 true\n", 0x210},
		{AudioPciChip::kCt5880, "es1371_disable_0x200 false\n", 0x200},
		{AudioPciChip::kCt5880, "es1371_disable_0x200\nes1371_disable_0x208\n"
			"es1371_disable_0x210\nes1371_disable_0x218\n", 0},
		{AudioPciChip::kEs1370, nullptr, 0x200},
		{AudioPciChip::kEs1370, "es1371_disable_0x200\n", 0x200},
		{AudioPciChip::kEs1370, "es1370_joy_disable\n", 0},
	};
	vxtest::TempRoot root;
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << test.kind << " "
			<< (test.settings != nullptr ? test.settings : "(no file)"));
		std::string folder = root.HostPath(
			"/boot/home/config/settings/kernel/drivers");
		mkdir(root.HostPath("/boot/home/config/settings/kernel").c_str(),
			0755);
		mkdir(folder.c_str(), 0755);
		// The folder outlives a case, so the last case's file must go: the first ES1370 case wants
		// no file and follows one that disables four addresses.
		unlink((folder + "/ct5880").c_str());
		if (test.settings != nullptr)
			std::ofstream(folder + "/ct5880") << test.settings;

		Machine machine;
		machine.SetSpinScale(0.001);
		AudioPciChip chip(test.kind);
		machine.AddPciDevice(&chip, kAudioLine);
		std::unique_ptr<Driver> driver;
		ASSERT_EQ(B_OK, Driver::Load(AUDIOPCI_DRIVER, &driver));
		std::string name = std::string("joystick/")
			+ (test.kind == AudioPciChip::kCt5880 ? "ct5880/1" : "es1370/1");
		const std::vector<std::string>& devices = driver->Devices();
		bool published = std::find(devices.begin(), devices.end(), name)
			!= devices.end();
		EXPECT_EQ(test.base != 0, published);
		// Losing the joystick costs only that device; the other two are still published.
		EXPECT_EQ(test.base != 0 ? 3u : 2u, devices.size());
		if (test.kind == AudioPciChip::kCt5880 && test.base != 0) {
			// The chip's field counts steps of 8 from 0x200: 0x210 gives 0x10 / 8 = 2.
			EXPECT_EQ((uint32)(test.base - 0x200) / 8,
				(chip.Control() & CT5880_CONTROL_JOYSTICK_MASK)
					>> CT5880_CONTROL_JOYSTICK_SHIFT);
		}
		// Loading selects the address, but nothing is decoded before the first open.
		EXPECT_EQ(0, chip.JoystickBase());

		if (published) {
			std::unique_ptr<Device> device;
			ASSERT_EQ(B_OK, Device::Open(("/dev/" + name).c_str(), O_RDWR,
				&device));
			EXPECT_EQ(test.base, chip.JoystickBase());
			// Two different axis values, so that swapped axes would show.
			chip.Stick().SetAxis(0, 300);
			chip.Stick().SetAxis(1, 700);
			chip.Stick().SetButton(0, true);
			joystick stick = {};
			size_t length = sizeof(stick);
			ASSERT_EQ(B_OK, device->Read(0, &stick, &length));
			EXPECT_EQ(sizeof(stick), length);
			EXPECT_EQ(300u, stick.horizontal);
			EXPECT_EQ(700u, stick.vertical);
			EXPECT_TRUE(stick.button1);
			EXPECT_FALSE(stick.button2);
			device.reset();
			// The chip stops decoding the port with the last close
			EXPECT_EQ(0, chip.JoystickBase());
		}
		EXPECT_EQ(B_OK, driver->Unload());
		driver.reset();
		std::vector<std::string> violations = machine.Violations();
		EXPECT_TRUE(violations.empty()) << violations.front();
	}
}

}	// namespace
