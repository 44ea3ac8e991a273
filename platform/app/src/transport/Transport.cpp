#include "Transport.h"

#include <Message.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "Reception.h"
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
static const int kPollEvents = 32;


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
	// Never destroyed: threads may still read while the program ends.
	static Transport* transport = new Transport;
	return *transport;
}


Transport::Transport()
{
	_OpenPollSet();
	pthread_atfork(_BeforeFork, _AfterForkInParent, _ForkedChild);
}


void
Transport::_OpenPollSet()
{
	fPoll.Reset(epoll_create1(EPOLL_CLOEXEC));
	fInterrupt.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
	struct epoll_event event = {};
	event.events = EPOLLIN;
	event.data.ptr = NULL;
	if (!fPoll.IsValid() || !fInterrupt.IsValid()
		|| epoll_ctl(fPoll.Get(), EPOLL_CTL_ADD, fInterrupt.Get(), &event)
			!= 0) {
		// Nothing could be read from other programs at all.
		fprintf(stderr, "messaging: no poll set: %s\n", strerror(errno));
		abort();
	}
}


// The registry and the reception's state are held while the program forks,
// so that the child's copies are whole.
void
Transport::_BeforeFork()
{
	Default().fLock.lock();
	Reception::Default().BeforeFork();
}


void
Transport::_AfterForkInParent()
{
	Reception::Default().AfterForkInParent();
	Default().fLock.unlock();
}


