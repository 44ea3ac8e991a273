// The Ethernet driver skeleton: entry points, device table, device hooks,
// the blocking and waking rules of reads and writes and the interrupt
// handler's frame. Compiled into each driver with its chip layer.
#include "ether.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Carries the kernel's side of the driver: it finds matching PCI cards, publishes them by name and
// serves open, close, free, read, write and control for them. init_driver fills the device table
// that device_open searches; an open makes the register mapping, semaphores and rings and then
// starts the chip, and a failed open, or close and free, undo this. Reads and writes wait on
// semaphores that count finished receive slots and free transmit slots. The interrupt handler
// walks the rings and releases those semaphores, so readers, writers and handler change the held
// counts under the ring's spinlock.
#define MAX_DEVICES 4

extern "C" {

int32 api_version = B_CUR_DRIVER_API_VERSION;

pci_module_info* pmi = NULL;

}

static uint32 device_count = 0;
// One bit for each entry of the device table, set while that device is open.
static int32 device_mask = 0;
static pci_info* device_pci[MAX_DEVICES];
// One longer than the table, for the NULL that ends the published list.
static char* device_name[MAX_DEVICES + 1];

static status_t device_open(const char* name, uint32 flags, void** cookie);
static status_t device_close(void* cookie);
static status_t device_free(void* cookie);
static status_t device_control(void* cookie, uint32 op, void* arg,
	size_t length);
static status_t device_read(void* cookie, off_t position, void* buffer,
	size_t* length);
static status_t device_write(void* cookie, off_t position, const void* buffer,
	size_t* length);

static device_hooks hooks = {
	device_open, device_close, device_free, device_control, device_read,
	device_write, NULL, NULL, NULL, NULL
};

// How long a wait for the chip (a command, a register poll) may last, and
// how often it looks
#define WAIT_POLLS 1000


// The match row of a device, compared as the configuration header holds
// the two ids: vendor in the low half, device in the high half.
static const match_row*
match_for(const pci_info* info)
{
	// Vendor 0x10b7 and device 0x1700 compare as 0x170010b7.
	uint32 id = info->vendor_id | ((uint32)info->device_id << 16);
	// The table ends at the row with vendor 0, which the chip layer must supply.
	for (const match_row* row = match; row->vendor != 0; row++) {
		if ((row->vendor | ((uint32)row->device << 16)) == id)
			return row;
	}
	return NULL;
}


// #pragma mark - Entry points


extern "C" status_t
init_hardware(void)
{
	TRACE(CHIP_NAME " driver\n");
	TRACE("version " CHIP_VERSION "\n");
	TRACE("build %s %s\n", __DATE__, __TIME__);
	TRACE("init_hardware\n");

	// A module reference of its own, given back before returning: pmi is not set until
	// init_driver.
	pci_module_info* pci;
	if (get_module(B_PCI_MODULE_NAME, (module_info**)&pci) != B_OK) {
		TRACE("pci module error\n");
		return B_POSIX_ENOSYS;
	}

	pci_info* info = (pci_info*)malloc(sizeof(pci_info));
	if (info == NULL) {
		put_module(B_PCI_MODULE_NAME);
		return B_NO_MEMORY;
	}
	int32 count = 0;
	for (long index = 0; pci->get_nth_pci_info(index, info) == B_OK;
			index++) {
		const match_row* row = match_for(info);
		if (row == NULL)
			continue;
		TRACE("found device %s %.4x:%.4x at %.2d:%.2d:%.2d\n", row->name,
			info->vendor_id, info->device_id, info->bus, info->device,
			info->function);
		uint16 command = pci->read_pci_config(info->bus, info->device,
			info->function, PCI_command, 2);
		if (command & PCI_command_io) {
			TRACE("io 0x%.4x\n",
				(unsigned)info->u.h0.base_registers[CHIP_IO_BAR]);
		}
		if (command & PCI_command_memory) {
			TRACE("memory 0x%.8x\n",
				(unsigned)info->u.h0.base_registers[CHIP_REGISTER_BAR]);
		}
		if (command & PCI_command_master)
			TRACE("master\n");
		chip_features(info, command);
		pci->write_pci_config(info->bus, info->device, info->function,
			PCI_command, 2, command | CHIP_PCI_ENABLE);
		chip_enabled(pci, info);
		count++;
	}
	free(info);
	put_module(B_PCI_MODULE_NAME);

	if (count == 0) {
		TRACE("no device supported\n");
		return B_POSIX_ENODEV;
	}
	if (count == 1)
		TRACE("1 supported device\n");
	else
		TRACE("%d supported devices\n", (int)count);
	return B_OK;
}


