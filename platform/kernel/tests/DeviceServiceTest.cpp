// Devices of a driver loaded in this program, used by another program of
// the root: opened, read, written and controlled through the socket at the
// device's name, closed while a call still waits, and closed for a program
// that ends without closing; the rules of the kernel hold as for callers
// in this program.
#include <Drivers.h>
#include <Errors.h>

#include <harness/DriverHost.h>
#include <harness/Machine.h>
#include <private/DeviceFiles.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "TestChip.h"
#include "TestChipRegisters.h"

extern char** environ;

using namespace vxkernel;

namespace {

const char* kDevice = "/dev/misc/testchip/0";
const bigtime_t kWait = 30000000;


// The client program, with its standard input and output on pipes.
class Client {
public:
	~Client()
	{
		if (fPid > 0) {
			kill(fPid, SIGKILL);
			waitpid(fPid, nullptr, 0);
		}
		if (fInput >= 0)
			close(fInput);
		if (fOutput >= 0)
			close(fOutput);
	}

	bool Start(const std::vector<std::string>& steps)
	{
		int input[2];
		int output[2];
		if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
			return false;
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, input[0], 0);
		posix_spawn_file_actions_adddup2(&actions, output[1], 1);
		std::vector<std::string> arguments = {KERNEL_DEVICE_CLIENT};
		arguments.insert(arguments.end(), steps.begin(), steps.end());
		std::vector<char*> argv;
		for (std::string& argument : arguments)
			argv.push_back(argument.data());
		argv.push_back(nullptr);
		int result = posix_spawn(&fPid, argv[0], &actions, nullptr,
			argv.data(), environ);
		posix_spawn_file_actions_destroy(&actions);
		close(input[0]);
		close(output[1]);
		fInput = input[1];
		fOutput = output[0];
		return result == 0;
	}

	// The next line it printed, "" when none came in time.
	std::string ReadLine()
	{
		bigtime_t deadline = system_time() + kWait;
		while (true) {
			size_t end = fBuffer.find('\n');
			if (end != std::string::npos) {
				std::string line = fBuffer.substr(0, end);
				fBuffer.erase(0, end + 1);
				return line;
			}
			bigtime_t left = deadline - system_time();
			if (left <= 0)
				return "";
			struct pollfd fd = {fOutput, POLLIN, 0};
			if (poll(&fd, 1, left / 1000 + 1) <= 0)
				continue;
			char chunk[256];
			ssize_t got = read(fOutput, chunk, sizeof(chunk));
			if (got <= 0)
				return "";
			fBuffer.append(chunk, got);
		}
	}

	void Send(const std::string& line)
	{
		ASSERT_EQ((ssize_t)line.size(), write(fInput, line.data(),
			line.size()));
	}

	// Its exit status; -1 when it did not end in time.
	int Wait()
	{
		bigtime_t deadline = system_time() + kWait;
		while (system_time() < deadline) {
			int status;
			pid_t ended = waitpid(fPid, &status, WNOHANG);
			if (ended == fPid) {
				fPid = -1;
				return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
			}
			snooze(10000);
		}
		return -1;
	}

private:
	pid_t fPid = -1;
	int fInput = -1;
	int fOutput = -1;
	std::string fBuffer;
};


std::string
Line(const char* step, status_t status, const std::string& rest = "")
{
	std::string line = std::string(step) + " " + std::to_string(status);
	return rest.empty() ? line : line + " " + rest;
}


class DeviceServiceTest : public testing::Test {
protected:
	void SetUp() override
	{
		fMachine.AddPciDevice(&fChip, 11);
		fMachine.SetSpinScale(0.001);
		ASSERT_EQ(B_OK, Driver::Load(KERNEL_TEST_DRIVER, &fDriver));
	}

	void TearDown() override
	{
		if (fDriver) {
			EXPECT_TRUE(Unload());
		}
		EXPECT_TRUE(fMachine.Violations().empty())
			<< fMachine.Violations().front();
	}

	// The opens of another program are closed once it closes them or
	// ends; the driver unloads then.
	bool Unload()
	{
		bigtime_t deadline = system_time() + kWait;
		while (fDriver->Unload() == B_BUSY) {
			if (system_time() > deadline)
				return false;
			snooze(10000);
		}
		return true;
	}

	int32 FreeCalls() { return *(int32*)fDriver->Symbol("test_free_calls"); }

