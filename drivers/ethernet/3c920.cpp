// The chip layer of fastnic: the fast Ethernet controller with a command
// register, banked register windows, an EEPROM, a bit-banged MII PHY and
// upload and download engines walking descriptor lists.
#include "ether.h"

#include <stdio.h>
#include <string.h>

extern "C" {

// The row with zero ids and a NULL name ends the table, so new chips go above it. In the last
// column, bit 0 makes chip_start set 0x4000 in the reset options; of these rows only the first has
// it.
const match_row match[] = {
	{0x10b7, 0x6055, "3Com 3C556", 1},
	{0x10b7, 0x9055, "3Com 3C905B", 0},
	{0x10b7, 0x9200, "3Com 3C920", 0},
	{0x10b7, 0x9201, "3Com 3C920B-EMB", 0},
	{0x10b7, 0x9210, "3Com 3C920B-EMB-WNM", 0},
	{0, 0, NULL, 0}
};

const char* manufacturers[] = {
	"3com corporation",
	"tdk corporation",
	"lucent technologies",
	"unknown"
};

// Declared inside the extern "C" block so that the definition further down, which stands outside
// it, still gets C linkage.
void mii_autonegotiate(ether_device* device);

}

// Registers; offsets below 0x10 belong to the window selected last
enum {
	// One register with two meanings: a write gives the chip a command, a read returns the
	// interrupt status. It is used here whatever window is selected.
	COMMAND = 0x0e,
	EEPROM_COMMAND = 0x0a,		// window 0
	EEPROM_DATA = 0x0c,
	STATION_ADDRESS = 0x00,		// window 2
	RESET_OPTIONS_WRITE = 0x08,
	RESET_OPTIONS = 0x0c,
	INTERNAL_CONFIG = 0x00,		// window 3
	WINDOW3_08 = 0x08,
	NETWORK_DIAGNOSTIC = 0x06,	// window 4
	PHYSICAL_MANAGEMENT = 0x08,
	WINDOW4_0A = 0x0a,
	TX_STATUS = 0x1b,
	DMA_CONTROL = 0x20,
	DOWN_LIST = 0x24,
	DOWN_POLL = 0x2d,
	UP_LIST = 0x38,
	UP_POLL = 0x3d
};

// Commands
enum {
	SELECT_WINDOW = 0x0800,
	RX_DISABLE = 0x1800,
	RX_ENABLE = 0x2000,
	RX_RESET = 0x2804,
	UP_STALL = 0x3000,
	UP_UNSTALL = 0x3001,
	DOWN_STALL = 0x3002,
	DOWN_UNSTALL = 0x3003,
	TX_ENABLE = 0x4800,
	TX_DISABLE = 0x5000,
	TX_RESET = 0x5804,
	// An acknowledge command is 0x6800 plus the bit of the source, as 0x6800 + 0x400 for an
	// upload. The link event is the exception: its status is bit 8, but bit 1 acknowledges it.
	ACK_LATCH = 0x6801,
	ACK_LINK_EVENT = 0x6802,
	ACK_RX_EARLY = 0x6820,
	ACK_REQUESTED = 0x6840,
	ACK_DOWN_COMPLETE = 0x6a00,
	ACK_UP_COMPLETE = 0x6c00,
	ACK_ALL = 0x6fff,
	INTERRUPT_ENABLE = 0x7000,
	STATUS_ENABLE = 0x7800,
	RX_FILTER_STATION = 0x8005,
	RX_FILTER_PROMISCUOUS = 0x800d,
	STATISTICS_DISABLE = 0xb000
};

// Interrupt status
enum {
	STATUS_LATCH = 1 << 0,
	STATUS_HOST_ERROR = 1 << 1,
	STATUS_TX_COMPLETE = 1 << 2,
	STATUS_RX_COMPLETE = 1 << 4,
	STATUS_RX_EARLY = 1 << 5,
	STATUS_REQUESTED = 1 << 6,
	STATUS_STATISTICS = 1 << 7,
	STATUS_LINK_EVENT = 1 << 8,
	STATUS_DOWN_COMPLETE = 1 << 9,
	STATUS_UP_COMPLETE = 1 << 10,
	STATUS_IN_PROGRESS = 1 << 12,
};

