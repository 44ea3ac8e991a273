// What the devices keep between callers: a program elsewhere gets the
// bytes a failed call moved and cannot name a semaphore of the program
// that serves the devices; a completion semaphore ends with its open.
#include "AudioPciFixture.h"

#include <private/DeviceFiles.h>

#include <functional>

using namespace vxkernel;

namespace {

class CallersTest : public AudioPciTest {
protected:
	void SetUp() override
	{
		AudioPciTest::SetUp();
		fChip = &Plug(AudioPciChip::kCt5880);
		ASSERT_EQ(B_OK, Load());
	}

	// A buffer call of half a ring; true when it moved its data (the
	// driver stamped the header).
	bool BufferCall(status_t expected, uint32 op,
		const std::function<status_t(void*, size_t)>& control)
	{
		std::vector<uint8> call(sizeof(pcm_buffer_header) + 2048, 0x33);
		pcm_buffer_header* header = (pcm_buffer_header*)call.data();
		header->size = call.size();
		header->sample_clock = -1;
		EXPECT_EQ(expected, control(call.data(), call.size())) << op;
		return header->sample_clock != -1;
	}

	AudioPciChip* fChip = nullptr;
};


TEST_F(CallersTest, AnotherProgramGetsTheBytesOfAReadThatTimedOut)
{
	BPrivate::DeviceFile midi;
	ASSERT_EQ(B_OK, midi.Open("/dev/midi/ct5880/1", O_RDWR));
	bigtime_t timeout = 200000;
	ASSERT_EQ(B_OK, midi.Control(MIDI_SET_TIMEOUT, &timeout,
		sizeof(timeout)));
	std::vector<uint8> arriving = {0x90, 0x3c, 0x40};
	fChip->Midi().toReceive.Put(arriving);
	ASSERT_TRUE(WaitUntil([&] { return fChip->ReceiverIdle(); }));

	// Three bytes came, then nothing: the error and the three bytes
	std::vector<uint8> bytes(16, 0);
	size_t length = bytes.size();
	EXPECT_EQ(B_ERROR, midi.Read(0, bytes.data(), &length));
	ASSERT_EQ(3u, length);
	bytes.resize(length);
	EXPECT_EQ(arriving, bytes);
	EXPECT_EQ(B_OK, midi.Close());
}


TEST_F(CallersTest, AnotherProgramCannotNameASemaphoreOfThisOne)
{
	// Semaphore ids of another program name nothing here, or one of this
	// program's own: this one stands for any
	sem_id own = create_sem(0, "serving program's own");
	ASSERT_GE(own, 0);
	BPrivate::DeviceFile pcm;
	ASSERT_EQ(B_OK, pcm.Open("/dev/audio/old/ct5880/1", O_RDWR));
	for (uint32 op : {PCM_SET_PLAYBACK_DONE_SEM, PCM_SET_CAPTURE_DONE_SEM})
		EXPECT_EQ(B_NOT_ALLOWED, pcm.Control(op, &own, sizeof(own))) << op;

	// Buffer calls still move their data; without a semaphore of their own
	// they fail after it, and nothing here is released
	for (uint32 op : {PCM_WRITE_BUFFER, PCM_READ_BUFFER}) {
		EXPECT_TRUE(BufferCall(B_BAD_SEM_ID, op, [&](void* call, size_t size) {
			return pcm.Control(op, call, size);
		}));
	}
	int32 count = -1;
	EXPECT_EQ(B_OK, get_sem_count(own, &count));
	EXPECT_EQ(0, count);
	EXPECT_EQ(B_OK, pcm.Close());
	delete_sem(own);
}


TEST_F(CallersTest, CompletionSemaphoresEndWithTheirOpen)
{
	sem_id played = create_sem(0, "played");
	sem_id recorded = create_sem(0, "recorded");
	Device* pcm = Open("audio/old/ct5880/1");
	ASSERT_NE(nullptr, pcm);
	ASSERT_EQ(B_OK, pcm->Control(PCM_SET_PLAYBACK_DONE_SEM, &played,
		sizeof(played)));
	ASSERT_EQ(B_OK, pcm->Control(PCM_SET_CAPTURE_DONE_SEM, &recorded,
		sizeof(recorded)));
	fDevices.clear();

	// The next open's buffer calls move their data and fail: the earlier
	// caller's semaphores are not released
	pcm = Open("audio/old/ct5880/1");
	ASSERT_NE(nullptr, pcm);
	for (uint32 op : {PCM_WRITE_BUFFER, PCM_READ_BUFFER}) {
		EXPECT_TRUE(BufferCall(B_BAD_SEM_ID, op, [&](void* call, size_t size) {
			return pcm->Control(op, call, size);
		}));
	}
	for (sem_id semaphore : {played, recorded}) {
		int32 count = -1;
		EXPECT_EQ(B_OK, get_sem_count(semaphore, &count));
		EXPECT_EQ(0, count) << semaphore;
	}
	delete_sem(played);
	delete_sem(recorded);
}

}	// namespace