extern "C" status_t
init_driver(void)
{
	TRACE("init_driver\n");
	if (get_module(B_PCI_MODULE_NAME, (module_info**)&pmi) != B_OK) {
		TRACE("pci module error\n");
		pmi = NULL;
		return B_POSIX_ENOSYS;
	}

	device_count = 0;
	pci_info* info = (pci_info*)malloc(sizeof(pci_info));
	// A matching card keeps its record in the table and the next one is read into a new one, so
	// the record left at the end is a spare and is freed. When memory runs out the loop stops with
	// the cards found so far; cards past MAX_DEVICES are passed over.
	for (long index = 0; info != NULL
			&& pmi->get_nth_pci_info(index, info) == B_OK; index++) {
		if (device_count >= MAX_DEVICES || match_for(info) == NULL)
			continue;
		device_pci[device_count++] = info;
		info = (pci_info*)malloc(sizeof(pci_info));
	}
	free(info);

	for (uint32 i = 0; i < device_count; i++) {
		char name[32];
		snprintf(name, sizeof(name), "net/" CHIP_TAG "/%d", (int)i);
		device_name[i] = strdup(name);
	}
	device_name[device_count] = NULL;
	return B_OK;
}


extern "C" void
uninit_driver(void)
{
	TRACE("uninit_driver\n");
	for (uint32 i = 0; i < device_count; i++) {
		// An open device points to this same record through device->pci, so open devices must be
		// gone by now.
		free(device_pci[i]);
		free(device_name[i]);
		device_pci[i] = NULL;
		device_name[i] = NULL;
	}
	device_count = 0;
	if (pmi != NULL)
		put_module(B_PCI_MODULE_NAME);
	pmi = NULL;
}


extern "C" const char**
publish_devices(void)
{
	TRACE("publish_devices\n");
	return (const char**)device_name;
}


extern "C" device_hooks*
find_device(const char* name)
{
	TRACE("find_device %s\n", name);
	// The same hooks serve each name; device_open looks the name up.
	return &hooks;
}


// #pragma mark - Services for the chip layer


uint32
ether_read_config(ether_device* device, uint8 offset, uint8 size)
{
	return pmi->read_pci_config(device->pci->bus, device->pci->device,
		device->pci->function, offset, size);
}


void
ether_write_config(ether_device* device, uint8 offset, uint8 size,
	uint32 value)
{
	pmi->write_pci_config(device->pci->bus, device->pci->device,
		device->pci->function, offset, size, value);
}


uint32
ether_bus_address(const void* address, size_t size)
{
	physical_entry entry[2];
	// The range must lie in one physical run: if the first entry covers less than size, the chip
	// could not reach the rest by counting on from its address. 0 stands for failure.
	if (get_memory_map(address, size, entry, 2) != B_OK
		|| entry[0].size < size)
		return 0;
	return entry[0].address;
}


uint32
ether_slot_address(const uint8* slot)
{
	// Good only after ether_ring_area has stored the address there, and as long as nothing clears
	// the slot's last four bytes.
	return slot_get32(slot, CHIP_SLOT_SIZE - 4);
}


// Makes one contiguous area and cuts it into slots; size must cover the ring's count times
// CHIP_SLOT_SIZE, since it is not compared here. The area id goes into the record only on success,
// so after a failure there is nothing for release_device to delete.
status_t
ether_ring_area(ether_device* device, bool transmit, size_t size)
{
	const char* direction = transmit ? "tx" : "rx";
	uint32 count = transmit ? CHIP_TX_RING : CHIP_RX_RING;
	uint8** slots = transmit ? device->tx_slot : device->rx_slot;
	char name[B_OS_NAME_LENGTH];
	snprintf(name, sizeof(name), CHIP_TAG " %s", direction);

	void* base;
	area_id area = create_area(name, &base, B_ANY_KERNEL_ADDRESS, size,
		B_CONTIGUOUS, B_READ_AREA | B_WRITE_AREA);
	if (area < 0) {
		TRACE("create %s area error 0x%.8x\n", direction, (unsigned)area);
		return area;
	}
	for (uint32 i = 0; i < count; i++) {
		uint8* slot = (uint8*)base + i * CHIP_SLOT_SIZE;
		slots[i] = slot;
		// The slot's own bus address, by which descriptors are chained;
		// the buffer's is asked for as the chip layer needs it
		uint32 address = ether_bus_address(slot, CHIP_SLOT_SIZE);
		if (address == 0
			|| ether_bus_address(slot + CHIP_FRAME_OFFSET, ETHER_FRAME_SIZE)
				== 0) {
			TRACE("create %s area error 0x%.8x\n", direction,
				(unsigned)B_NO_MEMORY);
			delete_area(area);
			return B_NO_MEMORY;
		}
		slot_set32(slot, CHIP_SLOT_SIZE - 4, address);
	}
	if (transmit)
		device->tx_area = area;
	else
		device->rx_area = area;
	TRACE("create %s area 0x%.8x size %d bytes\n", direction, (unsigned)area,
		(int)size);
	return B_OK;
}


