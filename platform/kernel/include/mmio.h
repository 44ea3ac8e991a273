// Access to registers of a device's memory range. Every load and store of
// a register mapped with map_physical_memory() goes through these, so the
// device sees it; memory of the device (a frame buffer) may also be used
// directly. Addresses must be aligned to the access size.
#ifndef _MMIO_H
#define _MMIO_H

#include <SupportDefs.h>

#ifdef __cplusplus
extern "C" {
#endif

uint8 mmio_read8(const volatile void* address);
uint16 mmio_read16(const volatile void* address);
uint32 mmio_read32(const volatile void* address);
void mmio_write8(volatile void* address, uint8 value);
void mmio_write16(volatile void* address, uint16 value);
void mmio_write32(volatile void* address, uint32 value);

#ifdef __cplusplus
}
#endif

#endif
