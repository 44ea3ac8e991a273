// The fast Ethernet chip's values for the Ethernet skeleton and its block
// of the device record.
#ifndef CHIP_3C920_H
#define CHIP_3C920_H

#include <KernelExport.h>
#include <SupportDefs.h>

#define CHIP_TAG "3c920"
#define CHIP_NAME "3Com 3C920 Integrated Fast Ethernet Controller (3C905-TX " \
	"Compatible)"
#define CHIP_VERSION "0.0.10"
#define CHIP_IO_BAR 0
#define CHIP_REGISTER_BAR 1
#define CHIP_RX_RING 32
#define CHIP_TX_RING 16
// Free transmit slots at open: one fewer than the ring, as the download
// engine rests on the last slot it sent until the next one is linked
#define CHIP_TX_FREE 15
#define CHIP_SLOT_SIZE 1536
// Added to the PCI command register of each card at init_hardware
#define CHIP_PCI_ENABLE (PCI_command_io | PCI_command_memory | PCI_command_master)
#define CHIP_FRAME_OFFSET 16

typedef struct chip_block {
	uint16 eeprom_command;
	uint16 eeprom_offset;
	uint16 phy_address;
	uint8 link_speed;
	uint8 full_duplex;
	// The sources the chip may interrupt for
	uint16 interrupt_enable;
	// Held for a look at the command register and the command's write
	spinlock command_lock;
} chip_block;

#endif