	// The opens of another program are freed once it closed them or ended
	bool WaitForFrees(int32 count)
	{
		bigtime_t deadline = system_time() + kWait;
		while (FreeCalls() < count) {
			if (system_time() > deadline)
				return false;
			snooze(10000);
		}
		return FreeCalls() == count;
	}
	int32 FreesWhileBusy()
	{
		return *(int32*)fDriver->Symbol("test_free_while_busy");
	}

	vxtest::TempRoot fRoot;
	Machine fMachine;
	TestChip fChip;
	std::unique_ptr<Driver> fDriver;
};


TEST_F(DeviceServiceTest, AnotherProgramUsesTheDevice)
{
	struct stat st;
	ASSERT_EQ(0, stat(fRoot.HostPath(kDevice).c_str(), &st));
	EXPECT_TRUE(S_ISSOCK(st.st_mode));

	fChip.Port().toReceive.Put(std::vector<uint8>{'w', 'o', 'r', 'l', 'd'});
	Client client;
	ASSERT_TRUE(client.Start({std::string("open:") + kDevice, "write:hello",
		"read:16", "id", "id-unsized", "close", "close"}));
	EXPECT_EQ(Line("open", B_OK), client.ReadLine());
	EXPECT_EQ(Line("write", B_OK, "5"), client.ReadLine());
	EXPECT_EQ(Line("read", B_OK, "world"), client.ReadLine());
	EXPECT_EQ(Line("id", B_OK, "7e57c41f"), client.ReadLine());
	// Without a length the argument reaches the driver as a number only:
	// it cannot write through it
	EXPECT_EQ(Line("id-unsized", B_BAD_ADDRESS, "0"), client.ReadLine());
	EXPECT_EQ(Line("close", B_OK), client.ReadLine());
	EXPECT_EQ(Line("close", B_FILE_ERROR), client.ReadLine());
	EXPECT_EQ(0, client.Wait());

	std::vector<uint8> sent = fChip.Port().transmitted.TakeAll();
	EXPECT_EQ("hello", std::string(sent.begin(), sent.end()));
	EXPECT_TRUE(WaitForFrees(1));
	ASSERT_TRUE(Unload());
	// The name went with the driver
	EXPECT_NE(0, stat(fRoot.HostPath(kDevice).c_str(), &st));
	BPrivate::DeviceFile late;
	EXPECT_EQ(B_ENTRY_NOT_FOUND, late.Open(kDevice, O_RDWR));
	fDriver.reset();
}


// The free hook waits for the call still running when the other program
// closes the device.
TEST_F(DeviceServiceTest, ClosingWhileACallWaitsFreesAfterIt)
{
	Client client;
	ASSERT_TRUE(client.Start({std::string("open:") + kDevice,
		"block-close"}));
	EXPECT_EQ(Line("open", B_OK), client.ReadLine());
	ASSERT_TRUE(fMachine.WaitForDebugOutput("testchip: blocking", kWait));
	client.Send("\n");
	std::string line = client.ReadLine();
	EXPECT_EQ(0u, line.find(Line("block-close", B_OK) + " ")) << line;
	EXPECT_EQ(0, client.Wait());
	EXPECT_TRUE(WaitForFrees(1));
	EXPECT_EQ(0, FreesWhileBusy());
	ASSERT_TRUE(Unload());
	fDriver.reset();
}


TEST_F(DeviceServiceTest, ProgramEndingWithTheDeviceOpenClosesIt)
{
	Client client;
	ASSERT_TRUE(client.Start({std::string("open:") + kDevice, "id",
		"exit"}));
	EXPECT_EQ(Line("open", B_OK), client.ReadLine());
	EXPECT_EQ(Line("id", B_OK, "7e57c41f"), client.ReadLine());
	EXPECT_EQ(0, client.Wait());
	EXPECT_TRUE(WaitForFrees(1));
	ASSERT_TRUE(Unload());
	fDriver.reset();
}


