// The Ethernet skeleton as each driver runs it over its chip's model:
// publication, frames both ways byte for byte, blocking and non-blocking
// reads and writes, rings wrapping under load, promiscuous mode, control
// codes, failed opens, a chip source nobody acknowledges, link logs and
// the exact log lines of an open and close.
#include <Drivers.h>
#include <KernelExport.h>
#include <PCI.h>

#include <harness/DriverHost.h>
#include <harness/Machine.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/userfaultfd.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "EtherTesting.h"
#include "NicUnderTest.h"

using namespace vxkernel;

namespace {

// The interrupt line of the fixture's own card. The publication test gives its four further cards
// the lines after it, 11 to 14.
const int kLine = 10;
// In microseconds, so 10 seconds. WaitTouched() divides it by 1000 because poll() counts in
// milliseconds.
const bigtime_t kWait = 10000000;
const std::chrono::seconds kFutureWait(10);
// Both station addresses have the lowest bit of their first byte clear, which makes them unicast.
// MakeFrame() uses the stranger as the source address, and tests also use it as a destination that
// is not this card's.
const uint8 kStation[6] = {0x00, 0x0a, 0x5e, 0x12, 0x34, 0x56};
const uint8 kStranger[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x99};
const uint8 kBroadcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

// The numbers follow the order of the ETHER_ codes in ether.h, but are written out here instead of
// taken from the header. A code moved there would therefore fail these tests. kFrameSize, for
// instance, is 9999 + 6 = 10005.
enum {
	kGetAddress = 9999,
	kInitialise,
	kNonBlocking,
	kAddMulticast,
	kRemoveMulticast,
	kPromiscuous,
	kFrameSize
};


// A frame to destination from the stranger, with a numbered payload
Frame
MakeFrame(const uint8 destination[6], size_t size, uint32 number)
{
	// size must be at least 14, since the two addresses and the two type bytes are stored without
	// a check.
	Frame frame(size);
	memcpy(frame.data(), destination, 6);
	memcpy(frame.data() + 6, kStranger, 6);
	frame[12] = 0x88;
	frame[13] = 0xb5;
	// Each byte depends on the frame's number and its own position, so swapped, shifted or stale
	// bytes show up in a comparison. For number 1 the byte at 18 is 7 + 234 = 241.
	for (size_t i = 14; i < size; i++)
		frame[i] = (uint8)(number * 7 + i * 13);
	// The pattern above repeats for numbers 256 apart, because 256 * 7 is a multiple of 256. The
	// plain number in the payload keeps such frames different. Frames shorter than 18 bytes have
	// no room for it.
	if (size >= 18)
		memcpy(frame.data() + 14, &number, 4);
	return frame;
}


struct ReadResult {
	status_t status = B_ERROR;
	Frame frame;
};


// The frame is cut to the length the driver reports, even when the read fails. An empty frame
// after an error thus shows that the driver set the length to 0. The default room is larger than
// 1514, so a frame handed over too long would be noticed.
ReadResult
ReadFrame(Device* device, size_t room = 1600)
{
	ReadResult result;
	result.frame.resize(room);
	size_t length = room;
	result.status = device->Read(0, result.frame.data(), &length);
	result.frame.resize(length);
	return result;
}


// written receives the driver's length whatever the status is, so that a test can check that a
// refused write reports 0 bytes.
status_t
WriteFrame(Device* device, const Frame& frame, size_t* written = nullptr)
{
	size_t length = frame.size();
	status_t status = device->Write(0, frame.data(), &length);
	if (written != nullptr)
		*written = length;
	return status;
}


status_t
SetInt(Device* device, uint32 op, int32 value)
{
	return device->Control(op, &value, sizeof(value));
}


// A page of the caller's that nothing may touch until the test lets it
// (userfaultfd): a copy into it stays in progress until then.
class HeldPage {
public:
	HeldPage()
	{
		// O_NONBLOCK is needed for WaitTouched(): poll() on a blocking userfaultfd reports an
		// error condition instead of waiting for a fault.
		fFd = syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK);
		if (fFd < 0)
			return;
		uffdio_api api = {};
		api.api = UFFD_API;
		fPage = (uint8*)mmap(nullptr, B_PAGE_SIZE, PROT_READ | PROT_WRITE,
			MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		uffdio_register range = {};
		range.range.start = (unsigned long)fPage;
		range.range.len = B_PAGE_SIZE;
		// Faults are reported for pages that have no memory yet. The fresh anonymous mapping is
		// such a page, so its first access, from whichever thread, stops there until Release().
		range.mode = UFFDIO_REGISTER_MODE_MISSING;
		// The order of the conditions matters: the UFFDIO_API handshake has to succeed before a
		// range can be registered, and neither call runs without a mapping. On failure fFd goes
		// back to -1, which is what Available() reports, and the destructor still unmaps the page.
		if (fPage == MAP_FAILED || ioctl(fFd, UFFDIO_API, &api) != 0
			|| ioctl(fFd, UFFDIO_REGISTER, &range) != 0) {
			close(fFd);
			fFd = -1;
		}
	}

