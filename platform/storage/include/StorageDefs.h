// Limits, open modes and node kinds of the storage kit.
#ifndef _STORAGE_DEFS_H
#define _STORAGE_DEFS_H

#include <SupportDefs.h>

#include <fcntl.h>
#include <limits.h>

#define B_DEV_NAME_LENGTH		128
#define B_FILE_NAME_LENGTH		256
#define B_PATH_NAME_LENGTH		1024
#define B_ATTR_NAME_LENGTH		256
#define B_MIME_TYPE_LENGTH		240
#define B_MAX_SYMLINKS			16

// Open modes of BFile, with the platform's values; the stand-in turns them
// into Linux flags.
#define B_READ_ONLY				0x0000
#define B_WRITE_ONLY			0x0001
#define B_READ_WRITE			0x0002
#define B_FAIL_IF_EXISTS		0x0100
#define B_CREATE_FILE			0x0200
#define B_ERASE_FILE			0x0400
#define B_OPEN_AT_END			0x0800

enum node_flavor {
	B_FILE_NODE			= 0x01,
	B_SYMLINK_NODE		= 0x02,
	B_DIRECTORY_NODE	= 0x04,
	B_ANY_NODE			= 0x07
};

#endif
