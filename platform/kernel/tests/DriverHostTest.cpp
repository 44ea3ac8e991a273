// Loading the tiny test driver on a machine with the tiny test chip:
// publication under "/dev", transfers by DMA with interrupts, the rules of
// the kernel reported when broken, unloading with everything freed.
#include <Drivers.h>
#include <KernelExport.h>
#include <PCI.h>
#include <mmio.h>

#include <harness/DriverHost.h>
#include <harness/Machine.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "TestChip.h"
#include "TestChipRegisters.h"

using namespace vxkernel;

namespace {

// Loads the test driver into a simulated Machine and compares what the driver, the chip model and
// the machine each saw. Apart from the load failure test, the tests share the DriverHostTest
// fixture, which attaches a TestChip and, through LoadAndOpen, fills fDriver and fDevice. Bytes
// written to the device are then taken back out of the chip's port. A device has to be gone before
// its driver unloads, and violations pile up in the machine, so a test that provokes them clears
// them or sets fExpectClean to false.
const int kLine = 11;
// In microseconds, so 10 seconds: a limit on waiting, not a fixed delay.
const bigtime_t kWait = 10000000;


// Any failure of stat counts as absent, not only a missing file.
bool
Exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}


class DriverHostTest : public testing::Test {
protected:
	void SetUp() override
	{
		fMachine.AddPciDevice(&fChip, kLine);
		// Spins last a thousandth of the time asked, which keeps the driver's busy waits short.
		fMachine.SetSpinScale(0.001);
	}

	void TearDown() override
	{
		// The device goes first, because Unload answers B_BUSY while one is still open.
		fDevice.reset();
		// A test that unloads by itself must also reset fDriver, or the driver would be unloaded a
		// second time here.
		if (fDriver) {
			EXPECT_EQ(B_OK, fDriver->Unload());
		}
		// Checked after the unload, so that leftovers reported by it count too. The message with
		// front() is only evaluated on failure, when the list is not empty.
		if (fExpectClean) {
			EXPECT_TRUE(fMachine.Violations().empty())
				<< fMachine.Violations().front();
		}
	}

	void LoadAndOpen(const char* path = "/dev/misc/testchip/0")
	{
		ASSERT_EQ(B_OK, Driver::Load(KERNEL_TEST_DRIVER, &fDriver));
		ASSERT_EQ(B_OK, Device::Open(path, O_RDWR, &fDevice));
	}

	status_t Write(Device& device, const std::vector<uint8>& data)
	{
		size_t length = data.size();
		status_t status = device.Write(0, data.data(), &length);
		// The length goes in as the size asked and comes back as the size done: all of it on
		// success, 0 on an error, never a part.
		EXPECT_EQ(status == B_OK ? data.size() : 0, length);
		return status;
	}

	// Members are destroyed in reverse order: device, driver, chip, machine and last the root
	// directory.
	vxtest::TempRoot fRoot;
	Machine fMachine;
	TestChip fChip;
	std::unique_ptr<Driver> fDriver;
	std::unique_ptr<Device> fDevice;
	bool fExpectClean = true;
};


// A device that only raises its line, for a handler that never claims it.
class AssertingChip : public PciModel {
public:
	AssertingChip() : PciModel("asserting chip", 0x1e5a, 0x0099) {}

	void Raise()
	{
		std::lock_guard<std::recursive_mutex> locker(Lock());
		// Nothing in this class lowers the line again, so it stays asserted once raised.
		SetInterrupt(true);
	}
};


TEST_F(DriverHostTest, LoadPublishesUnderDevAndUnloadTakesItAllBack)
{
	ASSERT_EQ(B_OK, Driver::Load(KERNEL_TEST_DRIVER, &fDriver));
	EXPECT_EQ(std::vector<std::string>{"misc/testchip/0"}, fDriver->Devices());
	EXPECT_EQ(fDriver->Devices(), fMachine.PublishedDevices());
	EXPECT_TRUE(Exists(fRoot.HostPath("/dev/misc/testchip/0")));
	EXPECT_TRUE(fMachine.WaitForDebugOutput("testchip: 1 chip(s)", kWait));
	// The driver holds the PCI module while loaded: one user here, none after the unload below.
	EXPECT_EQ(1, fMachine.ModuleUsers(B_PCI_MODULE_NAME));

	EXPECT_EQ(B_OK, fDriver->Unload());
	fDriver.reset();
	// The "misc" directory goes along with its only device, while "/dev" itself stays.
	EXPECT_FALSE(Exists(fRoot.HostPath("/dev/misc")));
	EXPECT_TRUE(Exists(fRoot.HostPath("/dev")));
	EXPECT_TRUE(fMachine.PublishedDevices().empty());
	EXPECT_EQ(0, fMachine.ModuleUsers(B_PCI_MODULE_NAME));

	std::unique_ptr<Device> device;
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
		Device::Open("/dev/misc/testchip/0", O_RDWR, &device));
}


