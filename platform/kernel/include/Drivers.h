// The interface of a device driver: the entry points it exports and the
// hooks of each device it publishes.
#ifndef _DRIVERS_H
#define _DRIVERS_H

#include <OS.h>

#include <sys/types.h>
#include <sys/uio.h>

#define B_CUR_DRIVER_API_VERSION 2

typedef status_t (*device_open_hook)(const char* name, uint32 flags,
	void** cookie);
typedef status_t (*device_close_hook)(void* cookie);
typedef status_t (*device_free_hook)(void* cookie);
typedef status_t (*device_control_hook)(void* cookie, uint32 op, void* data,
	size_t len);
typedef status_t (*device_read_hook)(void* cookie, off_t position, void* data,
	size_t* numBytes);
typedef status_t (*device_write_hook)(void* cookie, off_t position,
	const void* data, size_t* numBytes);
typedef status_t (*device_select_hook)(void* cookie, uint8 event, uint32 ref,
	void* sync);
typedef status_t (*device_deselect_hook)(void* cookie, uint8 event,
	void* sync);
typedef status_t (*device_readv_hook)(void* cookie, off_t position,
	const struct iovec* vec, size_t count, size_t* numBytes);
typedef status_t (*device_writev_hook)(void* cookie, off_t position,
	const struct iovec* vec, size_t count, size_t* numBytes);

// close and free are separate: close when the last descriptor goes, free
// once every call still running on the cookie has returned.
typedef struct device_hooks {
	device_open_hook open;
	device_close_hook close;
	device_free_hook free;
	device_control_hook control;
	device_read_hook read;
	device_write_hook write;
	device_select_hook select;
	device_deselect_hook deselect;
	device_readv_hook readv;
	device_writev_hook writev;
} device_hooks;

// Control codes every driver may answer; drivers' own start at
// B_DEVICE_OP_CODES_END + 1.
enum {
	B_GET_DEVICE_SIZE = 1,
	B_SET_DEVICE_SIZE,
	B_SET_NONBLOCKING_IO,
	B_SET_BLOCKING_IO,
	B_GET_READ_STATUS,
	B_GET_WRITE_STATUS,
	B_GET_GEOMETRY,
	B_GET_DRIVER_FOR_DEVICE,
	B_GET_PARTITION_INFO,
	B_SET_PARTITION,
	B_FORMAT_DEVICE,
	B_EJECT_DEVICE,
	B_GET_ICON,
	B_GET_BIOS_GEOMETRY,
	B_GET_MEDIA_STATUS,
	B_LOAD_MEDIA,
	B_GET_BIOS_DRIVE_ID,
	B_SET_UNINTERRUPTABLE_IO,
	B_SET_INTERRUPTABLE_IO,
	B_FLUSH_DRIVE_CACHE,
	B_DEVICE_OP_CODES_END = 9999
};

#ifdef __cplusplus
extern "C" {
#endif

// What a driver exports
extern int32 api_version;
status_t init_hardware(void);
status_t init_driver(void);
void uninit_driver(void);
const char** publish_devices(void);
device_hooks* find_device(const char* name);

#ifdef __cplusplus
}
#endif

#endif