TEST_F(DeviceServiceTest, RefusesUnknownNamesAndOpens)
{
	Client client;
	ASSERT_TRUE(client.Start({"open:/dev/misc/testchip/7", "id",
		"open:/dev/misc", "open:/boot/home"}));
	EXPECT_EQ(Line("open", B_ENTRY_NOT_FOUND), client.ReadLine());
	EXPECT_EQ(Line("id", B_FILE_ERROR, "0"), client.ReadLine());
	EXPECT_EQ(Line("open", B_ENTRY_NOT_FOUND), client.ReadLine());
	EXPECT_EQ(Line("open", B_BAD_VALUE), client.ReadLine());
	EXPECT_EQ(0, client.Wait());

	// A call naming an open that was never made
	int socket = BPrivate::DeviceSocket(fRoot.HostPath(kDevice), false);
	ASSERT_GE(socket, 0);
	BPrivate::device_request request = {};
	request.kind = BPrivate::kDeviceRead;
	request.length = 4;
	request.token = 12345;
	ASSERT_TRUE(BPrivate::SendAll(socket, &request, sizeof(request)));
	BPrivate::device_reply reply;
	ASSERT_TRUE(BPrivate::ReceiveAll(socket, &reply, sizeof(reply)));
	EXPECT_EQ(B_FILE_ERROR, reply.status);
	EXPECT_EQ(0u, reply.length);
	close(socket);

	// This program reaches the device the same way
	BPrivate::DeviceFile device;
	ASSERT_EQ(B_OK, device.Open(kDevice, O_RDWR));
	uint32 id = 0;
	EXPECT_EQ(B_OK, device.Control(TEST_DRIVER_READ_ID, &id, sizeof(id)));
	EXPECT_EQ((uint32)TEST_CHIP_ID_VALUE, id);
	EXPECT_EQ(B_OK, device.Close());
}

}	// namespace


namespace {

// Threads of this program, from /proc.
int
CountThreads()
{
	FILE* status = fopen("/proc/self/status", "r");
	if (status == nullptr)
		return -1;
	char line[256];
	int threads = -1;
	while (fgets(line, sizeof(line), status) != nullptr) {
		if (strncmp(line, "Threads:", 8) == 0)
			threads = atoi(line + 8);
	}
	fclose(status);
	return threads;
}


// Resident memory of this program in bytes.
size_t
ResidentBytes()
{
	FILE* statm = fopen("/proc/self/statm", "r");
	if (statm == nullptr)
		return 0;
	unsigned long size = 0;
	unsigned long resident = 0;
	if (fscanf(statm, "%lu %lu", &size, &resident) != 2)
		resident = 0;
	fclose(statm);
	return resident * sysconf(_SC_PAGESIZE);
}


int
CountDescriptors()
{
	int count = 0;
	for (int fd = 0; fd < 65536; fd++) {
		if (fcntl(fd, F_GETFD) >= 0)
			count++;
	}
	return count;
}


// The device answers a call of this program within the bound.
bool
DeviceAnswers(bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	while (true) {
		BPrivate::DeviceFile device;
		uint32 id = 0;
		if (device.Open(kDevice, O_RDWR) == B_OK
			&& device.Control(TEST_DRIVER_READ_ID, &id, sizeof(id)) == B_OK
			&& id == TEST_CHIP_ID_VALUE)
			return true;
		if (system_time() > deadline)
			return false;
		snooze(50000);
	}
}

}	// namespace


// Connections that never send a request: a program holds only so many at
// once, and those it holds are closed after a few seconds. The service
// keeps serving the others meanwhile.
TEST_F(DeviceServiceTest, IdleConnectionsAreCappedAndTimedOut)
{
	int threadsBefore = CountThreads();
	Client flooder;
	ASSERT_TRUE(flooder.Start({std::string("flood:") + kDevice + ":300",
		"flood-closed:15", "hold"}));
	std::string line = flooder.ReadLine();
	ASSERT_EQ(0u, line.find("flood 0 ")) << line;
	int made = atoi(line.c_str() + 8);
	EXPECT_GT(made, 64);

	// Served all the while, with a bounded number of threads
	EXPECT_TRUE(DeviceAnswers(kWait));
	int threads = CountThreads();
	EXPECT_LT(threads - threadsBefore, 100) << threads;

	// Every connection is closed by the service, the last ones a few
	// seconds after they came
	EXPECT_EQ(Line("flood-closed", B_OK, std::to_string(made)),
		flooder.ReadLine());
	flooder.Send("\n");
	EXPECT_EQ(0, flooder.Wait());
	EXPECT_TRUE(DeviceAnswers(kWait));
}


