// The modules the kernel brings: the PCI and ISA bus managers, routed to
// the machine's models, and the game port module.
#include "KernelCore.h"

#include <ISA.h>
#include <KernelExport.h>
#include <PCI.h>
#include <gameport.h>

#include <harness/ChipModel.h>

#include <stdarg.h>
#include <string.h>

#include <memory>

using namespace vxkernel;

namespace {

// Offers drivers the PCI, ISA and game port modules as tables of functions and registers them with
// the current machine. Port accesses go to IoRead() and IoWrite(), while configuration calls look
// up a PciModel and run under its lock. Game port devices are kept in sGamePorts under
// sGamePortLock, with their creator and a count of opens; they go by gameport_delete_device(),
// with their driver context, or when the modules are registered again. The modules have nothing to
// set up, so init and uninit simply succeed.
status_t
std_ops(int32 op, ...)
{
	return op == B_MODULE_INIT || op == B_MODULE_UNINIT ? B_OK : B_ERROR;
}


// Shared by the PCI and ISA tables; the number passed on is the access width in bytes.
uint8 read_io_8(int port) { return IoRead(port, 1); }
void write_io_8(int port, uint8 value) { IoWrite(port, 1, value); }
uint16 read_io_16(int port) { return IoRead(port, 2); }
void write_io_16(int port, uint16 value) { IoWrite(port, 2, value); }
uint32 read_io_32(int port) { return IoRead(port, 4); }
void write_io_32(int port, uint32 value) { IoWrite(port, 4, value); }


bool
CheckConfigAccess(const char* call, uchar offset, uchar size)
{
	// The size is tested first, so a size of 0 never reaches the division. Offset 6 with size 4 is
	// refused, as 6 % 4 is 2.
	if ((size != 1 && size != 2 && size != 4) || offset % size != 0) {
		ReportViolation("%s at offset 0x%02x with size %d", call, offset,
			size);
		return false;
	}
	return true;
}


uint32
read_pci_config(uchar bus, uchar device, uchar function, uchar offset,
	uchar size)
{
	if (!CheckConfigAccess("read_pci_config", offset, size))
		return 0xffffffff;
	PciModel* model = PciDeviceAt(bus, device, function);
	// An empty slot reads as all ones: 0xff for one byte, 0xffff for two. Four bytes are handled
	// apart, because shifting a 32-bit value by 32 is undefined.
	if (model == nullptr)
		return size == 4 ? 0xffffffff : (1u << (8 * size)) - 1;
	std::lock_guard<std::recursive_mutex> locker(model->Lock());
	return model->ReadConfig(offset, size);
}


void
write_pci_config(uchar bus, uchar device, uchar function, uchar offset,
	uchar size, uint32 value)
{
	if (!CheckConfigAccess("write_pci_config", offset, size))
		return;
	PciModel* model = PciDeviceAt(bus, device, function);
	if (model == nullptr)
		return;
	std::lock_guard<std::recursive_mutex> locker(model->Lock());
	// Bits above the width are cut off before the model sees them: 0xabcd1234 written with size 2
	// becomes 0x1234.
	if (size != 4)
		value &= (1u << (8 * size)) - 1;
	model->WriteConfig(offset, size, value);
}


// A caller counts the index up from 0; B_ERROR marks the end of the devices.
long
get_nth_pci_info(long index, pci_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	PciModel* model = PciDevice(index);
	if (model == nullptr)
		return B_ERROR;
	// Held over all the reads, so the fields describe one state of the device.
	std::lock_guard<std::recursive_mutex> locker(model->Lock());
	memset(info, 0, sizeof(*info));
	info->vendor_id = model->ReadConfig(0x00, 2);
	info->device_id = model->ReadConfig(0x02, 2);
	info->bus = 0;
	info->device = model->Slot();
	info->function = 0;
	info->revision = model->ReadConfig(0x08, 1);
	info->class_api = model->ReadConfig(0x09, 1);
	info->class_sub = model->ReadConfig(0x0a, 1);
	info->class_base = model->ReadConfig(0x0b, 1);
	info->line_size = model->ReadConfig(0x0c, 1);
	info->latency = model->ReadConfig(0x0d, 1);
	info->header_type = model->ReadConfig(0x0e, 1);
	info->u.h0.subsystem_vendor_id = model->ReadConfig(0x2c, 2);
	info->u.h0.subsystem_id = model->ReadConfig(0x2e, 2);
	for (int i = 0; i < 6; i++) {
		// Host and PCI views of a base register are the same here.
		info->u.h0.base_registers[i] = model->BarAddress(i);
		info->u.h0.base_registers_pci[i] = model->BarAddress(i);
		info->u.h0.base_register_sizes[i] = model->BarSize(i);
		// The && binds tighter than the ?:, so the flag is set for an I/O range that exists and is
		// 0 otherwise.
		info->u.h0.base_register_flags[i] = model->BarSize(i) != 0
			&& model->BarKindOf(i) == kIoBar ? PCI_address_space : 0;
	}
	info->u.h0.interrupt_line = model->ReadConfig(0x3c, 1);
	info->u.h0.interrupt_pin = model->ReadConfig(0x3d, 1);
	return B_OK;
}


void*
ram_address(const void* address)
{
	return const_cast<void*>(address);
}


// Filled by position, so the order has to follow the fields of pci_module_info.
pci_module_info sPciModule = {
	{B_PCI_MODULE_NAME, 0, std_ops},
	read_io_8, write_io_8, read_io_16, write_io_16, read_io_32, write_io_32,
	get_nth_pci_info, read_pci_config, write_pci_config, ram_address
};

isa_module_info sIsaModule = {
	{B_ISA_MODULE_NAME, 0, std_ops},
	read_io_8, write_io_8, read_io_16, write_io_16, read_io_32, write_io_32
};


// #pragma mark - Game port


struct GamePortDevice {
	int port;
	// Raised by gameport_open() and lowered by gameport_free(); above 0 it blocks
	// gameport_delete_device().
	int32 opens = 0;
	// Lets DeleteGamePortDevicesOf() find what a driver left behind.
	DriverContext* owner = nullptr;
};

std::mutex sGamePortLock;
std::vector<GamePortDevice*> sGamePorts;

// Reads of the port a measurement takes at most
const uint32 kAxisLimit = 100000;


status_t
gameport_create_device(int port, void** device)
{
	if (device == nullptr)
		return B_BAD_VALUE;
	*device = nullptr;
	if (port < 0x200 || port > 0x21f)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> locker(sGamePortLock);
	// One device per port; a second create for the same port gets B_BUSY.
	for (GamePortDevice* existing : sGamePorts) {
		if (existing->port == port)
			return B_BUSY;
	}
	GamePortDevice* created = new(std::nothrow) GamePortDevice{port, 0,
		CurrentDriverContext()};
	if (created == nullptr)
		return B_NO_MEMORY;
	sGamePorts.push_back(created);
	*device = created;
	return B_OK;
}


status_t
gameport_delete_device(void* device)
{
	std::lock_guard<std::mutex> locker(sGamePortLock);
	// Compared as a pointer before it is used, so an unknown or null device gives B_BAD_VALUE
	// without being read.
	auto found = std::find(sGamePorts.begin(), sGamePorts.end(), device);
	if (found == sGamePorts.end())
		return B_BAD_VALUE;
	if ((*found)->opens > 0)
		return B_BUSY;
	delete *found;
	sGamePorts.erase(found);
	return B_OK;
}


status_t
gameport_open(void* device, uint32 flags, void** cookie)
{
	(void)flags;
	if (device == nullptr || cookie == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> locker(sGamePortLock);
	((GamePortDevice*)device)->opens++;
	*cookie = device;
	return B_OK;
}


// Leaves the open count alone; gameport_free() lowers it.
status_t
gameport_close(void* cookie)
{
	return cookie != nullptr ? B_OK : B_BAD_VALUE;
}


status_t
gameport_free(void* cookie)
{
	if (cookie == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> locker(sGamePortLock);
	((GamePortDevice*)cookie)->opens--;
	return B_OK;
}


status_t
gameport_control(void* cookie, uint32 op, void* data, size_t length)
{
	(void)cookie;
	(void)op;
	(void)data;
	(void)length;
	return B_BAD_VALUE;
}


// Starts the port's one-shots and counts the reads each axis stays high.
status_t
gameport_read(void* cookie, off_t position, void* data, size_t* length)
{
	(void)position;
	if (cookie == nullptr || length == nullptr)
		return B_BAD_VALUE;
	if (*length < sizeof(joystick)) {
		*length = 0;
		return B_BAD_VALUE;
	}
	int port = ((GamePortDevice*)cookie)->port;
	joystick stick = {};
	// Buttons are taken before the one-shots start. Their bits are low while pressed: a value of
	// 0xe0 means button 1 down and button 2 up.
	uint8 first = IsaRead(port);
	stick.button1 = (first & 0x10) == 0;
	stick.button2 = (first & 0x20) == 0;
	IsaWrite(port, 0xff);
	// Ends when both axis bits are low. If bit 0 stays high for 300 reads and bit 1 for 500,
	// horizontal is 300 and vertical 500. A bit that does not fall stops the count at kAxisLimit
	// instead of hanging the caller.
	for (uint32 i = 0; i < kAxisLimit; i++) {
		uint8 value = IsaRead(port);
		if ((value & 0x03) == 0)
			break;
		if ((value & 0x01) != 0)
			stick.horizontal++;
		if ((value & 0x02) != 0)
			stick.vertical++;
	}
	stick.timestamp = system_time();
	// The caller's length becomes nonzero just when the copy worked.
	status_t status = user_memcpy(data, &stick, sizeof(stick));
	*length = status == B_OK ? sizeof(stick) : 0;
	return status;
}


status_t
gameport_write(void* cookie, off_t position, const void* data,
	size_t* length)
{
	(void)cookie;
	(void)position;
	(void)data;
	if (length != nullptr)
		*length = 0;
	return B_NOT_ALLOWED;
}


generic_gameport_module sGamePortModule = {
	{B_GAMEPORT_MODULE_NAME, 0, std_ops},
	gameport_create_device, gameport_delete_device, gameport_open,
	gameport_close, gameport_free, gameport_control, gameport_read,
	gameport_write
};

}	// namespace


namespace vxkernel {

// Returns how many devices were removed.
int32
DeleteGamePortDevicesOf(DriverContext* context)
{
	std::lock_guard<std::mutex> locker(sGamePortLock);
	return std::erase_if(sGamePorts, [&](GamePortDevice* device) {
		if (device->owner != context)
			return false;
		// Deleting inside the test works because erase_if() applies it exactly once to each
		// element.
		delete device;
		return true;
	});
}


void
RegisterBuiltinModules()
{
	Machine* machine = CurrentMachine();
	machine->RegisterModule(&sPciModule.binfo);
	machine->RegisterModule(&sIsaModule.binfo);
	machine->RegisterModule(&sGamePortModule.minfo);
	// Devices from before this registration are deleted, so the new machine starts with its ports
	// free.
	std::lock_guard<std::mutex> locker(sGamePortLock);
	for (GamePortDevice* device : sGamePorts)
		delete device;
	sGamePorts.clear();
}

}