// Bits 1 to 3 and 5 to 10 of the status. The latch (bit 0) and receive complete (bit 4) are left
// out; received frames are signalled by upload complete instead.
#define SOURCES 0x7ee

// Slot fields
enum {
	SLOT_NEXT = 0,
	SLOT_STATUS = 4,	// upload status, or the frame start header
	SLOT_ADDRESS = 8,
	SLOT_LENGTH = 12
};

// Both refer to the upload status: bit 15 says the slot is filled, bits 16 to 20 are the five
// errors chip_rx_frame names.
#define UP_COMPLETE 0x8000
#define UP_ERRORS 0x1f0000
#define FRAGMENT_LAST 0x80000000
// Neither header value contains DOWN_COMPLETE, so a slot at rest or just handed over does not
// count as finished until that bit appears in it.
#define HEADER_AT_REST 0x20000000
#define HEADER_HANDED 0x90000000
#define DOWN_COMPLETE 0x10000

// Whole 4096-byte pages: 12 for receiving, 6 for sending.
#define RX_AREA_SIZE 49152
#define TX_AREA_SIZE 24576

// Polls of a command in progress, 100 us apart
#define COMMAND_POLLS 1000


void
chip_features(const pci_info* info, uint16 command)
{
	(void)info;
	(void)command;
}


void
chip_enabled(pci_module_info* pci, const pci_info* info)
{
	// Out of any power-saving state
	uint8 power = pci->read_pci_config(info->bus, info->device,
		info->function, 0xc4, 1);
	// Only bits 0 and 1 are cleared; the others go back as they were read.
	pci->write_pci_config(info->bus, info->device, info->function, 0xc4, 1,
		power & ~3);
}


// #pragma mark - Commands


// Writes a command once the chip has none in progress: it takes no command
// while a reset or a stall still runs, and the opener, the readers and
// writers, the control calls and the interrupt handler all write commands.
// The look and the write go together under the command lock; the wait is
// bounded, and a chip whose command never finishes is given the new one
// anyway (false, logged).
static bool
command(ether_device* device, uint16 value)
{
	// The pass with i equal to COMMAND_POLLS is the last one: it writes whatever the chip says and
	// does not spin. The wait before it is 1000 times 100 us, about 100 ms.
	for (int i = 0; i <= COMMAND_POLLS; i++) {
		// Interrupts go off before the lock is taken because the interrupt handler takes it too:
		// arriving on the same CPU while the lock is held, it would spin forever. The 100 us spin
		// comes after the release, so other callers are not held up by it.
		cpu_status state = disable_interrupts();
		acquire_spinlock(&device->chip.command_lock);
		bool idle = (read16(device, COMMAND) & STATUS_IN_PROGRESS) == 0;
		if (idle || i == COMMAND_POLLS)
			write16(device, COMMAND, value);
		release_spinlock(&device->chip.command_lock);
		restore_interrupts(state);
		if (idle)
			return true;
		if (i < COMMAND_POLLS)
			spin(100);
	}
	TRACE("command 0x%.4x timeout\n", value);
	return false;
}


// Waits, with a bound, for the command in progress to finish; false
// (logged) when it never did.
static bool
wait_command(ether_device* device, uint16 value)
{
	// The value serves only for the log; the in-progress bit does not tell whose command is
	// running. One more look follows the last spin, so that a command finishing during it still
	// counts.
	for (int i = 0; i < COMMAND_POLLS; i++) {
		if ((read16(device, COMMAND) & STATUS_IN_PROGRESS) == 0)
			return true;
		spin(100);
	}
	if ((read16(device, COMMAND) & STATUS_IN_PROGRESS) == 0)
		return true;
	TRACE("command 0x%.4x timeout\n", value);
	return false;
}


// For resets, stalls and other commands whose effect the next step relies on. If the command had
// to be forced in, the second wait is skipped and the answer is false at once.
static bool
command_wait(ether_device* device, uint16 value)
{
	return command(device, value) && wait_command(device, value);
}