// Near the end of its descriptors, the service waits instead of spinning
// and leaves some to the rest of the program; it serves again once the
// connections that took them are gone.
TEST_F(DeviceServiceTest, RunningOutOfDescriptorsIsWaitedOut)
{
	// Served once before: nothing that the first call of a kind sets up
	// for good needs a descriptor later
	ASSERT_TRUE(DeviceAnswers(kWait));
	// The other program keeps its own limit; it floods when told
	Client flooder;
	ASSERT_TRUE(flooder.Start({"hold",
		std::string("flood:") + kDevice + ":100", "hold"}));

	struct rlimit saved;
	ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
	struct rlimit limited = saved;
	// Fewer left than the other program asks for (descriptors above the
	// limit stay open, and new ones come from below it)
	limited.rlim_cur = CountDescriptors() + 64;
	ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limited));
	struct Restore {
		struct rlimit limit;
		~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
	} restore = {saved};

	flooder.Send("\n");
	std::string line = flooder.ReadLine();
	ASSERT_EQ(0u, line.find("flood 0 ")) << line;

	// The processor time this program takes while the connections wait
	struct timespec cpuBefore;
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
	bigtime_t start = system_time();
	snooze(1000000);
	struct timespec cpuAfter;
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
	double used = (cpuAfter.tv_sec - cpuBefore.tv_sec)
		+ (cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e9;
	double elapsed = (system_time() - start) / 1e6;
	EXPECT_LT(used, 0.2 * elapsed) << used << " s of " << elapsed << " s";

	flooder.Send("\n");
	EXPECT_EQ(0, flooder.Wait());
	// The connections that ended gave their descriptors back
	EXPECT_TRUE(DeviceAnswers(kWait));
}


// Large calls whose replies nobody reads: the memory they hold is bounded
// for the caller, and the connections end after a few seconds.
TEST_F(DeviceServiceTest, UnreadRepliesHoldBoundedMemory)
{
	const size_t kLarge = BPrivate::kMaxDeviceTransfer;
	std::vector<uint8> argument(kLarge, 0x5a);
	std::string hostPath = fRoot.HostPath(kDevice);

	// The device needs an open for calls
	BPrivate::DeviceFile device;
	ASSERT_EQ(B_OK, device.Open(kDevice, O_RDWR));
	int tokenSocket = BPrivate::DeviceSocket(hostPath, false);
	ASSERT_GE(tokenSocket, 0);
	BPrivate::device_request open = {};
	open.kind = BPrivate::kDeviceOpen;
	open.op = O_RDWR;
	BPrivate::device_reply opened;
	ASSERT_TRUE(BPrivate::SendAll(tokenSocket, &open, sizeof(open)));
	ASSERT_TRUE(BPrivate::ReceiveAll(tokenSocket, &opened, sizeof(opened)));
	ASSERT_EQ(B_OK, opened.status);

	size_t residentBefore = ResidentBytes();
	std::vector<int> sockets;
	std::vector<std::thread> senders;
	for (int i = 0; i < 16; i++) {
		int socket = BPrivate::DeviceSocket(hostPath, false);
		ASSERT_GE(socket, 0);
		sockets.push_back(socket);
		senders.emplace_back([&, socket] {
			BPrivate::device_request request = {};
			request.kind = BPrivate::kDeviceControl;
			request.op = 1;		// no code of the driver: the buffer comes back
			request.length = kLarge;
			request.token = opened.token;
			// Refused calls end before all is sent
			if (BPrivate::SendAll(socket, &request, sizeof(request)))
				BPrivate::SendAll(socket, argument.data(), argument.size());
		});
	}
	size_t peak = 0;
	bigtime_t end = system_time() + 2000000;
	while (system_time() < end) {
		peak = std::max(peak, ResidentBytes());
		snooze(10000);
	}
	EXPECT_LT(peak - residentBefore, (size_t)96 * 1024 * 1024);

	// Each connection ends: refused at once, or its reply left unread
	// for a few seconds
	for (std::thread& sender : senders)
		sender.join();
	bigtime_t deadline = system_time() + kWait;
	for (int socket : sockets) {
		struct pollfd fd = {socket, POLLRDHUP, 0};
		bool ended = false;
		while (!ended && system_time() < deadline) {
			// What arrived is drained only now
			char chunk[65536];
			ssize_t got = recv(socket, chunk, sizeof(chunk), MSG_DONTWAIT);
			if (got == 0 || (got < 0 && errno != EAGAIN)) {
				ended = true;
				break;
			}
			if (got < 0)
				poll(&fd, 1, 50);
		}
		EXPECT_TRUE(ended);
		close(socket);
	}
	close(tokenSocket);
	EXPECT_TRUE(DeviceAnswers(kWait));
	EXPECT_EQ(B_OK, device.Close());
}
