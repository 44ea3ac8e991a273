// The chip layer of yukonnic: the gigabit controller with its integrated
// PHY behind the MAC's management registers, descriptor queues walking
// closed rings and an on-chip packet RAM.
#include "ether.h"

#include <string.h>

extern "C" {

// Runs a gigabit Ethernet controller for the shared skeleton: it builds the descriptor rings,
// starts and stops the chip and answers the skeleton's questions about slots and interrupts. An
// open calls descriptor_create before chip_start, which loads the bus address of slot 0 of each
// ring into the queues. From then on chip and driver share the slots through an ownership bit in
// each control word, while the skeleton keeps the indexes, counts and locks. Changes to the
// interrupt mask gather in the device record until chip_interrupt_leave writes them out.
const match_row match[] = {
	{0x10b7, 0x1700, "3Com Gigabit LOM (3C940)", 0},
	{0x11ab, 0x4320, "Marvell Yukon 88E8001 32-Bit Gigabit Ethernet Controller",
		0},
	{0, 0, NULL, 0}
};

// Indexed by the PHY_TYPE byte, so the order is fixed; chip_start traces a byte of 6 or more as
// unknown.
const char* phy_type_label[] = {
	"xaqti xmac ii",
	"broadcom bcm5400",
	"level one lxt1000",
	"national dp83891",
	"marvell 88e1011s",
	"marvell 88e1011s fiber"
};

void pci_power_management(pci_info* info);

}

// Registers
enum {
	CONTROL_STATUS = 0x0004,
	STATUS_LED = 0x0006,
	INTERRUPT_MASK = 0x000c,
	INTERRUPT_SOURCE = 0x0018,
	RX_QUEUE_COMMAND = 0x0060,
	TX_QUEUE_COMMAND = 0x0068,
	STATION_ADDRESS = 0x0100,
	STATION_ADDRESS_2 = 0x0108,
	MEDIA_TYPE = 0x0119,
	RAM_SIZE = 0x011c,
	PHY_TYPE = 0x011d,
	MODERATION_START = 0x0140,
	MODERATION_CONTROL = 0x0148,
	MODERATION_MASK = 0x014c,
	RAM_INTERFACE = 0x01a0,
	TX_ARBITER = 0x0210,
	RX_QUEUE_ADDRESS = 0x0420,
	RX_QUEUE_CONTROL = 0x0434,
	TX_QUEUE_ADDRESS = 0x0620,
	TX_QUEUE_CONTROL = 0x0634,
	RX_RAM_START = 0x0800,
	RX_RAM_END = 0x0804,
	RX_RAM_WRITE = 0x0808,
	RX_RAM_READ = 0x080c,
	RX_RAM_CONTROL = 0x0828,
	TX_RAM_START = 0x0a00,
	TX_RAM_END = 0x0a04,
	TX_RAM_WRITE = 0x0a08,
	TX_RAM_READ = 0x0a0c,
	TX_RAM_CONTROL = 0x0a28,
	RX_FIFO_CONTROL = 0x0c48,
	TX_FIFO_CONTROL = 0x0d48,
	MAC_CONTROL = 0x0f00,
	PHY_CONTROL = 0x0f04,
	MAC_INTERRUPT_SOURCE = 0x0f08,
	LINK_CONTROL = 0x0f10,
	GMAC_GENERAL = 0x2804,
	GMAC_RX_CONTROL = 0x280c,
	GMAC_TX_PARAMETERS = 0x2814,
	GMAC_SERIAL_MODE = 0x2818,
	GMAC_SOURCE_ADDRESS_1 = 0x281c,
	GMAC_SOURCE_ADDRESS_2 = 0x2828,
	GMAC_MULTICAST_HASH = 0x2834,
	GMAC_INTERRUPT_MASKS = 0x2850,
	SMI_CONTROL = 0x2880,
	SMI_DATA = 0x2884,
	GMAC_PHY_ADDRESS = 0x2888
};

