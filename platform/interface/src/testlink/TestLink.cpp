/*
 * Carries flattened messages between two processes over Unix-domain stream sockets. LinkFolder()
 * checks the folder that holds the socket files, then Listen() or Connect() opens a socket there
 * by a checked name. SendPacket() and ReceivePacket() put a length before each message and move it
 * with WriteAll() and ReadAll(), which wait in WaitFor() against one deadline for the whole
 * packet. Results are passed out through Socket objects, which close their descriptor unless it is
 * released.
 */
#include "testlink/TestLink.h"

#include <private/PrivateFiles.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace BPrivate {
namespace TestLink {

const char* const kEnvironment = "VORNIX_TEST_DISPLAY";

namespace {

// Short enough for the detour in MakeAddress(): "/proc/self/fd/" is 14 characters, a descriptor at
// most 10, a slash 1 and the name 64, in all 89 of the 108 bytes Linux has for a path.
const size_t kMaxNameLength = 64;


status_t
MakePrivateFolder(const std::string& path, bool create)
{
	// No link is followed on the way (RootCalls.h).
	if (create && RootMkdir(path, 0700) != 0 && errno != EEXIST)
		return __vx_status_from_errno(errno);
	// The folder is examined even if it was just made, as EEXIST says nothing about what is there.
	// Mode 0755 passes; 0775 does not, because the group may write.
	struct stat st;
	if (RootStat(path, &st, false) != 0)
		return __vx_status_from_errno(errno);
	// Somebody else's folder, or one others may write to, could hold a
	// socket that is not ours.
	if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()
		|| (st.st_mode & 0022) != 0)
		return B_NOT_ALLOWED;
	return B_OK;
}


// The address of a file of the folder; a folder path too long for an
// address is reached through a descriptor of the folder ("holder").
status_t
MakeAddress(const std::string& folder, const std::string& name,
	sockaddr_un* address, socklen_t* length, Socket* holder)
{
	memset(address, 0, sizeof(*address));
	address->sun_family = AF_UNIX;
	std::string path = folder + "/" + name;
	// The closing null byte needs room too: with 108 bytes, a path of 107 characters fits and one
	// of 108 takes the detour.
	if (path.size() >= sizeof(address->sun_path)) {
		holder->Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
		if (!holder->IsValid())
			return __vx_status_from_errno(errno);
		// This path works only while the descriptor is open, so the caller keeps holder until
		// bind() or connect() is done.
		path = "/proc/self/fd/" + std::to_string(holder->Get()) + "/" + name;
		if (path.size() >= sizeof(address->sun_path))
			return B_NAME_TOO_LONG;
	}
	memcpy(address->sun_path, path.c_str(), path.size() + 1);
	*length = (socklen_t)(offsetof(sockaddr_un, sun_path) + path.size() + 1);
	return B_OK;
}


// Waits until the descriptor is ready for "events" or the deadline passes.
status_t
WaitFor(int fd, short events, bigtime_t deadline)
{
	while (true) {
		int timeout = -1;
		if (deadline != B_INFINITE_TIMEOUT) {
			// Worked out anew each round, so signals and early wakeups do not lengthen the wait.
			// Once the deadline has passed, the descriptor is not even looked at.
			bigtime_t left = deadline - system_time();
			if (left <= 0)
				return B_TIMED_OUT;
			// Rounded up to whole milliseconds: 1500 microseconds become 2. Rounding down would
			// turn the last fraction into 0 and make the loop spin.
			timeout = (int)((left + 999) / 1000);
		}
		struct pollfd poller = { fd, events, 0 };
		int result = poll(&poller, 1, timeout);
		// An error or a hangup also counts as ready; the recv() or send() that follows reports it.
		if (result > 0)
			return B_OK;
		if (result < 0 && errno != EINTR)
			return __vx_status_from_errno(errno);
	}
}


status_t
ReadAll(int fd, uint8* buffer, size_t size, bigtime_t deadline)
{
	size_t done = 0;
	while (done < size) {
		status_t status = WaitFor(fd, POLLIN, deadline);
		if (status != B_OK)
			return status;
		// Readiness can be gone by now. Without MSG_DONTWAIT the call could then block past the
		// deadline; with it, EAGAIN leads back to WaitFor().
		ssize_t length = recv(fd, buffer + done, size - done, MSG_DONTWAIT);
		// Zero bytes mean that the peer closed its end, even in the middle of a packet.
		if (length == 0)
			return B_CANCELED;
		if (length < 0) {
			if (errno == EINTR || errno == EAGAIN)
				continue;
			return errno == ECONNRESET ? B_CANCELED
				: __vx_status_from_errno(errno);
		}
		done += (size_t)length;
	}
	return B_OK;
}


status_t
WriteAll(int fd, const uint8* buffer, size_t size, bigtime_t deadline)
{
	size_t done = 0;
	while (done < size) {
		status_t status = WaitFor(fd, POLLOUT, deadline);
		if (status != B_OK)
			return status;
		// MSG_NOSIGNAL turns a closed peer into EPIPE; otherwise SIGPIPE would by default end the
		// process. A send may take only part of the data, so the loop goes on from done.
		ssize_t length = send(fd, buffer + done, size - done,
			MSG_DONTWAIT | MSG_NOSIGNAL);
		if (length < 0) {
			if (errno == EINTR || errno == EAGAIN)
				continue;
			return errno == EPIPE || errno == ECONNRESET ? B_CANCELED
				: __vx_status_from_errno(errno);
		}
		done += (size_t)length;
	}
	return B_OK;
}


bigtime_t
DeadlineFor(bigtime_t timeout)
{
	// A negative timeout means no deadline, not one already past.
	if (timeout == B_INFINITE_TIMEOUT || timeout < 0)
		return B_INFINITE_TIMEOUT;
	return system_time() + timeout;
}

}	// namespace


