// The PCM device through "/dev/audio/old/<card>": a tone played to the
// chip's DAC, samples fed to its ADC read back, blocking at half-buffer
// boundaries, late writers, time-outs, half sizes, the buffer calls and
// playback following the capture clock.
#include "AudioPciFixture.h"
#include "OurDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

using namespace vxkernel;

namespace {

const size_t kHalf = 2048;
// Large halves for the tests that check data end to end: a writer or
// reader is woken late by a whole half (186 ms) only on a machine in
// trouble
const size_t kLargeHalf = 32768;


// A tone on the left, a constant on the right: no frame is silence.
std::vector<int16>
Tone(size_t frames, double frequency)
{
	std::vector<int16> samples(2 * frames);
	for (size_t i = 0; i < frames; i++) {
		samples[2 * i] = (int16)lround(12000
			* sin(2 * M_PI * frequency * i / 44100));
		samples[2 * i + 1] = 0x1234;
	}
	return samples;
}


// The frames of samples that are not silence.
std::vector<int16>
Sound(const std::vector<int16>& samples)
{
	std::vector<int16> sound;
	for (size_t i = 0; i + 1 < samples.size(); i += 2) {
		if (samples[i] != 0 || samples[i + 1] != 0) {
			sound.push_back(samples[i]);
			sound.push_back(samples[i + 1]);
		}
	}
	return sound;
}


// A program recording all the while, until it goes out of scope.
class ContinuousReader {
public:
	explicit ContinuousReader(Device* pcm)
		:
		fThread([this, pcm] {
			std::vector<uint8> buffer(kHalf);
			while (!fStop) {
				size_t count = kHalf;
				pcm->Read(0, buffer.data(), &count);
			}
		})
	{
	}

	~ContinuousReader()
	{
		fStop = true;
		fThread.join();
	}

private:
	std::atomic<bool> fStop{false};
	std::thread fThread;
};


class PcmTest : public AudioPciTest {
protected:
	Device* OpenPcm(AudioPciChip::Kind kind = AudioPciChip::kCt5880)
	{
		fChip = &Plug(kind);
		if (Load() != B_OK)
			return nullptr;
		return Open(kind == AudioPciChip::kCt5880 ? "audio/old/ct5880/1"
			: "audio/old/es1370/1");
	}

	status_t Write(Device* pcm, const void* data, size_t size,
		size_t* written)
	{
		*written = size;
		return pcm->Write(0, data, written);
	}

	status_t Read(Device* pcm, void* data, size_t size, size_t* read)
	{
		*read = size;
		return pcm->Read(0, data, read);
	}

	int32 HalfSize(Device* pcm, uint32 op)
	{
		int32 half = -1;
		EXPECT_EQ(B_OK, pcm->Control(op, &half, sizeof(half)));
		return half;
	}

	// Plays samples one half per write; true when no write came late
	// (a late write skips its half and plays nothing of it).
	bool PlayInHalves(Device* pcm, const std::vector<int16>& samples,
		size_t half)
	{
		const uint8* data = (const uint8*)samples.data();
		size_t size = samples.size() * sizeof(int16);
		for (size_t at = 0; at < size; at += half) {
			size_t written;
			EXPECT_EQ(B_OK, Write(pcm, data + at, half, &written));
			if (written != half) {
				EXPECT_EQ(0u, written);
				return false;
			}
		}
		return true;
	}

	// Writes with the boundary that wakes the writer served late: held for
	// 150 ms from the writer's start (well within its 500 ms wait), at
	// least three halves of 11.6 ms late however slowly the writer got to
	// its wait.
	status_t LateWrite(Device* pcm, const void* data, size_t size,
		size_t* written)
	{
		std::atomic<bigtime_t> started{0};
		std::atomic<bool> done{false};
		status_t status = B_ERROR;
		fChip->HoldInterrupts(true);
		std::thread writer([&] {
			started = system_time();
			status = Write(pcm, data, size, written);
			done = true;
		});
		EXPECT_TRUE(WaitUntil([&] { return started.load() != 0; }));
		snooze_until(started.load() + 150000, B_SYSTEM_TIMEBASE);
		fChip->HoldInterrupts(false);
		EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
		writer.join();
		return status;
	}