// The selection stays until the next one, and every access below 0x10 other than COMMAND depends
// on it. The interrupt functions below select no window, so they do not disturb a sequence they
// interrupt. Window 4, for example, is command 0x0804.
static void
select_window(ether_device* device, int window)
{
	command(device, SELECT_WINDOW + window);
}


// #pragma mark - Slots


status_t
descriptor_create(ether_device* device)
{
	if (ether_ring_area(device, false, RX_AREA_SIZE) != B_OK)
		return B_ERROR;
	// Each slot holds its descriptor and, CHIP_FRAME_OFFSET bytes further, its frame buffer. The
	// bus addresses are set once here and stay the same for later frames.
	for (uint32 i = 0; i < CHIP_RX_RING; i++) {
		uint8* slot = device->rx_slot[i];
		slot_set32(slot, SLOT_STATUS, 0);
		slot_set32(slot, SLOT_ADDRESS, ether_bus_address(
			slot + CHIP_FRAME_OFFSET, ETHER_FRAME_SIZE));
		slot_set32(slot, SLOT_LENGTH, FRAGMENT_LAST | ETHER_FRAME_SIZE);
	}
	// The receive list is closed into a circle: the last slot points back to slot 0, so the chip
	// never runs off its end.
	for (uint32 i = 0; i < CHIP_RX_RING; i++) {
		slot_set32(device->rx_slot[i], SLOT_NEXT, ether_slot_address(
			device->rx_slot[(i + 1) % CHIP_RX_RING]));
	}
	device->rx_held = CHIP_RX_RING;

	if (ether_ring_area(device, true, TX_AREA_SIZE) != B_OK) {
		// A failure leaves no half-built state: the receive area goes as well, and the -1 keeps
		// its stale id from being used again.
		delete_area(device->rx_area);
		device->rx_area = -1;
		return B_ERROR;
	}
	for (uint32 i = 0; i < CHIP_TX_RING; i++) {
		uint8* slot = device->tx_slot[i];
		// Unlike the receive slots, these are not linked yet. Zero ends the list, and
		// chip_tx_hand_over extends it one frame at a time.
		slot_set32(slot, SLOT_NEXT, 0);
		slot_set32(slot, SLOT_STATUS, HEADER_AT_REST);
		slot_set32(slot, SLOT_ADDRESS, ether_bus_address(
			slot + CHIP_FRAME_OFFSET, ETHER_FRAME_SIZE));
		slot_set32(slot, SLOT_LENGTH, 0);
	}
	// Slot 0 is the empty head of the list the chip gets at open
	device->tx_writer = 0;
	// The first frame goes into slot 1, as chip_tx_slot returns the one after tx_writer, so
	// completion handling has to start there too.
	device->tx_handler = 1;
	device->tx_held = 0;
	return B_OK;
}


// #pragma mark - EEPROM


static uint16
eeprom_read16(ether_device* device, uint16 word)
{
	// Window 0 must be selected. With offset 0x30 and command 0x200, word 0x0a is requested as
	// 0x23a. Bit 15 stays set while the read runs; it is polled for about 810 us, and a timeout
	// gives 0, which a caller cannot tell from a stored 0.
	write16(device, EEPROM_COMMAND, (device->chip.eeprom_offset + word)
		| device->chip.eeprom_command);
	for (int i = 0; i < 5; i++) {
		spin(162);
		if ((read16(device, EEPROM_COMMAND) & 0x8000) == 0)
			return read16(device, EEPROM_DATA);
	}
	if ((read16(device, EEPROM_COMMAND) & 0x8000) == 0)
		return read16(device, EEPROM_DATA);
	TRACE("eeprom_read16 timeout\n");
	return 0;
}


