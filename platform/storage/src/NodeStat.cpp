/*
 * Reads and changes the status of nodes, given a descriptor or a Linux path. Stat results carry
 * the volume that VolumeOfHostPath gives in st_dev instead of the Linux device, and SetStatFd asks
 * CheckWritable before it changes anything. Failed system calls come back as a status made from
 * errno.
 */
#include "NodeStat.h"

#include <private/RootCalls.h>

#include "HostFiles.h"
#include "Volumes.h"

#include <fcntl.h>
#include <unistd.h>

namespace BPrivate {
namespace Storage {

status_t
StatFd(int fd, struct stat* st)
{
	if (st == nullptr)
		return B_BAD_VALUE;
	if (fstat(fd, st) != 0)
		return ErrnoStatus();
	std::string host;
	// A descriptor whose path cannot be found keeps the Linux device number, and the call still
	// succeeds.
	if (HostPathOfFd(fd, host) == B_OK)
		st->st_dev = VolumeOfHostPath(host);
	return B_OK;
}


status_t
StatHost(const std::string& hostPath, struct stat* st)
{
	if (st == nullptr)
		return B_BAD_VALUE;
	if (RootStat(hostPath, st, false) != 0)
		return ErrnoStatus();
	st->st_dev = VolumeOfHostPath(hostPath);
	return B_OK;
}


status_t
SetStatFd(int fd, const struct stat& st, uint32 what)
{
	std::string host;
	status_t status = HostPathOfFd(fd, host);
	if (status != B_OK)
		return status;
	status = CheckWritable(host);
	if (status != B_OK)
		return status;

	// Through /proc the calls reach the node itself, a link included.
	std::string path = FdPath(fd);
	// The owner goes before the permissions because Linux may clear the set-user-ID and
	// set-group-ID bits when the owner changes. A later failure leaves the earlier changes in
	// place.
	if ((what & (kSetOwner | kSetGroup)) != 0) {
		uid_t owner = (what & kSetOwner) != 0 ? st.st_uid : (uid_t)-1;
		gid_t group = (what & kSetGroup) != 0 ? st.st_gid : (gid_t)-1;
		if (fchownat(fd, "", owner, group, AT_EMPTY_PATH) != 0)
			return ErrnoStatus();
	}
	if ((what & kSetPermissions) != 0) {
		if (chmod(path.c_str(), st.st_mode & 07777) != 0)
			return ErrnoStatus();
	}
	if ((what & (kSetModified | kSetAccessed)) != 0) {
		// With kSetModified alone, times[0] gets UTIME_OMIT and the access time stays.
		struct timespec times[2];
		times[0].tv_sec = st.st_atim.tv_sec;
		times[0].tv_nsec = (what & kSetAccessed) != 0 ? st.st_atim.tv_nsec
			: UTIME_OMIT;
		times[1].tv_sec = st.st_mtim.tv_sec;
		times[1].tv_nsec = (what & kSetModified) != 0 ? st.st_mtim.tv_nsec
			: UTIME_OMIT;
		if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
			return ErrnoStatus();
	}
	return B_OK;
}


status_t
CreationTimeFd(int fd, time_t* ctime)
{
	if (ctime == nullptr)
		return B_BAD_VALUE;
	struct statx stx;
	if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &stx) != 0)
		return ErrnoStatus();
	// statx can succeed without a birth time; the mask tells whether stx_btime holds one.
	if ((stx.stx_mask & STATX_BTIME) == 0)
		return B_UNSUPPORTED;
	*ctime = stx.stx_btime.tv_sec;
	return B_OK;
}


status_t
OpenNodePath(const std::string& hostPath, int* fd)
{
	*fd = RootOpen(hostPath, O_PATH | O_NOFOLLOW | O_CLOEXEC);
	return *fd >= 0 ? B_OK : ErrnoStatus();
}

}	// namespace Storage
}	// namespace BPrivate
