// Calls of the kernel for drivers: interrupts, spinlocks, busy waits, debug
// output, physical memory and checked copies from and to callers' memory.
#ifndef _KERNEL_EXPORT_H
#define _KERNEL_EXPORT_H

#include <OS.h>

// The C library's dprintf(int fd, ...) is declared first, so that the
// kernel's dprintf below takes its place in drivers.
#include <stdio.h>

// An address held in an integer
typedef uintptr_t addr_t;

#ifdef __cplusplus
extern "C" {
#endif

// #pragma mark - Interrupts

typedef int32 (*interrupt_handler)(void* data);

// Results of an interrupt handler
#define B_UNHANDLED_INTERRUPT 0
#define B_HANDLED_INTERRUPT 1
#define B_INVOKE_SCHEDULER 2

// Flags of install_io_interrupt_handler()
#define B_NO_ENABLE_COUNTER 1

status_t install_io_interrupt_handler(long interruptNumber,
	interrupt_handler handler, void* data, uint32 flags);
status_t remove_io_interrupt_handler(long interruptNumber,
	interrupt_handler handler, void* data);

typedef ulong cpu_status;

// Turns interrupts off on the calling processor; the result gives the state
// before, for restore_interrupts().
cpu_status disable_interrupts(void);
void restore_interrupts(cpu_status status);

// Taken only with interrupts disabled (an interrupt handler runs so).
typedef vint32 spinlock;
#define B_SPINLOCK_INITIALIZER 0

void acquire_spinlock(spinlock* lock);
void release_spinlock(spinlock* lock);


// #pragma mark - Time and debug output

// Waits without giving up the processor; allowed with interrupts off.
void spin(bigtime_t microseconds);

// Kernel debug output; callable from interrupt handlers.
#define dprintf __vx_kernel_dprintf
void dprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));


// #pragma mark - Physical memory

// 32-bit bus addresses, as devices see memory.
typedef uint32 phys_addr_t;

typedef struct physical_entry {
	phys_addr_t address;
	size_t size;
} physical_entry;

// Flags of lock_memory()
#define B_DMA_IO 0x00000001
#define B_READ_DEVICE 0x00000002

// Keeps memory resident (and its bus addresses fixed) until unlocked.
status_t lock_memory(void* address, size_t numBytes, uint32 flags);
status_t unlock_memory(void* address, size_t numBytes, uint32 flags);

// The bus addresses of the memory at address: runs of memory contiguous on
// the bus, as many as table holds. The memory must be locked (a locked
// area, or lock_memory()). When table has room, an entry of size 0 ends
// the list.
status_t get_memory_map(const void* address, ulong numBytes,
	physical_entry* table, long numEntries);

// Maps a device's memory range (a base register's bus address) into the
// kernel's address space. Registers in it are reached through the
// accessors of <mmio.h>.
area_id map_physical_memory(const char* name, void* physicalAddress,
	size_t numBytes, uint32 addressSpec, uint32 protection,
	void** virtualAddress);


// #pragma mark - Callers' memory

// Copies from or to memory of the program that called a device hook. A
// bad address gives B_BAD_ADDRESS instead of a fault. Never with a spinlock
// held or interrupts disabled: the copy may have to wait for a page.
status_t user_memcpy(void* to, const void* from, size_t size);
// As strlcpy(); the result is the length of from, or B_BAD_ADDRESS.
ssize_t user_strlcpy(char* to, const char* from, size_t size);

#ifdef __cplusplus
}
#endif

#endif
