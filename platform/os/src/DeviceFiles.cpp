// Devices served by the program that loaded their driver: the caller's end.
#include <private/DeviceFiles.h>

#include <Errors.h>
#include <private/FileDescriptor.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace BPrivate {

// Loops because a stream socket may take only part of the bytes at a time. After false, some of
// them may already have gone out.
bool
SendAll(int socket, const void* data, size_t length)
{
	const char* bytes = (const char*)data;
	while (length > 0) {
		// With MSG_NOSIGNAL a peer that has gone gives an error here; otherwise SIGPIPE would by
		// default end the calling program.
		ssize_t sent = send(socket, bytes, length, MSG_NOSIGNAL);
		if (sent < 0 && errno == EINTR)
			continue;
		if (sent <= 0)
			return false;
		bytes += sent;
		length -= sent;
	}
	return true;
}


bool
ReceiveAll(int socket, void* data, size_t length)
{
	char* bytes = (char*)data;
	while (length > 0) {
		ssize_t received = recv(socket, bytes, length, 0);
		if (received < 0 && errno == EINTR)
			continue;
		// Zero means the peer closed its end, so a message cut short is a failure and not a short
		// success.
		if (received <= 0)
			return false;
		bytes += received;
		length -= received;
	}
	return true;
}


bool
PeerIsSameUser(int socket)
{
	struct ucred credentials;
	socklen_t size = sizeof(credentials);
	// The kernel supplies these credentials; the peer does not send them. A failed query counts as
	// a different user.
	if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
		return false;
	return credentials.uid == geteuid();
}


