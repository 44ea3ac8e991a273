// What a volume is and holds, by device.
#ifndef _FS_INFO_H
#define _FS_INFO_H

#include <StorageDefs.h>
#include <OS.h>

// One bit each in fs_info's flags, to be tested singly: a value of 0x00040004 says that the volume
// is persistent and takes queries.
#define B_FS_IS_READONLY		0x00000001
#define B_FS_IS_REMOVABLE		0x00000002
#define B_FS_IS_PERSISTENT		0x00000004
#define B_FS_IS_SHARED			0x00000008
#define B_FS_HAS_MIME			0x00010000
#define B_FS_HAS_ATTR			0x00020000
#define B_FS_HAS_QUERY			0x00040000

typedef struct fs_info {
	dev_t	dev;
	ino_t	root;
	uint32	flags;
	off_t	block_size;
	off_t	io_size;
	// Counts of blocks, not bytes: 1000 free blocks with a block_size of 2048 are 2048000 free
	// bytes.
	off_t	total_blocks;
	off_t	free_blocks;
	off_t	total_nodes;
	off_t	free_nodes;
	char	device_name[B_DEV_NAME_LENGTH];
	char	volume_name[B_FILE_NAME_LENGTH];
	char	fsh_name[B_OS_NAME_LENGTH];
} fs_info;

#ifdef __cplusplus
extern "C" {
#endif

// B_OK, or B_BAD_VALUE for an unknown device.
status_t fs_stat_dev(dev_t device, fs_info* info);

#ifdef __cplusplus
}
#endif

#endif
