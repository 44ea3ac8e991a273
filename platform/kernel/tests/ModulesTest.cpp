// The kernel's modules: the PCI bus manager's view of the models, legacy
// ports, the game port module, module reference counts, and driver
// settings files.
#include <ISA.h>
#include <KernelExport.h>
#include <PCI.h>
#include <driver_settings.h>
#include <gameport.h>

#include <harness/ChipModel.h>
#include <harness/Machine.h>
#include <harness/ModelPorts.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <stdarg.h>
#include <sys/stat.h>

#include <fstream>

#include "TestChip.h"
#include "TestChipRegisters.h"

using namespace vxkernel;

namespace {

// Calls the kernel interfaces as a driver would and checks the answers against the models attached
// to a Machine. Every test but the rate clock's makes its own Machine first, and its calls then
// act on that machine's devices, modules and output. A module is taken with get_module before its
// function table is used and given back with put_module; sInits and sUninits record what that does
// to a module's std_ops. A misuse also shows up as a violation in the machine, which the PCI test
// waits for by its text.
TEST(ModulesTest, PciBusManagerShowsTheModels)
{
	Machine machine;
	TestChip first;
	TestChip second;
	// The order of these calls fixes the device numbers: second comes after first, so it answers
	// at index 1 as bus 0, device 1.
	machine.AddPciDevice(&first, 10);
	machine.AddPciDevice(&second, 11);

	pci_module_info* pci;
	ASSERT_EQ(B_OK, get_module(B_PCI_MODULE_NAME, (module_info**)&pci));
	pci_info info;
	ASSERT_EQ(B_OK, pci->get_nth_pci_info(1, &info));
	EXPECT_EQ(TEST_CHIP_VENDOR, info.vendor_id);
	EXPECT_EQ(TEST_CHIP_DEVICE, info.device_id);
	EXPECT_EQ(1, info.device);
	EXPECT_EQ(3, info.revision);
	EXPECT_EQ(11, info.u.h0.interrupt_line);
	EXPECT_EQ(second.BarAddress(0), info.u.h0.base_registers[0]);
	EXPECT_EQ(32u, info.u.h0.base_register_sizes[0]);
	// The flag tells the ranges apart: range 0 is I/O and carries PCI_address_space, range 1 is
	// memory and carries 0.
	EXPECT_EQ(PCI_address_space, info.u.h0.base_register_flags[0]);
	EXPECT_EQ(4096u, info.u.h0.base_register_sizes[1]);
	EXPECT_EQ(0, info.u.h0.base_register_flags[1]);
	EXPECT_NE(first.BarAddress(0), second.BarAddress(0));
	EXPECT_EQ(B_ERROR, pci->get_nth_pci_info(2, &info));

	// Configuration space by size; the command register is writable
	EXPECT_EQ((uint32)TEST_CHIP_VENDOR | TEST_CHIP_DEVICE << 16,
		pci->read_pci_config(0, 1, 0, PCI_vendor_id, 4));
	// The device ID is the upper half of the first four bytes, which read as 0x00421e5a when taken
	// together.
	EXPECT_EQ(TEST_CHIP_DEVICE, pci->read_pci_config(0, 1, 0, PCI_device_id, 2));
	EXPECT_FALSE(second.BusMaster());
	// The old value is read and written back with one bit added, so the other command bits keep
	// their state.
	pci->write_pci_config(0, 1, 0, PCI_command, 2,
		pci->read_pci_config(0, 1, 0, PCI_command, 2) | PCI_command_master);
	EXPECT_TRUE(second.BusMaster());
	EXPECT_FALSE(first.BusMaster());
	// No device 7 was added. Probing an empty slot reads all ones and is no violation, as the next
	// check shows.
	EXPECT_EQ(0xffffffffu, pci->read_pci_config(0, 7, 0, 0, 4));
	EXPECT_TRUE(machine.Violations().empty());
	// Two bytes at the odd offset 3 are misaligned. This has to follow the check for no
	// violations, because it causes one.
	pci->read_pci_config(0, 1, 0, 0x03, 2);
	EXPECT_TRUE(machine.WaitForViolation("read_pci_config at offset 0x03 "
		"with size 2", 0));

	// Ports reach the model of their range
	EXPECT_EQ((uint32)TEST_CHIP_ID_VALUE,
		pci->read_io_32(info.u.h0.base_registers[0] + TEST_CHIP_ID));
	pci->write_io_32(info.u.h0.base_registers[0] + TEST_CHIP_DMA_LENGTH, 77);
	EXPECT_EQ(77u, pci->read_io_32(info.u.h0.base_registers[0]
		+ TEST_CHIP_DMA_LENGTH));
	// Each chip has its own registers, so the 77 written to the second leaves the first at 0.
	EXPECT_EQ(0u, pci->read_io_32(first.BarAddress(0) + TEST_CHIP_DMA_LENGTH));

	EXPECT_EQ(1, machine.ModuleUsers(B_PCI_MODULE_NAME));
	EXPECT_EQ(B_OK, put_module(B_PCI_MODULE_NAME));
	EXPECT_EQ(0, machine.ModuleUsers(B_PCI_MODULE_NAME));
	// The count is already 0, so this put fails and is also recorded as a violation.
	EXPECT_EQ(B_BAD_VALUE, put_module(B_PCI_MODULE_NAME));
	EXPECT_TRUE(machine.WaitForViolation("put_module(\"bus_managers/pci/v1\") "
		"of a module not taken", 0));
}


int32 sInits;
int32 sUninits;

status_t
counted_std_ops(int32 op, ...)
{
	if (op == B_MODULE_INIT)
		sInits++;
	else if (op == B_MODULE_UNINIT)
		sUninits++;
	return B_OK;
}


TEST(ModulesTest, ModulesStartWithTheirFirstUserAndEndWithTheLast)
{
	Machine machine;
	module_info module = {"test/counted/v1", 0, counted_std_ops};
	machine.RegisterModule(&module);
	// The counters are globals and keep their values between runs in one process, so they start
	// from 0 here.
	sInits = sUninits = 0;
	module_info* got;
	ASSERT_EQ(B_OK, get_module("test/counted/v1", &got));
	ASSERT_EQ(B_OK, get_module("test/counted/v1", &got));
	EXPECT_EQ(&module, got);
	EXPECT_EQ(1, sInits);
	// Two gets need two puts; after this one a user is left and the module must stay up.
	put_module("test/counted/v1");
	EXPECT_EQ(0, sUninits);
	put_module("test/counted/v1");
	EXPECT_EQ(1, sUninits);

	// A hidden module is still registered but looks to get_module like one that never was.
	machine.HideModule("test/counted/v1");
	EXPECT_EQ(B_ENTRY_NOT_FOUND, get_module("test/counted/v1", &got));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, get_module("test/missing/v1", &got));
	// module is a local declared after machine and is destroyed before it, so the machine must let
	// go of it first.
	machine.UnregisterModule(&module);
}


