// The PCI bus manager module and the PCI description of a device.
#ifndef _PCI_H
#define _PCI_H

#include <module.h>

#define B_PCI_MODULE_NAME "bus_managers/pci/v1"

typedef struct pci_info {
	uint16 vendor_id;
	uint16 device_id;
	uchar bus;
	uchar device;
	uchar function;
	uchar revision;
	uchar class_api;
	uchar class_sub;
	uchar class_base;
	uchar line_size;
	uchar latency;
	uchar header_type;
	uchar bist;
	uchar reserved;
	union {
		struct {
			uint32 cardbus_cis;
			uint16 subsystem_id;
			uint16 subsystem_vendor_id;
			uint32 rom_base;
			uint32 rom_base_pci;
			uint32 rom_size;
			// I/O port numbers or bus addresses of the ranges
			uint32 base_registers[6];
			uint32 base_registers_pci[6];
			uint32 base_register_sizes[6];
			uchar base_register_flags[6];
			uchar interrupt_line;
			uchar interrupt_pin;
			uchar min_grant;
			uchar max_latency;
		} h0;
	} u;
} pci_info;

typedef struct pci_module_info {
	module_info binfo;

	uint8 (*read_io_8)(int mapped_io_addr);
	void (*write_io_8)(int mapped_io_addr, uint8 value);
	uint16 (*read_io_16)(int mapped_io_addr);
	void (*write_io_16)(int mapped_io_addr, uint16 value);
	uint32 (*read_io_32)(int mapped_io_addr);
	void (*write_io_32)(int mapped_io_addr, uint32 value);

	// B_OK, or B_ERROR past the last device
	long (*get_nth_pci_info)(long index, pci_info* info);
	uint32 (*read_pci_config)(uchar bus, uchar device, uchar function,
		uchar offset, uchar size);
	void (*write_pci_config)(uchar bus, uchar device, uchar function,
		uchar offset, uchar size, uint32 value);

	void* (*ram_address)(const void* physical_address_in_system_memory);
} pci_module_info;

// Configuration space offsets
#define PCI_vendor_id 0x00
#define PCI_device_id 0x02
#define PCI_command 0x04
#define PCI_status 0x06
#define PCI_revision 0x08
#define PCI_header_type 0x0e
#define PCI_base_registers 0x10
#define PCI_interrupt_line 0x3c
#define PCI_interrupt_pin 0x3d

// Bits of the command register
#define PCI_command_io 0x001
#define PCI_command_memory 0x002
#define PCI_command_master 0x004
#define PCI_command_special 0x008
#define PCI_command_mwi 0x010
#define PCI_command_int_disable 0x400

// Bit 0 of a base register: the range is I/O ports
#define PCI_address_space 0x01
#define PCI_address_io_mask 0xfffffffc
#define PCI_address_memory_32_mask 0xfffffff0

#endif
