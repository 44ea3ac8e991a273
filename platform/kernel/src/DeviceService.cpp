// Devices served to the other programs of the root: a socket at each
// published name, through which a program of the same user opens the
// device and calls its hooks here, with the same rules as the devices
// opened in this program.
//
// What a caller can hold here is bounded: connections (in all and per
// calling program), the time a connection may wait for its request or
// leave a reply unread, and the memory of the calls in progress.
#include "KernelCore.h"

#include <harness/DriverHost.h>

#include <private/DeviceFiles.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace vxkernel {

namespace {

using BPrivate::device_reply;
using BPrivate::device_request;

// Connections served at once, in all and for one calling program (an open
// holds its connection while it lasts; a call holds one while it runs)
const int32 kMaxConnections = 256;
const int32 kMaxConnectionsPerCaller = 64;
// A new connection's request comes within this time, or it is closed; a
// reply that the caller leaves unread as long ends its connection
const int kRequestTimeout = 3;	// seconds
const int kReplyTimeout = 3;
// Buffers of the calls in progress, in all and for one calling program
const uint64 kMaxBuffered = 64 * 1024 * 1024;
const uint64 kMaxBufferedPerCaller = 2 * BPrivate::kMaxDeviceTransfer;
// Pause of the listener when the program is out of descriptors or memory
const int kAcceptBackOff = 100;	// milliseconds
// Descriptors left to the rest of the program: connections beyond them
// are closed at once
const rlim_t kDescriptorReserve = 32;

// One open made by another program
struct RemoteFile {
	std::string name;
	std::unique_ptr<Device> device;
};

struct Connection {
	int socket = -1;		// closed by its thread when done (under the lock)
	pid_t caller = -1;
	std::thread thread;
	bool done = false;
};

struct Listener {
	std::string name;
	int socket = -1;
	int wake[2] = {-1, -1};
	std::thread thread;
};

// What one calling program holds
struct CallerUse {
	int32 connections = 0;
	uint64 buffered = 0;
};

struct Service {
	std::mutex lock;
	std::map<std::string, std::unique_ptr<Listener>> listeners;
	std::list<std::unique_ptr<Connection>> connections;
	std::map<uint64, std::shared_ptr<RemoteFile>> files;
	std::map<pid_t, CallerUse> callers;
	uint64 buffered = 0;
};


Service&
TheService()
{
	static Service* service = new Service;
	return *service;
}


uint64
NewToken()
{
	uint64 token = 0;
	while (token == 0) {
		if (getrandom(&token, sizeof(token), 0) != sizeof(token))
			token = ((uint64)rand() << 32) ^ rand() ^ system_time();
	}
	return token;
}


void
SetTimeout(int socket, int option, int seconds)
{
	struct timeval timeout = {seconds, 0};
	setsockopt(socket, SOL_SOCKET, option, &timeout, sizeof(timeout));
}


pid_t
CallerOf(int socket)
{
	struct ucred credentials;
	socklen_t size = sizeof(credentials);
	if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
		return -1;
	return credentials.pid;
}


// The buffer of one call, counted against its caller's share and the
// service's while it lives.
class CallBuffer {
public:
	CallBuffer(pid_t caller)
		:
		fCaller(caller)
	{
	}

	~CallBuffer()
	{
		if (fLength == 0)
			return;
		fData.reset();
		Service& service = TheService();
		std::lock_guard<std::mutex> locker(service.lock);
		service.buffered -= fLength;
		auto found = service.callers.find(fCaller);
		if (found != service.callers.end())
			found->second.buffered -= fLength;
	}