// Control word of a descriptor
enum {
	DESCRIPTOR_OWNED = 1u << 31,
	// Clear in RX_GIVEN, so the chip must have set it before chip_rx_frame believes the length.
	DESCRIPTOR_STATUS_VALID = 1u << 25,
	// Bit 31 gives the slot to the chip. The low half 0x05ea is 1514: that many bytes from frame
	// offset 32 end at 1546, before the slot's own address at 1548.
	RX_GIVEN = 0xc85505ea,
	TX_HANDED = 0xe8550000
};

// Interrupt sources
enum {
	SOURCE_RX_DONE = 1u << 16,
	SOURCE_TX_DONE = 1u << 10,
	SOURCE_MAC = 1u << 21,
	// Bits 23, 21, 16 and 10. Bit 23 has no step in chip_interrupt_pass, so device_interrupt masks
	// it if it stays set after a pass without work.
	SOURCES_OPEN = 0xa10400,
	SOURCES_RELEVANT = 0xa92410
};

// 64 slots of 1552 bytes take 99328 bytes, rounded up to 25 pages of 4096. A larger ring or slot
// needs a larger area, as ether_ring_area does not compare the two.
#define RING_AREA_SIZE 102400
#define PHY_TYPE_COUNT (sizeof(phy_type_label) / sizeof(phy_type_label[0]))


void
chip_features(const pci_info* info, uint16 command)
{
	(void)info;
	if (command & PCI_command_mwi)
		TRACE("memory write and invalidate\n");
	if (command & 0x200)
		TRACE("fast back to back\n");
}


void
chip_enabled(pci_module_info* pci, const pci_info* info)
{
	(void)pci;
	(void)info;
}


// #pragma mark - Rings


static void
fill_ring(ether_device* device, bool transmit)
{
	uint8** slots = transmit ? device->tx_slot : device->rx_slot;
	uint32 count = transmit ? CHIP_TX_RING : CHIP_RX_RING;
	for (uint32 i = 0; i < count; i++) {
		uint8* slot = slots[i];
		// The last four bytes hold the slot's own bus address from ether_ring_area; clearing them
		// would make the links below zero.
		memset(slot, 0, CHIP_SLOT_SIZE - 4);
		// A zero control word looks finished to chip_tx_finished; tx_held at 0 keeps the walk off
		// these slots.
		slot_set32(slot, 0, transmit ? 0 : (uint32)RX_GIVEN);
		// There is no test for 0 here, as ether_ring_area refuses an area in which this range has
		// no bus address.
		slot_set32(slot, 8, ether_bus_address(slot + CHIP_FRAME_OFFSET,
			ETHER_FRAME_SIZE));
	}
	// Closes the ring: slot 63 links to slot (63 + 1) % 64 = 0.
	for (uint32 i = 0; i < count; i++)
		slot_set32(slots[i], 4, ether_slot_address(slots[(i + 1) % count]));
}


status_t
descriptor_create(ether_device* device)
{
	if (ether_ring_area(device, false, RING_AREA_SIZE) != B_OK)
		return B_ERROR;
	fill_ring(device, false);
	device->rx_held = CHIP_RX_RING;

	if (ether_ring_area(device, true, RING_AREA_SIZE) != B_OK) {
		// The id returns to -1, or release_device would delete the area a second time after the
		// failed open.
		delete_area(device->rx_area);
		device->rx_area = -1;
		return B_ERROR;
	}
	fill_ring(device, true);
	device->tx_held = 0;
	return B_OK;
}


// #pragma mark - Vital product data


// A byte of the card's vital product data, through configuration space
static uint8
vpd_byte(ether_device* device, uint16 address)
{
	// Bit 15 goes out clear to ask for a read and comes back set once the data at 0x54 is ready.
	ether_write_config(device, 0x52, 2, address & 0x7fff);
	for (int i = 0; i < 1000; i++) {
		spin(1);
		if (ether_read_config(device, 0x52, 2) & 0x8000)
			break;
	}
	return ether_read_config(device, 0x54, 1);
}


// Reads the resource header at *address; moves past it and its data.
static void
vpd_header(ether_device* device, uint16* address, uint8* tag, uint8* length)
{
	*tag = vpd_byte(device, *address);
	// Only the low byte of the length counts
	*length = vpd_byte(device, *address + 1);
	*address += 3;
}


