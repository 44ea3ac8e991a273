// The gameport module: a joystick on a legacy game port address (0x200 to
// 0x21f), served through hooks that a driver passes its device's calls to.
#ifndef _GAMEPORT_H
#define _GAMEPORT_H

#include <module.h>

#include <sys/types.h>

#define B_GAMEPORT_MODULE_NAME "generic/gameport/v1"

// What a read gives: the two axes of the first stick (loop counts of the
// port's one-shots, larger to the right and down) and its two buttons.
typedef struct joystick {
	bigtime_t timestamp;
	uint32 horizontal;
	uint32 vertical;
	bool button1;
	bool button2;
} joystick;

typedef struct generic_gameport_module {
	module_info minfo;

	// B_BAD_VALUE for an address outside the game ports, B_BUSY when a
	// device exists there.
	status_t (*create_device)(int port, void** device);
	status_t (*delete_device)(void* device);
	status_t (*open_hook)(void* device, uint32 flags, void** cookie);
	status_t (*close_hook)(void* cookie);
	status_t (*free_hook)(void* cookie);
	status_t (*control_hook)(void* cookie, uint32 op, void* data,
		size_t len);
	status_t (*read_hook)(void* cookie, off_t position, void* data,
		size_t* numBytes);
	status_t (*write_hook)(void* cookie, off_t position, const void* data,
		size_t* numBytes);
} generic_gameport_module;

#endif