// Each case builds its own machine, since the chip and the module must be in place or missing
// before the driver loads.
TEST(DriverLoadTest, InitialisationFailuresLeaveNothingLoaded)
{
	vxtest::TempRoot root;
	struct Case {
		bool chip;
		bool busModule;
		status_t result;
	} cases[] = {
		{false, true, B_POSIX_ENODEV},
		{true, false, B_POSIX_ENOSYS},
		{true, true, B_OK},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << "chip " << test.chip << ", module "
			<< test.busModule);
		TestChip chip;
		Machine machine;
		if (test.chip)
			machine.AddPciDevice(&chip, kLine);
		// The flag means hide, hence the negation: busModule false hides the module.
		machine.HideModule(B_PCI_MODULE_NAME, !test.busModule);
		std::unique_ptr<Driver> driver;
		EXPECT_EQ(test.result, Driver::Load(KERNEL_TEST_DRIVER, &driver));
		EXPECT_EQ(test.result == B_OK, driver != nullptr);
		EXPECT_EQ(test.result == B_OK ? 1u : 0u,
			machine.PublishedDevices().size());
		if (driver) {
			EXPECT_EQ(B_OK, driver->Unload());
		}
		// Holds for the failed loads as well: a driver that gives up may not keep the module.
		EXPECT_EQ(0, machine.ModuleUsers(B_PCI_MODULE_NAME));
		EXPECT_TRUE(machine.Violations().empty());
	}
}


TEST_F(DriverHostTest, SettingsFileChoosesTheChipsServed)
{
	TestChip second;
	fMachine.AddPciDevice(&second, kLine);
	// The setting is on when named alone or with "yes" and off with "false". A line starting with
	// # is ignored, and "only_firstly" does not match by its prefix.
	struct Case {
		const char* settings;	// nullptr: no file
		size_t devices;
	} cases[] = {
		{nullptr, 2},
		{"only_first\n", 1},
		{"# only_first\nonly_first yes\n", 1},
		{"only_first false\n", 2},
		{"only_firstly\n", 2},
	};
	std::string path = fRoot.HostPath(
		"/boot/home/config/settings/kernel/drivers/testchip");
	// mkdir makes no parent directories, so the outer level has to come first.
	mkdir(fRoot.HostPath("/boot/home/config/settings/kernel").c_str(), 0755);
	mkdir(fRoot.HostPath(
		"/boot/home/config/settings/kernel/drivers").c_str(), 0755);
	for (const Case& test : cases) {
		SCOPED_TRACE(test.settings != nullptr ? test.settings : "(no file)");
		// Removes the file of the previous case; in the first round there is none and the failure
		// does not matter.
		unlink(path.c_str());
		// The temporary stream closes at the end of the statement, so the text is in the file
		// before the driver loads.
		if (test.settings != nullptr)
			std::ofstream(path) << test.settings;
		std::unique_ptr<Driver> driver;
		ASSERT_EQ(B_OK, Driver::Load(KERNEL_TEST_DRIVER, &driver));
		EXPECT_EQ(test.devices, driver->Devices().size());
		EXPECT_EQ(B_OK, driver->Unload());
	}
}