// Walks the resources for the trace alone. A header takes 3 bytes, so a first resource of 40 bytes
// has its data at 3 to 42 and the next header at 43; the walk moves on whether or not the tag was
// the expected one.
static void
vpd_read(ether_device* device)
{
	uint16 address = 0;
	uint8 tag;
	uint8 length;

	vpd_header(device, &address, &tag, &length);
	if (tag == 0x82) {
		// The length is a byte, so 255 characters and the terminator just fit.
		char text[256];
		for (int i = 0; i < length; i++)
			text[i] = vpd_byte(device, address + i);
		text[length] = '\0';
		TRACE("vpd identifier 0x%.2x length %d value %s\n", tag, length,
			text);
	}
	address += length;

	vpd_header(device, &address, &tag, &length);
	if (tag == 0x90)
		TRACE("vpd identifier 0x%.2x length %d\n", tag, length);
	address += length;

	vpd_header(device, &address, &tag, &length);
	if (tag == 0x91)
		TRACE("vpd identifier 0x%.2x length %d\n", tag, length);
	address += length;

	vpd_header(device, &address, &tag, &length);
	TRACE("vpd identifier 0x%.2x length %d\n", tag, length);
}


void
pci_power_management(pci_info* info)
{
	if (pmi == NULL)
		return;
	uchar bus = info->bus;
	uchar slot = info->device;
	uchar function = info->function;
	if (pmi->read_pci_config(bus, slot, function, 0x48, 1) != 1)
		return;
	uint16 control = pmi->read_pci_config(bus, slot, function, 0x4c, 2);
	if ((control & 3) == 0)
		return;
	// The change to D0 may reset configuration space, so the base registers and the interrupt line
	// are saved before it and restored after.
	uint32 saved[3];
	saved[0] = pmi->read_pci_config(bus, slot, function, 0x10, 4);
	saved[1] = pmi->read_pci_config(bus, slot, function, 0x14, 4);
	saved[2] = pmi->read_pci_config(bus, slot, function, 0x3c, 4);
	TRACE("switch from d%d to d0 power mode", control & 3);
	pmi->write_pci_config(bus, slot, function, 0x4c, 2, control & ~3);
	pmi->write_pci_config(bus, slot, function, 0x10, 4, saved[0]);
	pmi->write_pci_config(bus, slot, function, 0x14, 4, saved[1]);
	pmi->write_pci_config(bus, slot, function, 0x3c, 4, saved[2]);
}


// #pragma mark - PHY


static uint16
mii_read(ether_device* device, uint16 phy, uint16 reg)
{
	// PHY 1, register 2 gives 0x0800 | 0x0080 | 0x20 = 0x08a0.
	write16(device, SMI_CONTROL, (phy << 11) | (reg << 6) | 0x20);
	for (int i = 0; i < 1000; i++) {
		spin(1);
		if (read16(device, SMI_CONTROL) & 0x10)
			return read16(device, SMI_DATA);
	}
	TRACE("mii_read timeout\n");
	// mii_scan takes this 0 for an absent PHY, ether_link_report for no negotiation.
	return 0;
}


// Traces every PHY found but keeps the first; with none, phy_address stays 0 from the cleared
// record.
static void
mii_scan(ether_device* device)
{
	bool found = false;
	for (uint16 phy = 0; phy < 32; phy++) {
		uint16 status = mii_read(device, phy, 1);
		uint32 id = ((uint32)mii_read(device, phy, 2) << 16)
			| mii_read(device, phy, 3);
		if (id == 0 || status == 0xffff)
			continue;
		TRACE("mii %.2d found status 0x%.4x\n", phy, status);
		TRACE("identification 0x%.8x\n", (unsigned)id);
		if (!found)
			device->chip.phy_address = phy;
		found = true;
	}
}


static void
mii_status(ether_device* device)
{
	ether_link_report(device, mii_read, device->chip.phy_address,
		&device->chip.link_speed, &device->chip.full_duplex);
}


// #pragma mark - Start and stop