	void PlayTone(AudioPciChip::Kind kind);

	AudioPciChip* fChip = nullptr;
};


void
PcmTest::PlayTone(AudioPciChip::Kind kind)
{
	Device* pcm = OpenPcm(kind);
	ASSERT_NE(nullptr, pcm);
	ASSERT_EQ(B_OK, pcm->Control(PCM_SET_PLAYBACK_HALF,
		(void*)kLargeHalf, 0));
	ASSERT_EQ((int32)kLargeHalf,
		HalfSize(pcm, PCM_GET_PLAYBACK_HALF));

	// 441 Hz for three halves
	const size_t frames = 3 * kLargeHalf / 4;
	std::vector<int16> tone = Tone(frames, 441);
	bool played = false;
	for (int attempt = 0; attempt < 3 && !played; attempt++) {
		fChip->Dac().TakeAll();
		played = PlayInHalves(pcm, tone, kLargeHalf);
	}
	ASSERT_TRUE(played) << "every attempt had a writer woken too late";

	std::vector<int16> heard;
	EXPECT_TRUE(WaitUntil([&] {
		std::vector<int16> more = Sound(fChip->Dac().TakeAll());
		heard.insert(heard.end(), more.begin(), more.end());
		return heard.size() >= tone.size();
	}));
	ASSERT_EQ(tone.size(), heard.size());
	EXPECT_TRUE(tone == heard) << "the tone was changed on its way";

	// Its length and frequency as heard: 100 frames a period
	size_t rising = 0;
	for (size_t i = 1; i < heard.size() / 2; i++) {
		if (heard[2 * (i - 1)] < 0 && heard[2 * i] >= 0)
			rising++;
	}
	double seconds = heard.size() / 2 / 44100.0;
	EXPECT_NEAR(441, rising / seconds, 441 * 0.01);
}


TEST_F(PcmTest, ToneReachesTheDacIntactOnTheCt5880)
{
	PlayTone(AudioPciChip::kCt5880);
}


TEST_F(PcmTest, ToneReachesTheDacIntactOnTheEs1370)
{
	PlayTone(AudioPciChip::kEs1370);
}


TEST_F(PcmTest, SamplesFedToTheAdcComeBackFromRead)
{
	fChip = &Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	std::vector<int16> fed;
	for (int i = 1; i <= 20000; i++) {
		fed.push_back((int16)i);
		fed.push_back((int16)-i);
	}
	// A reader woken a whole half late misses that half; such an attempt
	// is made again
	std::vector<int16> captured;
	for (int attempt = 0; attempt < 3 && captured != fed; attempt++) {
		fDevices.clear();
		Device* pcm = Open("audio/old/ct5880/1");
		ASSERT_NE(nullptr, pcm);
		ASSERT_EQ(B_OK, pcm->Control(PCM_SET_CAPTURE_HALF,
			(void*)kLargeHalf, 0));

		// The half being recorded comes at once (still silence)
		std::vector<uint8> buffer(kLargeHalf);
		size_t read;
		ASSERT_EQ(B_OK, Read(pcm, buffer.data(), buffer.size(), &read));
		EXPECT_EQ(kLargeHalf, read);

		fChip->Adc().Put(fed);
		captured.clear();
		// Done when it all came, or some halves after the chip took the
		// last of it
		int afterFed = 0;
		EXPECT_TRUE(WaitUntil([&] {
			EXPECT_EQ(B_OK, Read(pcm, buffer.data(), buffer.size(), &read));
			EXPECT_EQ(kLargeHalf, read);
			std::vector<int16> samples((int16*)buffer.data(),
				(int16*)(buffer.data() + read));
			std::vector<int16> sound = Sound(samples);
			captured.insert(captured.end(), sound.begin(), sound.end());
			if (fChip->Adc().CountFrames() == 0)
				afterFed++;
			return captured.size() >= fed.size() || afterFed > 3;
		}));
	}
	EXPECT_TRUE(fed == captured) << captured.size() << " samples";
}


TEST_F(PcmTest, ReadsAndWritesWaitForHalfBoundaries)
{
	AudioPciChip& chip = Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	// No boundary is served until the test says so
	Device* pcm = Open("audio/old/ct5880/1");
	ASSERT_NE(nullptr, pcm);
	// Halves long enough that a loaded machine wakes the writer in time
	const size_t half = kLargeHalf;
	chip.HoldInterrupts(true);
	for (uint32 op : {PCM_SET_PLAYBACK_HALF,
			PCM_SET_CAPTURE_HALF})
		ASSERT_EQ(B_OK, pcm->Control(op, (void*)half, 0));

	// Right after the start the half being recorded is there at once
	std::vector<uint8> buffer(half);
	size_t count;
	ASSERT_EQ(B_OK, Read(pcm, buffer.data(), half, &count));
	EXPECT_EQ(half, count);

	std::atomic<int> done{0};
	status_t readStatus = B_ERROR;
	status_t writeStatus = B_ERROR;
	size_t readCount = 0;
	size_t written = 0;
	std::vector<uint8> in(half);
	std::vector<uint8> out(half, 0x11);
	std::thread reader([&] {
		readStatus = Read(pcm, in.data(), half, &readCount);
		done++;
	});
	std::thread writer([&] {
		writeStatus = Write(pcm, out.data(), half, &written);
		// A writer woken a whole half late drops what is due by then, so
		// that what follows plays in time; only a machine in trouble is
		// that late, and then the write is made again (a few times at most)
		for (int again = 0; again < 3 && writeStatus == B_OK && written == 0;
				again++)
			writeStatus = Write(pcm, out.data(), half, &written);
		done++;
	});
	snooze(50000);
	EXPECT_EQ(0, done.load());
	chip.HoldInterrupts(false);
	EXPECT_TRUE(WaitUntil([&] { return done.load() == 2; }));
	reader.join();
	writer.join();
	EXPECT_EQ(B_OK, readStatus);
	EXPECT_EQ(half, readCount);
	EXPECT_EQ(B_OK, writeStatus);
	EXPECT_EQ(half, written);

	// Two halves take two boundaries: each pass fills one
	uint64 before = chip.DacInterrupts();
	std::vector<uint8> two(2 * half, 0x22);
	ASSERT_EQ(B_OK, Write(pcm, two.data(), two.size(), &written));
	EXPECT_EQ(two.size(), written);
	EXPECT_GE(chip.DacInterrupts(), before + 2);
}


TEST_F(PcmTest, BlockedCallsReturnWhenTheDeviceCloses)
{
	AudioPciChip& chip = Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	chip.HoldInterrupts(true);
	Device* pcm = Open("audio/old/ct5880/1");
	ASSERT_NE(nullptr, pcm);
	std::vector<uint8> buffer(kHalf);
	size_t count;
	ASSERT_EQ(B_OK, Read(pcm, buffer.data(), kHalf, &count));

	// A reader and a writer wait for their next boundary, which does not
	// come: the reader without a time-out, the writer for half a second
	std::vector<uint8> data(2 * kHalf, 0x55);
	size_t written = 1;
	status_t readStatus = B_ERROR;
	status_t writeStatus = B_ERROR;
	std::atomic<int> done{0};
	std::thread reader([&] {
		readStatus = Read(pcm, buffer.data(), kHalf, &count);
		done++;
	});
	std::thread writer([&] {
		writeStatus = Write(pcm, data.data(), data.size(), &written);
		done++;
	});
	const pcm_dev& device = Symbol<card*>("theCards")[0].pcm;
	auto waiting = [](sem_id sem) {
		int32 count = 0;
		return get_sem_count(sem, &count) == B_OK && count < 0;
	};
	EXPECT_TRUE(WaitUntil([&] {
		return waiting(device.readersBlock) && waiting(device.writersBlock);
	}));
	EXPECT_EQ(0, done.load());

	// The close sends both home at once: the writer with what it wrote
	// (nothing) and B_OK, not with its time-out
	EXPECT_EQ(B_OK, pcm->Close());
	EXPECT_TRUE(WaitUntil([&] { return done.load() == 2; }));
	reader.join();
	writer.join();
	EXPECT_EQ(B_OK, readStatus);
	EXPECT_EQ(0u, count);
	EXPECT_EQ(B_OK, writeStatus);
	EXPECT_EQ(0u, written);
	EXPECT_TRUE(pcm->Freed());
	chip.HoldInterrupts(false);
}


TEST_F(PcmTest, WritesTimeOutWhenPlaybackStands)
{
	AudioPciChip& chip = Plug(AudioPciChip::kCt5880);
	ASSERT_EQ(B_OK, Load());
	Device* pcm = Open("audio/old/ct5880/1");
	ASSERT_NE(nullptr, pcm);
	std::vector<uint8> data(kHalf, 0x33);
	size_t written;

	// No boundary within half a second
	chip.HoldInterrupts(true);
	EXPECT_EQ(B_TIMED_OUT, Write(pcm, data.data(), kHalf, &written));
	EXPECT_EQ(0u, written);
	chip.HoldInterrupts(false);
	EXPECT_EQ(B_OK, Write(pcm, data.data(), kHalf, &written));

	// A half-size change without memory leaves playback stopped
	fMachine.FailNextCalls(Machine::kGetMemoryMap, 2);
	EXPECT_NE(B_OK, pcm->Control(PCM_SET_PLAYBACK_HALF,
		(void*)8192, 0));
	// (a ring that could not grow in place takes one failure, not two)
	fMachine.FailNextCalls(Machine::kGetMemoryMap, 0);
	EXPECT_EQ(B_TIMED_OUT, Write(pcm, data.data(), kHalf, &written));
	EXPECT_EQ(0u, written);

	// The next open makes the ring again and plays
	EXPECT_EQ(B_OK, pcm->Close());
	fDevices.clear();
	pcm = Open("audio/old/ct5880/1");
	ASSERT_NE(nullptr, pcm);
	EXPECT_EQ((int32)kHalf,
		HalfSize(pcm, PCM_GET_PLAYBACK_HALF));
	EXPECT_EQ(B_OK, Write(pcm, data.data(), kHalf, &written));
	EXPECT_EQ(0u, written % kHalf);
}


TEST_F(PcmTest, LateWriterSkipsAHalfPerHalfLate)
{
	Device* pcm = OpenPcm();
	ASSERT_NE(nullptr, pcm);
	ASSERT_TRUE(WaitUntil([&] { return fChip->DacInterrupts() >= 2; }));

	// Every half of the data is one number, so the halves heard tell
	// which were skipped
	const size_t halves = 64;
	const size_t halfSamples = kHalf / sizeof(int16);
	std::vector<int16> data(halves * halfSamples);
	for (size_t i = 0; i < data.size(); i++)
		data[i] = (int16)(1 + i / halfSamples);
	fChip->Dac().TakeAll();
	size_t written = 0;
	EXPECT_EQ(B_OK, LateWrite(pcm, data.data(), halves * kHalf, &written));
	// At least three halves late: as many halves were skipped, and the
	// rest written
	EXPECT_EQ(0u, written % kHalf);
	EXPECT_GT(written, 0u);
	EXPECT_LE(written, (halves - 3) * kHalf);

	// What was written plays, in its order, none of the skipped halves.
	// (A pass woken late can fill the half the chip has begun to play,
	// which then plays only in part, after what that half held before.)
	std::vector<int16> heard;
	EXPECT_TRUE(WaitUntil([&] {
		std::vector<int16> more = Sound(fChip->Dac().TakeAll());
		heard.insert(heard.end(), more.begin(), more.end());
		return std::find(heard.begin(), heard.end(), (int16)halves)
			!= heard.end() || heard.size() >= written / sizeof(int16);
	}));
	std::vector<int16> numbers;
	for (int16 number : heard) {
		if (std::find(numbers.begin(), numbers.end(), number)
				== numbers.end())
			numbers.push_back(number);
	}
	ASSERT_FALSE(numbers.empty());
	EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
	EXPECT_GE(numbers.front(), 4);
	EXPECT_LE(numbers.back(), (int16)halves);
	EXPECT_LE(numbers.size(), written / kHalf);
	EXPECT_GE(numbers.size(), written / kHalf / 2);
}


TEST_F(PcmTest, HalfSizesChangeWithinTheRingsTheChipAddresses)
{
	Device* pcm = OpenPcm();
	ASSERT_NE(nullptr, pcm);
	struct Direction {
		uint32 set;
		uint32 get;
		bool capture;
	} directions[] = {
		{PCM_SET_PLAYBACK_HALF,
			PCM_GET_PLAYBACK_HALF, false},
		{PCM_SET_CAPTURE_HALF,
			PCM_GET_CAPTURE_HALF, true},
	};
	struct Case {
		size_t asked;
		status_t result;
		int32 half;		// -1: unchanged
	} cases[] = {
		{1000, B_OK, 2048},		// rings are whole pages
		{6000, B_OK, 6144},
		{32768, B_OK, 32768},
		{0, B_BAD_VALUE, -1},
		{32769, B_BAD_VALUE, -1},
		{(size_t)1 << 31, B_BAD_VALUE, -1},
		{2048, B_OK, 2048},
	};
	for (const Direction& direction : directions) {
		for (const Case& test : cases) {
			SCOPED_TRACE(testing::Message() << direction.set << " "
				<< test.asked);
			int32 before = HalfSize(pcm, direction.get);
			EXPECT_EQ(test.result,
				pcm->Control(direction.set, (void*)test.asked, 0));
			int32 half = HalfSize(pcm, direction.get);
			EXPECT_EQ(test.half >= 0 ? test.half : before, half);
			// The direction runs with its ring
			std::vector<uint8> buffer(half);
			size_t count;
			if (direction.capture) {
				// The first read after the change comes at once, the
				// second at the next boundary
				for (int i = 0; i < 2; i++) {
					EXPECT_EQ(B_OK, Read(pcm, buffer.data(), half, &count));
					EXPECT_EQ((size_t)half, count);
				}
			} else {
				uint64 before = fChip->DacInterrupts();
				EXPECT_TRUE(WaitUntil([&] {
					return fChip->DacInterrupts() >= before + 2;
				}));
			}
		}
	}
}


TEST_F(PcmTest, BufferCallsStampTheirHeaders)
{
	Device* pcm = OpenPcm();
	ASSERT_NE(nullptr, pcm);
	std::vector<uint8> call(sizeof(pcm_buffer_header) + kHalf, 0x55);
	pcm_buffer_header* header = (pcm_buffer_header*)call.data();
	header->size = call.size();
	header->time = -1;
	header->sample_clock = -1;

	// Without a completion semaphore the data moves, the release fails
	EXPECT_EQ(B_BAD_SEM_ID, pcm->Control(PCM_WRITE_BUFFER, call.data(), 0));
	EXPECT_NE(-1, header->sample_clock);

	sem_id played = create_sem(0, "played");
	sem_id recorded = create_sem(0, "recorded");
	ASSERT_EQ(B_OK, pcm->Control(PCM_SET_PLAYBACK_DONE_SEM, &played,
		sizeof(played)));
	ASSERT_EQ(B_OK, pcm->Control(PCM_SET_CAPTURE_DONE_SEM, &recorded,
		sizeof(recorded)));

	bigtime_t lastClock = header->sample_clock;
	for (uint32 op : {PCM_WRITE_BUFFER, PCM_READ_BUFFER,
			PCM_WRITE_BUFFER, PCM_READ_BUFFER}) {
		SCOPED_TRACE(op);
		header->size = call.size();
		header->time = -1;
		header->sample_clock = -1;
		EXPECT_EQ(B_OK, pcm->Control(op, call.data(), call.size()));
		sem_id done = op == PCM_WRITE_BUFFER ? played : recorded;
		EXPECT_EQ(B_OK, acquire_sem_etc(done, 1, B_RELATIVE_TIMEOUT, 0));
		EXPECT_GT(header->time, 0);
		EXPECT_LE(header->time, system_time());
		EXPECT_GE(header->sample_clock, 0);
		if (op == PCM_WRITE_BUFFER) {
			// The clock of the halves played so far: it moves on
			EXPECT_GT(header->sample_clock, lastClock);
			lastClock = header->sample_clock;
		}
	}

	// A header alone moves nothing; sizes beyond the call's are refused
	header->size = 16;
	EXPECT_EQ(B_OK, pcm->Control(PCM_WRITE_BUFFER, call.data(), 0));
	header->size = call.size() + 1;
	EXPECT_EQ(B_BAD_VALUE, pcm->Control(PCM_WRITE_BUFFER, call.data(),
		call.size()));
	EXPECT_EQ(B_BAD_ADDRESS, pcm->Control(PCM_READ_BUFFER, (void*)16, 0));
	delete_sem(played);
	delete_sem(recorded);
}


TEST_F(PcmTest, ControlCodesOutsideTheSetAreRefused)
{
	Device* pcm = OpenPcm();
	ASSERT_NE(nullptr, pcm);
	struct Case {
		uint32 op;
		void* argument;
		status_t result;
	} cases[] = {
		{10003, nullptr, B_BAD_VALUE},
		{10006, nullptr, B_BAD_VALUE},
		{10014, nullptr, B_BAD_VALUE},
		{10050, nullptr, B_BAD_VALUE},
		{10100, nullptr, B_BAD_VALUE},
		{PCM_LOCK_FOR_DMA, nullptr, B_OK},
		{PCM_GET_PLAYBACK_HALF, nullptr, B_BAD_ADDRESS},
		{PCM_GET_CAPTURE_HALF, (void*)16, B_BAD_ADDRESS},
		{PCM_SET_PLAYBACK_DONE_SEM, (void*)16, B_BAD_ADDRESS},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.op);
		EXPECT_EQ(test.result, pcm->Control(test.op, test.argument, 0));
	}
}


