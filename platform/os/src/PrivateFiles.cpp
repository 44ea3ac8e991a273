/*
 * Locks, creates, reads and replaces files inside the system root. The lock, CreatePrivateFile()
 * and ReadOwnFile() take platform paths, which ToHostPath() turns into Linux paths with a link at
 * the leaf left as it is; WriteFileReplacing() takes a Linux path, such as one from PrivatePath().
 * Files are opened through RootOpen() with O_NOFOLLOW. Where the private folder is missing,
 * MakePrivateFolder() has to run before a file can be written there.
 */
#include <private/PrivateFiles.h>

#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <Errors.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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
		// The lock belongs to this one opening of the file, so two FileLocks in the same program
		// exclude each other too. Closing fFile gives it up.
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
	// O_EXCL makes the check and the creation one step. The descriptor closes on return, leaving
	// an empty file.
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
		// ELOOP is what O_NOFOLLOW gives for a link at the leaf.
		if (errno == ELOOP)
			return B_NOT_ALLOWED;
		return __vx_status_from_errno(errno);
	}
	struct stat st;
	if (fstat(file.Get(), &st) != 0)
		return __vx_status_from_errno(errno);
	// Asked of the open descriptor, so the answer holds for the very file read below, even if the
	// name has moved to another since.
	if (!S_ISREG(st.st_mode) || st.st_uid != geteuid())
		return B_NOT_ALLOWED;
	if ((uint64)st.st_size > maxSize)
		return B_BAD_VALUE;

	// Gathered apart from *content, which stays untouched when reading fails.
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



std::string
PrivatePath(const char* name)
{
	std::string root = RootFolder();
	if (root.empty())
		return std::string();
	// For a root of "/" this gives "/.vornix" and not "//.vornix".
	std::string path = (root == "/" ? std::string() : root) + "/.vornix";
	if (name != nullptr && name[0] != '\0')
		path += std::string("/") + name;
	return path;
}


status_t
MakePrivateFolder(const char* name)
{
	std::string root;
	int rootFd;
	// Called only to learn that the root exists; rootFd is borrowed and must not be closed here.
	if (RootFolderAndDescriptor(root, rootFd) != B_OK)
		return B_ENTRY_NOT_FOUND;
	std::string folder = PrivatePath();
	if (RootMkdir(folder, 0700) != 0 && errno != EEXIST)
		return __vx_status_from_errno(errno);
	if (name != nullptr && name[0] != '\0') {
		folder = PrivatePath(name);
		if (RootMkdir(folder, 0700) != 0 && errno != EEXIST)
			return __vx_status_from_errno(errno);
	}
	// EEXIST above may also mean a file or a link holds the name, so the type is checked without
	// following it.
	struct stat st;
	if (RootStat(folder, &st, false) != 0)
		return __vx_status_from_errno(errno);
	return S_ISDIR(st.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}


status_t
WriteFileReplacing(const std::string& hostPath, const void* data, size_t size,
	mode_t mode)
{
	static std::atomic<uint32> sCounter(0);
	std::string temporary;
	FileDescriptor file;
	// A name left by a killed program of the same id is passed by.
	for (int attempt = 0; !file.IsValid() && attempt < 16; attempt++) {
		// The temporary file lies beside the target because a rename cannot cross file systems.
		// For "x", process 120, thread 121 and count 0 it is "x.tmp-120-121-0"; a taken name leads
		// to the next count.
		temporary = hostPath + ".tmp-" + std::to_string(getpid()) + "-"
			+ std::to_string(gettid()) + "-"
			+ std::to_string(sCounter.fetch_add(1));
		file.Reset(RootOpen(temporary,
			O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode));
		if (!file.IsValid() && errno != EEXIST)
			return __vx_status_from_errno(errno);
	}
	if (!file.IsValid())
		return B_FILE_EXISTS;

	const char* bytes = (const char*)data;
	size_t done = 0;
	status_t status = B_OK;
	while (done < size) {
		ssize_t written = write(file.Get(), bytes + done, size - done);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			status = __vx_status_from_errno(errno);
			break;
		}
		done += written;
	}
	file.Reset();
	// After a failed write the rename is skipped, so the old file stays whole and only the
	// temporary one is removed.
	if (status == B_OK && RootRename(temporary, hostPath) != 0)
		status = __vx_status_from_errno(errno);
	if (status != B_OK)
		RootRemove(temporary, false);
	return status;
}

}
