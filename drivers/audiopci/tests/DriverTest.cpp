// The sound driver's entry points: which card it serves, the devices it
// publishes, missing kernel modules, and nothing left behind at unload.
#include "AudioPciFixture.h"

#include <ISA.h>
#include <PCI.h>
#include <gameport.h>

using namespace vxkernel;

namespace {

TEST(AudioPciDriverTest, ServesTheFirstSupportedCardFound)
{
	vxtest::TempRoot root;
	struct Case {
		std::vector<std::pair<AudioPciChip::Kind, uint16>> chips;
		status_t result;
		std::vector<std::string> devices;
	} cases[] = {
		{{{AudioPciChip::kCt5880, 0}}, B_OK,
			{"audio/old/ct5880/1", "midi/ct5880/1", "joystick/ct5880/1"}},
		{{{AudioPciChip::kEs1370, 0}}, B_OK,
			{"audio/old/es1370/1", "midi/es1370/1", "joystick/es1370/1"}},
		// Only the first of two cards is served
		{{{AudioPciChip::kEs1370, 0}, {AudioPciChip::kCt5880, 0}}, B_OK,
			{"audio/old/es1370/1", "midi/es1370/1", "joystick/es1370/1"}},
		// A chip of the family under another device id is not one of ours
		{{{AudioPciChip::kCt5880, 0x1371}}, B_POSIX_ENODEV, {}},
		{{{AudioPciChip::kCt5880, 0x1371}, {AudioPciChip::kCt5880, 0}}, B_OK,
			{"audio/old/ct5880/1", "midi/ct5880/1", "joystick/ct5880/1"}},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.devices.empty() ? "none" : test.devices[0]);
		Machine machine;
		machine.SetSpinScale(0.001);
		std::vector<std::unique_ptr<AudioPciChip>> chips;
		for (auto [kind, id] : test.chips) {
			chips.push_back(std::make_unique<AudioPciChip>(kind, id));
			machine.AddPciDevice(chips.back().get(), kAudioLine);
		}
		std::unique_ptr<Driver> driver;
		ASSERT_EQ(test.result, Driver::Load(AUDIOPCI_DRIVER, &driver));
		if (driver) {
			EXPECT_EQ(test.devices, driver->Devices());
			EXPECT_EQ(1, machine.InterruptHandlerCount(kAudioLine));
			int served = 0;
			for (auto& chip : chips)
				served += chip->BusMaster() ? 1 : 0;
			EXPECT_EQ(1, served);
			EXPECT_EQ(B_OK, driver->Unload());
		}
		EXPECT_EQ(0, machine.InterruptHandlerCount(kAudioLine));
		EXPECT_EQ(0, machine.ModuleUsers(B_PCI_MODULE_NAME));
		EXPECT_EQ(0, machine.ModuleUsers(B_ISA_MODULE_NAME));
		EXPECT_EQ(0, machine.ModuleUsers(B_GAMEPORT_MODULE_NAME));
		for (auto& chip : chips)
			EXPECT_FALSE(chip->BusMaster());
		std::vector<std::string> violations = machine.Violations();
		EXPECT_TRUE(violations.empty()) << violations.front();
	}
}


TEST_F(AudioPciTest, MissingModulesFailTheDriverAndLeaveNothing)
{
	Plug(AudioPciChip::kCt5880);
	struct Case {
		const char* module;
		status_t result;
	} cases[] = {
		{B_PCI_MODULE_NAME, B_POSIX_ENOSYS},
		{B_GAMEPORT_MODULE_NAME, B_POSIX_ENOSYS},
		// The MIDI port's devices stand on the ISA bus manager: without it
		// the card is not served
		{B_ISA_MODULE_NAME, B_POSIX_ENODEV},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.module);
		fMachine.HideModule(test.module);
		EXPECT_EQ(test.result, Load());
		EXPECT_EQ(nullptr, fDriver);
		fMachine.HideModule(test.module, false);
		EXPECT_TRUE(fMachine.PublishedDevices().empty());
		EXPECT_EQ(0, fMachine.InterruptHandlerCount(kAudioLine));
		EXPECT_EQ(0, fMachine.ModuleUsers(B_PCI_MODULE_NAME));
		EXPECT_EQ(0, fMachine.ModuleUsers(B_ISA_MODULE_NAME));
		EXPECT_EQ(0, fMachine.ModuleUsers(B_GAMEPORT_MODULE_NAME));
	}
	// With everything there the card is served again
	ASSERT_EQ(B_OK, Load());
	EXPECT_EQ(3u, fDriver->Devices().size());
}


TEST_F(AudioPciTest, FailedPcmSetUpLeavesTheOtherPortsWorking)
{
	AudioPciChip& chip = Plug(AudioPciChip::kCt5880);
	// The first ring's memory cannot be had
	fMachine.FailNextCalls(Machine::kGetMemoryMap);
	ASSERT_EQ(B_OK, Load());
	EXPECT_EQ((std::vector<std::string>{"audio/old/ct5880/1", "midi/ct5880/1",
		"joystick/ct5880/1"}), fDriver->Devices());
	status_t status;
	EXPECT_EQ(nullptr, Open("audio/old/ct5880/1", &status));
	EXPECT_NE(B_OK, status);

	Device* midi = Open("midi/ct5880/1");
	ASSERT_NE(nullptr, midi);
	uint8 bytes[] = {0xf8};
	size_t length = sizeof(bytes);
	EXPECT_EQ(B_OK, midi->Write(0, bytes, &length));
	EXPECT_TRUE(chip.Midi().transmitted.WaitFor(1, kAudioWait));
}


TEST_F(AudioPciTest, UnloadTakesEveryDeviceAway)
{
	AudioPciChip& chip = Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	for (const std::string& name : fDriver->Devices())
		ASSERT_NE(nullptr, Open(name));
	EXPECT_NE(0u, chip.Control() & (ES_CONTROL_UART | ES_CONTROL_JOYSTICK
		| ES_CONTROL_DAC2 | ES_CONTROL_ADC));
	EXPECT_EQ(B_BUSY, fDriver->Unload());
	fDevices.clear();
	EXPECT_EQ(0u, chip.Control() & (ES_CONTROL_UART | ES_CONTROL_JOYSTICK
		| ES_CONTROL_DAC2 | ES_CONTROL_ADC));
	// Areas, semaphores, the MPU-401 and game port devices and the modules
	// all go: the machine reports anything left (checked at the end)
	EXPECT_EQ(B_OK, fDriver->Unload());
	fDriver.reset();
	EXPECT_EQ(0, chip.JoystickBase());

	// Loaded again, everything is there again
	ASSERT_EQ(B_OK, Load());
	EXPECT_EQ(3u, fDriver->Devices().size());
	EXPECT_NE(nullptr, Open("joystick/ct5880/1"));
}

}	// namespace