TEST_F(PcmTest, CallersBadBuffersAreRefused)
{
	Device* pcm = OpenPcm();
	ASSERT_NE(nullptr, pcm);
	size_t count;
	EXPECT_EQ(B_BAD_ADDRESS, Read(pcm, (void*)16, kHalf, &count));
	EXPECT_EQ(0u, count);
	// Long enough that a writer woken late, which drops a half per half of
	// lateness before it copies, still reaches the bad bytes.
	EXPECT_EQ(B_BAD_ADDRESS, Write(pcm, (const void*)16, 256 * kHalf,
		&count));
	EXPECT_EQ(0u, count);
	// A writer woken late (by three halves at least) drops what would play
	// too late without copying it, and refuses a bad buffer all the same:
	// one it drops whole, and one whose unreadable start (a page: two
	// halves) it drops before copying the readable rest
	ASSERT_TRUE(WaitUntil([&] { return fChip->DacInterrupts() >= 2; }));
	EXPECT_EQ(B_BAD_ADDRESS, LateWrite(pcm, (const void*)16, 2 * kHalf,
		&count));
	EXPECT_EQ(0u, count);
	const size_t holedSize = 64 * kHalf;
	long pageSize = sysconf(_SC_PAGESIZE);
	ASSERT_LE((size_t)pageSize, 2 * kHalf);
	void* holed = mmap(NULL, holedSize, PROT_READ | PROT_WRITE,
		MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	ASSERT_NE(MAP_FAILED, holed);
	ASSERT_EQ(0, mprotect(holed, pageSize, PROT_NONE));
	EXPECT_EQ(B_BAD_ADDRESS, LateWrite(pcm, holed, holedSize, &count));
	EXPECT_EQ(0u, count);
	munmap(holed, holedSize);
	// The device goes on serving good ones
	std::vector<uint8> buffer(kHalf);
	EXPECT_EQ(B_OK, Read(pcm, buffer.data(), kHalf, &count));
	EXPECT_EQ(B_OK, Write(pcm, buffer.data(), kHalf, &count));
}


TEST_F(PcmTest, OneOpenAtATimeAndNothingOldPlaysAfterReopening)
{
	Device* pcm = OpenPcm();
	ASSERT_NE(nullptr, pcm);
	status_t status;
	EXPECT_EQ(nullptr, Open("audio/old/ct5880/1", &status));
	EXPECT_EQ(B_BUSY, status);

	std::vector<uint8> data(2 * kHalf, 0x66);
	size_t written;
	ASSERT_EQ(B_OK, Write(pcm, data.data(), data.size(), &written));
	fDevices.clear();

	// Reopened, the ring plays from its start: silence, not the old data
	fChip->Dac().TakeAll();
	fChip->HoldInterrupts(true);
	pcm = Open("audio/old/ct5880/1");
	ASSERT_NE(nullptr, pcm);
	ASSERT_TRUE(fChip->Dac().WaitFor(kHalf / 4, kAudioWait));
	std::vector<int16> heard = fChip->Dac().TakeAll();
	EXPECT_TRUE(Sound(heard).empty());
	fChip->HoldInterrupts(false);
}


TEST_F(PcmTest, PlaybackFollowsTheCaptureClock)
{
	Device* pcm = OpenPcm();
	ASSERT_NE(nullptr, pcm);
	uint32 base = fChip->DacFrequencyWord();

	ContinuousReader reader(pcm);
	// The capture crystal fast: playback falls behind and is sped up one
	// unit; then slow: playback is ahead and goes back
	struct Case {
		double adcSkew;
		uint32 word;
	} cases[] = {
		{1.01, base + 1},
		{0.99, base},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.adcSkew);
		fChip->SetClockSkew(1.0, test.adcSkew);
		EXPECT_TRUE(WaitUntil([&] {
			return fChip->DacFrequencyWord() == test.word;
		}));
	}
}


TEST_F(PcmTest, TheEs1370KeepsItsRate)
{
	Device* pcm = OpenPcm(AudioPciChip::kEs1370);
	ASSERT_NE(nullptr, pcm);
	std::vector<uint8> codec;
	for (int reg = 0; reg < 0x1a; reg++)
		codec.push_back(fChip->Es1370Codec(reg));

	// It has no converter: a capture clock apart changes nothing
	fChip->SetClockSkew(1.0, 1.01);
	ContinuousReader reader(pcm);
	EXPECT_TRUE(WaitUntil([&] { return fChip->DacInterrupts() >= 200; }));
	for (int reg = 0; reg < 0x1a; reg++)
		EXPECT_EQ(codec[reg], fChip->Es1370Codec(reg)) << reg;
	EXPECT_NEAR(44100, fChip->DacRate(), 0.01);
}

}	// namespace