void
Socket::Reset(int fd)
{
	if (fFD >= 0)
		close(fFD);
	fFD = fd;
}


// Hands the descriptor to the caller, who must close it; the destructor then has nothing to close.
int
Socket::Release()
{
	int fd = fFD;
	fFD = -1;
	return fd;
}


bool
IsValidName(const char* name)
{
	// Refusing a leading dot rules out "." and "..", and a slash fails the character test below,
	// so a name cannot lead out of the folder.
	if (name == NULL || name[0] == '\0' || name[0] == '.')
		return false;
	size_t length = strlen(name);
	if (length > kMaxNameLength)
		return false;
	for (size_t i = 0; i < length; i++) {
		char c = name[i];
		bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
			|| (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
		if (!plain)
			return false;
	}
	return true;
}


status_t
LinkFolder(std::string* folder, bool create)
{
	std::string privateFolder = PrivatePath();
	if (privateFolder.empty())
		return B_ENTRY_NOT_FOUND;
	// The parent is checked first: whoever may write to it could swap the folder inside.
	status_t status = MakePrivateFolder(privateFolder, create);
	if (status != B_OK)
		return status;
	*folder = privateFolder + "/test-display";
	return MakePrivateFolder(*folder, create);
}


status_t
Listen(const std::string& folder, const std::string& name, Socket* socket)
{
	if (!IsValidName(name.c_str()))
		return B_BAD_VALUE;
	sockaddr_un address;
	socklen_t length;
	Socket holder;
	status_t status = MakeAddress(folder, name, &address, &length, &holder);
	if (status != B_OK)
		return status;
	Socket listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
	if (!listener.IsValid())
		return __vx_status_from_errno(errno);
	if (bind(listener.Get(), (sockaddr*)&address, length) != 0
		|| listen(listener.Get(), 64) != 0)
		return __vx_status_from_errno(errno);
	// The caller's socket changes only on success; on earlier returns the local one closes itself.
	socket->Reset(listener.Release());
	return B_OK;
}


status_t
Connect(const std::string& folder, const std::string& name, Socket* socket)
{
	if (!IsValidName(name.c_str()))
		return B_BAD_VALUE;
	sockaddr_un address;
	socklen_t length;
	Socket holder;
	status_t status = MakeAddress(folder, name, &address, &length, &holder);
	if (status != B_OK)
		return status;
	Socket connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
	if (!connection.IsValid())
		return __vx_status_from_errno(errno);
	if (connect(connection.Get(), (sockaddr*)&address, length) != 0) {
		if (errno != EINTR)
			return __vx_status_from_errno(errno);
		// Interrupted, the connection goes on by itself; it is not
		// started again.
		status = WaitFor(connection.Get(), POLLOUT, system_time() + 1000000);
		// A writable socket says only that the attempt is over; SO_ERROR says whether it worked.
		int error = 0;
		socklen_t size = sizeof(error);
		if (status == B_OK && getsockopt(connection.Get(), SOL_SOCKET,
				SO_ERROR, &error, &size) != 0)
			error = errno;
		if (status != B_OK)
			return status;
		if (error != 0)
			return __vx_status_from_errno(error);
	}
	// The listening end is checked too, so no request is read from a process of another user.
	pid_t peer;
	if (!PeerIsTrusted(connection.Get(), &peer))
		return B_NOT_ALLOWED;
	socket->Reset(connection.Release());
	return B_OK;
}


bool
PeerIsTrusted(int fd, pid_t* peer)
{
	struct ucred credentials;
	socklen_t size = sizeof(credentials);
	// The kernel supplies these values, not the peer. The process id is written only when the user
	// matches.
	if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
		|| size != sizeof(credentials))
		return false;
	if (credentials.uid != geteuid())
		return false;
	*peer = credentials.pid;
	return true;
}


status_t
SendPacket(int fd, const BMessage& message, bigtime_t timeout)
{
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	// The limit includes the 4 length bytes, so the largest message is 1048572 bytes.
	if ((size_t)size + 4 > kMaxPacketSize)
		return B_BAD_VALUE;
	std::vector<uint8> packet((size_t)size + 4);
	status_t status = message.Flatten((char*)packet.data() + 4, size);
	if (status != B_OK)
		return status;
	uint32 length = (uint32)size;
	// Lowest byte first on any machine: a length of 300 is sent as 44, 1, 0, 0.
	for (int i = 0; i < 4; i++)
		packet[i] = (uint8)(length >> (8 * i));
	return WriteAll(fd, packet.data(), packet.size(), DeadlineFor(timeout));
}


status_t
ReceivePacket(int fd, BMessage* message, bigtime_t timeout)
{
	// One deadline covers length and message, so a peer that sends slowly cannot stretch it. After
	// a failure the stream may stand in mid-packet, and the connection cannot be used for another.
	bigtime_t deadline = DeadlineFor(timeout);
	uint8 header[4];
	status_t status = ReadAll(fd, header, sizeof(header), deadline);
	if (status != B_OK)
		return status;
	uint32 length = 0;
	for (int i = 0; i < 4; i++)
		length |= (uint32)header[i] << (8 * i);
	if (length == 0 || length + 4 > kMaxPacketSize)
		return B_BAD_VALUE;
	std::vector<uint8> data(length);
	status = ReadAll(fd, data.data(), length, deadline);
	if (status != B_OK)
		return status;
	return message->Unflatten((const char*)data.data(), (ssize_t)length);
}

}	// namespace TestLink
}	// namespace BPrivate
