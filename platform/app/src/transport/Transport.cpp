#include "Transport.h"

#include <Message.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <new>

#include "Wire.h"
#include "../looper/LooperList.h"
#include "../message/LittleEndian.h"
#include "../message/MessageData.h"
#include "../messaging/ReplySlots.h"
#include "../messaging/Tokens.h"
#include "../roster/RosterFolder.h"

namespace BPrivate {

static const size_t kReadChunk = 64 * 1024;
static const int kListenBacklog = 128;


// #pragma mark - Connection


Connection::Connection(int fd, team_id peer)
	:
	fFD(fd),
	fPeer(peer),
	fOpen(true)
{
}


Connection::~Connection()
{
}


status_t
Connection::Send(const uint8* data, size_t size, bigtime_t timeout)
{
	std::lock_guard<std::mutex> locker(fWriteLock);
	if (!fOpen)
		return B_BAD_PORT_ID;

	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT
		? B_INFINITE_TIMEOUT : system_time() + timeout;
	size_t done = 0;
	while (done < size) {
		ssize_t sent = send(fFD.Get(), data + done, size - done,
			MSG_NOSIGNAL | MSG_DONTWAIT);
		if (sent > 0) {
			done += sent;
			continue;
		}
		if (sent < 0 && errno == EINTR)
			continue;
		if (sent < 0 && errno == EAGAIN) {
			struct timespec wait;
			struct timespec* waitPointer = NULL;
			if (deadline != B_INFINITE_TIMEOUT) {
				bigtime_t remaining = deadline - system_time();
				if (remaining <= 0) {
					if (done == 0)
						return timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
					// Half a frame went out: the stream is lost.
					Shutdown();
					return B_TIMED_OUT;
				}
				wait.tv_sec = remaining / 1000000;
				wait.tv_nsec = (remaining % 1000000) * 1000;
				waitPointer = &wait;
			}
			struct pollfd poller = {fFD.Get(), POLLOUT, 0};
			ppoll(&poller, 1, waitPointer, NULL);
			continue;
		}
		Shutdown();
		return B_BAD_PORT_ID;
	}
	return B_OK;
}


void
Connection::Shutdown()
{
	fOpen = false;
	shutdown(fFD.Get(), SHUT_RDWR);
}


bool
PeerIsTrusted(int fd, team_id* peer)
{
	struct ucred credentials;
	socklen_t length = sizeof(credentials);
	if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
		|| length != sizeof(credentials))
		return false;
	if (credentials.uid != geteuid() || credentials.pid <= 0)
		return false;
	*peer = credentials.pid;
	return true;
}


// #pragma mark - Transport


Transport&
Transport::Default()
{
	// Never destroyed: reader threads may still run while the program
	// ends.
	static Transport* transport = new Transport;
	return *transport;
}


status_t
Transport::Listen()
{
	std::lock_guard<std::mutex> locker(fLock);
	if (fListener.IsValid())
		return B_OK;

	std::string folder;
	status_t status = RosterFolder(&folder, true);
	if (status != B_OK)
		return status;
	std::string name = SocketFileName(CurrentTeam());
	sockaddr_un address;
	socklen_t addressLength;
	FileDescriptor folderHolder;
	status = UnixAddress(folder, name, &address, &addressLength,
		&folderHolder);
	if (status != B_OK)
		return status;

	FileDescriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
	if (!listener.IsValid())
		return __vx_status_from_errno(errno);
	// A file of this name is left from a dead program with our id.
	std::string path = folder + "/" + name;
	unlink(path.c_str());
	if (bind(listener.Get(), (sockaddr*)&address, addressLength) != 0)
		return __vx_status_from_errno(errno);
	chmod(path.c_str(), 0600);
	if (listen(listener.Get(), kListenBacklog) != 0) {
		status = __vx_status_from_errno(errno);
		unlink(path.c_str());
		return status;
	}

	thread_id thread = spawn_thread(_ListenThread, "message listener",
		B_NORMAL_PRIORITY, this);
	if (thread < 0) {
		unlink(path.c_str());
		return thread;
	}
	fListener = std::move(listener);
	fSocketPath = path;
	fListenThread = thread;
	resume_thread(thread);
	return B_OK;
}


