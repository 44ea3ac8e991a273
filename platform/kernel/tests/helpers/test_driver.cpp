// The kernel tests' tiny driver for the tiny chip: publishes
// "misc/testchip/<n>" per chip, sends and receives bytes by DMA, waits for
// the chip's interrupt, and breaks one of the kernel's rules on request.
#include <Drivers.h>
#include <KernelExport.h>
#include <PCI.h>
#include <driver_settings.h>
#include <gameport.h>
#include <mmio.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "TestChipRegisters.h"

extern "C" {

// Serves the chips found on the PCI bus through one table of device hooks. init_driver fills
// sChips and sNames, and chip_open turns a published name into a Cookie that the other hooks work
// on. Reads and writes go through the cookie's buffer: Transfer starts the chip and sleeps until
// chip_interrupt releases the semaphore. chip_close stops interrupts and ends waits by deleting
// the semaphores; chip_free comes last and releases the cookie itself. BreakRule leaves its rule
// in the cookie, where the handler and chip_close look for it.
int32 api_version = B_CUR_DRIVER_API_VERSION;

// Read by the tests
int32 test_free_calls = 0;
// Counts the frees that found a call still at work on the cookie, as told by its busy count.
int32 test_free_while_busy = 0;

}

namespace {

const int kMaxChips = 2;
const size_t kBufferSize = 4096;

struct Chip {
	pci_info info;
	char name[32];
};

// Made by each open and kept until chip_free. bufferAddress and bufferBus are the same memory, as
// the driver and as the chip address it.
struct Cookie {
	Chip* chip;
	int ioBase;
	area_id buffer;
	void* bufferAddress;
	uint32 bufferBus;
	area_id registers;
	void* registerBase;
	sem_id done;
	sem_id closed;
	// Keeps the handler and Transfer from mixing their register accesses.
	spinlock lock;
	// Calls now inside read, write or the blocking control code.
	vint32 busy;
	int32 rule;
	// An area the interrupt handler makes or deletes on request
	area_id scratch;
};

pci_module_info* sPci;
Chip sChips[kMaxChips];
int sChipCount;
// One entry more than chips, for the null that ends the list.
const char* sNames[kMaxChips + 1];


uint32
ReadRegister(Cookie* cookie, int offset)
{
	return sPci->read_io_32(cookie->ioBase + offset);
}


void
WriteRegister(Cookie* cookie, int offset, uint32 value)
{
	sPci->write_io_32(cookie->ioBase + offset, value);
}


int32
chip_interrupt(void* data)
{
	Cookie* cookie = (Cookie*)data;
	acquire_spinlock(&cookie->lock);
	uint32 status = ReadRegister(cookie, TEST_CHIP_STATUS);
	// The chip raises its interrupt only with a status bit set, so 0 means the interrupt came from
	// elsewhere on the line.
	if (status == 0) {
		release_spinlock(&cookie->lock);
		return B_UNHANDLED_INTERRUPT;
	}
	// Writing back just the bits read clears those and lets the interrupt line drop. Left
	// uncleared, the line stays raised.
	if (cookie->rule != TEST_RULE_HANDLER_FORGETS_ACK)
		WriteRegister(cookie, TEST_CHIP_STATUS, status);
	release_spinlock(&cookie->lock);

	if (cookie->rule == TEST_RULE_CREATE_AREA_IN_HANDLER
		&& cookie->scratch < 0) {
		void* address;
		cookie->scratch = create_area("test chip scratch", &address,
			B_ANY_KERNEL_ADDRESS, B_PAGE_SIZE, B_FULL_LOCK,
			B_READ_AREA | B_WRITE_AREA);
	}
	if (cookie->rule == TEST_RULE_DELETE_AREA_IN_HANDLER
		&& cookie->scratch >= 0) {
		delete_area(cookie->scratch);
		cookie->scratch = -1;
	}

	if (cookie->rule == TEST_RULE_WAIT_IN_HANDLER)
		acquire_sem_etc(cookie->closed, 1, B_RELATIVE_TIMEOUT, 1000);
	// A handler must not switch threads in the middle, so the usual release asks for no
	// rescheduling, and the return value has the scheduler run once the handler is done.
	if (cookie->rule == TEST_RULE_RELEASE_RESCHEDULES)
		release_sem(cookie->done);
	else
		release_sem_etc(cookie->done, 1, B_DO_NOT_RESCHEDULE);
	return B_INVOKE_SCHEDULER;
}


// Starts a transfer and waits for the chip's interrupt.
status_t
Transfer(Cookie* cookie, uint32 command, size_t length)
{
	// Interrupts go off before the lock is taken; otherwise the chip's interrupt could come on
	// this CPU and spin for a lock that its own interrupted thread holds.
	cpu_status state = disable_interrupts();
	acquire_spinlock(&cookie->lock);
	WriteRegister(cookie, TEST_CHIP_DMA_ADDRESS, cookie->bufferBus);
	WriteRegister(cookie, TEST_CHIP_DMA_LENGTH, length);
	// The command goes last, because the chip uses the address and length as soon as it finds one.
	WriteRegister(cookie, TEST_CHIP_COMMAND, command);
	release_spinlock(&cookie->lock);
	restore_interrupts(state);
	// Waits at most 5 seconds. A signal ends the wait early, and so does chip_close by deleting
	// the semaphore; both give an error.
	return acquire_sem_etc(cookie->done, 1,
		B_CAN_INTERRUPT | B_RELATIVE_TIMEOUT, 5000000);
}


status_t
chip_open(const char* name, uint32 flags, void** _cookie)
{
	(void)flags;
	Chip* chip = nullptr;
	for (int i = 0; i < sChipCount; i++) {
		if (strcmp(sChips[i].name, name) == 0)
			chip = &sChips[i];
	}
	if (chip == nullptr)
		return B_ENTRY_NOT_FOUND;

	Cookie* cookie = (Cookie*)calloc(1, sizeof(Cookie));
	if (cookie == nullptr)
		return B_NO_MEMORY;
	cookie->chip = chip;
	// calloc leaves 0 here, which the checks for scratch >= 0 would take for an area; -1 stands
	// for none.
	cookie->scratch = -1;
	cookie->ioBase = chip->info.u.h0.base_registers[0];
	// The chip gets a single bus address for the whole transfer, so the pages must be contiguous;
	// one physical entry then describes all 4096 bytes.
	cookie->buffer = create_area("test chip buffer", &cookie->bufferAddress,
		B_ANY_KERNEL_ADDRESS, kBufferSize, B_CONTIGUOUS,
		B_READ_AREA | B_WRITE_AREA);
	physical_entry entry;
	if (cookie->buffer < 0
		|| get_memory_map(cookie->bufferAddress, kBufferSize, &entry, 1)
			!= B_OK) {
		if (cookie->buffer >= 0)
			delete_area(cookie->buffer);
		free(cookie);
		return B_NO_MEMORY;
	}
	cookie->bufferBus = entry.address;
	cookie->registers = map_physical_memory("test chip registers",
		(void*)(addr_t)chip->info.u.h0.base_registers[1],
		chip->info.u.h0.base_register_sizes[1], B_ANY_KERNEL_ADDRESS,
		B_READ_AREA | B_WRITE_AREA, &cookie->registerBase);
	// From here on a failure has to undo the buffer as well as the cookie.
	if (cookie->registers < 0) {
		status_t status = cookie->registers;
		delete_area(cookie->buffer);
		free(cookie);
		return status;
	}
	cookie->done = create_sem(0, "test chip done");
	cookie->closed = create_sem(0, "test chip closed");
	// A semaphore goes away with the team that owns it. Owned by the system team, these two last
	// until chip_close.
	set_sem_owner(cookie->done, B_SYSTEM_TEAM);
	set_sem_owner(cookie->closed, B_SYSTEM_TEAM);

	// The chip can reach the buffer only as bus master. The other command bits are read first and
	// kept.
	uint16 command = sPci->read_pci_config(chip->info.bus, chip->info.device,
		chip->info.function, PCI_command, 2);
	sPci->write_pci_config(chip->info.bus, chip->info.device,
		chip->info.function, PCI_command, 2, command | PCI_command_master);
	if (install_io_interrupt_handler(chip->info.u.h0.interrupt_line,
			chip_interrupt, cookie, 0) != B_OK)
		dprintf("testchip: interrupt handler install error\n");
	// The chip may interrupt from here on, so this follows the semaphores and the handler setup.
	WriteRegister(cookie, TEST_CHIP_CONTROL, 1);
	dprintf("testchip: open %s\n", name);
	*_cookie = cookie;
	return B_OK;
}


status_t
chip_close(void* data)
{
	Cookie* cookie = (Cookie*)data;
	// The order matters: the chip is silenced, then the handler is removed, and only then go the
	// semaphores the handler releases. Deleting them wakes calls still waiting in Transfer or in
	// the blocking control code.
	WriteRegister(cookie, TEST_CHIP_CONTROL, 0);
	remove_io_interrupt_handler(cookie->chip->info.u.h0.interrupt_line,
		chip_interrupt, cookie);
	delete_sem(cookie->done);
	delete_sem(cookie->closed);
	if (cookie->rule != TEST_RULE_CLOSE_LEAVES_AREA)
		delete_area(cookie->buffer);
	// Only the two area rules ever set this, and the handler may already have deleted it.
	if (cookie->scratch >= 0)
		delete_area(cookie->scratch);
	dprintf("testchip: close\n");
	return B_OK;
}


status_t
chip_free(void* data)
{
	Cookie* cookie = (Cookie*)data;
	atomic_add(&test_free_calls, 1);
	if (atomic_get(&cookie->busy) != 0)
		atomic_add(&test_free_while_busy, 1);
	// The register mapping outlives chip_close, because a read woken by the close could still be
	// using the cookie.
	delete_area(cookie->registers);
	free(cookie);
	return B_OK;
}


status_t
chip_read(void* data, off_t position, void* buffer, size_t* length)
{
	(void)position;
	Cookie* cookie = (Cookie*)data;
	atomic_add(&cookie->busy, 1);
	// One call moves at most a buffer: a request for 5000 bytes becomes 4096, and *length reports
	// what was delivered.
	size_t wanted = *length < kBufferSize ? *length : kBufferSize;
	status_t status = Transfer(cookie, 2, wanted);
	size_t received = 0;
	if (status == B_OK) {
		received = ReadRegister(cookie, TEST_CHIP_RECEIVED);
		// The count comes from a register, so it is held to what was asked for before it sizes the
		// copy.
		if (received > wanted)
			received = wanted;
		status = user_memcpy(buffer, cookie->bufferAddress, received);
	}
	*length = status == B_OK ? received : 0;
	atomic_add(&cookie->busy, -1);
	return status;
}


status_t
chip_write(void* data, off_t position, const void* buffer, size_t* length)
{
	(void)position;
	Cookie* cookie = (Cookie*)data;
	atomic_add(&cookie->busy, 1);
	size_t count = *length < kBufferSize ? *length : kBufferSize;
	// The data must be in the DMA buffer before the command is given. A bad address from the
	// caller ends here, with no transfer started.
	status_t status = user_memcpy(cookie->bufferAddress, buffer, count);
	if (status == B_OK)
		status = Transfer(cookie, 1, count);
	*length = status == B_OK ? count : 0;
	atomic_add(&cookie->busy, -1);
	return status;
}


status_t
BreakRule(Cookie* cookie, int32 rule)
{
	// Set before any transfer below so that the handler sees it, and it stays for later calls on
	// this cookie.
	cookie->rule = rule;
	switch (rule) {
		case TEST_RULE_SPINLOCK_WITH_INTERRUPTS:
			// Interrupts are left on here, which is the rule being broken.
			acquire_spinlock(&cookie->lock);
			release_spinlock(&cookie->lock);
			return B_OK;
		case TEST_RULE_RETURN_INTERRUPTS_OFF:
			disable_interrupts();
			return B_OK;
		case TEST_RULE_COPY_UNDER_SPINLOCK:
		{
			int32 value = 0;
			cpu_status state = disable_interrupts();
			acquire_spinlock(&cookie->lock);
			// Both addresses are the driver's own; what breaks the rule is making this call, which
			// may fault, while holding a spinlock.
			user_memcpy(&value, &rule, sizeof(value));
			release_spinlock(&cookie->lock);
			restore_interrupts(state);
			return B_OK;
		}
		case TEST_RULE_KEEP_GAME_PORT_DEVICE:
		{
			generic_gameport_module* gameport;
			if (get_module(B_GAMEPORT_MODULE_NAME, (module_info**)&gameport)
					!= B_OK)
				return B_ERROR;
			void* device;
			// The device is not deleted before the module is put, so it stays behind.
			status_t status = gameport->create_device(0x200, &device);
			put_module(B_GAMEPORT_MODULE_NAME);
			return status;
		}
		case TEST_RULE_DELETE_AREA_IN_HANDLER:
		{
			void* address;
			// The area is made here, where that is allowed, so that only its deletion happens in
			// the handler.
			cookie->scratch = create_area("test chip scratch", &address,
				B_ANY_KERNEL_ADDRESS, B_PAGE_SIZE, B_FULL_LOCK,
				B_READ_AREA | B_WRITE_AREA);
			if (cookie->scratch < 0)
				return cookie->scratch;
			// Sending one byte is enough to bring an interrupt.
			return Transfer(cookie, 1, 1);
		}
		case TEST_RULE_CREATE_AREA_IN_HANDLER:
		case TEST_RULE_WAIT_IN_HANDLER:
		case TEST_RULE_HANDLER_FORGETS_ACK:
		case TEST_RULE_RELEASE_RESCHEDULES:
			// The next interrupt breaks it
			return Transfer(cookie, 1, 1);
		// Leaving the buffer area behind needs nothing now; chip_close looks at the rule.
		default:
			return B_OK;
	}
}


status_t
chip_control(void* data, uint32 op, void* argument, size_t length)
{
	(void)length;
	Cookie* cookie = (Cookie*)data;
	switch (op) {
		case TEST_DRIVER_SPIN:
		{
			bigtime_t time;
			// The argument belongs to the caller, so it is copied in before use and a bad address
			// becomes an error.
			if (user_memcpy(&time, argument, sizeof(time)) != B_OK)
				return B_BAD_ADDRESS;
			spin(time);
			return B_OK;
		}
		case TEST_DRIVER_BREAK_RULE:
		{
			int32 rule;
			if (user_memcpy(&rule, argument, sizeof(rule)) != B_OK)
				return B_BAD_ADDRESS;
			return BreakRule(cookie, rule);
		}
		case TEST_DRIVER_BLOCK:
		{
			atomic_add(&cookie->busy, 1);
			dprintf("testchip: blocking\n");
			// Nothing releases this semaphore and no timeout is set, so the wait ends when
			// chip_close deletes it or a signal arrives.
			status_t status = acquire_sem_etc(cookie->closed, 1,
				B_CAN_INTERRUPT, 0);
			// Still busy a while after the wake-up: a free that came now
			// would be seen
			snooze(50000);
			atomic_add(&cookie->busy, -1);
			return status;
		}
		case TEST_DRIVER_READ_ID:
		{
			// Reads through the mapping of range 1, while ReadRegister uses the I/O range; a right
			// ID shows that the mapping works.
			uint32 id = mmio_read32((char*)cookie->registerBase + TEST_CHIP_ID);
			return user_memcpy(argument, &id, sizeof(id));
		}
	}
	return B_DEV_INVALID_IOCTL;
}


device_hooks sHooks = {
	chip_open, chip_close, chip_free, chip_control, chip_read, chip_write,
	nullptr, nullptr, nullptr, nullptr
};

}	// namespace


