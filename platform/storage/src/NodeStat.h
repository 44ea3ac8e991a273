// Status of a node by descriptor: stat with the platform's device, and
// changing owner, permissions and times.
#ifndef _VX_NODE_STAT_H
#define _VX_NODE_STAT_H

#include <SupportDefs.h>

#include <sys/stat.h>
#include <time.h>

#include <string>

namespace BPrivate {
namespace Storage {

// What SetStatFd changes.
enum {
	kSetOwner		= 0x01,
	kSetGroup		= 0x02,
	kSetPermissions	= 0x04,
	kSetModified	= 0x08,
	kSetAccessed	= 0x10
};

status_t StatFd(int fd, struct stat* st);
status_t StatHost(const std::string& hostPath, struct stat* st);

status_t SetStatFd(int fd, const struct stat& st, uint32 what);
status_t CreationTimeFd(int fd, time_t* ctime);

// A descriptor for a node's status and attributes: the node at the Linux
// path itself, a link not followed.
status_t OpenNodePath(const std::string& hostPath, int* fd);

}	// namespace Storage
}	// namespace BPrivate

#endif