// Finds out how this EEPROM is read, so it has to run before eeprom_info.
static void
eeprom_scan(ether_device* device)
{
	select_window(device, 0);
	device->chip.eeprom_command = 0x80;
	device->chip.eeprom_offset = 0;
	// A marker is put in the data register and a read tried with command 0x80. If the marker is
	// still there, that command fetched nothing and 0x200 is used from then on.
	write16(device, EEPROM_DATA, 0x1234);
	if (eeprom_read16(device, 0) == 0x1234)
		device->chip.eeprom_command = 0x200;
	// Word 7 serves as a check of the offset: if it does not hold the expected value at offset 0,
	// the words are taken to start at 0x30.
	if (eeprom_read16(device, 7) != 0x6d50)
		device->chip.eeprom_offset = 0x30;
	TRACE("eeprom read 0x%.4x offset 0x%.4x\n", device->chip.eeprom_command,
		device->chip.eeprom_offset);
}


static void
eeprom_info(ether_device* device)
{
	select_window(device, 0);

	uint16 date = eeprom_read16(device, 4);
	// The day is in bits 0 to 4, the month in 5 to 8, the year in 9 to 15. Years up to 69 count
	// from 2000, the others from 1900: 0x06ac gives 12/05/2003.
	int year = date >> 9;
	year += year <= 69 ? 2000 : 1900;
	TRACE("date %.2d/%.2d/%.2d\n", date & 0x1f, (date >> 5) & 0xf, year);

	uint16 capabilities = eeprom_read16(device, 0x0f);
	uint16 pciCommand = ether_read_config(device, PCI_command, 2);
	// Memory write and invalidate follows the capability bit both ways, so a setting left in the
	// PCI command register from before is cleared when the chip lacks it.
	if (capabilities & 0x20) {
		ether_write_config(device, PCI_command, 2,
			pciCommand | PCI_command_mwi);
		TRACE("mwi enabled\n");
	} else {
		ether_write_config(device, PCI_command, 2,
			pciCommand & ~PCI_command_mwi);
		TRACE("mwi disabled\n");
	}

	// Each word holds two address bytes, the high one first: 0x0a holds bytes 0 and 1. chip_start
	// writes the result to the station address registers.
	for (int i = 0; i < 3; i++) {
		uint16 word = eeprom_read16(device, 0x0a + i);
		device->address[2 * i] = word >> 8;
		device->address[2 * i + 1] = word & 0xff;
	}
	char text[18];
	snprintf(text, sizeof(text), "%.2x:%.2x:%.2x:%.2x:%.2x:%.2x",
		device->address[0], device->address[1], device->address[2],
		device->address[3], device->address[4], device->address[5]);
	TRACE("mac address %s\n", text);
}


// #pragma mark - PHY


// The management pins, each write read back as the chip wants it
static uint16
mii_pins(ether_device* device, uint16 value)
{
	write16(device, PHYSICAL_MANAGEMENT, value);
	return read16(device, PHYSICAL_MANAGEMENT);
}


// Sends the low count bits, highest first. Bit 2 of the pins is set while the driver sends, bit 1
// carries the data and bit 0 is the clock: each bit is put out with the clock low, then repeated
// with the clock high.
static void
mii_send(ether_device* device, uint16 bits, int count)
{
	for (int i = count - 1; i >= 0; i--) {
		uint16 value = (bits >> i) & 1 ? 6 : 4;
		mii_pins(device, value);
		mii_pins(device, value | 1);
	}
}


// 32 ones, which by the MII standard let the PHY find the start of a frame.
static void
mii_preamble(ether_device* device)
{
	for (int i = 0; i < 32; i++) {
		mii_pins(device, 6);
		mii_pins(device, 7);
	}
}


static uint16
mii_read(ether_device* device, uint16 phy, uint16 reg)
{
	select_window(device, 4);
	mii_preamble(device);
	// The PHY address is in bits 7 to 11 and the register in bits 2 to 6, so both must stay below
	// 32. Status register 1 of PHY 24 is requested as 0x6c04.
	mii_send(device, 0x6000 | (phy << 7) | (reg << 2), 16);
	uint16 value = 0;
	for (int i = 0; i < 16; i++) {
		// Writing 0 drops bit 2 as well, so the PHY can drive the data line. The bit is sampled
		// while the clock is low, and the clock is raised afterwards; the first bit read ends up
		// as bit 15.
		mii_pins(device, 0);
		read16(device, PHYSICAL_MANAGEMENT);
		uint16 pins = read16(device, PHYSICAL_MANAGEMENT);
		value = value << 1 | ((pins >> 1) & 1);
		mii_pins(device, 1);
	}
	mii_pins(device, 0);
	return value;
}