TEST(ModulesTest, GamePortModuleReadsTheStickOnItsPort)
{
	Machine machine;
	GamePort port;
	// Eight ports from 0x208 reach up to 0x20f, the port read near the end of this test.
	machine.ClaimIsaPorts(0x208, 8, &port);
	port.SetAxis(0, 37);
	port.SetAxis(1, 80);
	port.SetButton(0, true);

	generic_gameport_module* gameport;
	ASSERT_EQ(B_OK, get_module(B_GAMEPORT_MODULE_NAME,
		(module_info**)&gameport));
	void* device;
	EXPECT_EQ(B_BAD_VALUE, gameport->create_device(0x300, &device));
	ASSERT_EQ(B_OK, gameport->create_device(0x208, &device));
	void* other;
	// A port has one device at a time, so the second request is refused while the first device
	// exists.
	EXPECT_EQ(B_BUSY, gameport->create_device(0x208, &other));

	void* cookie;
	ASSERT_EQ(B_OK, gameport->open_hook(device, 0, &cookie));
	joystick stick;
	size_t length = sizeof(stick);
	ASSERT_EQ(B_OK, gameport->read_hook(cookie, 0, &stick, &length));
	EXPECT_EQ(sizeof(stick), length);
	EXPECT_EQ(37u, stick.horizontal);
	EXPECT_EQ(80u, stick.vertical);
	EXPECT_TRUE(stick.button1);
	EXPECT_FALSE(stick.button2);
	// On a game port a write starts the axis timers, so a single write means both axes were timed
	// in one pass.
	EXPECT_EQ(1u, port.Writes());
	length = 1;
	EXPECT_EQ(B_BAD_VALUE, gameport->read_hook(cookie, 0, &stick, &length));

	// An open cookie keeps the device busy; it can be deleted only after close_hook and free_hook.
	EXPECT_EQ(B_BUSY, gameport->delete_device(device));
	gameport->close_hook(cookie);
	gameport->free_hook(cookie);
	EXPECT_EQ(B_OK, gameport->delete_device(device));
	put_module(B_GAMEPORT_MODULE_NAME);

	// A port nothing decodes reads all ones
	isa_module_info* isa;
	ASSERT_EQ(B_OK, get_module(B_ISA_MODULE_NAME, (module_info**)&isa));
	EXPECT_EQ(0xff, isa->read_io_8(0x330));
	// Buttons read 0 when pressed: bit 4 is clear for the pressed first button, bit 5 set for the
	// second, and the axis bits 0 to 3 have run out, which gives 0x20. The mask drops the two bits
	// of a second stick.
	EXPECT_EQ(0x20, isa->read_io_8(0x20f) & 0x3f);
	put_module(B_ISA_MODULE_NAME);
	machine.ReleaseIsaPorts(&port);
}