// A forked child shares the parent's poll set and sockets, but not its
// threads. Left as they are, the child would take frames meant for the
// parent, add its own connections (pointers of its own memory) to the
// parent's poll set, and wait for readers that do not exist in it. It
// starts afresh instead: its own poll set, no connections and no listener
// (it connects anew when it sends), the parent's sockets closed in it
// without being shut down, since the parent still uses them.
// Most children exec at once: nothing here allocates or frees memory, the
// parent's connections are let go when the child makes one of its own.
void
Transport::_ForkedChild()
{
	Transport& transport = Default();
	for (auto& entry : transport.fConnections) {
		Connection* connection = entry.first;
		new(&connection->fWriteLock) std::mutex;
		connection->fOpen = false;
		connection->fFD.Reset();
	}
	transport.fForked = true;
	transport.fListener.Reset();
	transport.fListenThread = -1;
	transport.fSocketPath.clear();

	transport._OpenPollSet();
	Reception::Default().ForkedChild();
	transport.fLock.unlock();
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
	std::vector<std::shared_ptr<Connection>> connections;
	{
		std::lock_guard<std::mutex> locker(fLock);
		listener = std::move(fListener);
		listenThread = fListenThread;
		fListenThread = -1;
		if (!fSocketPath.empty())
			unlink(fSocketPath.c_str());
		fSocketPath.clear();
		for (auto& entry : fConnections)
			connections.push_back(entry.second);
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
	// Nothing more is delivered from them; the reader lets them go.
	for (const std::shared_ptr<Connection>& connection : connections)
		_Retire(connection.get());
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
		_Retire(connection.get());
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
	*status = _Watch(connection);
	if (*status != B_OK)
		return NULL;
	{
		std::lock_guard<std::mutex> locker(fLock);
		fByTeam[team] = connection;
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


// Hands a new connection to the reader.
status_t
Transport::_Watch(const std::shared_ptr<Connection>& connection)
{
	// Those the parent of a forked child had, let go outside the lock.
	std::map<Connection*, std::shared_ptr<Connection>> parentConnections;
	std::map<team_id, std::shared_ptr<Connection>> parentTeams;
	{
		std::lock_guard<std::mutex> locker(fLock);
		if (fForked) {
			fForked = false;
			parentConnections.swap(fConnections);
			parentTeams.swap(fByTeam);
		}
		try {
			fConnections[connection.get()] = connection;
		} catch (const std::bad_alloc&) {
			return B_NO_MEMORY;
		}
	}
	// Counted first: the reader may let it go at once.
	Reception::Default().ConnectionAdded();
	struct epoll_event event = {};
	event.events = EPOLLIN;
	event.data.ptr = connection.get();
	if (epoll_ctl(fPoll.Get(), EPOLL_CTL_ADD, connection->FD(), &event) != 0) {
		status_t status = __vx_status_from_errno(errno);
		connection->Shutdown();
		{
			std::lock_guard<std::mutex> locker(fLock);
			fConnections.erase(connection.get());
		}
		Reception::Default().ConnectionRemoved();
		return status;
	}
	return B_OK;
}


// From any thread: the connection is no longer used for sending, and who
// waits for an answer over it hears that none comes. Its reader lets it go
// (it reads the end of the stream next).
void
Transport::_Retire(Connection* connection)
{
	connection->Shutdown();
	team_id team = connection->Peer();
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fByTeam.find(team);
		if (found != fByTeam.end() && found->second.get() == connection)
			fByTeam.erase(found);
	}
	ReplySlots::Default().FailConnection(connection);
}


// The reader lets a connection go. Only the reader does, so the pointers
// the poll set holds stay valid while it reads.
void
Transport::_Reap(Connection* connection)
{
	epoll_ctl(fPoll.Get(), EPOLL_CTL_DEL, connection->FD(), NULL);
	_Retire(connection);
	std::shared_ptr<Connection> keep;
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fConnections.find(connection);
		if (found != fConnections.end()) {
			keep = std::move(found->second);
			fConnections.erase(found);
		}
	}
	Reception::Default().ConnectionRemoved();
}


void
Transport::Interrupt()
{
	uint64_t one = 1;
	(void)!write(fInterrupt.Get(), &one, sizeof(one));
}


void
Transport::Poll(bigtime_t deadline)
{
	int timeout = -1;
	if (deadline != B_INFINITE_TIMEOUT) {
		bigtime_t remaining = deadline - system_time();
		// Rounded up: a reader never comes back before its deadline.
		timeout = remaining <= 0 ? 0 : (int)std::min<bigtime_t>(
			(remaining + 999) / 1000, 1000000000);
	}
	struct epoll_event events[kPollEvents];
	int count = epoll_wait(fPoll.Get(), events, kPollEvents, timeout);
	for (int i = 0; i < count; i++) {
		if (events[i].data.ptr == NULL) {
			uint64_t value;
			(void)!read(fInterrupt.Get(), &value, sizeof(value));
			continue;
		}
		_ReadFrom((Connection*)events[i].data.ptr);
	}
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
	if (_Watch(connection) != B_OK)
		return;
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fByTeam.find(peer);
	if (found == fByTeam.end() || !found->second->IsOpen())
		fByTeam[peer] = connection;
}


// Reads once from a connection the poll set found readable (more that
// waits is found again) and delivers the whole frames read.
void
Transport::_ReadFrom(Connection* connection)
{
	if (!connection->IsOpen()) {
		_Reap(connection);
		return;
	}
	// The buffer grows with what really arrives, never to a size a peer
	// merely claims.
	std::vector<uint8>& buffer = connection->fBuffer;
	size_t& have = connection->fHave;
	try {
		if (buffer.size() < have + kReadChunk)
			buffer.resize(have + kReadChunk);
	} catch (const std::bad_alloc&) {
		_Reap(connection);
		return;
	}
	ssize_t got = recv(connection->FD(), buffer.data() + have, kReadChunk,
		MSG_DONTWAIT);
	if (got < 0 && (errno == EINTR || errno == EAGAIN))
		return;
	if (got <= 0) {
		_Reap(connection);
		return;
	}
	have += got;

	bool garbage = false;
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
		// Retired meanwhile: nothing more from it.
		if (!connection->IsOpen())
			break;
	}
	if (garbage || !connection->IsOpen()) {
		_Reap(connection);
		return;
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


void
Transport::_Deliver(Connection* connection, const uint8* frame, size_t size,
	bool* garbage)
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
	delivery.connection = connection->shared_from_this();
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
