// The driver's own MPU-401 module: a MIDI port in UART mode over 8-bit I/O
// ports, whose port accesses a driver may route to an emulation.
#ifndef MPU401_H
#define MPU401_H

#include <Drivers.h>
#include <module.h>

#define MPU401_MODULE_NAME "generic/mpu401/v2"

typedef void (*mpu401_interrupt_switch)(int32 op, void* cookie);
typedef uint8 (*mpu401_read_port)(int port);
typedef void (*mpu401_write_port)(int port, uint8 value);

// Operations of the interrupt switch
enum {
	MPU401_INTERRUPT_ON = 1,
	MPU401_INTERRUPT_OFF = 2
};

typedef struct mpu401_module_info {
	module_info minfo;
	status_t (*create_device)(int port, void** device, uint32 workarounds,
		mpu401_interrupt_switch interruptSwitch, void* cookie);
	status_t (*delete_device)(void* device);
	status_t (*open_hook)(void* device, uint32 flags, void** cookie);
	status_t (*close_hook)(void* cookie);
	status_t (*free_hook)(void* cookie);
	status_t (*control_hook)(void* cookie, uint32 op, void* data,
		size_t length);
	status_t (*read_hook)(void* cookie, off_t position, void* data,
		size_t* count);
	status_t (*write_hook)(void* cookie, off_t position, const void* data,
		size_t* count);
	bool (*interrupt_hook)(void* device);
} mpu401_module_info;

#ifdef __cplusplus
extern "C" {
#endif

extern mpu401_module_info* mpu401_module;
extern mpu401_module_info* mpu401;

void set_mpu401_emulatator(void* device, mpu401_read_port read,
	mpu401_write_port write);

#ifdef __cplusplus
}
#endif

#endif