void
Transport::Shutdown()
{
	FileDescriptor listener;
	thread_id listenThread;
	std::set<std::shared_ptr<Connection>> connections;
	{
		std::lock_guard<std::mutex> locker(fLock);
		listener = std::move(fListener);
		listenThread = fListenThread;
		fListenThread = -1;
		if (!fSocketPath.empty())
			unlink(fSocketPath.c_str());
		fSocketPath.clear();
		connections.swap(fConnections);
		fByTeam.clear();
	}

	status_t result;
	if (listener.IsValid()) {
		shutdown(listener.Get(), SHUT_RDWR);
		if (listenThread >= 0) {
			while (wait_for_thread(listenThread, &result) == B_INTERRUPTED)
				;
		}
	}
	thread_id self = find_thread(NULL);
	for (const std::shared_ptr<Connection>& connection : connections)
		connection->Shutdown();
	for (const std::shared_ptr<Connection>& connection : connections) {
		if (connection->fReader >= 0 && connection->fReader != self) {
			while (wait_for_thread(connection->fReader, &result)
					== B_INTERRUPTED)
				;
		}
	}
}


status_t
Transport::Send(team_id team, const std::vector<uint8>& frame,
	bigtime_t timeout, const std::shared_ptr<Connection>& via,
	std::shared_ptr<Connection>* used)
{
	if (via && via->IsOpen() && via->Peer() == team) {
		status_t status = via->Send(frame.data(), frame.size(), timeout);
		if (status != B_BAD_PORT_ID) {
			if (used != NULL)
				*used = via;
			return status;
		}
	}

	// A cached connection may have died unnoticed: one more try on a new
	// one.
	for (int attempt = 0; attempt < 2; attempt++) {
		status_t status;
		std::shared_ptr<Connection> connection = _ConnectionFor(team, &status);
		if (!connection)
			return status;
		status = connection->Send(frame.data(), frame.size(), timeout);
		if (status != B_BAD_PORT_ID) {
			if (used != NULL)
				*used = connection;
			return status;
		}
		_Closed(connection.get());
	}
	return B_BAD_PORT_ID;
}


std::shared_ptr<Connection>
Transport::_ConnectionFor(team_id team, status_t* status)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fByTeam.find(team);
		if (found != fByTeam.end() && found->second->IsOpen())
			return found->second;
	}
	std::shared_ptr<Connection> connection = _Connect(team, status);
	if (!connection)
		return NULL;
	{
		std::lock_guard<std::mutex> locker(fLock);
		fConnections.insert(connection);
		fByTeam[team] = connection;
	}
	*status = _StartReader(connection);
	if (*status != B_OK) {
		_Closed(connection.get());
		return NULL;
	}
	return connection;
}


std::shared_ptr<Connection>
Transport::_Connect(team_id team, status_t* status)
{
	std::string folder;
	*status = RosterFolder(&folder, false);
	if (*status != B_OK)
		return NULL;
	sockaddr_un address;
	socklen_t addressLength;
	FileDescriptor folderHolder;
	*status = UnixAddress(folder, SocketFileName(team), &address,
		&addressLength, &folderHolder);
	if (*status != B_OK)
		return NULL;

	FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
	if (!fd.IsValid()) {
		*status = __vx_status_from_errno(errno);
		return NULL;
	}
	int result;
	do {
		result = connect(fd.Get(), (sockaddr*)&address, addressLength);
	} while (result != 0 && errno == EINTR);
	if (result != 0) {
		*status = errno == ENOENT || errno == ECONNREFUSED
			? B_BAD_PORT_ID : __vx_status_from_errno(errno);
		return NULL;
	}
	// The socket must belong to the team we meant, of our own user.
	team_id peer;
	if (!PeerIsTrusted(fd.Get(), &peer) || peer != team) {
		*status = B_NOT_ALLOWED;
		return NULL;
	}
	std::shared_ptr<Connection> connection;
	try {
		connection = std::make_shared<Connection>(fd.Release(), team);
	} catch (const std::bad_alloc&) {
		*status = B_NO_MEMORY;
		return NULL;
	}
	*status = B_OK;
	return connection;
}


status_t
Transport::_StartReader(const std::shared_ptr<Connection>& connection)
{
	std::shared_ptr<Connection>* handover
		= new(std::nothrow) std::shared_ptr<Connection>(connection);
	if (handover == NULL)
		return B_NO_MEMORY;
	thread_id thread = spawn_thread(_ReaderThread, "message connection",
		B_NORMAL_PRIORITY, handover);
	if (thread < 0) {
		delete handover;
		return thread;
	}
	connection->fReader = thread;
	resume_thread(thread);
	return B_OK;
}