static void
mii_write(ether_device* device, uint16 phy, uint16 reg, uint16 value)
{
	select_window(device, 4);
	mii_preamble(device);
	// The same layout as in mii_read with the write opcode; the 16 data bits follow straight after
	// it.
	mii_send(device, 0x5002 | (phy << 7) | (reg << 2), 16);
	mii_send(device, value, 16);
	mii_preamble(device);
}


// Resets the PHY, then restarts negotiation. It waits by spinning, not sleeping: a PHY that never
// answers holds the caller for about nine seconds. Timeouts are only logged, and the link speed
// and duplex kept in the device are not updated here. Window 4 is left selected.
void
mii_autonegotiate(ether_device* device)
{
	uint16 phy = device->chip.phy_address;
	uint16 control = mii_read(device, phy, 0);
	TRACE("mii control 0x%.4x\n", control);
	bigtime_t start = system_time();
	// Bit 15 of the control register starts the reset, and the PHY clears it when done; the loops
	// below wait for that.
	mii_write(device, phy, 0, control | 0x8000);

	int left = 2000;
	while (left > 0 && (mii_read(device, phy, 0) & 0x8000) != 0) {
		spin(1000);
		left--;
	}
	TRACE("mii reset count %d\n", left > 0 ? left : 65535);

	bool done = false;
	while (system_time() - start < 500000) {
		if ((mii_read(device, phy, 0) & 0x8000) == 0) {
			done = true;
			break;
		}
		spin(10000);
	}
	if (!done)
		TRACE("mii reset completion timeout\n");
	else {
		TRACE("mii reset executed in %ld ms\n",
			(long)((system_time() - start) / 1000));
	}

	uint16 status = mii_read(device, phy, 1);
	TRACE("mii status 0x%.4x\n", status);
	if (status & 1)
		TRACE("autonegotiation supported\n");

	control = mii_read(device, phy, 0);
	TRACE("mii control 0x%.4x\n", control);
	// Bit 9 restarts negotiation. Its end shows as bit 5 of the status register, polled for up to
	// five seconds and then for about two more.
	mii_write(device, phy, 0, control | 0x0200);
	start = system_time();

	done = false;
	while (system_time() - start < 5000000) {
		if (mii_read(device, phy, 1) & 0x20) {
			done = true;
			break;
		}
		spin(10000);
	}
	if (done) {
		TRACE("mii autonegotiation executed in %ld ms\n",
			(long)((system_time() - start) / 1000));
	} else
		TRACE("mii autonegotiation completion timeout\n");

	left = 2000;
	while (left > 0 && (mii_read(device, phy, 1) & 0x20) == 0) {
		spin(1000);
		left--;
	}
	TRACE("mii restart autonegotiation count %d\n", left);
}


static void
mii_scan(ether_device* device)
{
	bool found = false;
	for (uint16 phy = 0; phy < 32; phy++) {
		uint16 status = mii_read(device, phy, 1);
		uint32 id = ((uint32)mii_read(device, phy, 2) << 16)
			| mii_read(device, phy, 3);
		// An id of 0 or a status of all ones means that nothing usable answers at this address.
		if (id == 0 || status == 0xffff)
			continue;
		TRACE("mii %.2d found status 0x%.4x\n", phy, status);
		// The first PHY found is kept; later ones are only logged. With none found, phy_address
		// keeps the value it had.
		if (!found)
			device->chip.phy_address = phy;
		found = true;
	}
	// chip_start reads full_duplex afterwards, so the scan must come before it sets the duplex
	// bit.
	ether_link_report(device, mii_read, device->chip.phy_address,
		&device->chip.link_speed, &device->chip.full_duplex);
}


// #pragma mark - Start and stop