// MAC, PHY and FIFOs after the reset
static void
device_yukon(ether_device* device)
{
	write32(device, PHY_CONTROL, 1);
	write32(device, MAC_CONTROL, 1);
	spin(1000);
	write32(device, MAC_CONTROL, 2);
	write32(device, MAC_CONTROL, 1);
	spin(1000);
	write32(device, PHY_CONTROL, 0x0bfde001);
	spin(1000);
	write32(device, PHY_CONTROL, 0x0bfde002);
	write32(device, MAC_CONTROL, 0x1a);

	uint16 phyAddress = read16(device, GMAC_PHY_ADDRESS);
	write16(device, GMAC_PHY_ADDRESS, phyAddress | 0x20);
	write16(device, GMAC_PHY_ADDRESS, phyAddress & ~0x20);

	write16(device, GMAC_RX_CONTROL, 0xe000);
	write16(device, GMAC_TX_PARAMETERS, 0xd7a0);
	write16(device, GMAC_SERIAL_MODE, 0xe21e);
	// Low byte first: address bytes 0x00 and 0x11 go out as 0x1100. chip_start must have read
	// device->address by now.
	for (int i = 0; i < 3; i++) {
		write16(device, GMAC_SOURCE_ADDRESS_1 + 4 * i,
			device->address[2 * i] | (device->address[2 * i + 1] << 8));
	}
	for (int i = 0; i < 3; i++) {
		write16(device, GMAC_SOURCE_ADDRESS_2 + 4 * i,
			read16(device, STATION_ADDRESS_2 + 2 * i));
	}
	for (int i = 0; i < 4; i++)
		write16(device, GMAC_MULTICAST_HASH + 4 * i, 0);
	for (int i = 0; i < 3; i++)
		write16(device, GMAC_INTERRUPT_MASKS + 4 * i, 0);
	write8(device, RX_FIFO_CONTROL, 2);
	write32(device, RX_FIFO_CONTROL, 8);
	write8(device, TX_FIFO_CONTROL, 2);
	write32(device, TX_FIFO_CONTROL, 8);
}


