// Typed attributes through file descriptors, and attribute listings.
//
// Like the POSIX calls, these return -1 (NULL for the listings) on failure
// with errno set: ENOENT for a missing attribute, EINVAL for a bad name.
#ifndef _FS_ATTR_H
#define _FS_ATTR_H

#include <SupportDefs.h>

#include <dirent.h>

typedef struct attr_info {
	uint32	type;
	off_t	size;
} attr_info;

#ifdef __cplusplus
extern "C" {
#endif

ssize_t fs_read_attr(int fd, const char* attribute, uint32 type, off_t pos,
	void* buffer, size_t readBytes);
// At pos 0 the attribute is replaced whole, type and size.
ssize_t fs_write_attr(int fd, const char* attribute, uint32 type, off_t pos,
	const void* buffer, size_t writeBytes);
int fs_remove_attr(int fd, const char* attribute);
int fs_stat_attr(int fd, const char* attribute, struct attr_info* attrInfo);

// The attribute names of a node, in a stable order, as d_name of the
// entries read. A path is a platform path; a link at its leaf is followed.
DIR* fs_open_attr_dir(const char* path);
DIR* fs_fopen_attr_dir(int fd);
int fs_close_attr_dir(DIR* dir);
struct dirent* fs_read_attr_dir(DIR* dir);
void fs_rewind_attr_dir(DIR* dir);

#ifdef __cplusplus
}
#endif

#endif