static bool
device_internal_config(ether_device* device)
{
	select_window(device, 3);
	uint32 config = read32(device, INTERNAL_CONFIG);
	// Bits 20 to 23 select the transceiver, and 8 is autonegotiation. If it is already set, the
	// resets below are spared. Otherwise only this field changes: 0x01b00000 becomes 0x01800000.
	if (((config >> 20) & 0xf) == 8)
		return true;
	config &= ~(0xfu << 20);
	TRACE("xcvr clear 0x%.8x\n", (unsigned)config);
	config |= 8u << 20;
	TRACE("xcvr autonegotiation 0x%.8x\n", (unsigned)config);
	write32(device, INTERNAL_CONFIG, config);
	return command_wait(device, TX_RESET) && command_wait(device, RX_RESET);
}


// Needs the slots from descriptor_create. The order matters: both directions are stopped and
// reset, the EEPROM gives the address before it is written, and each engine gets its list before
// it runs. Any step that fails ends the start with B_ERROR.
status_t
chip_start(ether_device* device)
{
	// A chip whose commands never finish is not started
	if (!command_wait(device, TX_DISABLE) || !command_wait(device, TX_RESET)
		|| !command_wait(device, RX_DISABLE)
		|| !command_wait(device, RX_RESET))
		return B_ERROR;

	eeprom_scan(device);
	eeprom_info(device);

	select_window(device, 2);
	uint16 options = read16(device, RESET_OPTIONS);
	if (device->match->flags & 1) {
		write16(device, RESET_OPTIONS_WRITE, options | 0x4000);
		TRACE("device_reset_options invert mii power\n");
	}

	select_window(device, 3);
	read16(device, WINDOW3_08);
	select_window(device, 4);
	read16(device, WINDOW4_0A);

	if (!device_internal_config(device))
		return B_ERROR;

	select_window(device, 2);
	TRACE("write station address\n");
	// The first address byte goes into the low half of each register, the reverse of the EEPROM
	// words: bytes 00 01 are written as 0x0100.
	for (int i = 0; i < 3; i++) {
		write16(device, STATION_ADDRESS + 2 * i, device->address[2 * i]
			| (device->address[2 * i + 1] << 8));
	}

	mii_scan(device);

	// DMA_CONTROL lies above the windows, but the diagnostic register after it needs window 4,
	// still selected by the MII reads in mii_scan. Selecting another window in between would
	// change the wrong register.
	write32(device, DMA_CONTROL, read32(device, DMA_CONTROL) | 0x100);
	// Half duplex clears what an earlier open with another link set
	uint16 diagnostic = read16(device, NETWORK_DIAGNOSTIC);
	write16(device, NETWORK_DIAGNOSTIC, device->chip.full_duplex
		? diagnostic | 0x20 : diagnostic & ~0x20);

	// Without interrupts every reader would wait until close: the open
	// fails instead
	if (!ether_install_interrupt(device))
		return B_ERROR;

	device->chip.interrupt_enable = SOURCES;
	// Old events are acknowledged before the sources are enabled, so that none left from an
	// earlier run interrupts at once.
	command(device, ACK_ALL);
	command(device, STATUS_ENABLE | SOURCES);
	command(device, INTERRUPT_ENABLE | device->chip.interrupt_enable);
	command(device, STATISTICS_DISABLE);
	if (!command_wait(device, UP_STALL))
		return B_ERROR;

	// The list pointer is changed only while the upload engine is stalled, and the stall must have
	// finished by then. The download side below does the same.
	write32(device, UP_LIST, ether_slot_address(device->rx_slot[0]));
	write8(device, UP_POLL, 8);

	command(device, UP_UNSTALL);
	command(device, RX_FILTER_STATION);
	if (!command_wait(device, RX_ENABLE))
		return B_ERROR;
	TRACE("setup rx engine\n");

	if (!command_wait(device, DOWN_STALL))
		return B_ERROR;
	// Slot 0 carries no frame; it gives the chip a place from which the first handed-over slot is
	// reached.
	write32(device, DOWN_LIST, ether_slot_address(device->tx_slot[0]));
	write8(device, DOWN_POLL, 8);

	command(device, DOWN_UNSTALL);
	if (!command_wait(device, TX_ENABLE))
		return B_ERROR;
	TRACE("setup tx engine\n");
	return B_OK;
}