status_t
chip_start(ether_device* device)
{
	chip_block& chip = device->chip;

	write16(device, CONTROL_STATUS, 1);
	write16(device, CONTROL_STATUS, 4);
	write16(device, LINK_CONTROL, 1);
	spin(1000);
	write16(device, CONTROL_STATUS, 2);
	spin(2);
	write16(device, CONTROL_STATUS, 8);
	write16(device, LINK_CONTROL, 2);

	write32(device, RAM_INTERFACE, 2);
	write32(device, MODERATION_START, 0x2a30);
	write32(device, MODERATION_MASK, 0x12410);
	write8(device, MODERATION_CONTROL, 4);

	vpd_read(device);

	uint8 ramUnits = read8(device, RAM_SIZE);
	// Units of 4096 bytes: 16 means 65536, and 0 is taken as 131072.
	chip.ram_size = ramUnits == 0 ? 131072 : ramUnits * 4096;
	TRACE("external ram 0x%.2d size %d bytes (%d kbytes) offset 0x%.8x\n",
		ramUnits, (int)chip.ram_size, (int)(chip.ram_size / 1024),
		(unsigned)chip.ram_offset);

	chip.media_type = read8(device, MEDIA_TYPE);
	TRACE("physical media dependent type 0x%.2x %c\n", chip.media_type,
		chip.media_type);

	chip.phy_type = read8(device, PHY_TYPE);
	chip.phy_type_address = chip.phy_type == 1 ? 1
		: chip.phy_type == 2 ? 3 : 0;
	TRACE("physical device type 0x%.2x model %s at 0x%.4x\n", chip.phy_type,
		chip.phy_type < PHY_TYPE_COUNT ? phy_type_label[chip.phy_type]
			: "unknown", chip.phy_type_address);

	// 0x33221100 and 0x5544 give 00:11:22:33:44:55.
	uint32 low = read32(device, STATION_ADDRESS);
	uint16 high = read16(device, STATION_ADDRESS + 4);
	for (int i = 0; i < 4; i++)
		device->address[i] = (low >> (8 * i)) & 0xff;
	device->address[4] = high & 0xff;
	device->address[5] = high >> 8;
	TRACE("%s address %.2x:%.2x:%.2x:%.2x:%.2x:%.2x\n", "mac",
		device->address[0], device->address[1], device->address[2],
		device->address[3], device->address[4], device->address[5]);

	mii_scan(device);
	mii_status(device);

	// A device whose interrupts never come would leave every reader
	// waiting until close: the open fails instead
	if (!ether_install_interrupt(device))
		return B_ERROR;

	read32(device, INTERRUPT_SOURCE);
	// Set before the register opens, since chip_interrupt_ours tests this field and would disown
	// an interrupt met with a zero.
	chip.interrupt_mask = SOURCES_OPEN;
	write32(device, INTERRUPT_MASK, chip.interrupt_mask);

	device_yukon(device);
	write8(device, TX_ARBITER, 0x82);

	// The registers count in 8 bytes, so ram_size / 16 is half the RAM in their units. With 131072
	// bytes at offset 0, receive gets 0 to 0x1fff and transmit 0x2000 to 0x3fff, ends included.
	chip.rx_ram_start = chip.ram_offset / 8;
	chip.rx_ram_end = chip.rx_ram_start + chip.ram_size / 16 - 1;
	chip.tx_ram_start = chip.rx_ram_start + chip.ram_size / 16;
	chip.tx_ram_end = chip.tx_ram_start + chip.ram_size / 16 - 1;
	TRACE("receive ram buffer 0x%.8x - 0x%.8x\n", (unsigned)chip.rx_ram_start,
		(unsigned)chip.rx_ram_end);
	TRACE("transmit ram buffer 0x%.8x - 0x%.8x\n",
		(unsigned)chip.tx_ram_start, (unsigned)chip.tx_ram_end);

	write32(device, RX_RAM_CONTROL, 2);
	write32(device, RX_RAM_START, chip.rx_ram_start);
	write32(device, RX_RAM_WRITE, chip.rx_ram_start);
	write32(device, RX_RAM_READ, chip.rx_ram_start);
	write32(device, RX_RAM_END, chip.rx_ram_end);
	write32(device, RX_RAM_CONTROL, 8);

	write32(device, TX_RAM_CONTROL, 2);
	write32(device, TX_RAM_CONTROL, 0x20);
	write32(device, TX_RAM_START, chip.tx_ram_start);
	write32(device, TX_RAM_WRITE, chip.tx_ram_start);
	write32(device, TX_RAM_READ, chip.tx_ram_start);
	write32(device, TX_RAM_END, chip.tx_ram_end);
	write32(device, TX_RAM_CONTROL, 8);

	write32(device, RX_QUEUE_CONTROL, 0x2aaa00);
	// Slot 0 is also where the driver's indexes start in the cleared record; chip and driver must
	// begin together.
	write32(device, RX_QUEUE_ADDRESS, ether_slot_address(device->rx_slot[0]));
	write32(device, RX_QUEUE_ADDRESS + 4, 0);
	write32(device, TX_QUEUE_CONTROL, 0x2aaa00);
	write32(device, TX_QUEUE_ADDRESS, ether_slot_address(device->tx_slot[0]));
	write32(device, TX_QUEUE_ADDRESS + 4, 0);
	write32(device, RX_QUEUE_CONTROL, 0x10);
	write32(device, TX_QUEUE_COMMAND, 0x10);

	uint16 general = read16(device, GMAC_GENERAL);
	general |= (1 << 12) | (1 << 11);
	general &= ~((1 << 2) | (1 << 0));
	write16(device, GMAC_GENERAL, general);

	write16(device, STATUS_LED, 2);
	return B_OK;
}


void
chip_stop(ether_device* device)
{
	write16(device, STATUS_LED, 1);
	write32(device, RX_QUEUE_CONTROL, 0x155500);
	write32(device, TX_QUEUE_COMMAND, 0x155500);
	// The record's copy of the mask stays, so a handler still running can write it back in
	// chip_interrupt_leave; device_close relies on a second stop once the handler is gone.
	write32(device, INTERRUPT_MASK, 0);
}


