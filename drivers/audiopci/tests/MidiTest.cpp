// The MIDI port through "/dev/midi/<card>": the MPU-401's reset and UART
// mode at the first open, bytes out through the chip's UART and in through
// its interrupt into the receive ring, time-outs and a stuck transmitter.
#include "AudioPciFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace vxkernel;

namespace {

// Tests for the MIDI port of one CT5880, which is plugged in by the first OpenMidi() and not in
// SetUp().
class MidiTest : public AudioPciTest {
protected:
	// The first call plugs the chip in and loads the driver; later calls only open the device
	// again, so a test can hold several opens of one port. Returns nullptr when the load or the
	// open fails, which callers must check before going on.
	Device* OpenMidi()
	{
		if (fChip == nullptr) {
			fChip = &Plug(AudioPciChip::kCt5880);
			if (Load() != B_OK)
				return nullptr;
		}
		return Open("midi/ct5880/1");
	}

	// How often a text was logged, which tells a step done once from one repeated at each open.
	size_t CountLines(const std::string& text)
	{
		std::vector<std::string> lines = fMachine.DebugOutput();
		return std::count_if(lines.begin(), lines.end(),
			[&](const std::string& line) {
				return line.find(text) != std::string::npos;
			});
	}

	// Cuts the result to the length the driver reported, so bytes that came before an error are
	// seen too. A caller that passes status judges the result itself; without it, anything but
	// B_OK fails the test.
	std::vector<uint8> ReadBytes(Device* midi, size_t count,
		status_t* status = nullptr)
	{
		std::vector<uint8> bytes(count);
		size_t length = count;
		status_t result = midi->Read(0, bytes.data(), &length);
		if (status != nullptr)
			*status = result;
		else
			EXPECT_EQ(B_OK, result);
		bytes.resize(length);
		return bytes;
	}