bool
ether_install_interrupt(ether_device* device)
{
	if (install_io_interrupt_handler(device->irq, device_interrupt, device, 0)
			!= B_OK) {
		TRACE("interrupt handler install error\n");
		return false;
	}
	device->handler_installed = true;
	return true;
}


void
ether_link_report(ether_device* device, mii_reader read, uint16 phy,
	uint8* speed, uint8* fullDuplex)
{
	if ((read(device, phy, 1) & 0x28) == 0)
		return;
	TRACE("mii autonegotiation complete\n");
	// Registers 4 and 5 hold what each side offers, so the AND leaves what both can do. 0x01e1 and
	// 0x0061 share 0x0061: no bit of 0x180 but bits of 0x60, so 10 Mbit/s, and 0x40 makes it full
	// duplex.
	uint16 common = read(device, phy, 4) & read(device, phy, 5);
	if (common & 0x180)
		*speed = 100;
	else if (common & 0x60)
		*speed = 10;
	else {
		// The caller's speed and duplex keep their old values.
		TRACE("no link\n");
		return;
	}
	// The duplex of the speed chosen: a partner sharing 100 Mbit/s half
	// duplex and 10 Mbit/s full duplex runs at 100 half
	*fullDuplex = (common & (*speed == 100 ? 0x100 : 0x40)) != 0;
	if (*fullDuplex)
		TRACE("link speed %d full duplex\n", *speed);
	else
		TRACE("link speed %d half duplex\n", *speed);
}


// #pragma mark - Interrupts


uint32
ether_walk_ring(ether_device* device, bool transmit)
{
	// Counts the slots the chip has finished since the last walk, from the oldest on, and stops at
	// the first unfinished one so that order is kept. With 64 slots, index 62 and 3 finished slots
	// held, the index goes 63, 0, 1 and 3 is returned. The lock is taken without disabling
	// interrupts, as the caller is the interrupt handler.
	spinlock* lock = transmit ? &device->tx_lock : &device->rx_lock;
	uint32* index = transmit ? &device->tx_handler : &device->rx_handler;
	uint32* held = transmit ? &device->tx_held : &device->rx_held;
	uint32 size = transmit ? CHIP_TX_RING : CHIP_RX_RING;

	uint32 count = 0;
	acquire_spinlock(lock);
	// A slot that is not held may look finished by its control word, so the count bounds the walk.
	while (*held > 0) {
		bool finished = transmit ? chip_tx_finished(device, *index)
			: chip_rx_finished(device, *index);
		if (!finished)
			break;
		count++;
		(*held)--;
		*index = (*index + 1) % size;
	}
	release_spinlock(lock);
	return count;
}


void
ether_ring_done(ether_device* device, bool transmit, uint32 count,
	int32* result)
{
	if (count == 0)
		return;
	// One unit for each slot finished. The switch to a woken thread is left to the handler's end,
	// asked for through *result.
	release_sem_etc(transmit ? device->tx_sem : device->rx_sem, count,
		B_DO_NOT_RESCHEDULE);
	*result = B_INVOKE_SCHEDULER;
}