void
chip_promiscuous(ether_device* device, bool on)
{
	uint16 control = read16(device, GMAC_RX_CONTROL);
	if (on)
		control |= (1 << 15) | (1 << 14);
	else
		control &= ~((1 << 15) | (1 << 14));
	write16(device, GMAC_RX_CONTROL, control);
}


// #pragma mark - Frames


size_t
chip_rx_frame(ether_device* device, uint32 slot)
{
	uint32 control = slot_get32(device->rx_slot[slot], 0);
	// The slot is finished but holds no frame; device_read then returns 0 bytes and still gives it
	// back.
	if ((control & DESCRIPTOR_STATUS_VALID) == 0)
		return 0;
	return control & 0xffff;
}


void
chip_rx_give_back(ether_device* device, uint32 slot)
{
	// One word is enough, as the link and buffer address from fill_ring stay. The chip may write
	// to the slot from here on, so the copy out must be over.
	slot_set32(device->rx_slot[slot], 0, RX_GIVEN);
}


uint32
chip_tx_slot(ether_device* device)
{
	return device->tx_writer;
}


void
chip_tx_hand_over(ether_device* device, uint32 slot, size_t length)
{
	// 60 bytes give 0xe855003c. device_write has capped the length, which must not run into the
	// upper half.
	slot_set32(device->tx_slot[slot], 0, TX_HANDED + (uint32)length);
}


void
chip_tx_start(ether_device* device)
{
	write32(device, TX_QUEUE_COMMAND, 0x10);
}


bool
chip_rx_finished(ether_device* device, uint32 slot)
{
	// Tells only about slots counted in rx_held: one the reader has yet to give back has the bit
	// clear too.
	return (slot_get32(device->rx_slot[slot], 0) & DESCRIPTOR_OWNED) == 0;
}


bool
chip_tx_finished(ether_device* device, uint32 slot)
{
	return (slot_get32(device->tx_slot[slot], 0) & DESCRIPTOR_OWNED) == 0;
}


// #pragma mark - Interrupts


uint32
chip_interrupt_status(ether_device* device)
{
	return read32(device, INTERRUPT_SOURCE);
}


bool
chip_interrupt_ours(ether_device* device, uint32 status)
{
	return (status & device->chip.interrupt_mask) != 0;
}


uint32
chip_interrupt_enter(ether_device* device, uint32 status)
{
	(void)device;
	return status;
}


bool
chip_interrupt_pass(ether_device* device, uint32 status, int32* result)
{
	bool worked = false;
	if (status & SOURCE_RX_DONE) {
		// Acknowledged before the walk, so that a frame finished
		// meanwhile raises the source again instead of waiting unseen
		write32(device, RX_QUEUE_COMMAND, 0x12);
		uint32 count = ether_walk_ring(device, false);
		ether_ring_done(device, false, count, result);
		worked = true;
	}
	if (status & SOURCE_TX_DONE) {
		write32(device, TX_QUEUE_COMMAND, 2);
		uint32 count = ether_walk_ring(device, true);
		ether_ring_done(device, true, count, result);
		worked = true;
	}
	if (status & SOURCE_MAC) {
		// The read is the acknowledgement; its value is not needed.
		read16(device, MAC_INTERRUPT_SOURCE);
		worked = true;
	}
	return worked;
}


uint32
chip_interrupt_relevant(ether_device* device)
{
	(void)device;
	return SOURCES_RELEVANT;
}


uint32
chip_interrupt_acknowledged(ether_device* device)
{
	(void)device;
	// Must match the steps of chip_interrupt_pass: a source listed here without a step there would
	// not count as stuck and could run the handler through all its 20 passes.
	return SOURCE_RX_DONE | SOURCE_TX_DONE | SOURCE_MAC;
}


void
chip_interrupt_mask(ether_device* device, uint32 sources)
{
	// Reaches the chip only in chip_interrupt_leave, at the end of the handler.
	device->chip.interrupt_mask &= ~sources;
}


void
chip_interrupt_leave(ether_device* device)
{
	write32(device, INTERRUPT_MASK, device->chip.interrupt_mask);
}
