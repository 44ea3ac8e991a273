#include <private/PrivateFiles.h>

#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <Errors.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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



status_t
ReadOwnFile(const char* platformPath, std::string* content, size_t maxSize)
{
	if (platformPath == nullptr || content == nullptr)
		return B_BAD_VALUE;
	std::string host;
	status_t status = ToHostPath(platformPath, host, false);
	if (status != B_OK)
		return status;
	// Not blocking: a pipe planted at the name would otherwise hold the
	// caller until someone writes to it.
	FileDescriptor file(RootOpen(host,
		O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
	if (!file.IsValid()) {
		if (errno == ELOOP)
			return B_NOT_ALLOWED;
		return __vx_status_from_errno(errno);
	}
	struct stat st;
	if (fstat(file.Get(), &st) != 0)
		return __vx_status_from_errno(errno);
	if (!S_ISREG(st.st_mode) || st.st_uid != geteuid())
		return B_NOT_ALLOWED;
	if ((uint64)st.st_size > maxSize)
		return B_BAD_VALUE;

	std::string text;
	char buffer[4096];
	for (;;) {
		ssize_t length = read(file.Get(), buffer, sizeof(buffer));
		if (length < 0) {
			if (errno == EINTR)
				continue;
			return __vx_status_from_errno(errno);
		}
		if (length == 0)
			break;
		// It may have grown since it was measured.
		if (text.size() + (size_t)length > maxSize)
			return B_BAD_VALUE;
		text.append(buffer, (size_t)length);
	}
	*content = text;
	return B_OK;
}

}