	AudioPciChip* fChip = nullptr;
};


TEST_F(MidiTest, FirstOpenResetsTheMpu401AndEntersUartMode)
{
	Device* midi = OpenMidi();
	ASSERT_NE(nullptr, midi);
	EXPECT_TRUE(fMachine.WaitForDebugOutput("mpu401: reset MPU401", 0));
	EXPECT_TRUE(fMachine.WaitForDebugOutput("mpu401: enable UART mode", 0));
	EXPECT_TRUE(fMachine.WaitForDebugOutput("port cmd ack is fe", 0));
	EXPECT_TRUE(fMachine.WaitForDebugOutput("midi_open() done (count = 1)",
		0));
	EXPECT_NE(0u, fChip->Control() & ES_CONTROL_UART);

	Device* second = OpenMidi();
	ASSERT_NE(nullptr, second);
	EXPECT_TRUE(fMachine.WaitForDebugOutput("midi_open() done (count = 2)",
		0));
	// Still one of each after two opens: the second shares the UART mode the first one set up.
	EXPECT_EQ(1u, CountLines("reset MPU401"));
	EXPECT_EQ(1u, CountLines("port cmd ack"));

	// The UART stays on until the last open is gone
	EXPECT_EQ(B_OK, second->Close());
	EXPECT_NE(0u, fChip->Control() & ES_CONTROL_UART);
	fDevices.clear();
	EXPECT_EQ(0u, fChip->Control() & ES_CONTROL_UART);
}


TEST_F(MidiTest, BytesTravelBothWays)
{
	Device* midi = OpenMidi();
	ASSERT_NE(nullptr, midi);
	std::vector<uint8> out = {0x90, 0x3c, 0x40, 0x80, 0x3c, 0x00};
	size_t length = out.size();
	ASSERT_EQ(B_OK, midi->Write(0, out.data(), &length));
	EXPECT_EQ(out.size(), length);
	// The test does not count on the bytes having left the chip when the write returns, so it
	// waits for all six before taking them.
	ASSERT_TRUE(fChip->Midi().transmitted.WaitFor(out.size(), kAudioWait));
	EXPECT_EQ(out, fChip->Midi().transmitted.TakeAll());

	std::vector<uint8> in = {0x90, 0x3c, 0x40};
	fChip->Midi().toReceive.Put(in);
	EXPECT_EQ(in, ReadBytes(midi, in.size()));

	// A caller's bad buffer is refused
	length = 3;
	EXPECT_EQ(B_BAD_ADDRESS, midi->Write(0, (const void*)16, &length));
	EXPECT_EQ(0u, length);
}


TEST_F(MidiTest, ReceiveRingKeepsTheNewestBytes)
{
	Device* midi = OpenMidi();
	ASSERT_NE(nullptr, midi);
	// The port starts with an infinite time-out, with which the reads past the last byte below
	// would never return.
	bigtime_t timeout = 100000;
	ASSERT_EQ(B_OK, midi->Control(MIDI_SET_TIMEOUT, &timeout,
		sizeof(timeout)));

	struct Case {
		const char* name;
		std::vector<uint8> arriving;
		std::vector<uint8> read;
	};
	std::vector<uint8> many;
	for (int i = 0; i < 600; i++)
		many.push_back(i % 200);
	std::vector<uint8> full(many.begin(), many.begin() + 512);
	std::vector<uint8> fullThenSensing = full;
	fullThenSensing.push_back(0xfe);
	fullThenSensing.push_back(0x42);
	// The ring is full at 512 bytes: 0xfe is dropped, then 0x42 pushes out the oldest byte. That
	// leaves bytes 1 to 511 and 0x42, again 512.
	std::vector<uint8> shifted(full.begin() + 1, full.end());
	shifted.push_back(0x42);
	Case cases[] = {
		{"600 bytes leave the newest 512", many,
			std::vector<uint8>(many.end() - 512, many.end())},
		// Active sensing into a full ring takes no place
		{"active sensing dropped", fullThenSensing, shifted},
		// Not full: it is a byte like any other
		{"active sensing kept", {0xfe, 0x01}, {0xfe, 0x01}},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		fChip->Midi().toReceive.Put(test.arriving);
		// Everything must be in the ring before the first read, as a read that took bytes earlier
		// would make room and the ring might never fill.
		ASSERT_TRUE(WaitUntil([&] { return fChip->ReceiverIdle(); }));
		EXPECT_EQ(test.read, ReadBytes(midi, test.read.size()));
		// Nothing more: the read times out with what it got
		status_t status;
		// One byte more than expected is asked for, which also shows that the ring is empty for
		// the next case.
		EXPECT_TRUE(ReadBytes(midi, 1, &status).empty());
		EXPECT_EQ(B_ERROR, status);
	}
}


TEST_F(MidiTest, ReadTimeOutAndControlCodes)
{
	Device* midi = OpenMidi();
	ASSERT_NE(nullptr, midi);
	bigtime_t timeout = 0;
	EXPECT_EQ(B_OK, midi->Control(MIDI_GET_TIMEOUT, &timeout,
		sizeof(timeout)));
	EXPECT_EQ(B_INFINITE_TIMEOUT, timeout);

	timeout = 500000;
	EXPECT_EQ(B_OK, midi->Control(MIDI_SET_TIMEOUT, &timeout,
		sizeof(timeout)));
	// Cleared so that 500000 can only come from the driver: the old code reads the same time-out
	// the new one set.
	timeout = 0;
	EXPECT_EQ(B_OK, midi->Control(MIDI_GET_TIMEOUT_OLD, &timeout,
		sizeof(timeout)));
	EXPECT_EQ(500000, timeout);
	bigtime_t start = system_time();
	status_t status;
	EXPECT_TRUE(ReadBytes(midi, 4, &status).empty());
	EXPECT_EQ(B_ERROR, status);
	// Only the lower bound is checked, as a loaded machine may wake the reader later.
	EXPECT_GE(system_time() - start, 500000);

	EXPECT_EQ(B_BAD_VALUE, midi->Control(8102, &timeout, sizeof(timeout)));
	EXPECT_EQ(B_BAD_ADDRESS, midi->Control(MIDI_SET_TIMEOUT, nullptr,
		0));
	// Four bytes are too few for a bigtime_t, which has eight.
	EXPECT_EQ(B_BAD_VALUE, midi->Control(MIDI_SET_TIMEOUT, &timeout, 4));
	std::vector<uint8> bytes(4);
	size_t length = bytes.size();
	// Bytes must be waiting, or the read could end in its time-out before it had anything to copy
	// to the bad address.
	fChip->Midi().toReceive.Put(bytes);
	EXPECT_EQ(B_BAD_ADDRESS, midi->Read(0, (void*)16, &length));
	EXPECT_EQ(0u, length);
}


TEST_F(MidiTest, StuckTransmitterFailsTheWrite)
{
	Device* midi = OpenMidi();
	ASSERT_NE(nullptr, midi);
	fChip->SetTransmitterStuck(true);
	std::vector<uint8> out = {0xb0, 0x07, 0x64};
	size_t length = out.size();
	EXPECT_EQ(B_ERROR, midi->Write(0, out.data(), &length));
	EXPECT_EQ(0u, length);
	EXPECT_EQ(0u, fChip->Midi().transmitted.Count());

	fChip->SetTransmitterStuck(false);
	// The failed write set length to 0, so it has to be set again or the retry would ask for no
	// bytes.
	length = out.size();
	EXPECT_EQ(B_OK, midi->Write(0, out.data(), &length));
	EXPECT_EQ(out.size(), length);
}


TEST_F(MidiTest, BlockedReaderReturnsAtClose)
{
	Device* midi = OpenMidi();
	ASSERT_NE(nullptr, midi);
	// The reader has no time-out, so with no bytes arriving only the close can end its read. It
	// stores status and length before done, and they are looked at after the join.
	std::atomic<bool> started{false};
	std::atomic<bool> done{false};
	status_t status = B_OK;
	size_t length = 4;
	std::thread reader([&] {
		std::vector<uint8> bytes(4);
		started = true;
		status = midi->Read(0, bytes.data(), &length);
		done = true;
	});
	EXPECT_TRUE(WaitUntil([&] { return started.load(); }));
	// started is set before the call to Read(), so this pause gives the reader time to block in
	// it.
	snooze(50000);
	EXPECT_FALSE(done.load());
	EXPECT_EQ(B_OK, midi->Close());
	EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
	reader.join();
	EXPECT_EQ(B_ERROR, status);
	EXPECT_EQ(0u, length);
	// The device is freed once the blocked read has left it.
	EXPECT_TRUE(midi->Freed());
}

}	// namespace