	~HeldPage()
	{
		// Waiting threads must be let go while the descriptor is open and the page is mapped, so
		// this comes before the close and the unmapping.
		Release();
		if (fFd >= 0)
			close(fFd);
		if (fPage != nullptr && fPage != MAP_FAILED)
			munmap(fPage, B_PAGE_SIZE);
	}

	bool Available() const { return fFd >= 0; }
	uint8* Data() const { return fPage; }

	// Whether something touched the page (and now waits) within timeout µs
	bool WaitTouched(bigtime_t timeout)
	{
		pollfd wait = {fFd, POLLIN, 0};
		if (poll(&wait, 1, (int)(timeout / 1000)) != 1)
			return false;
		// Reading takes the fault message out of the queue, so a second call waits for another
		// fault.
		uffd_msg message;
		return read(fFd, &message, sizeof(message)) == sizeof(message)
			&& message.event == UFFD_EVENT_PAGEFAULT;
	}

	// Lets whatever waits on the page go on (the page starts zeroed)
	void Release()
	{
		if (fFd < 0 || fReleased)
			return;
		// Filling the page also wakes the threads that wait on it, and later accesses no longer
		// stop. fReleased makes repeated calls harmless: the test, its guard object and the
		// destructor may each call this.
		uffdio_zeropage zero = {};
		zero.range.start = (unsigned long)fPage;
		zero.range.len = B_PAGE_SIZE;
		ioctl(fFd, UFFDIO_ZEROPAGE, &zero);
		fReleased = true;
	}

private:
	int fFd = -1;
	uint8* fPage = nullptr;
	bool fReleased = false;
};


// Closes the device when a test leaves early, so that reads and writes
// still waiting in other threads end before their futures are waited for
struct Closer {
	// A reference to the fixture's pointer, so a device that was reset or opened again in the
	// meantime is seen as it is at the end. Declare a Closer after the futures it serves: locals
	// are destroyed in reverse order, and the destructor of a future from std::async waits for its
	// thread.
	std::unique_ptr<Device>& device;
	~Closer()
	{
		if (device)
			device->Close();
	}
};


class EtherDriverTest : public testing::TestWithParam<const NicKind*> {
protected:
	void SetUp() override
	{
		fModel = Kind().make(kStation);
		fMachine.AddPciDevice(&fModel->Pci(), kLine);
		fMachine.SetSpinScale(0.001);
	}

	void TearDown() override
	{
		UnloadCleanly(fMachine, fDevice, fDriver);
	}

	const NicKind& Kind() const { return *GetParam(); }

	std::string Name(int index = 0) const
	{
		return std::string("net/") + Kind().tag + "/" + std::to_string(index);
	}

	std::string Line(const std::string& text) const
	{
		return std::string(Kind().tag) + ": " + text;
	}

	void Load()
	{
		ASSERT_EQ(B_OK, Driver::Load(Kind().path, &fDriver));
	}

	void LoadAndOpen()
	{
		Load();
		ASSERT_EQ(B_OK, Device::Open(("/dev/" + Name()).c_str(), O_RDWR,
			&fDevice));
		// The tests send frames right after this, so the helper returns once the model reports
		// that its receiver is on, or fails after the wait.
		ASSERT_TRUE(WaitUntilReceiving());
	}

	bool WaitUntilReceiving()
	{
		return WaitUntil([this] { return fModel->Receiving(); });
	}

	// Compares whole lines. A test that knows just part of a line has to search the output itself.
	// The output is kept in a local vector so that both iterators belong to the same copy.
	size_t CountLines(const std::string& text) const
	{
		std::vector<std::string> lines = fMachine.DebugOutput();
		return std::count(lines.begin(), lines.end(), text);
	}

	bool HasLine(const std::string& text) const
	{
		return CountLines(text) > 0;
	}

	// Reads one frame, failing (and leaving the read to the close) when
	// none comes in time
	ReadResult ReadWithin(size_t room = 1600)
	{
		// The read runs in its own thread because a blocking read cannot be given a time limit.
		// When none comes within 10 seconds, closing the device ends the read, and the get() below
		// can return.
		auto reading = std::async(std::launch::async,
			[this, room] { return ReadFrame(fDevice.get(), room); });
		if (reading.wait_for(kFutureWait) != std::future_status::ready) {
			ADD_FAILURE() << "no frame came";
			fDevice->Close();
		}
		return reading.get();
	}

