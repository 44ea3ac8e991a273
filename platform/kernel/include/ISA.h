// The ISA bus manager module: legacy I/O ports.
#ifndef _ISA_H
#define _ISA_H

#include <module.h>

#define B_ISA_MODULE_NAME "bus_managers/isa/v1"

typedef struct isa_module_info {
	// Must stay the first member, so that a pointer to this record also serves as a module_info
	// pointer.
	module_info binfo;

	// These six accessors match those of pci_module_info in signature and order.
	uint8 (*read_io_8)(int mapped_io_addr);
	void (*write_io_8)(int mapped_io_addr, uint8 value);
	uint16 (*read_io_16)(int mapped_io_addr);
	void (*write_io_16)(int mapped_io_addr, uint16 value);
	uint32 (*read_io_32)(int mapped_io_addr);
	void (*write_io_32)(int mapped_io_addr, uint32 value);
} isa_module_info;

#endif