TEST_F(DriverHostTest, BytesTravelByDmaAndInterrupts)
{
	LoadAndOpen();
	EXPECT_TRUE(fChip.BusMaster());
	EXPECT_EQ(1, fMachine.InterruptHandlerCount(kLine));

	std::vector<uint8> sent(300);
	// The pattern runs 1, 8, 15 and repeats only after 256 bytes, so lost or swapped pieces show
	// up.
	for (size_t i = 0; i < sent.size(); i++)
		sent[i] = (uint8)(i * 7 + 1);
	ASSERT_EQ(B_OK, Write(*fDevice, sent));
	ASSERT_TRUE(fChip.Port().transmitted.WaitFor(sent.size(), kWait));
	EXPECT_EQ(sent, fChip.Port().transmitted.TakeAll());

	std::vector<uint8> fed = {0x90, 0x3c, 0x40, 0x80, 0x3c, 0x00};
	fChip.Port().toReceive.Put(fed);
	// The read asks for 200 bytes and must return with the 6 that were fed. The filler 0xee is not
	// among them, so an untouched byte cannot pass for a received one.
	std::vector<uint8> buffer(200, 0xee);
	size_t length = buffer.size();
	ASSERT_EQ(B_OK, fDevice->Read(0, buffer.data(), &length));
	ASSERT_EQ(fed.size(), length);
	EXPECT_TRUE(std::equal(fed.begin(), fed.end(), buffer.begin()));

	// A caller's bad buffer is refused by the checked copy, not a crash
	length = 10;
	EXPECT_EQ(B_BAD_ADDRESS, fDevice->Write(0, (const void*)16, &length));
	EXPECT_EQ(0u, length);

	uint32 id = 0;
	EXPECT_EQ(B_OK, fDevice->Control(TEST_DRIVER_READ_ID, &id, sizeof(id)));
	EXPECT_EQ((uint32)TEST_CHIP_ID_VALUE, id);

	// Every transfer was one interrupt, claimed by the handler (a pass is
	// counted once the handlers returned, maybe after the woken call)
	bigtime_t deadline = system_time() + kWait;
	// Two transfers were made, the 300 byte write and the read; the refused write must not add a
	// third.
	while (fMachine.HandledInterruptPasses(kLine) < 2
		&& system_time() < deadline)
		snooze(1000);
	EXPECT_EQ(2u, fMachine.HandledInterruptPasses(kLine));
	EXPECT_EQ(fMachine.InterruptPasses(kLine),
		fMachine.HandledInterruptPasses(kLine));
}


TEST_F(DriverHostTest, KernelCallsMadeToFailReachTheDriver)
{
	ASSERT_EQ(B_OK, Driver::Load(KERNEL_TEST_DRIVER, &fDriver));
	// A failed mapping or memory map makes the open fail, while a failed handler install only
	// leaves a line in the log and the open succeeds.
	struct Case {
		Machine::FailingCall call;
		status_t open;
		const char* log;
	} cases[] = {
		{Machine::kMapPhysicalMemory, B_NO_MEMORY, nullptr},
		{Machine::kGetMemoryMap, B_NO_MEMORY, nullptr},
		{Machine::kInstallInterruptHandler, B_OK,
			"testchip: interrupt handler install error"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.call);
		// Set after the load, so that it is the open that meets the failure.
		fMachine.FailNextCalls(test.call);
		std::unique_ptr<Device> device;
		EXPECT_EQ(test.open,
			Device::Open("/dev/misc/testchip/0", O_RDWR, &device));
		if (test.log != nullptr) {
			// No waiting: the line must be there by the time the open has returned.
			EXPECT_TRUE(fMachine.WaitForDebugOutput(test.log, 0));
		}
		device.reset();
		// Only the next call failed: the device opens again
		ASSERT_EQ(B_OK, Device::Open("/dev/misc/testchip/0", O_RDWR, &device));
		EXPECT_EQ(B_OK, Write(*device, {1, 2, 3}));
	}
	// One write of three bytes per case, each after the second open, makes nine.
	EXPECT_EQ(std::vector<uint8>({1, 2, 3, 1, 2, 3, 1, 2, 3}),
		fChip.Port().transmitted.TakeAll());
}


