// The skeleton both Ethernet drivers are built on: the device record, the
// entry points and hooks (ether.cpp), and the chip steps each chip layer
// supplies. The chip's header comes first: it names the chip and lays out
// its block of the device record.
#ifndef ETHER_H
#define ETHER_H

#include <Drivers.h>
#include <KernelExport.h>
#include <PCI.h>
#include <mmio.h>

#include ETHER_CHIP_HEADER

// The frame size: an Ethernet frame without its checksum
#define ETHER_FRAME_SIZE 1514

// Control codes of the platform's network stack
enum {
	ETHER_GETADDR = B_DEVICE_OP_CODES_END,
	ETHER_INIT,
	ETHER_NONBLOCK,
	ETHER_ADDMULTI,
	ETHER_REMMULTI,
	ETHER_SETPROMISC,
	ETHER_GETFRAMESIZE
};

// One supported card
typedef struct match_row {
	uint16 vendor;
	uint16 device;
	const char* name;
	uint32 flags;
} match_row;

// One open device; the open cookie.
typedef struct ether_device {
	pci_info* pci;
	const match_row* match;
	uint32 index;
	uint16 irq;
	area_id register_area;
	volatile uint8* registers;
	uint8 address[6];

	chip_block chip;

	uint32 acquire_flags;
	area_id rx_area;
	area_id tx_area;
	sem_id rx_sem;
	sem_id tx_sem;
	int32 reader_busy;
	int32 writer_busy;
	spinlock rx_lock;
	spinlock tx_lock;

	uint32 rx_reader;		// the reader's slot
	uint32 rx_held;			// receive slots the chip holds
	uint32 rx_handler;		// the interrupt handler's slot
	uint32 tx_writer;
	uint32 tx_held;
	uint32 tx_handler;

	uint8* rx_slot[CHIP_RX_RING];
	uint8* tx_slot[CHIP_TX_RING];

	// Whether device_interrupt is installed (removed at close only then)
	bool handler_installed;
	// Interrupt sources masked because no handler step acknowledges them
	uint32 masked_sources;
} ether_device;

#define TRACE(format, ...) dprintf(CHIP_TAG ": " format, ##__VA_ARGS__)

#ifdef __cplusplus
extern "C" {
#endif

extern int32 api_version;
extern const match_row match[];

// The skeleton's services to the chip layer

// Creates the receive or transmit area (named "<tag> rx" or "<tag> tx"),
// cut into slots whose last 4 bytes hold the slot's bus address; logs the
// result. B_OK, or an error after logging (nothing left behind).
status_t ether_ring_area(ether_device* device, bool transmit, size_t size);
// The bus address of memory in a ring area; 0 when there is none.
uint32 ether_bus_address(const void* address, size_t size);
// The bus address a slot keeps in its last 4 bytes
uint32 ether_slot_address(const uint8* slot);
// Installs device_interrupt for the device's line; false (logged) when
// that failed.
bool ether_install_interrupt(ether_device* device);
// The PCI bus manager, held between init_driver and uninit_driver
extern pci_module_info* pmi;
uint32 ether_read_config(ether_device* device, uint8 offset, uint8 size);
void ether_write_config(ether_device* device, uint8 offset, uint8 size,
	uint32 value);

int32 device_interrupt(void* data);

// The PHY's registers as the chip reaches them
typedef uint16 (*mii_reader)(ether_device* device, uint16 phy, uint16 reg);
// Logs the negotiated link of the PHY at phy and records its speed and
// duplex (left alone when there is no common ability).
void ether_link_report(ether_device* device, mii_reader read, uint16 phy,
	uint8* speed, uint8* fullDuplex);

// Chip steps

// Logs the features beyond I/O, memory and bus mastering that a matching
// device's PCI command register has enabled; the skeleton then adds
// CHIP_PCI_ENABLE to it. chip_enabled: what the chip needs besides.
void chip_features(const pci_info* info, uint16 command);
void chip_enabled(pci_module_info* pci, const pci_info* info);
status_t descriptor_create(ether_device* device);
// Resets and starts the chip; installs the interrupt handler on the way.
// B_OK, or an error after logging when the chip could not be started.
status_t chip_start(ether_device* device);
// Stops receive and transmit and masks the chip's interrupts.
void chip_stop(ether_device* device);
void chip_promiscuous(ether_device* device, bool on);

// Read step: the length of the good frame in the reader's slot, 0 when it
// holds none (logged). Give-back: the slot returns to the chip (under the
// receive spinlock).
size_t chip_rx_frame(ether_device* device, uint32 slot);
void chip_rx_give_back(ether_device* device, uint32 slot);
// Write step: the slot the next frame goes into (the writer's index moves
// on after the hand-over), the hand-over under the transmit spinlock, the
// start after it.
uint32 chip_tx_slot(ether_device* device);
void chip_tx_hand_over(ether_device* device, uint32 slot, size_t length);
void chip_tx_start(ether_device* device);

// Whether the chip has finished with a slot
bool chip_rx_finished(ether_device* device, uint32 slot);
bool chip_tx_finished(ether_device* device, uint32 slot);

// The interrupt frame's steps. status: whether the chip interrupts;
// enter: what it does before the passes, giving the status to start with;
// pass: one pass over the pending sources (walks through
// ether_walk_ring()), true when it found work; relevant: the sources that
// make a further pass run; acknowledged: those a pass acknowledges;
// mask: takes sources out of the chip's interrupt mask; leave: re-enables
// the chip's interrupts.
uint32 chip_interrupt_status(ether_device* device);
bool chip_interrupt_ours(ether_device* device, uint32 status);
uint32 chip_interrupt_enter(ether_device* device, uint32 status);
bool chip_interrupt_pass(ether_device* device, uint32 status,
	int32* result);
uint32 chip_interrupt_relevant(ether_device* device);
uint32 chip_interrupt_acknowledged(ether_device* device);
void chip_interrupt_mask(ether_device* device, uint32 sources);
void chip_interrupt_leave(ether_device* device);

// Walks the receive or transmit ring from the handler's index over the
// slots the chip finished, under the ring's spinlock; returns the count.
// ether_ring_done() then releases the ring's semaphore by it.
uint32 ether_walk_ring(ether_device* device, bool transmit);
void ether_ring_done(ether_device* device, bool transmit, uint32 count,
	int32* result);

#ifdef __cplusplus
}
#endif

// Register access through the mapping
static inline uint8
read8(ether_device* device, uint32 offset)
{
	return mmio_read8(device->registers + offset);
}

static inline uint16
read16(ether_device* device, uint32 offset)
{
	return mmio_read16(device->registers + offset);
}

static inline uint32
read32(ether_device* device, uint32 offset)
{
	return mmio_read32(device->registers + offset);
}

static inline void
write8(ether_device* device, uint32 offset, uint8 value)
{
	mmio_write8(device->registers + offset, value);
}

static inline void
write16(ether_device* device, uint32 offset, uint16 value)
{
	mmio_write16(device->registers + offset, value);
}

static inline void
write32(ether_device* device, uint32 offset, uint32 value)
{
	mmio_write32(device->registers + offset, value);
}

// Slot fields, in the chip's byte order (little endian, as the host's)
static inline uint32
slot_get32(const uint8* slot, uint32 offset)
{
	return *(volatile const uint32*)(slot + offset);
}

static inline void
slot_set32(uint8* slot, uint32 offset, uint32 value)
{
	*(volatile uint32*)(slot + offset) = value;
}

#endif