	// Members are destroyed from the last to the first: the device, the driver, the model, the
	// machine and then the root directory. Keep this order, since each may still be used by those
	// declared after it.
	vxtest::TempRoot fRoot;
	Machine fMachine;
	std::unique_ptr<NicModel> fModel;
	std::unique_ptr<Driver> fDriver;
	std::unique_ptr<Device> fDevice;
};


TEST_P(EtherDriverTest, PublishesTheFirstFourCardsAndLogsThem)
{
	// With the fixture's card this makes five, one more than the driver publishes. The last one is
	// of the other kind where the driver has one. It sits at device number 4, is counted and
	// logged as found, but gets no name.
	std::vector<std::unique_ptr<NicModel>> more;
	for (int i = 0; i < 4; i++) {
		uint8 station[6] = {0x00, 0x0a, 0x5e, 0x00, 0x00, (uint8)i};
		more.push_back(i == 3 && Kind().makeOther != nullptr
			? Kind().makeOther(station) : Kind().make(station));
		fMachine.AddPciDevice(&more.back()->Pci(), kLine + 1 + i);
	}
	Load();
	EXPECT_EQ((std::vector<std::string>{Name(0), Name(1), Name(2), Name(3)}),
		fDriver->Devices());
	EXPECT_TRUE(HasLine(Line("init_hardware")));
	EXPECT_TRUE(HasLine(Line("5 supported devices")));
	EXPECT_TRUE(HasLine(Line("init_driver")));
	EXPECT_TRUE(HasLine(Line("publish_devices")));
	if (Kind().makeOther != nullptr) {
		char other[200];
		// The first 32 bits of PCI configuration space hold the vendor in the low half and the
		// device in the high half, hence the mask and the shift.
		uint32 id = more.back()->Pci().ReadConfig(0, 4);
		snprintf(other, sizeof(other), "%s: found device %s %.4x:%.4x at "
			"00:04:00", Kind().tag, Kind().otherName, id & 0xffff, id >> 16);
		EXPECT_TRUE(HasLine(other)) << other;
	}

	// Each published device opens, and the fifth card stays unknown
	std::unique_ptr<Device> device;
	EXPECT_EQ(B_OK, Device::Open(("/dev/" + Name(3)).c_str(), O_RDWR,
		&device));
	device.reset();
	EXPECT_NE(B_OK, Device::Open(("/dev/" + Name(4)).c_str(), O_RDWR,
		&device));
	// Unloaded here instead of in the tear-down, because the models in the local vector are gone
	// by the time the tear-down runs.
	EXPECT_EQ(B_OK, fDriver->Unload());
	fDriver.reset();
	EXPECT_TRUE(HasLine(Line("uninit_driver")));
	EXPECT_EQ(0, fMachine.ModuleUsers(B_PCI_MODULE_NAME));
}


TEST_P(EtherDriverTest, FramesWrittenAppearOnTheWireByteForByte)
{
	LoadAndOpen();
	// The sizes sit around the limit of 1514. The frame of 2000 bytes is cut: the write still
	// succeeds, reports 1514, and the first 1514 bytes go out.
	const size_t sizes[] = {60, 61, 1000, 1513, 1514, 2000};
	uint32 number = 0;
	for (size_t size : sizes) {
		SCOPED_TRACE(size);
		Frame frame = MakeFrame(kStranger, size, number++);
		size_t written;
		ASSERT_EQ(B_OK, WriteFrame(fDevice.get(), frame, &written));
		size_t sent = std::min<size_t>(size, 1514);
		EXPECT_EQ(sent, written);
		Frame onWire;
		ASSERT_TRUE(fModel->Port().Receive(&onWire, kWait));
		EXPECT_EQ(Frame(frame.begin(), frame.begin() + sent), onWire);
	}
}


TEST_P(EtherDriverTest, FramesOnTheWireArriveByRead)
{
	LoadAndOpen();
	Frame own = MakeFrame(kStation, 1514, 1);
	Frame broadcast = MakeFrame(kBroadcast, 60, 2);
	Frame shortRead = MakeFrame(kStation, 1514, 3);
	fModel->Port().Send(own);
	fModel->Port().Send(broadcast);
	fModel->Port().Send(shortRead);

	ReadResult result = ReadWithin();
	EXPECT_EQ(B_OK, result.status);
	EXPECT_EQ(own, result.frame);
	result = ReadWithin();
	EXPECT_EQ(B_OK, result.status);
	EXPECT_EQ(broadcast, result.frame);
	// A 100-byte buffer takes the frame's first 100 bytes
	result = ReadWithin(100);
	EXPECT_EQ(B_OK, result.status);
	EXPECT_EQ(Frame(shortRead.begin(), shortRead.begin() + 100),
		result.frame);
}


TEST_P(EtherDriverTest, NonBlockingReadWithNothingWaitingFailsAtOnce)
{
	LoadAndOpen();
	ASSERT_EQ(B_OK, SetInt(fDevice.get(), kNonBlocking, 1));
	ReadResult result = ReadFrame(fDevice.get());
	EXPECT_EQ(B_ERROR, result.status);
	EXPECT_TRUE(result.frame.empty());

	// A frame that came is read in non-blocking mode too
	Frame frame = MakeFrame(kStation, 200, 1);
	fModel->Port().Send(frame);
	// Sending does not wait for the driver, so a non-blocking read may come too early and fail.
	// The read is repeated until a frame is there, and the last result is kept for the checks.
	WaitUntil([&] {
		result = ReadFrame(fDevice.get());
		return result.status == B_OK;
	});
	EXPECT_EQ(B_OK, result.status);
	EXPECT_EQ(frame, result.frame);

	// Back to blocking: the read waits for the next frame
	ASSERT_EQ(B_OK, SetInt(fDevice.get(), kNonBlocking, 0));
	auto reading = std::async(std::launch::async,
		[this] { return ReadFrame(fDevice.get()); });
	Closer closer{fDevice};
	Frame next = MakeFrame(kBroadcast, 300, 2);
	fModel->Port().Send(next);
	ASSERT_EQ(std::future_status::ready, reading.wait_for(kFutureWait));
	result = reading.get();
	EXPECT_EQ(B_OK, result.status);
	EXPECT_EQ(next, result.frame);
}


// A read still copying its frame when the device closes keeps the slot it
// copies from: the rings go with the free hook, after the read.
TEST_P(EtherDriverTest, AReadCopyingWhileTheDeviceClosesKeepsItsSlot)
{
	HeldPage page;
	if (!page.Available())
		GTEST_SKIP() << "userfaultfd is not allowed here";
	LoadAndOpen();
	Frame frame = MakeFrame(kStation, 1000, 1);
	fModel->Port().Send(frame);
	// The caller's buffer is the held page itself, so the driver's copy stops in the middle of the
	// read. Taking the bytes out of the page afterwards is possible because the read returns after
	// the release.
	auto reading = std::async(std::launch::async, [&] {
		ReadResult result;
		size_t length = 1600;
		result.status = fDevice->Read(0, page.Data(), &length);
		result.frame.assign(page.Data(), page.Data() + length);
		return result;
	});
	Closer closer{fDevice};
	// (the read goes on before the test waits for it, whatever happens)
	struct Releaser {
		// The guard is declared last and thus destroyed first: the page is released, then the
		// device closed, then the reader's future waited for, and the page unmapped at the end. In
		// another order an early return could wait forever.
		HeldPage& page;
		~Releaser() { page.Release(); }
	} releaser{page};
	// The copy into the caller's page has begun and waits
	EXPECT_TRUE(page.WaitTouched(kWait));
	std::string rxArea = std::string(Kind().tag) + " rx";
	EXPECT_GE(find_area(rxArea.c_str()), 0);

	// The close returns while the read is still in progress, and the free hook has to hold off
	// until that read is over. The receive area must therefore still be found by name here, and be
	// gone once Freed() is true.
	EXPECT_EQ(B_OK, fDevice->Close());
	EXPECT_FALSE(fDevice->Freed());
	EXPECT_GE(find_area(rxArea.c_str()), 0);
	page.Release();
	ASSERT_EQ(std::future_status::ready, reading.wait_for(kFutureWait));
	ReadResult result = reading.get();
	EXPECT_EQ(B_OK, result.status);
	EXPECT_EQ(frame, result.frame);
	EXPECT_TRUE(WaitUntil([this] { return fDevice->Freed(); }));
	EXPECT_LT(find_area(rxArea.c_str()), 0);
	fDevice.reset();
}


TEST_P(EtherDriverTest, ASecondReaderIsRefusedAtOnceAndCloseEndsTheWait)
{
	LoadAndOpen();
	// Of two blocking readers, the one that comes second is refused at
	// once; the other waits
	auto first = std::async(std::launch::async,
		[this] { return ReadFrame(fDevice.get()); });
	auto second = std::async(std::launch::async,
		[this] { return ReadFrame(fDevice.get()); });
	Closer closer{fDevice};
	bigtime_t end = system_time() + kWait;
	std::future<ReadResult>* refused = nullptr;
	std::future<ReadResult>* waiting = nullptr;
	// Which thread reaches the driver first is open, so both futures are polled in turn, 5 ms
	// each, until one has ended. That one is the refused reader.
	while (refused == nullptr && system_time() < end) {
		if (first.wait_for(std::chrono::milliseconds(5))
				== std::future_status::ready) {
			refused = &first;
			waiting = &second;
		} else if (second.wait_for(std::chrono::milliseconds(5))
				== std::future_status::ready) {
			refused = &second;
			waiting = &first;
		}
	}
	ASSERT_NE(nullptr, refused);
	ReadResult result = refused->get();
	EXPECT_EQ(B_ERROR, result.status);
	EXPECT_TRUE(result.frame.empty());

	// Closing ends the waiting read with an error and no bytes
	EXPECT_EQ(B_OK, fDevice->Close());
	ASSERT_EQ(std::future_status::ready, waiting->wait_for(kFutureWait));
	result = waiting->get();
	EXPECT_EQ(B_ERROR, result.status);
	EXPECT_TRUE(result.frame.empty());
	fDevice.reset();

	// The device opens again and works
	ASSERT_EQ(B_OK, Device::Open(("/dev/" + Name()).c_str(), O_RDWR,
		&fDevice));
	ASSERT_TRUE(WaitUntilReceiving());
	Frame frame = MakeFrame(kStation, 64, 9);
	fModel->Port().Send(frame);
	EXPECT_EQ(frame, ReadWithin().frame);
}


TEST_P(EtherDriverTest, AFullTransmitRingRefusesOrWaits)
{
	LoadAndOpen();
	// While the model holds transmission back, no slot comes free, so exactly txFree writes
	// succeed and the next one is refused.
	fModel->SetTransmitHeld(true);
	ASSERT_EQ(B_OK, SetInt(fDevice.get(), kNonBlocking, 1));
	std::vector<Frame> frames;
	for (size_t i = 0; i < Kind().txFree; i++) {
		frames.push_back(MakeFrame(kStranger, 100, i));
		ASSERT_EQ(B_OK, WriteFrame(fDevice.get(), frames.back())) << i;
	}
	size_t written = 1;
	EXPECT_EQ(B_ERROR, WriteFrame(fDevice.get(), MakeFrame(kStranger, 100,
		999), &written));
	EXPECT_EQ(0u, written);

	// A blocking writer waits for a free slot
	ASSERT_EQ(B_OK, SetInt(fDevice.get(), kNonBlocking, 0));
	// Added before the thread starts, since the thread uses a reference into the vector, which
	// must not grow while it runs.
	frames.push_back(MakeFrame(kStranger, 100, Kind().txFree));
	auto writing = std::async(std::launch::async,
		[&] { return WriteFrame(fDevice.get(), frames.back()); });
	Closer closer{fDevice};
	// Still not finished after 100 ms is taken as waiting for a slot. Lifting the hold then frees
	// slots and lets the write end.
	EXPECT_EQ(std::future_status::timeout,
		writing.wait_for(std::chrono::milliseconds(100)));
	fModel->SetTransmitHeld(false);
	ASSERT_EQ(std::future_status::ready, writing.wait_for(kFutureWait));
	EXPECT_EQ(B_OK, writing.get());
	for (size_t i = 0; i < frames.size(); i++) {
		Frame onWire;
		ASSERT_TRUE(fModel->Port().Receive(&onWire, kWait)) << i;
		EXPECT_EQ(frames[i], onWire) << i;
	}
}


TEST_P(EtherDriverTest, RingsWrapAroundUnderLoadInBothDirections)
{
	LoadAndOpen();
	// Enough frames to take both rings round several times, plus a few so that the run does not
	// end on a multiple. If the larger number were 64, this would be 5 * 64 + 7 = 327.
	const uint32 count = 5 * std::max(Kind().txFree, Kind().rxRing) + 7;
	std::vector<Frame> out;
	std::vector<Frame> in;
	for (uint32 i = 0; i < count; i++) {
		// The sizes run from 60 to 1514, as 1455 is the number of sizes in that range. Frame 40,
		// for example, has 60 + 1480 % 1455 = 85 bytes. The other direction uses a different
		// factor, so the two streams do not match in size.
		out.push_back(MakeFrame(kStranger, 60 + (i * 37) % 1455, i));
		in.push_back(MakeFrame(i % 3 == 0 ? kBroadcast : kStation,
			60 + (i * 53) % 1455, i));
	}

	// Writing, sending to the card and reading each have a thread, while the test's own thread
	// empties the wire. Both directions are thus busy at the same time.
	auto writing = std::async(std::launch::async, [&] {
		for (const Frame& frame : out) {
			if (WriteFrame(fDevice.get(), frame) != B_OK)
				return false;
		}
		return true;
	});
	auto injecting = std::async(std::launch::async, [&] {
		for (const Frame& frame : in)
			fModel->Port().Send(frame);
	});
	auto reading = std::async(std::launch::async, [&] {
		std::vector<Frame> got;
		for (uint32 i = 0; i < count; i++) {
			ReadResult result = ReadFrame(fDevice.get());
			if (result.status != B_OK)
				break;
			got.push_back(result.frame);
		}
		return got;
	});
	Closer closer{fDevice};

	std::vector<Frame> sent;
	Frame frame;
	while (sent.size() < count && fModel->Port().Receive(&frame, kWait))
		sent.push_back(frame);
	EXPECT_EQ(out.size(), sent.size());
	// Compared as one truth value, so that a difference does not print hundreds of frames.
	EXPECT_TRUE(out == sent) << "frames on the wire differ";

	ASSERT_EQ(std::future_status::ready, writing.wait_for(kFutureWait));
	EXPECT_TRUE(writing.get());
	injecting.wait();
	if (reading.wait_for(std::chrono::seconds(30))
			!= std::future_status::ready) {
		ADD_FAILURE() << "not every frame was read";
		fDevice->Close();
	}
	std::vector<Frame> got = reading.get();
	EXPECT_EQ(in.size(), got.size());
	EXPECT_TRUE(in == got) << "frames read differ";
}


TEST_P(EtherDriverTest, PromiscuousModeTakesInFramesForOthers)
{
	LoadAndOpen();
	Frame stranger = MakeFrame(kStranger, 100, 1);
	Frame own = MakeFrame(kStation, 100, 2);

	ASSERT_EQ(B_OK, SetInt(fDevice.get(), kPromiscuous, 0));
	EXPECT_TRUE(HasLine(Line("device_control promiscuous (0)")));
	// The stranger's frame goes first. If the card took it in, the read below would return it
	// instead of the station's own frame, so no waiting for a missing frame is needed.
	fModel->Port().Send(stranger);
	fModel->Port().Send(own);
	EXPECT_EQ(own, ReadWithin().frame);

	ASSERT_EQ(B_OK, SetInt(fDevice.get(), kPromiscuous, 1));
	EXPECT_TRUE(HasLine(Line("device_control promiscuous (1)")));
	fModel->Port().Send(stranger);
	EXPECT_EQ(stranger, ReadWithin().frame);
}


TEST_P(EtherDriverTest, ControlCodesAnswerAndLogAsTheStackExpects)
{
	LoadAndOpen();
	uint8 address[6] = {};
	EXPECT_EQ(B_OK, fDevice->Control(kGetAddress, address, sizeof(address)));
	EXPECT_EQ(0, memcmp(address, kStation, 6));
	EXPECT_TRUE(HasLine(Line("device_control mac address")));

	EXPECT_EQ(B_OK, fDevice->Control(kInitialise, nullptr, 0));
	EXPECT_TRUE(HasLine(Line("device_control initialization")));

	int32 size = 0;
	EXPECT_EQ(B_OK, fDevice->Control(kFrameSize, &size, sizeof(size)));
	EXPECT_EQ(1514, size);
	EXPECT_TRUE(HasLine(Line("device_control frame size (1514)")));

	uint8 group[6] = {0x01, 0x00, 0x5e, 0x00, 0x00, 0x01};
	EXPECT_EQ(B_ERROR, fDevice->Control(kAddMulticast, group, 6));
	EXPECT_TRUE(HasLine(Line("device_control add multicast (unsupported)")));
	EXPECT_EQ(B_ERROR, fDevice->Control(kRemoveMulticast, group, 6));
	EXPECT_TRUE(HasLine(Line(
		"device_control remove multicast (unsupported)")));
	EXPECT_EQ(B_ERROR, fDevice->Control(12345, nullptr, 0));
	EXPECT_TRUE(HasLine(Line("device_control unknown operand (0x3039)")));

	// Arguments are checked: none, or one at a bad address
	void* bad = (void*)(addr_t)0x10;
	const uint32 withArguments[] = {kGetAddress, kNonBlocking, kPromiscuous,
		kFrameSize};
	for (uint32 op : withArguments) {
		SCOPED_TRACE(op);
		EXPECT_EQ(B_BAD_VALUE, fDevice->Control(op, nullptr, 0));
		EXPECT_EQ(B_BAD_ADDRESS, fDevice->Control(op, bad, 4));
	}

	// A bad buffer fails the read or write and loses no slot
	size_t length = 100;
	EXPECT_EQ(B_BAD_ADDRESS, fDevice->Write(0, bad, &length));
	EXPECT_EQ(0u, length);
	// The write after the failed one must still reach the wire, which shows that the failure left
	// the transmit ring usable.
	Frame frame = MakeFrame(kStranger, 80, 5);
	ASSERT_EQ(B_OK, WriteFrame(fDevice.get(), frame));
	Frame onWire;
	ASSERT_TRUE(fModel->Port().Receive(&onWire, kWait));
	EXPECT_EQ(frame, onWire);
}


TEST_P(EtherDriverTest, OpeningTwiceIsBusyAndUnknownNamesAreRefused)
{
	LoadAndOpen();
	std::unique_ptr<Device> second;
	EXPECT_EQ(B_BUSY, Device::Open(("/dev/" + Name()).c_str(), O_RDWR,
		&second));
	EXPECT_TRUE(HasLine(Line("device " + Name() + " already opened")));

	// The hooks refuse a name the driver never published
	device_hooks* (*find)(const char*) = (device_hooks* (*)(const char*))
		fDriver->Symbol("find_device");
	ASSERT_NE(nullptr, find);
	device_hooks* hooks = find("net/nothing/7");
	ASSERT_NE(nullptr, hooks);
	void* cookie = nullptr;
	EXPECT_EQ(B_ERROR, hooks->open("net/nothing/7", 0, &cookie));
	EXPECT_TRUE(HasLine(Line("device net/nothing/7 not supported")));
}


TEST_P(EtherDriverTest, AFailedOpenLeavesNothingAndTheDeviceOpenable)
{
	// Each case fails at a later step of the open than the one before, so each leaves more for the
	// driver to undo.
	struct Case {
		Machine::FailingCall call;
		const char* line;
	} cases[] = {
		{Machine::kMapPhysicalMemory, "memory map access error"},
		{Machine::kGetMemoryMap, "create rx area error 0x80000000"},
		{Machine::kInstallInterruptHandler, "interrupt handler install error"},
	};
	Load();
	for (const Case& test : cases) {
		SCOPED_TRACE(test.line);
		fMachine.ClearDebugOutput();
		fMachine.FailNextCalls(test.call);
		std::unique_ptr<Device> device;
		EXPECT_EQ(B_ERROR, Device::Open(("/dev/" + Name()).c_str(), O_RDWR,
			&device));
		EXPECT_TRUE(HasLine(Line(test.line)));
		EXPECT_EQ(0, fMachine.InterruptHandlerCount(kLine));
	}

	// This open would be refused as busy if a failed one had left the device marked as open.
	ASSERT_EQ(B_OK, Device::Open(("/dev/" + Name()).c_str(), O_RDWR,
		&fDevice));
	ASSERT_TRUE(WaitUntilReceiving());
	Frame frame = MakeFrame(kStation, 64, 1);
	fModel->Port().Send(frame);
	EXPECT_EQ(frame, ReadWithin().frame);
	// Unloading in the tear-down reports any area or semaphore left over
}


TEST_P(EtherDriverTest, ASourceNobodyAcknowledgesIsMaskedAndLoggedOnce)
{
	LoadAndOpen();
	fModel->RaiseStuckSource();
	EXPECT_TRUE(fMachine.WaitForDebugOutput("not acknowledged, masked",
		kWait));
	EXPECT_TRUE(WaitUntil([this] { return !fModel->StuckSourceEnabled(); }));

	// Frames still flow both ways, and the line was never shut off
	for (uint32 i = 0; i < 20; i++) {
		Frame frame = MakeFrame(kStation, 64, i);
		fModel->Port().Send(frame);
		ASSERT_EQ(frame, ReadWithin().frame);
		ASSERT_EQ(B_OK, WriteFrame(fDevice.get(), frame));
		Frame onWire;
		ASSERT_TRUE(fModel->Port().Receive(&onWire, kWait));
	}
	EXPECT_FALSE(fMachine.InterruptLineDisabled(kLine));
	size_t logged = 0;
	for (const std::string& line : fMachine.DebugOutput())
		logged += line.find("not acknowledged, masked") != std::string::npos;
	EXPECT_EQ(1u, logged);
}


TEST_P(EtherDriverTest, ADamagedFrameIsReadAsEmpty)
{
	LoadAndOpen();
	Frame damaged = MakeFrame(kStation, 200, 1);
	Frame good = MakeFrame(kStation, 300, 2);
	// The damaged frame uses up one read, which succeeds with 0 bytes. The good frame behind it
	// comes with the next read.
	fModel->InjectDamagedFrame(damaged);
	fModel->Port().Send(good);
	ReadResult result = ReadWithin();
	EXPECT_EQ(B_OK, result.status);
	EXPECT_TRUE(result.frame.empty());
	result = ReadWithin();
	EXPECT_EQ(B_OK, result.status);
	EXPECT_EQ(good, result.frame);
}


TEST_P(EtherDriverTest, TheLinkIsLoggedFromTheAbilitiesBothSidesShare)
{
	// The best ability both sides share must win, in the order 100 full, 100 half, 10 full, 10
	// half. In the second case the partner offers 100 half and 10 full, and 100 half is logged.
	// With nothing in common the open still succeeds and logs no link.
	struct Case {
		uint16 partner;
		const char* line;
	} cases[] = {
		{kAbilitiesAll | kSelector8023, "link speed 100 full duplex"},
		{kAbility100Half | kAbility10Full | kSelector8023,
			"link speed 100 half duplex"},
		{kAbility10Full | kAbility10Half | kSelector8023,
			"link speed 10 full duplex"},
		{kAbility10Half | kSelector8023, "link speed 10 half duplex"},
		{kSelector8023, "no link"},
	};
	Load();
	for (const Case& test : cases) {
		SCOPED_TRACE(test.line);
		fMachine.ClearDebugOutput();
		fModel->Phy().SetPartner(test.partner);
		// Local to the round, so the device is closed at its end and the next open negotiates with
		// the new partner.
		std::unique_ptr<Device> device;
		ASSERT_EQ(B_OK, Device::Open(("/dev/" + Name()).c_str(), O_RDWR,
			&device));
		EXPECT_TRUE(HasLine(Line("mii autonegotiation complete")));
		EXPECT_TRUE(HasLine(Line(test.line)));
		char found[64];
		snprintf(found, sizeof(found), "mii %.2d found status 0x782d",
			fModel->Phy().Address());
		EXPECT_TRUE(HasLine(Line(found))) << found;
	}
}


TEST_P(EtherDriverTest, AnOpenAndCloseLogTheirSteps)
{
	LoadAndOpen();
	fDevice.reset();
	std::vector<std::string> lines = fMachine.DebugOutput();
	PciModel& pci = fModel->Pci();
	uint32 id = pci.ReadConfig(0, 4);
	int bar = std::string(Kind().tag) == "3c940" ? 0 : 1;
	char text[200];
	std::vector<std::string> expected;
	expected.push_back(Line("device_open " + Name()));
	snprintf(text, sizeof(text), "device %s %.4x:%.4x at 00:00:00",
		Kind().cardName, id & 0xffff, id >> 16);
	expected.push_back(Line(text));
	snprintf(text, sizeof(text), "revision %.2x", pci.ReadConfig(8, 1));
	expected.push_back(Line(text));
	expected.push_back(Line("irq " + std::to_string(kLine)));
	snprintf(text, sizeof(text), "mem 0x%.8x size %d bytes",
		pci.BarAddress(bar), (int)pci.BarSize(bar));
	expected.push_back(Line(text));

	// The steps in order, each line once
	std::vector<std::string> prefixes = {
		Line("memory map access at 0x"),
		Line("create rx semaphore 0x"),
		Line("create tx semaphore 0x"),
		Line("create rx area 0x"),
		Line("create tx area 0x"),
		Line("device_close"),
		Line("delete rx semaphore 0x"),
		Line("delete tx semaphore 0x"),
		Line("device_free"),
		Line("delete tx area 0x"),
		Line("delete rx area 0x"),
	};
	auto at = std::find(lines.begin(), lines.end(), expected[0]);
	ASSERT_NE(lines.end(), at);
	// Makes sure the loop below stays inside the log. Those first lines have to follow one another
	// directly, starting at the open.
	ASSERT_LT(expected.size(), (size_t)(lines.end() - at));
	for (size_t i = 1; i < expected.size(); i++)
		EXPECT_EQ(expected[i], at[i]);
	for (const std::string& prefix : prefixes) {
		// Each search starts where the previous one matched, which enforces the order while
		// allowing other lines in between. Only the beginning is compared, because the numbers
		// after it differ between runs. The semaphores go at the close, the areas at the free.
		at = std::find_if(at, lines.end(), [&](const std::string& line) {
			return line.compare(0, prefix.size(), prefix) == 0;
		});
		ASSERT_NE(lines.end(), at) << prefix;
		size_t count = std::count_if(lines.begin(), lines.end(),
			[&](const std::string& line) {
				return line.compare(0, prefix.size(), prefix) == 0;
			});
		EXPECT_EQ(1u, count) << prefix;
	}
}


// Gives each run the driver's name as its suffix. googletest accepts letters, digits and
// underscores there, and the names must differ.
std::string
KindName(const testing::TestParamInfo<const NicKind*>& info)
{
	return info.param->driver;
}


INSTANTIATE_TEST_SUITE_P(Drivers, EtherDriverTest,
	testing::Values(&kGigabitKind, &kFastKind), KindName);


// Does not use the fixture, whose set-up adds a card before the test begins. Here each case builds
// its own machine, without a card or with the PCI module hidden.
TEST(EtherDriverLoadTest, NoCardOrNoBusManagerFailsTheLoad)
{
	const NicKind* kinds[] = {&kGigabitKind, &kFastKind};
	for (const NicKind* kind : kinds) {
		struct Case {
			bool card;
			bool busModule;
			status_t result;
			const char* line;
		} cases[] = {
			{false, true, B_POSIX_ENODEV, "no device supported"},
			{true, false, B_POSIX_ENOSYS, "pci module error"},
		};
		for (const Case& test : cases) {
			SCOPED_TRACE(testing::Message() << kind->driver << " " << test.line);
			vxtest::TempRoot root;
			std::unique_ptr<NicModel> model = kind->make(kStation);
			Machine machine;
			if (test.card)
				machine.AddPciDevice(&model->Pci(), kLine);
			machine.HideModule(B_PCI_MODULE_NAME, !test.busModule);
			std::unique_ptr<Driver> driver;
			EXPECT_EQ(test.result, Driver::Load(kind->path, &driver));
			std::vector<std::string> lines = machine.DebugOutput();
			EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
				std::string(kind->tag) + ": " + test.line));
			// A load that fails must not keep the bus manager, as nothing would give it back
			// later.
			EXPECT_EQ(0, machine.ModuleUsers(B_PCI_MODULE_NAME));
		}
	}
}

}	// namespace