int32
device_interrupt(void* data)
{
	ether_device* device = (ether_device*)data;
	uint32 status = chip_interrupt_status(device);
	// The line may be shared, so an interrupt without a source of this chip is left to the other
	// handlers.
	if (!chip_interrupt_ours(device, status))
		return B_UNHANDLED_INTERRUPT;

	int32 result = B_HANDLED_INTERRUPT;
	status = chip_interrupt_enter(device, status);
	// At most 20 passes, 19 down to 0, so a steady stream of work cannot keep the processor here
	// for ever.
	for (int32 pass = 19; ; pass--) {
		uint32 relevant = chip_interrupt_relevant(device)
			& ~device->masked_sources;
		uint32 before = status & relevant;
		bool worked = chip_interrupt_pass(device, status, &result);
		status = chip_interrupt_status(device);
		if ((status & relevant) == 0)
			break;
		// Sources no step of the pass acknowledges would keep the chip
		// interrupting for ever: after a pass that changed nothing they
		// are taken out of the mask
		uint32 stuck = status & relevant
			& ~chip_interrupt_acknowledged(device);
		// On the 3c940 bit 23 alone passes without work and unchanged, so stuck is 0x800000 and
		// the mask goes from 0xa10400 to 0x210400. When a step has worked, the loop goes round
		// again instead.
		if (!worked && (status & relevant) == before && stuck != 0) {
			if (device->masked_sources == 0) {
				TRACE("device_interrupt sources 0x%.8x not acknowledged, "
					"masked\n", (unsigned)stuck);
			}
			device->masked_sources |= stuck;
			chip_interrupt_mask(device, stuck);
			break;
		}
		if (pass == 0)
			break;
	}
	// Each way out of the loop comes by here, as the 3c940 layer writes its changed interrupt mask
	// to the chip only now.
	chip_interrupt_leave(device);
	return result;
}


// #pragma mark - Device hooks


// Releases what an open made, in reverse order, each thing once.
static void
release_device(ether_device* device)
{
	if (device->tx_area >= 0) {
		TRACE("delete tx area 0x%.8x\n", (unsigned)device->tx_area);
		delete_area(device->tx_area);
		device->tx_area = -1;
	}
	if (device->rx_area >= 0) {
		TRACE("delete rx area 0x%.8x\n", (unsigned)device->rx_area);
		delete_area(device->rx_area);
		device->rx_area = -1;
	}
}


static void
delete_semaphores(ether_device* device)
{
	if (device->rx_sem >= 0) {
		TRACE("delete rx semaphore 0x%.8x\n", (unsigned)device->rx_sem);
		delete_sem(device->rx_sem);
		device->rx_sem = -1;
	}
	if (device->tx_sem >= 0) {
		TRACE("delete tx semaphore 0x%.8x\n", (unsigned)device->tx_sem);
		delete_sem(device->tx_sem);
		device->tx_sem = -1;
	}
}


static status_t
device_open(const char* name, uint32 flags, void** cookie)
{
	(void)flags;
	TRACE("device_open %s\n", name);

	uint32 index = 0;
	while (index < device_count && strcmp(device_name[index], name) != 0)
		index++;
	if (index >= device_count) {
		TRACE("device %s not supported\n", name);
		return B_ERROR;
	}
	// Sets the bit and tests the old value in one step, so of two opens at once just one goes on
	// and the other gets B_BUSY.
	if ((atomic_or(&device_mask, 1 << index) & (1 << index)) != 0) {
		TRACE("device %s already opened\n", name);
		return B_BUSY;
	}

	ether_device* device = (ether_device*)calloc(1, sizeof(ether_device));
	if (device == NULL) {
		atomic_and(&device_mask, ~(1 << index));
		return B_NO_MEMORY;
	}
	*cookie = device;
	pci_info* info = device_pci[index];
	device->pci = info;
	device->match = match_for(info);
	device->index = index;
	// -1 stands for not made: the cleared record's 0 would pass the tests for >= 0 on the way out.
	device->register_area = -1;
	device->rx_sem = device->tx_sem = -1;
	device->rx_area = device->tx_area = -1;

	TRACE("device %s %.4x:%.4x at %.2d:%.2d:%.2d\n", device->match->name,
		info->vendor_id, info->device_id, info->bus, info->device,
		info->function);
	TRACE("revision %.2x\n", info->revision);
	TRACE("irq %d\n", info->u.h0.interrupt_line);
	device->irq = info->u.h0.interrupt_line;

	uint32 base = info->u.h0.base_registers[CHIP_REGISTER_BAR];
	uint32 size = info->u.h0.base_register_sizes[CHIP_REGISTER_BAR];
	TRACE("mem 0x%.8x size %d bytes\n", (unsigned)base, (int)size);
	// Mapping goes by whole pages. With 4096 byte pages, base 0xfeaf8800 and size 128 give page
	// 0xfeaf8000 and length 4096, and the registers start 0x800 into the mapping.
	uint32 page = base & ~(uint32)(B_PAGE_SIZE - 1);
	uint32 length = (base - page + size + B_PAGE_SIZE - 1)
		& ~(uint32)(B_PAGE_SIZE - 1);
	void* mapped;
	device->register_area = map_physical_memory(CHIP_TAG " Memory",
		(void*)(addr_t)page, length, B_ANY_KERNEL_ADDRESS,
		B_READ_AREA | B_WRITE_AREA, &mapped);
	if (device->register_area < 0) {
		TRACE("memory map access error\n");
		goto failed;
	}
	device->registers = (volatile uint8*)mapped + (base - page);
	TRACE("memory map access at 0x%.8x\n",
		(unsigned)(addr_t)device->registers);

	// Starts at 0, as no frame has come; tx_sem starts with the free slots. The system team owns
	// both, so they outlive the team that opened the device.
	device->rx_sem = create_sem(0, CHIP_TAG " rx");
	if (device->rx_sem < 0)
		goto failed;
	set_sem_owner(device->rx_sem, B_SYSTEM_TEAM);
	TRACE("create rx semaphore 0x%.8x\n", (unsigned)device->rx_sem);
	device->tx_sem = create_sem(CHIP_TX_FREE, CHIP_TAG " tx");
	if (device->tx_sem < 0) {
		TRACE("create tx semaphore error 0x%.8x\n", (unsigned)device->tx_sem);
		goto failed;
	}
	set_sem_owner(device->tx_sem, B_SYSTEM_TEAM);
	TRACE("create tx semaphore 0x%.8x\n", (unsigned)device->tx_sem);

	if (descriptor_create(device) != B_OK)
		goto failed;

	if (chip_start(device) != B_OK) {
		// The chip is stopped and the handler removed before the areas go, or the chip could still
		// write to freed memory and the handler use the freed record.
		chip_stop(device);
		if (device->handler_installed) {
			remove_io_interrupt_handler(device->irq, device_interrupt,
				device);
		}
		goto failed;
	}
	return B_OK;

failed:
	release_device(device);
	delete_semaphores(device);
	if (device->register_area >= 0)
		delete_area(device->register_area);
	free(device);
	*cookie = NULL;
	atomic_and(&device_mask, ~(1 << index));
	return B_ERROR;
}


