// Each driver against a real network stack: the chip model's wire is
// joined to a Linux TAP device in a network namespace the test makes, and
// the stack there talks UDP to an address that a tiny responder answers
// (ARP and UDP echo) through the driver's device. Where Linux allows no
// private network namespace or TAP device, the tests are skipped.
#include <harness/DriverHost.h>
#include <harness/Machine.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include "EtherTesting.h"
#include "NicUnderTest.h"

using namespace vxkernel;

namespace {

const int kLine = 7;
const uint8 kStation[6] = {0x00, 0x0a, 0x5e, 0x77, 0x00, 0x02};
// Inside the test's own namespace only
const char* const kStackAddress = "10.77.0.1";
const char* const kDeviceAddress = "10.77.0.2";
const uint16 kEchoPort = 7;


// The namespace's side: the TAP device and a UDP socket of its stack.
struct PrivateNetwork {
	int tap = -1;
	int socket = -1;
	std::string why;

	~PrivateNetwork()
	{
		if (socket >= 0)
			close(socket);
		if (tap >= 0)
			close(tap);
	}

	// Runs on a thread of its own, which alone moves into the new
	// namespace; the descriptors it makes keep the namespace alive.
	void Make()
	{
		if (unshare(CLONE_NEWNET) != 0) {
			why = std::string("no private network namespace: ")
				+ strerror(errno);
			return;
		}
		tap = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
		if (tap < 0) {
			why = std::string("no TAP device: ") + strerror(errno);
			return;
		}
		struct ifreq request = {};
		request.ifr_flags = IFF_TAP | IFF_NO_PI;
		strncpy(request.ifr_name, "vxtap0", IFNAMSIZ - 1);
		if (ioctl(tap, TUNSETIFF, &request) != 0) {
			why = std::string("no TAP device: ") + strerror(errno);
			return;
		}
		socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		if (socket < 0) {
			why = std::string("no socket: ") + strerror(errno);
			return;
		}
		struct sockaddr_in* address = (struct sockaddr_in*)&request.ifr_addr;
		address->sin_family = AF_INET;
		inet_pton(AF_INET, kStackAddress, &address->sin_addr);
		if (ioctl(socket, SIOCSIFADDR, &request) != 0) {
			why = std::string("cannot set the address: ") + strerror(errno);
			return;
		}
		inet_pton(AF_INET, "255.255.255.0", &address->sin_addr);
		if (ioctl(socket, SIOCSIFNETMASK, &request) != 0) {
			why = std::string("cannot set the mask: ") + strerror(errno);
			return;
		}
		if (ioctl(socket, SIOCGIFFLAGS, &request) != 0) {
			why = std::string("cannot read the flags: ") + strerror(errno);
			return;
		}
		request.ifr_flags |= IFF_UP;
		if (ioctl(socket, SIOCSIFFLAGS, &request) != 0) {
			why = std::string("cannot bring it up: ") + strerror(errno);
			return;
		}
		struct timeval timeout = {2, 0};
		setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout,
			sizeof(timeout));
	}
};


uint16
Get16(const Frame& frame, size_t at)
{
	return frame[at] << 8 | frame[at + 1];
}


// Answers ARP requests for the device's address and echoes UDP datagrams
// sent to it; a frame in, at most one frame out.
bool
Answer(const Frame& in, const uint8 station[6], uint32 address, Frame* out)
{
	if (in.size() < 42)
		return false;
	uint16 type = Get16(in, 12);
	if (type == 0x0806 && Get16(in, 20) == 1
		&& memcmp(in.data() + 38, &address, 4) == 0) {
		*out = Frame(42);
		memcpy(out->data(), in.data() + 6, 6);
		memcpy(out->data() + 6, station, 6);
		memcpy(out->data() + 12, in.data() + 12, 8);	// type, hardware
		(*out)[21] = 2;									// a reply
		memcpy(out->data() + 22, station, 6);
		memcpy(out->data() + 28, &address, 4);
		memcpy(out->data() + 32, in.data() + 22, 10);	// the asker
		return true;
	}
	if (type == 0x0800 && in[23] == 17 && memcmp(in.data() + 30, &address, 4)
			== 0) {
		size_t header = 14 + (in[14] & 0xf) * 4;
		if (in.size() < header + 8)
			return false;
		// Addresses and ports swapped leave both checksums right
		*out = in;
		memcpy(out->data(), in.data() + 6, 6);
		memcpy(out->data() + 6, station, 6);
		memcpy(out->data() + 26, in.data() + 30, 4);
		memcpy(out->data() + 30, in.data() + 26, 4);
		memcpy(out->data() + header, in.data() + header + 2, 2);
		memcpy(out->data() + header + 2, in.data() + header, 2);
		return true;
	}
	return false;
}