extern "C" {

status_t
init_hardware(void)
{
	pci_module_info* pci;
	if (get_module(B_PCI_MODULE_NAME, (module_info**)&pci) != B_OK)
		return B_POSIX_ENOSYS;
	pci_info info;
	status_t status = B_POSIX_ENODEV;
	// Looks only whether a chip is there. The module is given back afterwards, and init_driver
	// takes its own reference.
	for (long i = 0; pci->get_nth_pci_info(i, &info) == B_OK; i++) {
		if (info.vendor_id == TEST_CHIP_VENDOR
			&& info.device_id == TEST_CHIP_DEVICE)
			status = B_OK;
	}
	put_module(B_PCI_MODULE_NAME);
	return status;
}


status_t
init_driver(void)
{
	if (get_module(B_PCI_MODULE_NAME, (module_info**)&sPci) != B_OK)
		return B_POSIX_ENOSYS;
	// "only_first" in the settings file serves the first chip alone
	void* settings = load_driver_settings("testchip");
	// The bare word "only_first" counts as true and a missing one as false, so without it up to
	// kMaxChips are served.
	int limit = get_driver_boolean_parameter(settings, "only_first", false,
		true) ? 1 : kMaxChips;
	unload_driver_settings(settings);

	sChipCount = 0;
	pci_info info;
	// i runs over all devices on the bus and sChipCount over the chips alone: a chip at index 1
	// behind some other device is still misc/testchip/0.
	for (long i = 0; sChipCount < limit && sPci->get_nth_pci_info(i, &info)
			== B_OK; i++) {
		if (info.vendor_id != TEST_CHIP_VENDOR
			|| info.device_id != TEST_CHIP_DEVICE)
			continue;
		Chip& chip = sChips[sChipCount];
		chip.info = info;
		snprintf(chip.name, sizeof(chip.name), "misc/testchip/%d", sChipCount);
		// The name lives in the static sChips, so the pointer stays good after this function
		// returns.
		sNames[sChipCount] = chip.name;
		sChipCount++;
	}
	sNames[sChipCount] = nullptr;
	dprintf("testchip: %d chip(s)\n", sChipCount);
	return B_OK;
}


void
uninit_driver(void)
{
	// Gives back the reference init_driver took; sPci must not be used after this.
	put_module(B_PCI_MODULE_NAME);
}


const char**
publish_devices(void)
{
	return sNames;
}


device_hooks*
find_device(const char* name)
{
	for (int i = 0; i < sChipCount; i++) {
		if (strcmp(sChips[i].name, name) == 0)
			return &sHooks;
	}
	return nullptr;
}

}