	// B_NO_MEMORY when the caller's or the service's share is used up.
	status_t Allocate(uint64 length)
	{
		if (length == 0)
			return B_OK;
		{
			Service& service = TheService();
			std::lock_guard<std::mutex> locker(service.lock);
			CallerUse& use = service.callers[fCaller];
			if (service.buffered + length > kMaxBuffered
				|| use.buffered + length > kMaxBufferedPerCaller)
				return B_NO_MEMORY;
			service.buffered += length;
			use.buffered += length;
			fLength = length;
		}
		// Not cleared: only what the caller sends or the driver writes is
		// touched, and only that goes back
		fData.reset(new(std::nothrow) uint8[length]);
		return fData != nullptr ? B_OK : B_NO_MEMORY;
	}

	uint8* Data() const { return fData.get(); }
	size_t Length() const { return fData != nullptr ? fLength : 0; }

private:
	pid_t fCaller;
	uint64 fLength = 0;
	std::unique_ptr<uint8[]> fData;
};


bool
Reply(int socket, status_t status, uint64 length, uint64 token = 0,
	const void* data = nullptr)
{
	device_reply reply = {};
	reply.status = status;
	reply.length = length;
	reply.token = token;
	return BPrivate::SendAll(socket, &reply, sizeof(reply))
		&& (data == nullptr || length == 0
			|| BPrivate::SendAll(socket, data, length));
}


std::shared_ptr<RemoteFile>
FindFile(uint64 token, const std::string& name)
{
	Service& service = TheService();
	std::lock_guard<std::mutex> locker(service.lock);
	auto found = service.files.find(token);
	if (found == service.files.end() || found->second->name != name)
		return nullptr;
	return found->second;
}


// An open: the connection stands for it until the caller closes it or
// ends, and the device is closed then if the caller did not close it.
void
ServeOpen(int socket, const std::string& name, uint32 flags)
{
	auto file = std::make_shared<RemoteFile>();
	file->name = name;
	status_t status = Device::Open(("/dev/" + name).c_str(), flags,
		&file->device);
	if (status != B_OK) {
		Reply(socket, status, 0);
		return;
	}
	uint64 token = NewToken();
	{
		Service& service = TheService();
		std::lock_guard<std::mutex> locker(service.lock);
		service.files[token] = file;
	}
	if (Reply(socket, B_OK, 0, token)) {
		// The open lasts as long as the caller wants
		SetTimeout(socket, SO_RCVTIMEO, 0);
		char byte;
		while (true) {
			ssize_t received = recv(socket, &byte, 1, 0);
			if (received <= 0 && !(received < 0 && errno == EINTR))
				break;
		}
	}
	{
		Service& service = TheService();
		std::lock_guard<std::mutex> locker(service.lock);
		service.files.erase(token);
	}
	if (!file->device->Closed())
		file->device->Close();
}


// Control codes whose argument names a semaphore of the caller's program:
// the old sound API's completion semaphores. A semaphore id of another
// program names nothing here, or one of this program's own.
bool
NamesCallersSemaphore(const std::string& name, uint32 op)
{
	return name.compare(0, 10, "audio/old/") == 0
		&& (op == 10001 || op == 10002);
}


void
ServeCall(int socket, pid_t caller, const std::string& name,
	const device_request& request)
{
	std::shared_ptr<RemoteFile> file = FindFile(request.token, name);
	if (file == nullptr) {
		Reply(socket, B_FILE_ERROR, 0);
		return;
	}
	Device& device = *file->device;
	if (request.length > BPrivate::kMaxDeviceTransfer) {
		Reply(socket, B_BAD_VALUE, 0);
		return;
	}
	if (request.kind == BPrivate::kDeviceControl
		&& NamesCallersSemaphore(name, request.op)) {
		Reply(socket, B_NOT_ALLOWED, 0);
		return;
	}
	CallBuffer buffer(caller);
	if (request.kind == BPrivate::kDeviceWrite
		|| request.kind == BPrivate::kDeviceControl
		|| request.kind == BPrivate::kDeviceRead) {
		status_t status = buffer.Allocate(request.length);
		if (status != B_OK) {
			Reply(socket, status, 0);
			return;
		}
	}
	if (request.kind == BPrivate::kDeviceWrite
		|| request.kind == BPrivate::kDeviceControl) {
		if (!BPrivate::ReceiveAll(socket, buffer.Data(), buffer.Length()))
			return;
	}

	// The driver reaches the caller's memory only as this copy of it
	CallerBufferScope scope(buffer.Data(), buffer.Length());
	switch (request.kind) {
		case BPrivate::kDeviceRead:
		{
			// What was moved goes back with the status, an error included:
			// the driver took those bytes from the device
			size_t length = buffer.Length();
			status_t status = device.Read(request.position, buffer.Data(),
				&length);
			if (length > buffer.Length())
				length = 0;
			Reply(socket, status, length, 0, buffer.Data());
			break;
		}
		case BPrivate::kDeviceWrite:
		{
			size_t length = buffer.Length();
			status_t status = device.Write(request.position, buffer.Data(),
				&length);
			Reply(socket, status, length <= buffer.Length() ? length : 0);
			break;
		}
		case BPrivate::kDeviceControl:
		{
			// Without a length the argument is a number, passed as it is
			void* argument = buffer.Length() == 0
				? (void*)(uintptr_t)request.argument : buffer.Data();
			status_t status = device.Control(request.op, argument,
				buffer.Length());
			Reply(socket, status, buffer.Length(), 0, buffer.Data());
			break;
		}
		case BPrivate::kDeviceClose:
			Reply(socket, device.Close(), 0);
			break;
		default:
			Reply(socket, B_BAD_VALUE, 0);
			break;
	}
}


// With the service's lock held: the connection no longer counts for its
// caller.
void
LeaveCaller(Service& service, pid_t caller)
{
	auto found = service.callers.find(caller);
	if (found == service.callers.end())
		return;
	found->second.connections--;
	if (found->second.connections <= 0 && found->second.buffered == 0)
		service.callers.erase(found);
}


void
ServeConnection(Connection* connection, std::string name)
{
	int socket = connection->socket;
	device_request request;
	if (BPrivate::ReceiveAll(socket, &request, sizeof(request))) {
		if (request.kind == BPrivate::kDeviceOpen)
			ServeOpen(socket, name, request.op);
		else
			ServeCall(socket, connection->caller, name, request);
	}
	// The descriptor goes back at once, not when the listener comes by
	Service& service = TheService();
	std::lock_guard<std::mutex> locker(service.lock);
	close(connection->socket);
	connection->socket = -1;
	LeaveCaller(service, connection->caller);
	connection->done = true;
}


// Joins the connections that ended (all of them with wait, after
// shutting down their sockets).
void
ReapConnections(bool all)
{
	Service& service = TheService();
	std::list<std::unique_ptr<Connection>> ended;
	{
		std::lock_guard<std::mutex> locker(service.lock);
		for (auto i = service.connections.begin();
				i != service.connections.end();) {
			if (all && !(*i)->done && (*i)->socket >= 0)
				shutdown((*i)->socket, SHUT_RDWR);
			if (all || (*i)->done) {
				ended.push_back(std::move(*i));
				i = service.connections.erase(i);
			} else
				i++;
		}
	}
	for (auto& connection : ended)
		connection->thread.join();
}


// Starts serving a connection just accepted, unless the service or its
// caller holds all it may; the socket is closed then.
void
StartConnection(Listener* listener, int socket)
{
	// Programs of this user only
	pid_t caller = CallerOf(socket);
	if (caller < 0 || !BPrivate::PeerIsSameUser(socket)) {
		close(socket);
		return;
	}
	SetTimeout(socket, SO_RCVTIMEO, kRequestTimeout);
	SetTimeout(socket, SO_SNDTIMEO, kReplyTimeout);

	Service& service = TheService();
	std::lock_guard<std::mutex> locker(service.lock);
	CallerUse& use = service.callers[caller];
	if ((int32)service.connections.size() >= kMaxConnections
		|| use.connections >= kMaxConnectionsPerCaller) {
		if (use.connections <= 0 && use.buffered == 0)
			service.callers.erase(caller);
		close(socket);
		return;
	}
	std::unique_ptr<Connection> connection;
	try {
		connection = std::make_unique<Connection>();
		connection->socket = socket;
		connection->caller = caller;
		service.connections.push_back(nullptr);
		connection->thread = std::thread(ServeConnection, connection.get(),
			listener->name);
	} catch (const std::exception&) {
		// No thread (or no memory) for it now: the caller may try again
		if (!service.connections.empty() && !service.connections.back())
			service.connections.pop_back();
		if (use.connections <= 0 && use.buffered == 0)
			service.callers.erase(caller);
		close(socket);
		return;
	}
	use.connections++;
	service.connections.back() = std::move(connection);
}


void
Listen(Listener* listener)
{
	int backOff = -1;
	while (true) {
		// Ended connections are joined at least every second; after a
		// failed accept the listening socket rests a while
		struct pollfd fds[2] = {
			{listener->wake[0], POLLIN, 0},
			{listener->socket, POLLIN, 0}
		};
		int result = poll(fds, backOff < 0 ? 2 : 1,
			backOff < 0 ? 1000 : backOff);
		backOff = -1;
		if (result < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if (fds[0].revents != 0)
			break;
		ReapConnections(false);
		if ((fds[1].revents & POLLIN) == 0)
			continue;
		int socket = accept4(listener->socket, nullptr, nullptr, SOCK_CLOEXEC);
		if (socket < 0) {
			if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS
				|| errno == ENOMEM)
				backOff = kAcceptBackOff;
			continue;
		}
		// Descriptors are given lowest first: every one below this socket
		// is taken, so past the mark fewer than the reserve are left
		struct rlimit limit;
		if (getrlimit(RLIMIT_NOFILE, &limit) == 0
			&& limit.rlim_cur != RLIM_INFINITY
			&& (rlim_t)socket + kDescriptorReserve >= limit.rlim_cur) {
			close(socket);
			backOff = kAcceptBackOff;
			continue;
		}
		StartConnection(listener, socket);
	}
}

}	// namespace


