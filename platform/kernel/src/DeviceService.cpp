// Devices served to the other programs of the root: a socket at each
// published name, through which a program of the same user opens the
// device and calls its hooks here, with the same rules as the devices
// opened in this program.
#include "KernelCore.h"

#include <harness/DriverHost.h>

#include <private/DeviceFiles.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vxkernel {

namespace {

using BPrivate::device_reply;
using BPrivate::device_request;

// One open made by another program
struct RemoteFile {
	std::string name;
	std::unique_ptr<Device> device;
};

struct Connection {
	int socket = -1;
	std::thread thread;
	std::atomic<bool> done{false};
};

struct Listener {
	std::string name;
	int socket = -1;
	int wake[2] = {-1, -1};
	std::thread thread;
};

struct Service {
	std::mutex lock;
	std::map<std::string, std::unique_ptr<Listener>> listeners;
	std::list<std::unique_ptr<Connection>> connections;
	std::map<uint64, std::shared_ptr<RemoteFile>> files;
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
ServeCall(int socket, const std::string& name, const device_request& request)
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
	std::vector<uint8> buffer;
	if (request.kind == BPrivate::kDeviceWrite
		|| request.kind == BPrivate::kDeviceControl) {
		buffer.resize(request.length);
		if (!BPrivate::ReceiveAll(socket, buffer.data(), buffer.size()))
			return;
	} else if (request.kind == BPrivate::kDeviceRead)
		buffer.resize(request.length);

	// The driver reaches the caller's memory only as this copy of it
	CallerBufferScope scope(buffer.data(), buffer.size());
	switch (request.kind) {
		case BPrivate::kDeviceRead:
		{
			// What was moved goes back with the status, an error included:
			// the driver took those bytes from the device
			size_t length = buffer.size();
			status_t status = device.Read(request.position, buffer.data(),
				&length);
			if (length > buffer.size())
				length = 0;
			Reply(socket, status, length, 0, buffer.data());
			break;
		}
		case BPrivate::kDeviceWrite:
		{
			size_t length = buffer.size();
			status_t status = device.Write(request.position, buffer.data(),
				&length);
			Reply(socket, status, length <= buffer.size() ? length : 0);
			break;
		}
		case BPrivate::kDeviceControl:
		{
			// Without a length the argument is a number, passed as it is
			void* argument = buffer.empty()
				? (void*)(uintptr_t)request.argument : buffer.data();
			status_t status = device.Control(request.op, argument,
				buffer.size());
			Reply(socket, status, buffer.size(), 0, buffer.data());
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


void
ServeConnection(Connection* connection, std::string name)
{
	int socket = connection->socket;
	device_request request;
	if (BPrivate::ReceiveAll(socket, &request, sizeof(request))) {
		if (request.kind == BPrivate::kDeviceOpen)
			ServeOpen(socket, name, request.op);
		else
			ServeCall(socket, name, request);
	}
	shutdown(socket, SHUT_RDWR);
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
			if (all && !(*i)->done)
				shutdown((*i)->socket, SHUT_RDWR);
			if (all || (*i)->done) {
				ended.push_back(std::move(*i));
				i = service.connections.erase(i);
			} else
				i++;
		}
	}
	for (auto& connection : ended) {
		connection->thread.join();
		close(connection->socket);
	}
}


void
Listen(Listener* listener)
{
	Service& service = TheService();
	while (true) {
		struct pollfd fds[2] = {
			{listener->socket, POLLIN, 0},
			{listener->wake[0], POLLIN, 0}
		};
		if (poll(fds, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if (fds[1].revents != 0)
			break;
		if ((fds[0].revents & POLLIN) == 0)
			continue;
		int socket = accept4(listener->socket, nullptr, nullptr, SOCK_CLOEXEC);
		if (socket < 0)
			continue;
		// Programs of this user only
		if (!BPrivate::PeerIsSameUser(socket)) {
			close(socket);
			continue;
		}
		ReapConnections(false);
		auto connection = std::make_unique<Connection>();
		connection->socket = socket;
		Connection* started = connection.get();
		std::lock_guard<std::mutex> locker(service.lock);
		connection->thread = std::thread(ServeConnection, started,
			listener->name);
		service.connections.push_back(std::move(connection));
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