TEST(DriverSettingsTest, BooleanParametersFollowTheirWords)
{
	vxtest::TempRoot root;
	Machine machine;
	EXPECT_EQ(nullptr, load_driver_settings("absent"));
	EXPECT_EQ(nullptr, load_driver_settings("../../x"));

	// mkdir makes one level at a time, so the parent comes first.
	mkdir(root.HostPath("/boot/home/config/settings/kernel").c_str(), 0755);
	mkdir(root.HostPath("/boot/home/config/settings/kernel/drivers").c_str(),
		0755);
	std::ofstream(root.HostPath(
		"/boot/home/config/settings/kernel/drivers/sample"))
		<< "# a comment line\n"
		<< "bare\n"
		<< "  spaced   yes   \n"
		<< "off_word off\n"
		<< "numeric 0\n"
		<< "odd maybe\n"
		<< "hidden # true\n";
	void* handle = load_driver_settings("sample");
	ASSERT_NE(nullptr, handle);
	// unknownValue answers for a missing key or a word that is no boolean, noArgValue for a key
	// without a word. So "odd maybe" follows the first and "bare" the second; "hidden" counts as
	// bare because # starts a comment.
	struct Case {
		const char* key;
		bool unknownValue;
		bool noArgValue;
		bool expected;
	} cases[] = {
		{"bare", false, true, true},
		{"bare", true, false, false},
		{"spaced", false, false, true},
		{"off_word", true, true, false},
		{"numeric", true, true, false},
		{"odd", true, false, true},
		{"odd", false, true, false},
		{"missing", true, false, true},
		{"missing", false, true, false},
		{"hidden", true, false, false},
		{"#", false, false, false},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.key);
		EXPECT_EQ(test.expected, get_driver_boolean_parameter(handle, test.key,
			test.unknownValue, test.noArgValue));
	}
	EXPECT_STREQ("maybe", get_driver_parameter(handle, "odd", "u", "n"));
	EXPECT_STREQ("n", get_driver_parameter(handle, "bare", "u", "n"));
	EXPECT_EQ(B_OK, unload_driver_settings(handle));
	EXPECT_EQ(B_BAD_VALUE, unload_driver_settings(handle));
	// Without a handle the key counts as missing, so unknownValue, here false, is the answer.
	EXPECT_FALSE(get_driver_boolean_parameter(nullptr, "bare", false, true));
}


TEST(RateClockTest, HandsOutWhatIsDueOnce)
{
	RateClock clock(44100);
	clock.Start(1000000);
	// Times are in microseconds. Due hands out whole frames since its last answer, so asking again
	// at 2000000 gives 0 and half a second more gives 22050.
	struct Step {
		bigtime_t now;
		double newRate;		// 0: unchanged
		uint64 due;
	} steps[] = {
		{1000000, 0, 0},
		{2000000, 0, 44100},
		{2000000, 0, 0},
		{2500000, 0, 22050},
		{2500010, 0, 0},		// 0.441 of a frame
		{2500100, 0, 4},		// 4.41 frames in all
		{2500100, 22050, 0},
		{3500100, 0, 22050},
		{3400000, 0, 0},		// a clock read late never goes back
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.now);
		// The rate changes before Due is asked at the same moment, and the change by itself must
		// make no frame due.
		if (step.newRate != 0)
			clock.SetRate(step.newRate, step.now);
		EXPECT_EQ(step.due, clock.Due(step.now));
	}
}


TEST(DebugOutputTest, LinesAreCollectedWhole)
{
	Machine machine;
	// Without a newline the text is held, and the next call completes the line.
	dprintf("mpu401: ");
	dprintf("port cmd ack is %x\n", 0xfe);
	dprintf("two\nlines\n");
	EXPECT_EQ((std::vector<std::string>{"mpu401: port cmd ack is fe", "two",
		"lines"}), machine.DebugOutput());
	EXPECT_TRUE(machine.WaitForDebugOutput("ack is fe", 0));
	EXPECT_FALSE(machine.WaitForDebugOutput("never printed", 1000));
}

}	// namespace