class TapExchangeTest : public testing::TestWithParam<const NicKind*> {
protected:
	void SetUp() override
	{
		std::thread maker([this] { fNetwork.Make(); });
		maker.join();
		if (!fNetwork.why.empty())
			GTEST_SKIP() << fNetwork.why;

		fModel = GetParam()->make(kStation);
		fMachine.AddPciDevice(&fModel->Pci(), kLine);
		fMachine.SetSpinScale(0.001);
		// The wire's far end is the TAP device
		int tap = fNetwork.tap;
		fModel->Port().SetPeer([tap](const Frame& frame) {
			if (write(tap, frame.data(), frame.size()) < 0) {
				// The stack's queue is full: dropped, as on a wire
			}
		});
		fPump = std::thread([this] { _Pump(); });
	}

	void TearDown() override
	{
		fQuit = true;
		if (fPump.joinable())
			fPump.join();
		if (fModel)
			fModel->Port().SetPeer(nullptr);
		UnloadCleanly(fMachine, fDevice, fDriver);
	}

	void _Pump()
	{
		Frame frame(2048);
		while (!fQuit) {
			struct pollfd wait = {fNetwork.tap, POLLIN, 0};
			if (poll(&wait, 1, 20) <= 0)
				continue;
			ssize_t length = read(fNetwork.tap, frame.data(), frame.size());
			if (length > 0)
				fFramesIn++;
			if (length > 0)
				fModel->Port().Send(Frame(frame.begin(), frame.begin() + length));
		}
	}

	PrivateNetwork fNetwork;
	vxtest::TempRoot fRoot;
	Machine fMachine;
	std::unique_ptr<NicModel> fModel;
	std::unique_ptr<Driver> fDriver;
	std::unique_ptr<Device> fDevice;
	std::thread fPump;
	std::atomic<bool> fQuit{false};
	std::atomic<int> fFramesIn{0};
};


TEST_P(TapExchangeTest, TheStackReachesAResponderBehindTheDriver)
{
	const NicKind& kind = *GetParam();
	ASSERT_EQ(B_OK, Driver::Load(kind.path, &fDriver));
	std::string path = std::string("/dev/net/") + kind.tag + "/0";
	ASSERT_EQ(B_OK, Device::Open(path.c_str(), O_RDWR, &fDevice));
	uint8 station[6];
	ASSERT_EQ(B_OK, fDevice->Control(9999, station, 6));
	uint32 address;
	inet_pton(AF_INET, kDeviceAddress, &address);

	std::atomic<int> arpAnswers{0};
	std::atomic<int> echoes{0};
	auto responder = std::async(std::launch::async, [&] {
		Frame in(1514);
		while (true) {
			in.resize(1514);
			size_t length = in.size();
			if (fDevice->Read(0, in.data(), &length) != B_OK)
				break;
			in.resize(length);
			Frame out;
			if (!Answer(in, station, address, &out))
				continue;
			(out[12] == 0x08 && out[13] == 0x06 ? arpAnswers : echoes)++;
			size_t written = out.size();
			fDevice->Write(0, out.data(), &written);
		}
	});

	// However the test ends, the device is closed before the responder is
	// waited for
	struct Closer {
		Device* device;
		~Closer() { device->Close(); }
	} closer{fDevice.get()};

	struct sockaddr_in to = {};
	to.sin_family = AF_INET;
	to.sin_port = htons(kEchoPort);
	to.sin_addr.s_addr = address;
	int answered = 0;
	for (int i = 0; i < 5; i++) {
		std::string message = "datagram " + std::to_string(i)
			+ std::string(100 * i, 'x');
		ASSERT_EQ((ssize_t)message.size(), sendto(fNetwork.socket,
			message.data(), message.size(), 0, (struct sockaddr*)&to,
			sizeof(to))) << strerror(errno);
		// A loaded machine may lose the first while the address resolves
		char reply[2048];
		bigtime_t end = system_time() + 10000000;
		while (system_time() < end) {
			ssize_t length = recv(fNetwork.socket, reply, sizeof(reply), 0);
			if (length < 0)
				break;
			if (std::string(reply, length) == message) {
				answered++;
				break;
			}
		}
	}
	EXPECT_GE(answered, 4) << arpAnswers.load() << " address answers, "
		<< echoes.load() << " echoes, " << fModel->Port().CountSent()
		<< " frames sent, " << fFramesIn.load() << " frames from the stack";
	EXPECT_GE(arpAnswers.load(), 1);
	EXPECT_GE(echoes.load(), answered);

	// Closing ends the responder's read
	EXPECT_EQ(B_OK, fDevice->Close());
	ASSERT_EQ(std::future_status::ready,
		responder.wait_for(std::chrono::seconds(10)));
}


std::string
KindName(const testing::TestParamInfo<const NicKind*>& info)
{
	return info.param->driver;
}


INSTANTIATE_TEST_SUITE_P(Drivers, TapExchangeTest,
	testing::Values(&kGigabitKind, &kFastKind), KindName);

}	// namespace
