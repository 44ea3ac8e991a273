#include <private/PrivateFiles.h>

#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <Errors.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>

#include <string>

namespace BPrivate {

FileLock::FileLock(const char* platformPath)
	:
	fStatus(B_BAD_VALUE)
{
	if (platformPath == nullptr)
		return;
	std::string host;
	fStatus = ToHostPath(platformPath, host, false);
	if (fStatus != B_OK)
		return;
	fFile.Reset(RootOpen(host, O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
	if (!fFile.IsValid()) {
		fStatus = __vx_status_from_errno(errno);
		return;
	}
	int locked;
	do {
		locked = flock(fFile.Get(), LOCK_EX);
	} while (locked != 0 && errno == EINTR);
	fStatus = locked == 0 ? B_OK : __vx_status_from_errno(errno);
	if (fStatus != B_OK)
		fFile.Reset();
}


status_t
CreatePrivateFile(const char* platformPath, mode_t mode)
{
	if (platformPath == nullptr)
		return B_BAD_VALUE;
	std::string host;
	status_t status = ToHostPath(platformPath, host, false);
	if (status != B_OK)
		return status;
	FileDescriptor file(RootOpen(host, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
		mode));
	if (!file.IsValid())
		return __vx_status_from_errno(errno);
	return B_OK;
}

}