// The results are ignored: each wait is bounded, and stopping goes on even with a chip that does
// not respond. INTERRUPT_ENABLE without source bits switches all interrupts off.
void
chip_stop(ether_device* device)
{
	command_wait(device, TX_DISABLE);
	command_wait(device, RX_DISABLE);
	command(device, INTERRUPT_ENABLE);
}


// Each filter command replaces the whole filter. chip_start sets the station filter, so
// promiscuous mode has to be turned on again after a restart.
void
chip_promiscuous(ether_device* device, bool on)
{
	command(device, on ? RX_FILTER_PROMISCUOUS : RX_FILTER_STATION);
}


// #pragma mark - Frames


size_t
chip_rx_frame(ether_device* device, uint32 slot)
{
	uint32 status = slot_get32(device->rx_slot[slot], SLOT_STATUS);
	// Errors are checked before completeness, so a damaged frame gives length 0 even if it is
	// marked complete. The slot itself is not changed; chip_rx_give_back does that.
	if (status & UP_ERRORS) {
		static const char* const kErrors[] = {"upOverrun", "upRuntFrame",
			"upAlignmentError", "upCrcError", "upOversizedFrame"};
		for (int bit = 0; bit < 5; bit++) {
			if (status & (1u << (16 + bit))) {
				TRACE("upd %d error %s 0x%.8x\n", (int)slot, kErrors[bit],
					(unsigned)status);
			}
		}
		return 0;
	}
	// The length is in the low 13 bits: a status of 0x8040 is a complete frame of 64 bytes.
	if (status & UP_COMPLETE)
		return status & 0x1fff;
	return 0;
}


void
chip_rx_give_back(ether_device* device, uint32 slot)
{
	// Cleared before the engine is released, so that the chip finds the slot empty and
	// chip_rx_finished does not report the old frame again.
	slot_set32(device->rx_slot[slot], SLOT_STATUS, 0);
	command(device, UP_UNSTALL);
}


uint32
chip_tx_slot(ether_device* device)
{
	return (device->tx_writer + 1) % CHIP_TX_RING;
}


// Expects the slot from chip_tx_slot with the frame already in its buffer. tx_writer must still
// name the slot before it, since the link is written there; it is not moved here.
void
chip_tx_hand_over(ether_device* device, uint32 slot, size_t length)
{
	uint8* frame = device->tx_slot[slot];
	// The slot is completed before the link to it is written, because the chip may follow that
	// link as soon as it exists. A 60-byte frame gets the length field 0x8000003c.
	slot_set32(frame, SLOT_LENGTH, FRAGMENT_LAST + (uint32)length);
	slot_set32(frame, SLOT_STATUS, HEADER_HANDED);
	slot_set32(frame, SLOT_NEXT, 0);
	slot_set32(device->tx_slot[device->tx_writer], SLOT_NEXT,
		ether_slot_address(frame));
	command(device, DOWN_UNSTALL);
}


// Nothing is left to do: chip_tx_hand_over has already released the download engine.
void
chip_tx_start(ether_device* device)
{
	(void)device;
}


bool
chip_rx_finished(ether_device* device, uint32 slot)
{
	return (slot_get32(device->rx_slot[slot], SLOT_STATUS) & UP_COMPLETE)
		!= 0;
}


bool
chip_tx_finished(ether_device* device, uint32 slot)
{
	return (slot_get32(device->tx_slot[slot], SLOT_STATUS) & DOWN_COMPLETE)
		!= 0;
}


// #pragma mark - Interrupts


