// Drivers loaded side by side: the sound driver and the gigabit Ethernet
// driver, both in use; unloading one leaves the other's memory and
// semaphores alone, and the other goes on working.
#include <harness/DriverHost.h>
#include <harness/Machine.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>

#include "AudioPciChip.h"
#include "EtherTesting.h"
#include "GigabitChip.h"

using namespace vxkernel;

namespace {

const bigtime_t kWait = 20000000;
const uint8 kStation[6] = {0x00, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
const uint8 kStranger[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x77};


Frame
MakeFrame(const uint8 destination[6], const uint8 source[6], uint8 fill)
{
	Frame frame(200, fill);
	memcpy(frame.data(), destination, 6);
	memcpy(frame.data() + 6, source, 6);
	frame[12] = 0x88;
	frame[13] = 0xb5;
	return frame;
}


class TwoDriversTest : public testing::Test {
protected:
	void SetUp() override
	{
		fMachine.SetSpinScale(0.001);
		fMachine.AddPciDevice(&fSound, 10);
		fMachine.AddPciDevice(&fNic, 9);
	}

	void TearDown() override
	{
		fEther.reset();
		for (std::unique_ptr<Driver>* driver : {&fAudioPci, &fYukonnic}) {
			if (*driver) {
				EXPECT_EQ(B_OK, (*driver)->Unload());
				driver->reset();
			}
		}
		std::vector<std::string> violations = fMachine.Violations();
		EXPECT_TRUE(violations.empty()) << violations.front();
	}

	// A frame out through the driver and one in from the wire.
	void ExchangeFrames(uint8 fill)
	{
		Frame out = MakeFrame(kStranger, kStation, fill);
		size_t length = out.size();
		ASSERT_EQ(B_OK, fEther->Write(0, out.data(), &length));
		Frame onWire;
		ASSERT_TRUE(fNic.Port().Receive(&onWire, kWait));
		EXPECT_EQ(out, onWire);

		Frame in = MakeFrame(kStation, kStranger, fill + 1);
		fNic.Port().Send(in);
		Frame read(1600);
		length = read.size();
		ASSERT_EQ(B_OK, fEther->Read(0, read.data(), &length));
		read.resize(length);
		EXPECT_EQ(in, read);
	}

	vxtest::TempRoot fRoot;
	Machine fMachine;
	AudioPciChip fSound{AudioPciChip::kCt5880};
	GigabitChip fNic{kStation};
	std::unique_ptr<Driver> fAudioPci;
	std::unique_ptr<Driver> fYukonnic;
	std::unique_ptr<Device> fEther;
};


TEST_F(TwoDriversTest, UnloadingOneLeavesTheOtherWorking)
{
	ASSERT_EQ(B_OK, Driver::Load(AUDIOPCI_DRIVER, &fAudioPci));
	ASSERT_EQ(B_OK, Driver::Load(YUKONNIC_DRIVER, &fYukonnic));
	ASSERT_EQ(B_OK, Device::Open("/dev/net/3c940/0", O_RDWR, &fEther));
	ASSERT_TRUE(WaitUntil([&] { return fNic.Receiving(); }));

	// Both in use: a half of sound played, frames both ways
	{
		std::unique_ptr<Device> pcm;
		ASSERT_EQ(B_OK, Device::Open("/dev/audio/old/ct5880/1", O_RDWR,
			&pcm));
		// (A writer woken a half late skips its data: only the result
		// holds on a busy machine)
		std::vector<uint8> half(2048, 0x21);
		size_t length = half.size();
		EXPECT_EQ(B_OK, pcm->Write(0, half.data(), &length));
	}
	ExchangeFrames(1);

	// What this program made meanwhile is no driver's either
	sem_id own = create_sem(0, "the test's own");
	ASSERT_GE(own, 0);

	ASSERT_EQ(B_OK, fAudioPci->Unload());
	fAudioPci.reset();
	EXPECT_TRUE(fMachine.Violations().empty())
		<< fMachine.Violations().front();
	EXPECT_EQ(B_OK, release_sem(own));
	delete_sem(own);

	// The Ethernet device goes on as before, many times round its rings
	for (int i = 0; i < 80; i++) {
		SCOPED_TRACE(i);
		ExchangeFrames(2 * i + 10);
		if (HasFatalFailure())
			return;
	}
}

}	// namespace