void
ServeDevice(const std::string& name, const std::string& hostPath)
{
	StopServingDevice(name);
	auto listener = std::make_unique<Listener>();
	listener->name = name;
	listener->socket = BPrivate::DeviceSocket(hostPath, true);
	if (listener->socket < 0) {
		fprintf(stderr, "cannot serve /dev/%s to other programs: %s\n",
			name.c_str(), strerror(errno));
		return;
	}
	if (pipe2(listener->wake, O_CLOEXEC) != 0) {
		close(listener->socket);
		return;
	}
	Listener* started = listener.get();
	listener->thread = std::thread(Listen, started);
	Service& service = TheService();
	std::lock_guard<std::mutex> locker(service.lock);
	service.listeners[name] = std::move(listener);
}


void
StopServingDevice(const std::string& name)
{
	Service& service = TheService();
	std::unique_ptr<Listener> listener;
	{
		std::lock_guard<std::mutex> locker(service.lock);
		auto found = service.listeners.find(name);
		if (found == service.listeners.end())
			return;
		listener = std::move(found->second);
		service.listeners.erase(found);
	}
	char byte = 1;
	while (write(listener->wake[1], &byte, 1) < 0 && errno == EINTR)
		;
	listener->thread.join();
	close(listener->socket);
	close(listener->wake[0]);
	close(listener->wake[1]);
}


void
StopDeviceService()
{
	std::vector<std::string> names;
	{
		Service& service = TheService();
		std::lock_guard<std::mutex> locker(service.lock);
		for (const auto& entry : service.listeners)
			names.push_back(entry.first);
	}
	for (const std::string& name : names)
		StopServingDevice(name);
	ReapConnections(true);
}

}	// namespace vxkernel