static status_t
device_close(void* cookie)
{
	ether_device* device = (ether_device*)cookie;
	TRACE("device_close\n");
	chip_stop(device);
	if (device->handler_installed) {
		remove_io_interrupt_handler(device->irq, device_interrupt, device);
		device->handler_installed = false;
		// A handler that was running meanwhile may have restarted an
		// engine (after a transmit error): stopped again, the chip can no
		// longer reach the rings once they go
		chip_stop(device);
	}
	// Ends every blocked read and write; the ring areas stay until the
	// free hook, as a read or write may still be copying from its slot
	delete_semaphores(device);
	atomic_and(&device_mask, ~(1 << device->index));
	return B_OK;
}


static status_t
device_free(void* cookie)
{
	ether_device* device = (ether_device*)cookie;
	TRACE("device_free\n");
	release_device(device);
	// The registers stay mapped until here because a write still running may call chip_tx_start
	// after the close.
	delete_area(device->register_area);
	free(device);
	return B_OK;
}


// Copies the control argument in or out; B_BAD_ADDRESS for a bad pointer.
static status_t
get_int32(const void* arg, int32* value)
{
	if (arg == NULL)
		return B_BAD_VALUE;
	if (user_memcpy(value, arg, sizeof(int32)) != B_OK)
		return B_BAD_ADDRESS;
	return B_OK;
}


static status_t
put_bytes(void* arg, const void* value, size_t size)
{
	if (arg == NULL)
		return B_BAD_VALUE;
	if (user_memcpy(arg, value, size) != B_OK)
		return B_BAD_ADDRESS;
	return B_OK;
}


static status_t
device_control(void* cookie, uint32 op, void* arg, size_t length)
{
	(void)length;
	ether_device* device = (ether_device*)cookie;
	switch (op) {
		case ETHER_GETADDR:
			TRACE("device_control mac address\n");
			return put_bytes(arg, device->address, 6);

		case ETHER_INIT:
			TRACE("device_control initialization\n");
			return B_OK;

		case ETHER_NONBLOCK:
		{
			int32 value;
			status_t status = get_int32(arg, &value);
			if (status != B_OK)
				return status;
			// B_TIMEOUT with the timeout of 0 that read and write pass makes them return at once
			// with B_ERROR when nothing is ready.
			device->acquire_flags = value != 0 ? B_TIMEOUT : 0;
			return B_OK;
		}

		case ETHER_ADDMULTI:
			TRACE("device_control add multicast (unsupported)\n");
			return B_ERROR;

		case ETHER_REMMULTI:
			TRACE("device_control remove multicast (unsupported)\n");
			return B_ERROR;

		case ETHER_SETPROMISC:
		{
			int32 value;
			status_t status = get_int32(arg, &value);
			if (status != B_OK)
				return status;
			TRACE("device_control promiscuous (%d)\n", (int)value);
			chip_promiscuous(device, value != 0);
			return B_OK;
		}

		case ETHER_GETFRAMESIZE:
		{
			int32 size = ETHER_FRAME_SIZE;
			TRACE("device_control frame size (%d)\n", (int)size);
			return put_bytes(arg, &size, sizeof(size));
		}
	}
	TRACE("device_control unknown operand (0x%.4x)\n", (unsigned)op);
	return B_ERROR;
}