TEST_F(DriverHostTest, SharedLineServesEveryChipOnIt)
{
	TestChip second;
	fMachine.AddPciDevice(&second, kLine);
	LoadAndOpen();
	std::unique_ptr<Device> other;
	ASSERT_EQ(B_OK, Device::Open("/dev/misc/testchip/1", O_RDWR, &other));
	EXPECT_EQ(2, fMachine.InterruptHandlerCount(kLine));

	// Both devices write at the same time, so interrupts of two chips mix on one line and each
	// handler has to look after its own chip.
	std::thread writer([&] {
		for (int i = 0; i < 20; i++)
			EXPECT_EQ(B_OK, Write(*other, std::vector<uint8>(10, 2)));
	});
	for (int i = 0; i < 20; i++)
		EXPECT_EQ(B_OK, Write(*fDevice, std::vector<uint8>(10, 1)));
	writer.join();
	// 20 writes of 10 bytes give 200. A byte sent to the wrong chip would stand out as a 2 among
	// the ones.
	EXPECT_EQ(std::vector<uint8>(200, 1), fChip.Port().transmitted.TakeAll());
	EXPECT_EQ(std::vector<uint8>(200, 2), second.Port().transmitted.TakeAll());
	other.reset();
}


TEST_F(DriverHostTest, BrokenRulesAreReported)
{
	struct Case {
		int32 rule;
		const char* report;
	} cases[] = {
		{TEST_RULE_SPINLOCK_WITH_INTERRUPTS,
			"acquire_spinlock with interrupts enabled"},
		{TEST_RULE_RETURN_INTERRUPTS_OFF,
			"control hook returned with interrupts disabled"},
		{TEST_RULE_COPY_UNDER_SPINLOCK,
			"user_memcpy (which may fault in a page) called holding a spinlock"},
		{TEST_RULE_WAIT_IN_HANDLER,
			"acquire_sem_etc may wait, called in an interrupt handler"},
		{TEST_RULE_RELEASE_RESCHEDULES,
			"release_sem_etc in an interrupt handler without "
			"B_DO_NOT_RESCHEDULE"},
		{TEST_RULE_CREATE_AREA_IN_HANDLER,
			"create_area may wait, called in an interrupt handler"},
		{TEST_RULE_DELETE_AREA_IN_HANDLER,
			"delete_area may wait, called in an interrupt handler"},
	};
	ASSERT_EQ(B_OK, Driver::Load(KERNEL_TEST_DRIVER, &fDriver));
	for (const Case& test : cases) {
		SCOPED_TRACE(test.report);
		std::unique_ptr<Device> device;
		// A fresh device for each rule keeps one breach from disturbing the next.
		ASSERT_EQ(B_OK, Device::Open("/dev/misc/testchip/0", O_RDWR, &device));
		int32 rule = test.rule;
		// The status is not looked at; what counts is the violation, which may be reported after
		// this call returned.
		device->Control(TEST_DRIVER_BREAK_RULE, &rule, sizeof(rule));
		EXPECT_TRUE(fMachine.WaitForViolation(test.report, kWait));
		// Closed before the list is read, so that reports made while closing are cleared with this
		// case.
		device.reset();
		// The breach is the first thing reported (a release that follows
		// an acquire with interrupts on may add its own line)
		ASSERT_FALSE(fMachine.Violations().empty());
		EXPECT_EQ(test.report, fMachine.Violations().front());
		// Needed for the next case, whose report must be at the front, and for TearDown, which
		// expects an empty list.
		fMachine.ClearViolations();
	}
}


TEST_F(DriverHostTest, InterruptStormShutsTheLineOff)
{
	LoadAndOpen();
	int32 rule = TEST_RULE_HANDLER_FORGETS_ACK;
	fDevice->Control(TEST_DRIVER_BREAK_RULE, &rule, sizeof(rule));
	// The 11 in the text is kLine written out; the two must change together.
	EXPECT_TRUE(fMachine.WaitForViolation("interrupt storm on line 11",
		kWait));
	EXPECT_TRUE(fMachine.InterruptLineDisabled(kLine));
	// The violation stays in the list, so TearDown must not demand an empty one.
	fExpectClean = false;
}


TEST_F(DriverHostTest, LineNobodyHandlesIsShutOff)
{
	AssertingChip stray;
	fMachine.AddPciDevice(&stray, kLine);
	// The driver's handler is now on the line too, so it is asked about the stray interrupt but
	// has nothing to claim.
	LoadAndOpen();
	stray.Raise();
	EXPECT_TRUE(fMachine.WaitForViolation(
		"interrupt line 11 asserted and no handler handled it", kWait));
	EXPECT_TRUE(fMachine.InterruptLineDisabled(kLine));
	fExpectClean = false;
	// Taken down by hand because stray is a local and is gone before TearDown runs.
	fDevice.reset();
	fDriver->Unload();
	fDriver.reset();
}