static void
device_interrupt_tx(ether_device* device)
{
	uint8 status = read8(device, TX_STATUS);
	// Underrun and jabber need a transmitter reset before sending can go on; after too many
	// collisions enabling it again is enough.
	if (status & 0x10) {
		TRACE("device_interrupt_tx underrun\n");
		command_wait(device, TX_RESET);
		command(device, TX_ENABLE);
	} else if (status & 0x20) {
		TRACE("device_interrupt_tx jabber\n");
		command_wait(device, TX_RESET);
		command(device, TX_ENABLE);
	} else if (status & 0x08) {
		TRACE("device_interrupt_tx max collisions\n");
		command(device, TX_ENABLE);
	} else if (status == 0)
		TRACE("device_interrupt_tx status 0x%.2x\n", status);
	// This write clears the transmit status and with it the transmit complete source, which has no
	// acknowledge command here.
	write8(device, TX_STATUS, 0xff);
}


uint32
chip_interrupt_status(ether_device* device)
{
	return read16(device, COMMAND);
}


bool
chip_interrupt_ours(ether_device* device, uint32 status)
{
	(void)device;
	return (status & STATUS_LATCH) != 0;
}


uint32
chip_interrupt_enter(ether_device* device, uint32 status)
{
	(void)status;
	// All sources are masked before the latch is acknowledged, so the chip raises no new interrupt
	// while this one is handled. The status is read again afterwards to include events that came
	// in meanwhile.
	command(device, INTERRUPT_ENABLE);
	command(device, ACK_LATCH);
	return read16(device, COMMAND);
}


// Handles the sources set in status and returns whether any of them was worked on. Host error,
// receive complete and statistics are only logged and do not count as work.
bool
chip_interrupt_pass(ether_device* device, uint32 status, int32* result)
{
	bool worked = false;
	if (status & STATUS_HOST_ERROR)
		TRACE("device_interrupt host error\n");
	if (status & STATUS_TX_COMPLETE) {
		TRACE("device_interrupt tx complete\n");
		device_interrupt_tx(device);
		worked = true;
	}
	if (status & STATUS_RX_COMPLETE)
		TRACE("device_interrupt rx complete\n");
	if (status & STATUS_RX_EARLY) {
		TRACE("device_interrupt rx early\n");
		command(device, ACK_RX_EARLY);
		worked = true;
	}
	if (status & STATUS_REQUESTED) {
		TRACE("device_interrupt interrupt requested\n");
		command(device, ACK_REQUESTED);
		worked = true;
	}
	if (status & STATUS_STATISTICS)
		TRACE("device_interrupt update statistics\n");
	if (status & STATUS_LINK_EVENT) {
		TRACE("device_interrupt link event\n");
		command(device, ACK_LINK_EVENT);
		worked = true;
	}
	if (status & STATUS_DOWN_COMPLETE) {
		// Acknowledged before the walk, so that a frame finished
		// meanwhile raises the source again instead of waiting unseen
		command(device, ACK_DOWN_COMPLETE);
		uint32 count = ether_walk_ring(device, true);
		ether_ring_done(device, true, count, result);
		worked = true;
	}
	if (status & STATUS_UP_COMPLETE) {
		command(device, ACK_UP_COMPLETE);
		uint32 count = ether_walk_ring(device, false);
		ether_ring_done(device, false, count, result);
		worked = true;
	}
	return worked;
}


uint32
chip_interrupt_relevant(ether_device* device)
{
	(void)device;
	return SOURCES;
}


// Without the sources that chip_interrupt_pass cannot clear: 0x764 against 0x7ee leaves host
// error, statistics and bit 3.
uint32
chip_interrupt_acknowledged(ether_device* device)
{
	(void)device;
	return STATUS_TX_COMPLETE | STATUS_RX_EARLY | STATUS_REQUESTED
		| STATUS_LINK_EVENT | STATUS_DOWN_COMPLETE | STATUS_UP_COMPLETE;
}


void
chip_interrupt_mask(ether_device* device, uint32 sources)
{
	// Only the stored mask changes; the chip learns of it in chip_interrupt_leave. A masked source
	// stays off until chip_start sets the full mask again.
	device->chip.interrupt_enable &= ~sources;
}


void
chip_interrupt_leave(ether_device* device)
{
	// Undoes the masking of chip_interrupt_enter, so every path through the handler that entered
	// must end here, or the chip stays silent.
	command(device, INTERRUPT_ENABLE | device->chip.interrupt_enable);
}