static status_t
device_read(void* cookie, off_t position, void* buffer, size_t* _length)
{
	(void)position;
	ether_device* device = (ether_device*)cookie;
	size_t wanted = *_length;
	*_length = 0;
	// One reader at a time, as rx_reader is used without a lock from here to the give back; a
	// second one is turned away, not queued.
	if ((atomic_or(&device->reader_busy, 1) & 1) != 0)
		return B_ERROR;

	// One unit is one finished slot, and the walk counts slots in ring order, so rx_reader is the
	// one to read.
	if (acquire_sem_etc(device->rx_sem, 1,
			B_CAN_INTERRUPT | device->acquire_flags, 0) != B_OK) {
		atomic_and(&device->reader_busy, 0);
		return B_ERROR;
	}

	uint32 slot = device->rx_reader;
	size_t length = chip_rx_frame(device, slot);
	if (length > ETHER_FRAME_SIZE)
		length = ETHER_FRAME_SIZE;
	// What does not fit the caller's buffer is lost, since the slot goes back to the chip.
	if (length > wanted)
		length = wanted;
	status_t status = B_OK;
	if (length > 0
		&& user_memcpy(buffer, device->rx_slot[slot] + CHIP_FRAME_OFFSET,
			length) != B_OK) {
		status = B_BAD_ADDRESS;
		length = 0;
	}

	// The handler takes the same lock, so with interrupts on it could spin for ever on this
	// processor. Ownership and rx_held change together, or a walk in between could count the slot
	// twice. A failed copy comes by here too and loses its frame, but not the slot.
	cpu_status state = disable_interrupts();
	acquire_spinlock(&device->rx_lock);
	chip_rx_give_back(device, slot);
	device->rx_held++;
	device->rx_reader = (slot + 1) % CHIP_RX_RING;
	release_spinlock(&device->rx_lock);
	restore_interrupts(state);

	*_length = length;
	atomic_and(&device->reader_busy, 0);
	return status;
}


static status_t
device_write(void* cookie, off_t position, const void* buffer,
	size_t* _length)
{
	(void)position;
	ether_device* device = (ether_device*)cookie;
	size_t length = *_length;
	*_length = 0;
	if ((atomic_or(&device->writer_busy, 1) & 1) != 0)
		return B_ERROR;

	if (acquire_sem_etc(device->tx_sem, 1,
			B_CAN_INTERRUPT | device->acquire_flags, 0) != B_OK) {
		atomic_and(&device->writer_busy, 0);
		return B_ERROR;
	}

	if (length > ETHER_FRAME_SIZE)
		length = ETHER_FRAME_SIZE;
	// The slot is copied into before the index moves on, so a bad buffer
	// leaves the ring as it was and the slot free again
	uint32 slot = chip_tx_slot(device);
	if (user_memcpy(device->tx_slot[slot] + CHIP_FRAME_OFFSET, buffer,
			length) != B_OK) {
		// The unit taken above goes back, as no frame will be finished to return it.
		release_sem_etc(device->tx_sem, 1, 0);
		atomic_and(&device->writer_busy, 0);
		return B_BAD_ADDRESS;
	}

	cpu_status state = disable_interrupts();
	acquire_spinlock(&device->tx_lock);
	// tx_held rises with the hand over, so the walk will look at this slot; the semaphore unit
	// comes back when it is finished.
	chip_tx_hand_over(device, slot, length);
	device->tx_held++;
	device->tx_writer = (device->tx_writer + 1) % CHIP_TX_RING;
	release_spinlock(&device->tx_lock);
	restore_interrupts(state);
	chip_tx_start(device);

	*_length = length;
	atomic_and(&device->writer_busy, 0);
	return B_OK;
}
