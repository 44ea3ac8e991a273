// A program of its own that uses a device the kernel tests' driver
// publishes in the test's program, as any program of the root would. Each
// argument is one step; each step prints one line "<step> <status> ...".
//   open:<path>   write:<text>   read:<count>   id   id-unsized
//   block-close   (a call that waits in the driver on one thread, closed
//                  from another once a line comes on standard input)
//   close   exit  (ends at once, the device left open)
#include <OS.h>
#include <private/DeviceFiles.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "TestChipRegisters.h"

int
main(int argc, char** argv)
{
	setvbuf(stdout, nullptr, _IOLBF, 0);
	BPrivate::DeviceFile device;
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
		} else {
			fprintf(stderr, "unknown step %s\n", argv[i]);
			return 1;
		}
	}
	return 0;
}