TEST_F(DriverHostTest, FreeComesOnlyAfterEveryCallReturned)
{
	LoadAndOpen();
	// These point into the loaded driver, so they may only be read until it is unloaded.
	int32* freeCalls = (int32*)fDriver->Symbol("test_free_calls");
	int32* freeWhileBusy = (int32*)fDriver->Symbol("test_free_while_busy");
	ASSERT_NE(nullptr, freeCalls);

	// Written by the thread and read only after the join, so it needs no lock.
	status_t blocked = B_OK;
	std::thread caller([&] {
		blocked = fDevice->Control(TEST_DRIVER_BLOCK, nullptr, 0);
	});
	// Without this wait the close could come before the call is inside the driver, and nothing
	// would be blocked.
	ASSERT_TRUE(fMachine.WaitForDebugOutput("testchip: blocking", kWait));
	EXPECT_EQ(B_OK, fDevice->Close());
	caller.join();
	// The error of a wait whose semaphore was deleted: the close ended the blocked call instead of
	// waiting for it forever.
	EXPECT_EQ(B_BAD_SEM_ID, blocked);
	EXPECT_TRUE(fDevice->Freed());
	EXPECT_EQ(1, *freeCalls);
	EXPECT_EQ(0, *freeWhileBusy);

	size_t length = 1;
	uint8 byte = 0;
	// The object outlives its close, but refuses further calls, a second close included.
	EXPECT_EQ(B_FILE_ERROR, fDevice->Write(0, &byte, &length));
	EXPECT_EQ(B_FILE_ERROR, fDevice->Close());
}


TEST_F(DriverHostTest, UnloadWaitsForFreedDevicesAndReportsLeftovers)
{
	LoadAndOpen();
	// A refused unload leaves the driver loaded, so the same object can try again once the device
	// is gone.
	EXPECT_EQ(B_BUSY, fDriver->Unload());
	fDevice.reset();
	EXPECT_EQ(B_OK, fDriver->Unload());
	EXPECT_TRUE(fMachine.Violations().empty());
	fDriver.reset();

	struct Case {
		int32 rule;
		const char* report;
	} cases[] = {
		{TEST_RULE_CLOSE_LEAVES_AREA, "leaving area \"test chip buffer\""},
		{TEST_RULE_KEEP_GAME_PORT_DEVICE, "leaving 1 game port device(s)"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.report);
		LoadAndOpen();
		int32 rule = test.rule;
		EXPECT_EQ(B_OK, fDevice->Control(TEST_DRIVER_BREAK_RULE, &rule,
			sizeof(rule)));
		fDevice.reset();
		// Leftovers do not make the unload fail; they only appear as a violation, exactly one per
		// case.
		EXPECT_EQ(B_OK, fDriver->Unload());
		fDriver.reset();
		std::vector<std::string> violations = fMachine.Violations();
		ASSERT_EQ(1u, violations.size());
		EXPECT_NE(std::string::npos, violations[0].find(test.report))
			<< violations[0];
		fMachine.ClearViolations();
	}
}


TEST_F(DriverHostTest, SpinIsScaledForTests)
{
	LoadAndOpen();
	// Asked for 3 seconds at 0.001, the spin takes at least 3000 microseconds but stays under 2
	// seconds, which an unscaled one could not. At full scale only the lower limit of 20 ms
	// counts, since a busy machine may take longer.
	struct Case {
		double scale;
		bigtime_t asked;
		bigtime_t atLeast;
		bigtime_t below;
	} cases[] = {
		{0.001, 3000000, 3000, 2000000},
		{1.0, 20000, 20000, B_INFINITE_TIMEOUT},
	};
	for (const Case& test : cases) {
		fMachine.SetSpinScale(test.scale);
		bigtime_t asked = test.asked;
		bigtime_t start = system_time();
		EXPECT_EQ(B_OK, fDevice->Control(TEST_DRIVER_SPIN, &asked,
			sizeof(asked)));
		bigtime_t took = system_time() - start;
		EXPECT_GE(took, test.atLeast);
		EXPECT_LT(took, test.below);
	}
}

}	// namespace