int
DeviceSocket(const std::string& hostPath, bool listen)
{
	// The socket's address goes through the folder's descriptor, so that
	// neither a long root path nor a swapped folder matters
	std::string leaf;
	FileDescriptor folder(RootOpenFolderOf(hostPath, leaf));
	if (folder.Get() < 0)
		return -1;
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	// With folder descriptor 5 and leaf "null" the address is "/proc/self/fd/5/null". The folder
	// must therefore stay open until bind() or connect() has used it.
	int length = snprintf(address.sun_path, sizeof(address.sun_path),
		"/proc/self/fd/%d/%s", folder.Get(), leaf.c_str());
	// snprintf() returns the length it needed without the final zero, so a result equal to the
	// buffer's size already means a cut name.
	if (length < 0 || length >= (int)sizeof(address.sun_path)) {
		errno = ENAMETOOLONG;
		return -1;
	}
	if (!listen) {
		struct stat st;
		if (fstatat(folder.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
			return -1;
		// A link is not followed, so a link or an ordinary file at the name ends as ENODEV, which
		// Open() reports as B_ENTRY_NOT_FOUND.
		if (!S_ISSOCK(st.st_mode)) {
			errno = ENODEV;
			return -1;
		}
	}
	FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
	if (socket.Get() < 0)
		return -1;
	if (listen) {
		// A socket left by a program that ended is taken over
		struct stat st;
		// bind() fails on a name that exists, so the old socket has to go first. Anything other
		// than a socket is left alone, and bind() then fails.
		if (fstatat(folder.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
			&& S_ISSOCK(st.st_mode))
			unlinkat(folder.Get(), leaf.c_str(), 0);
		if (bind(socket.Get(), (struct sockaddr*)&address, sizeof(address))
				!= 0
			|| ::listen(socket.Get(), 16) != 0)
			return -1;
	} else {
		int result;
		do {
			result = connect(socket.Get(), (struct sockaddr*)&address,
				sizeof(address));
		} while (result != 0 && errno == EINTR);
		if (result != 0)
			return -1;
	}
	return socket.Release();
}


DeviceFile::DeviceFile()
	:
	fFile(-1),
	fToken(0)
{
}


DeviceFile::~DeviceFile()
{
	// Close() makes a full call to the serving program, so destroying an open DeviceFile can wait
	// for its reply.
	if (fFile >= 0)
		Close();
}


status_t
DeviceFile::Open(const char* path, uint32 flags)
{
	// path[5] is the first character after the prefix, so "/dev/" alone is refused.
	if (path == nullptr || strncmp(path, "/dev/", 5) != 0 || path[5] == '\0')
		return B_BAD_VALUE;
	if (fFile >= 0)
		return B_BUSY;
	std::string hostPath;
	status_t status = ToHostPath(path, hostPath);
	if (status != B_OK)
		return status;
	FileDescriptor socket(DeviceSocket(hostPath, false));
	if (socket.Get() < 0) {
		return errno == ENOENT || errno == ECONNREFUSED || errno == ENODEV
			? B_ENTRY_NOT_FOUND : __vx_status_from_errno(errno);
	}
	// Checked before the request goes out, so a program of another user receives nothing from this
	// call.
	if (!PeerIsSameUser(socket.Get()))
		return B_NOT_ALLOWED;

	device_request request = {};
	request.kind = kDeviceOpen;
	request.op = flags;
	device_reply reply;
	if (!SendAll(socket.Get(), &request, sizeof(request))
		|| !ReceiveAll(socket.Get(), &reply, sizeof(reply)))
		return B_IO_ERROR;
	if (reply.status != B_OK)
		return reply.status;
	// The members change only after the device accepted, so a failed Open() leaves the object
	// closed and free for another try. Later calls reach the device by fHostPath and name this
	// open by fToken; fFile is kept until Close() and marks the object as open.
	fHostPath = hostPath;
	fToken = reply.token;
	fFile = socket.Release();
	return B_OK;
}


// One exchange: the request, then outLength bytes, then the reply, then reply.length bytes when
// the caller gave a buffer. Both ends must keep this order, as nothing else separates the parts in
// the stream.
status_t
DeviceFile::_Call(uint32 kind, uint32 op, off_t position, uint64 argument,
	uint64 length, const void* out, size_t outLength, void* in,
	size_t inCapacity, size_t* done)
{
	if (fFile < 0)
		return B_FILE_ERROR;
	// Each call has a connection of its own, so that calls on one open run
	// side by side as they do in the kernel
	FileDescriptor socket(DeviceSocket(fHostPath, false));
	if (socket.Get() < 0)
		return B_IO_ERROR;
	if (!PeerIsSameUser(socket.Get()))
		return B_NOT_ALLOWED;
	device_request request = {};
	request.kind = kind;
	request.op = op;
	request.position = position;
	request.length = length;
	request.argument = argument;
	request.token = fToken;
	device_reply reply;
	if (!SendAll(socket.Get(), &request, sizeof(request))
		|| (outLength > 0 && !SendAll(socket.Get(), out, outLength))
		|| !ReceiveAll(socket.Get(), &reply, sizeof(reply)))
		return B_IO_ERROR;
	if (in != nullptr && reply.length > 0) {
		// The length comes from the other end, so it is compared with the buffer's size before any
		// byte is stored.
		if (reply.length > inCapacity
			|| !ReceiveAll(socket.Get(), in, reply.length))
			return B_IO_ERROR;
	}
	if (done != nullptr)
		*done = reply.length;
	// The device's own status comes last, so a call can fail and still have filled the buffer and
	// set done.
	return reply.status;
}


status_t
DeviceFile::Read(off_t position, void* buffer, size_t* length)
{
	if (length == nullptr || (buffer == nullptr && *length > 0))
		return B_BAD_VALUE;
	// A longer request is shortened, not refused, so the caller has to look at *length and ask
	// again for the rest. It is set to 0 before the call and stays so when no complete answer
	// arrives.
	size_t wanted = *length < kMaxDeviceTransfer ? *length
		: kMaxDeviceTransfer;
	*length = 0;
	return _Call(kDeviceRead, 0, position, 0, wanted, nullptr, 0, buffer,
		wanted, length);
}


status_t
DeviceFile::Write(off_t position, const void* buffer, size_t* length)
{
	if (length == nullptr || (buffer == nullptr && *length > 0))
		return B_BAD_VALUE;
	size_t count = *length < kMaxDeviceTransfer ? *length
		: kMaxDeviceTransfer;
	*length = 0;
	return _Call(kDeviceWrite, 0, position, 0, count, buffer, count, nullptr,
		0, length);
}


status_t
DeviceFile::Control(uint32 op, void* argument, size_t length)
{
	// Unlike Read() and Write(), a length over the limit is refused here, not shortened.
	if (length > kMaxDeviceTransfer || (argument == nullptr && length > 0))
		return B_BAD_VALUE;
	// The pointer's value travels too, so with length 0 it can carry a plain number. Otherwise the
	// same buffer is sent and then overwritten by the answer's data.
	return _Call(kDeviceControl, op, 0, (uint64)(uintptr_t)argument, length,
		argument, length, length > 0 ? argument : nullptr, length, nullptr);
}


status_t
DeviceFile::Close()
{
	if (fFile < 0)
		return B_FILE_ERROR;
	// Has to come before fFile becomes -1, since _Call() refuses a closed object. The descriptor
	// is closed whatever the device answers, so a second Close() gives B_FILE_ERROR.
	status_t status = _Call(kDeviceClose, 0, 0, 0, 0, nullptr, 0, nullptr,
		0, nullptr);
	close(fFile);
	fFile = -1;
	return status;
}

}	// namespace BPrivate
