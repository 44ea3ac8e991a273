// A program of its own that uses a device the kernel tests' driver
// publishes in the test's program, as any program of the root would. Each
// argument is one step; each step prints one line "<step> <status> ...".
//   open:<path>   write:<text>   read:<count>   id   id-unsized
//   block-close   (a call that waits in the driver on one thread, closed
//                  from another once a line comes on standard input)
//   close   exit  (ends at once, the device left open)
//   flood:<path>:<n>  (n connections to the device that never send a
//                      request; prints how many were made)
//   flood-closed:<s>  (waits up to s seconds for the server to close
//                      them; prints how many it closed)
//   hold     (waits for a line on standard input)
#include <OS.h>
#include <private/DeviceFiles.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "TestChipRegisters.h"

namespace {

// Connections made without waiting: the server may take none of them.
std::vector<int>
Flood(const std::string& path, int count)
{
	std::vector<int> sockets;
	std::string hostPath;
	if (BPrivate::ToHostPath(path.c_str(), hostPath) != B_OK)
		return sockets;
	size_t slash = hostPath.rfind('/');
	if (chdir(hostPath.substr(0, slash).c_str()) != 0)
		return sockets;
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, hostPath.c_str() + slash + 1,
		sizeof(address.sun_path) - 1);
	for (int i = 0; i < count; i++) {
		int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
		if (socket < 0)
			break;
		// While the server's queue is full, it is given 200 ms to take one
		bigtime_t deadline = system_time() + 200000;
		int result;
		while ((result = connect(socket, (struct sockaddr*)&address,
				sizeof(address))) != 0 && errno == EAGAIN
			&& system_time() < deadline)
			snooze(1000);
		if (result != 0) {
			close(socket);
			break;
		}
		sockets.push_back(socket);
	}
	return sockets;
}


// How many of the sockets the other end closed within seconds.
int
CountClosed(const std::vector<int>& sockets, int seconds)
{
	std::vector<bool> closed(sockets.size(), false);
	int count = 0;
	bigtime_t deadline = system_time() + seconds * 1000000LL;
	while (count < (int)sockets.size() && system_time() < deadline) {
		for (size_t i = 0; i < sockets.size(); i++) {
			if (closed[i])
				continue;
			char byte;
			ssize_t got = recv(sockets[i], &byte, 1, MSG_DONTWAIT);
			if (got == 0 || (got < 0 && errno != EAGAIN)) {
				closed[i] = true;
				count++;
			}
		}
		snooze(20000);
	}
	return count;
}

}	// namespace

int
main(int argc, char** argv)
{
	setvbuf(stdout, nullptr, _IOLBF, 0);
	BPrivate::DeviceFile device;
	std::vector<int> flood;
	for (int i = 1; i < argc; i++) {
		std::string step = argv[i];
		std::string value;
		size_t colon = step.find(':');
		if (colon != std::string::npos) {
			value = step.substr(colon + 1);
			step.resize(colon);
		}
		if (step == "open") {
			printf("open %d\n", (int)device.Open(value.c_str(), O_RDWR));
		} else if (step == "write") {
			size_t length = value.size();
			status_t status = device.Write(0, value.data(), &length);
			printf("write %d %zu\n", (int)status, length);
		} else if (step == "read") {
			size_t length = strtoul(value.c_str(), nullptr, 10);
			std::string data(length, '\0');
			status_t status = device.Read(0, data.data(), &length);
			data.resize(status == B_OK ? length : 0);
			printf("read %d %s\n", (int)status, data.c_str());
		} else if (step == "id" || step == "id-unsized") {
			uint32 id = 0;
			status_t status = device.Control(TEST_DRIVER_READ_ID, &id,
				step == "id" ? sizeof(id) : 0);
			printf("%s %d %x\n", step.c_str(), (int)status, (unsigned)id);
		} else if (step == "block-close") {
			status_t blocked = B_ERROR;
			std::thread waiter([&] {
				blocked = device.Control(TEST_DRIVER_BLOCK, nullptr, 0);
			});
			char line[16];
			if (fgets(line, sizeof(line), stdin) == nullptr)
				return 2;
			status_t closed = device.Close();
			waiter.join();
			printf("block-close %d %d\n", (int)closed, (int)blocked);
		} else if (step == "close") {
			printf("close %d\n", (int)device.Close());
		} else if (step == "exit") {
			_exit(0);
		} else if (step == "flood") {
			size_t colon = value.rfind(':');
			flood = Flood(value.substr(0, colon),
				atoi(value.c_str() + colon + 1));
			printf("flood 0 %zu\n", flood.size());
		} else if (step == "flood-closed") {
			printf("flood-closed 0 %d\n",
				CountClosed(flood, atoi(value.c_str())));
		} else if (step == "hold") {
			char line[16];
			if (fgets(line, sizeof(line), stdin) == nullptr)
				return 2;
		} else {
			fprintf(stderr, "unknown step %s\n", argv[i]);
			return 1;
		}
	}
	return 0;
}
