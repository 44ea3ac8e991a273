// Shared names of the MIME database and of file icons.
#ifndef _MIME_H
#define _MIME_H

#include <StorageDefs.h>

enum icon_size {
	B_LARGE_ICON = 32,
	B_MINI_ICON = 16
};

enum app_verb {
	B_OPEN = 0
};

// The signature of the generic application and folder types.
#define B_APP_MIME_TYPE "application/x-vnd.Be-elfexecutable"
#define B_DIRECTORY_MIME_TYPE "application/x-vnd.Be-directory"
#define B_VOLUME_MIME_TYPE "application/x-vnd.Be-volume"
#define B_SYMLINK_MIME_TYPE "application/x-vnd.Be-symlink"
#define B_FILE_MIME_TYPE "application/octet-stream"

// The 8-bit icon of a device (a path under "/dev"): size x size system
// colour map indices written to bits, for size 16 or 32.
status_t get_device_icon(const char* device, void* bits, int32 size);

#endif