void
Transport::_Closed(Connection* connection)
{
	connection->Shutdown();
	team_id team = connection->Peer();
	std::shared_ptr<Connection> keep;
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fByTeam.find(team);
		if (found != fByTeam.end() && found->second.get() == connection)
			fByTeam.erase(found);
		for (auto i = fConnections.begin(); i != fConnections.end(); i++) {
			if (i->get() == connection) {
				keep = *i;
				fConnections.erase(i);
				break;
			}
		}
	}
	// Synchronous senders waiting for an answer over it hear no more.
	ReplySlots::Default().FailConnection(connection);
}


int32
Transport::_ListenThread(void* data)
{
	Transport* transport = (Transport*)data;
	int listener;
	{
		std::lock_guard<std::mutex> locker(transport->fLock);
		listener = transport->fListener.Get();
	}
	while (true) {
		// Reads block; sends do not (MSG_DONTWAIT).
		int fd = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
		if (fd >= 0) {
			transport->_Accept(fd);
			continue;
		}
		if (errno == EINTR || errno == ECONNABORTED)
			continue;
		if (errno == EMFILE || errno == ENFILE || errno == ENOMEM
			|| errno == ENOBUFS) {
			snooze(10000);
			continue;
		}
		// Shut down.
		return 0;
	}
}


void
Transport::_Accept(int fd)
{
	FileDescriptor socket(fd);
	team_id peer;
	if (!PeerIsTrusted(fd, &peer))
		return;

	std::shared_ptr<Connection> connection;
	try {
		connection = std::make_shared<Connection>(socket.Release(), peer);
	} catch (const std::bad_alloc&) {
		return;
	}
	{
		std::lock_guard<std::mutex> locker(fLock);
		fConnections.insert(connection);
		auto found = fByTeam.find(peer);
		if (found == fByTeam.end() || !found->second->IsOpen())
			fByTeam[peer] = connection;
	}
	if (_StartReader(connection) != B_OK)
		_Closed(connection.get());
}


int32
Transport::_ReaderThread(void* data)
{
	std::shared_ptr<Connection>* handover = (std::shared_ptr<Connection>*)data;
	std::shared_ptr<Connection> connection = *handover;
	delete handover;
	Default()._Read(connection);
	return 0;
}


void
Transport::_Read(const std::shared_ptr<Connection>& connection)
{
	// The buffer grows with what really arrives, never to a size a peer
	// merely claims.
	std::vector<uint8> buffer;
	size_t have = 0;
	bool garbage = false;
	int fd = connection->FD();

	while (!garbage && connection->IsOpen()) {
		size_t wanted = kReadChunk;
		try {
			if (buffer.size() < have + wanted)
				buffer.resize(have + wanted);
		} catch (const std::bad_alloc&) {
			break;
		}

		ssize_t got = read(fd, buffer.data() + have, wanted);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if (got == 0)
			break;
		have += got;

		size_t offset = 0;
		while (have - offset >= 4) {
			size_t frameSize = (size_t)GetLE32(buffer.data() + offset) + 4;
			if (frameSize < kFrameHeaderSize || frameSize > kMaxFrameSize) {
				garbage = true;
				break;
			}
			if (have - offset < frameSize)
				break;
			_Deliver(connection, buffer.data() + offset, frameSize, &garbage);
			if (garbage)
				break;
			offset += frameSize;
		}
		if (offset > 0) {
			memmove(buffer.data(), buffer.data() + offset, have - offset);
			have -= offset;
		}
		// Keep the buffer small between large frames.
		if (have < kReadChunk && buffer.size() > 4 * kReadChunk) {
			buffer.resize(kReadChunk);
			buffer.shrink_to_fit();
		}
	}
	_Closed(connection.get());
}


void
Transport::_Deliver(const std::shared_ptr<Connection>& connection,
	const uint8* frame, size_t size, bool* garbage)
{
	BMessage* message = new(std::nothrow) BMessage;
	if (message == NULL)
		return;
	int32 looperToken;
	int32 handlerToken;
	uint32 targetFlags;
	if (DecodeFrame(frame, size, &looperToken, &handlerToken, &targetFlags,
			message) != B_OK) {
		delete message;
		*garbage = true;
		return;
	}
	DeliveryInfo& delivery = MessageAccess::Delivery(*message);
	delivery.connection = connection;
	delivery.replyDuty = delivery.sourceWaiting;

	status_t status;
	if ((targetFlags & kReplySlotTarget) != 0)
		status = ReplySlots::Default().Deliver(looperToken, message);
	else
		status = LooperList::Default().Deliver(looperToken, message);
	// Undeliverable: gone with it (a waiting sender hears B_NO_REPLY).
	if (status != B_OK)
		delete message;
}

}
