// The gigabit chip's values for the Ethernet skeleton and its block of the
// device record.
#ifndef CHIP_3C940_H
#define CHIP_3C940_H

#include <SupportDefs.h>

#define CHIP_TAG "3c940"
#define CHIP_NAME "3Com Gigabit LOM (3C940)"
#define CHIP_VERSION "0.0.4"
#define CHIP_IO_BAR 1
#define CHIP_REGISTER_BAR 0
#define CHIP_RX_RING 64
#define CHIP_TX_RING 64
#define CHIP_TX_FREE 64
#define CHIP_SLOT_SIZE 1552
// Added to the PCI command register of each card at init_hardware
#define CHIP_PCI_ENABLE (PCI_command_memory | PCI_command_master)
#define CHIP_FRAME_OFFSET 32

typedef struct chip_block {
	uint8 media_type;
	uint32 ram_size;
	uint32 ram_offset;
	uint32 rx_ram_start;
	uint32 rx_ram_end;
	uint32 tx_ram_start;
	uint32 tx_ram_end;
	uint8 phy_type;
	uint16 phy_type_address;
	uint32 interrupt_mask;
	uint16 phy_address;
	uint8 link_speed;
	uint8 full_duplex;
} chip_block;

#endif
