// What the sound driver's tests share: a machine with one or more of the
// chips plugged in, the driver loaded from its build, devices opened through
// "/dev", the driver settings file, and a clean machine checked at the end.
#ifndef AUDIO_PCI_FIXTURE_H
#define AUDIO_PCI_FIXTURE_H

#include <harness/DriverHost.h>
#include <harness/Machine.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AudioPciChip.h"
#include "OldSound.h"
#include "es137x_registers.h"

const int kAudioLine = 10;
// Bound of every wait for the driver or the chip
const bigtime_t kAudioWait = 20000000;


class AudioPciTest : public testing::Test {
protected:
	void SetUp() override
	{
		fMachine.SetSpinScale(0.001);
	}

	void TearDown() override
	{
		fDevices.clear();
		if (fDriver) {
			EXPECT_EQ(B_OK, fDriver->Unload());
			fDriver.reset();
		}
		std::vector<std::string> violations = fMachine.Violations();
		EXPECT_TRUE(violations.empty()) << violations.front();
	}

	AudioPciChip& Plug(AudioPciChip::Kind kind, uint16 deviceId = 0)
	{
		fChips.push_back(std::make_unique<AudioPciChip>(kind, deviceId));
		fMachine.AddPciDevice(fChips.back().get(), kAudioLine);
		return *fChips.back();
	}

	status_t Load()
	{
		return vxkernel::Driver::Load(AUDIOPCI_DRIVER, &fDriver);
	}

	// Opens /dev/<name>; the device is closed at the end of the test.
	vxkernel::Device* Open(const std::string& name, status_t* status = nullptr)
	{
		std::unique_ptr<vxkernel::Device> device;
		status_t result = vxkernel::Device::Open(("/dev/" + name).c_str(),
			O_RDWR, &device);
		if (status != nullptr)
			*status = result;
		else
			EXPECT_EQ(B_OK, result) << name;
		if (result != B_OK)
			return nullptr;
		fDevices.push_back(std::move(device));
		return fDevices.back().get();
	}

	void WriteSettings(const char* text)
	{
		std::string folder = fRoot.HostPath(
			"/boot/home/config/settings/kernel/drivers");
		mkdir(fRoot.HostPath("/boot/home/config/settings/kernel").c_str(),
			0755);
		mkdir(folder.c_str(), 0755);
		std::ofstream(folder + "/ct5880") << text;
	}

	template<typename Function>
	Function Symbol(const char* name)
	{
		return (Function)fDriver->Symbol(name);
	}

	vxtest::TempRoot fRoot;
	vxkernel::Machine fMachine;
	std::vector<std::unique_ptr<AudioPciChip>> fChips;
	std::unique_ptr<vxkernel::Driver> fDriver;
	std::vector<std::unique_ptr<vxkernel::Device>> fDevices;
};


// Waits up to timeout µs for condition to hold.
template<typename Condition>
bool
WaitUntil(Condition condition, bigtime_t timeout = kAudioWait)
{
	bigtime_t deadline = system_time() + timeout;
	while (!condition()) {
		if (system_time() > deadline)
			return false;
		snooze(2000);
	}
	return true;
}

#endif
