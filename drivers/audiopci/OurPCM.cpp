// The PCM device of the old sound API: 16-bit stereo at 44100 Hz through
// two double-buffered DMA rings, moved half a ring at a time by blocking
// reads and writes that the half-buffer interrupts release.
#include "OurDevice.h"

#include "es137x_registers.h"

#include <string.h>

extern "C" {

const pcm_settings default_sound_setup = {
	{kSoundCd, 15, 1, 30, 0, 30, 0, 20, 0, 10, 0, {0, 0}},
	{kSoundCd, 15, 1, 30, 0, 30, 0, 20, 0, 10, 0, {0, 0}},
	11, 5, 5, 0, 10, 1, 0, 0, 63, 0, 0
};

}

namespace {

const float kSampleRate = 44100.0f;
const int32 kDefaultHalf = 2048;
// The chip counts a ring in 16-bit words of 32-bit frames and the driver
// reads its position as a 16-bit byte offset: a ring stays within 64 KB.
const int32 kMaxHalf = 32768;
const uint32 kLowMemoryEnd = 16 * 1024 * 1024;
const bigtime_t kLockTimeout = 1500000;
const bigtime_t kHalfTimeout = 500000;
const size_t kBounceSize = 4096;


card*
FindCard(const char* name)
{
	for (int32 i = 0; i < numCards && i < MAX_CARDS; i++) {
		if (strcmp(theCards[i].pcm.name, name) == 0
			&& theCards[i].pcm.setupStatus == B_OK)
			return &theCards[i];
	}
	return nullptr;
}


// An area of physically contiguous memory below 16 MB, reused by name when
// one is there and fits.
area_id
AllocMemory(area_info* info, uint32* bus, size_t size, const char* name)
{
	size = (size + B_PAGE_SIZE - 1) & ~(size_t)(B_PAGE_SIZE - 1);
	physical_entry map[2];
	area_id area = find_area(name);
	if (area >= 0) {
		area_info found;
		bool had = get_area_info(area, &found) == B_OK;
		if (had && found.size != size) {
			resize_area(area, size);
			had = get_area_info(area, &found) == B_OK;
		}
		if (had && found.size >= size
			&& found.lock != B_NO_LOCK && found.lock != B_LAZY_LOCK
			&& get_memory_map(found.address, found.size, map, 2) == B_OK
			&& map[0].size >= found.size
			&& map[0].address + found.size <= kLowMemoryEnd) {
			*info = found;
			*bus = map[0].address;
			return area;
		}
		delete_area(area);
	}

	void* address;
	area = create_area(name, &address, B_ANY_KERNEL_ADDRESS, size, B_LOMEM,
		B_READ_AREA | B_WRITE_AREA);
	if (area < 0)
		return area;
	if (get_memory_map(address, size, map, 2) != B_OK
		|| get_area_info(area, info) != B_OK) {
		delete_area(area);
		return -1;
	}
	*bus = map[0].address;
	return area;
}


// The name of a direction's ring area. Areas are found by the first
// B_OS_NAME_LENGTH - 1 characters of their names: a longer name is refused,
// as it could be cut before the part that tells the two rings apart.
bool
RingName(char (&name)[B_OS_NAME_LENGTH], pcm_dev* pcm, bool capture)
{
	int length = snprintf(name, sizeof(name),
		capture ? "%s_rec_mem" : "%s_pb_mem", pcm->name);
	return length >= 0 && length < B_OS_NAME_LENGTH;
}


// Makes a direction's ring of twice half bytes; on failure the direction
// has none.
status_t
MakeRing(pcm_dev* pcm, bool capture, int32 half)
{
	char name[B_OS_NAME_LENGTH];
	area_id* area = capture ? &pcm->recArea : &pcm->pbArea;
	*area = RingName(name, pcm, capture)
		? AllocMemory(capture ? &pcm->recInfo : &pcm->pbInfo,
			capture ? &pcm->recBus : &pcm->pbBus, 2 * half, name)
		: B_BAD_VALUE;
	if (*area < 0) {
		status_t status = *area;
		*area = -1;
		if (capture) {
			pcm->recHalf = nullptr;
			pcm->recSize = 0;
		} else {
			pcm->pbHalf = nullptr;
			pcm->pbSize = 0;
		}
		return status;
	}
	return B_OK;
}


// With the hardware lock held.
void
StartPlayback(pcm_dev* pcm, bigtime_t now)
{
	card* card = pcm->card;
	pcm->writersWaiting = 0;
	pcm->bytesInHalf = 0;
	pcm->bytesPlayed = 0;
	pcm->pbSize = pcm->pbInfo.size;
	pcm->pbHalf = (char*)pcm->pbInfo.address;
	pcm->pbHalfStart = now;
	hw_set_playback_buffer(card, pcm->pbBus, pcm->pbSize);
	hw_set_playback_sample_count(card, pcm->pbSize / 8 - 1);
	hw_set_playback_format(card, true, true);
	hw_start_playback(card);
}


// With the hardware lock held.
void
StartCapture(pcm_dev* pcm, bigtime_t now)
{
	card* card = pcm->card;
	pcm->readersWaiting = 0;
	pcm->bytesReadFromHalf = 0;
	pcm->bytesCaptured = 0;
	pcm->recSize = pcm->recInfo.size;
	pcm->recHalf = (char*)pcm->recInfo.address;
	pcm->recHalfStart = now;
	pcm->recBoundary = now;
	hw_set_capture_buffer(card, pcm->recBus, pcm->recSize);
	hw_set_capture_sample_count(card, pcm->recSize / 8 - 1);
	hw_set_capture_format(card, true, true);
	hw_start_capture(card);
}


bigtime_t
SampleClock(int64 bytes)
{
	int64 scaled = (bytes / 4) * 1000000;
	return (bigtime_t)((float)scaled / kSampleRate);
}


status_t
ApplySettings(pcm_dev* pcm, pcm_settings* setup)
{
	return pcm->card->type == kTypeEs1370
		? es1370_sound_set_params(pcm, setup)
		: es1371_sound_set_params(pcm, setup);
}


// Copies what the current capture half holds beyond what was read of it,
// through a bounce buffer: the ring is read under the hardware lock, the
// caller's memory written outside it. False when there is no half (the
// device was closed) or the caller's buffer is bad.
bool
CopyCaptured(pcm_dev* pcm, char*& destination, size_t& remaining,
	size_t* count, status_t* status)
{
	char bounce[kBounceSize];
	while (remaining > 0) {
		cpu_status state = LockOurHardware(pcm->card);
		if (pcm->recHalf == nullptr) {
			UnlockOurHardware(pcm->card, state);
			return false;
		}
		size_t available = pcm->recSize / 2 - pcm->bytesReadFromHalf;
		size_t n = remaining < available ? remaining : available;
		if (n > kBounceSize)
			n = kBounceSize;
		memcpy(bounce, pcm->recHalf + pcm->bytesReadFromHalf, n);
		pcm->bytesReadFromHalf += n;
		UnlockOurHardware(pcm->card, state);
		if (n == 0)
			return true;
		if (user_memcpy(destination, bounce, n) != B_OK) {
			*status = B_BAD_ADDRESS;
			return false;
		}
		destination += n;
		remaining -= n;
		*count += n;
	}
	return true;
}


// Whether the caller's bytes can be read. A late writer drops some of the
// caller's data without copying it; a bad buffer is refused all the same.
bool
CallerBytesReadable(const char* source, size_t size)
{
	char bounce[kBounceSize];
	while (size > 0) {
		size_t n = size < kBounceSize ? size : kBounceSize;
		if (user_memcpy(bounce, source, n) != B_OK)
			return false;
		source += n;
		size -= n;
	}
	return true;
}


status_t
ChangeHalfSize(pcm_dev* pcm, bool capture, size_t half)
{
	if (half == 0 || half > (size_t)kMaxHalf)
		return B_BAD_VALUE;
	sem_id lock = capture ? pcm->readersLock : pcm->writersLock;
	status_t status = acquire_sem_etc(lock, 1,
		B_CAN_INTERRUPT | B_RELATIVE_TIMEOUT, kLockTimeout);
	if (status != B_OK)
		return status;

	cpu_status state = LockOurHardware(pcm->card);
	if (capture) {
		hw_stop_capture(pcm->card);
		pcm->recHalf = nullptr;
	} else {
		hw_stop_playback(pcm->card);
		pcm->pbHalf = nullptr;
	}
	UnlockOurHardware(pcm->card, state);

	status = MakeRing(pcm, capture, half);
	if (status == B_OK) {
		area_info& info = capture ? pcm->recInfo : pcm->pbInfo;
		memset(info.address, 0, info.size);
		bigtime_t now = system_time();
		state = LockOurHardware(pcm->card);
		if (capture)
			StartCapture(pcm, now);
		else
			StartPlayback(pcm, now);
		UnlockOurHardware(pcm->card, state);
	}
	release_sem(lock);
	return status;
}


// 10007 and 10008: a header, then the data moved as a write or read does.
status_t
BufferCall(pcm_dev* pcm, bool capture, void* argument, size_t length)
{
	pcm_buffer_header header;
	if (user_memcpy(&header, argument, sizeof(header)) != B_OK)
		return B_BAD_ADDRESS;
	if (length != 0 && header.size > 0 && (size_t)header.size > length)
		return B_BAD_VALUE;
	size_t count = header.size > (int32)sizeof(header)
		? header.size - sizeof(header) : 0;
	char* data = (char*)argument + sizeof(header);
	status_t status = B_OK;
	if (count > 0) {
		status = capture
			? PcmHooks.read(pcm, 0, data, &count)
			: PcmHooks.write(pcm, 0, data, &count);
	}
	if (status == B_BAD_ADDRESS)
		return status;

	cpu_status state = LockOurHardware(pcm->card);
	header.time = capture ? pcm->recHalfStart : pcm->pbHalfStart;
	int64 bytes = capture ? pcm->bytesCaptured : pcm->bytesPlayed;
	UnlockOurHardware(pcm->card, state);
	header.sample_clock = SampleClock(bytes);
	if (user_memcpy(argument, &header, sizeof(header)) != B_OK)
		return B_BAD_ADDRESS;
	return release_sem_etc(capture ? pcm->captureDone : pcm->playbackDone, 1,
		0);
}


// #pragma mark - Hooks


status_t
pcm_open(const char* name, uint32 flags, void** cookie)
{
	(void)flags;
	*cookie = nullptr;
	card* card = FindCard(name);
	if (card == nullptr)
		return B_POSIX_ENODEV;
	pcm_dev* pcm = &card->pcm;
	if (atomic_add(&pcm->openCount, 1) != 0) {
		atomic_add(&pcm->openCount, -1);
		return B_BUSY;
	}

	// A ring a failed half-size change left without memory is made anew
	if ((pcm->pbArea < 0 && MakeRing(pcm, false, kDefaultHalf) != B_OK)
		|| (pcm->recArea < 0 && MakeRing(pcm, true, kDefaultHalf) != B_OK)) {
		atomic_add(&pcm->openCount, -1);
		return B_NO_MEMORY;
	}
	// Nothing of an earlier open is played or read again, and no
	// completion semaphore of an earlier caller is released
	pcm->playbackDone = pcm->captureDone = -1;
	memset(pcm->pbInfo.address, 0, pcm->pbInfo.size);
	memset(pcm->recInfo.address, 0, pcm->recInfo.size);

	bigtime_t now = system_time();
	cpu_status state = LockOurHardware(card);
	pcm->underruns = 0;
	pcm->framesPlayed = 0;
	pcm->lastDrift = 0;
	pcm->lastReadEnd = 0;
	pcm->lastRateChange = 0;
	pcm->playbackStart = now;
	StartPlayback(pcm, now);
	StartCapture(pcm, now);
	pcm->settings = default_sound_setup;
	pcm_settings setup = default_sound_setup;
	ApplySettings(pcm, &setup);
	UnlockOurHardware(card, state);

	*cookie = pcm;
	return B_OK;
}


status_t
pcm_close(void* cookie)
{
	pcm_dev* pcm = (pcm_dev*)cookie;
	if (pcm == nullptr)
		return B_BAD_VALUE;
	if (atomic_add(&pcm->openCount, -1) != 1)
		return B_OK;

	cpu_status state = LockOurHardware(pcm->card);
	hw_stop_playback(pcm->card);
	hw_stop_capture(pcm->card);
	// Threads still blocked in a read or write go home
	pcm->pbHalf = nullptr;
	pcm->recHalf = nullptr;
	int32 readers = atomic_set(&pcm->readersWaiting, 0);
	int32 writers = atomic_set(&pcm->writersWaiting, 0);
	UnlockOurHardware(pcm->card, state);
	if (readers > 0)
		release_sem_etc(pcm->readersBlock, readers, 0);
	if (writers > 0)
		release_sem_etc(pcm->writersBlock, writers, 0);
	return B_OK;
}


status_t
pcm_free(void* cookie)
{
	return cookie != nullptr ? B_OK : B_BAD_VALUE;
}


status_t
pcm_write(void* cookie, off_t position, const void* buffer, size_t* count)
{
	(void)position;
	pcm_dev* pcm = (pcm_dev*)cookie;
	if (pcm == nullptr || count == nullptr)
		return B_BAD_VALUE;
	size_t remaining = *count;
	*count = 0;

	status_t status = acquire_sem_etc(pcm->writersLock, 1,
		B_CAN_INTERRUPT | B_RELATIVE_TIMEOUT, kLockTimeout);
	if (status != B_OK)
		return status;
	// The ring keeps its size while the lock is held
	bigtime_t halfDuration = (bigtime_t)(pcm->pbSize / 8) * 1000000 / 44100;
	const char* source = (const char*)buffer;

	while (remaining > 0) {
		bigtime_t deadline = system_time() + halfDuration;
		atomic_add(&pcm->writersWaiting, 1);
		status = acquire_sem_etc(pcm->writersBlock, 1,
			B_CAN_INTERRUPT | B_RELATIVE_TIMEOUT, kHalfTimeout);
		if (status != B_OK) {
			// Still counted unless a boundary took the count and released
			// the semaphore meanwhile: then that release is consumed
			cpu_status state = LockOurHardware(pcm->card);
			bool counted = atomic_get(&pcm->writersWaiting) > 0;
			if (counted)
				atomic_add(&pcm->writersWaiting, -1);
			UnlockOurHardware(pcm->card, state);
			if (!counted)
				acquire_sem_etc(pcm->writersBlock, 1, B_RELATIVE_TIMEOUT, 0);
			release_sem(pcm->writersLock);
			return status;
		}

		cpu_status state = LockOurHardware(pcm->card);
		if (pcm->pbHalf == nullptr) {
			UnlockOurHardware(pcm->card, state);
			break;
		}
		char* destination = pcm->pbHalf + pcm->bytesInHalf;
		size_t space = pcm->pbSize / 2 - pcm->bytesInHalf;
		bigtime_t now = system_time();
		const char* dropped = source;
		if (now > deadline && halfDuration > 0) {
			// Woken a whole half or more late: a half of data per half late
			// is dropped, so what follows plays in time
			size_t skip = (size_t)((now - deadline) / halfDuration)
				* (pcm->pbSize / 2);
			if (remaining <= skip) {
				UnlockOurHardware(pcm->card, state);
				if (!CallerBytesReadable(source, remaining))
					status = B_BAD_ADDRESS;
				break;
			}
			remaining -= skip;
			source += skip;
		}
		size_t n = remaining < space ? remaining : space;
		pcm->bytesInHalf += n;
		UnlockOurHardware(pcm->card, state);

		if (!CallerBytesReadable(dropped, source - dropped)
			|| user_memcpy(destination, source, n) != B_OK) {
			status = B_BAD_ADDRESS;
			break;
		}
		if (n < space)
			memset(destination + n, 0, space - n);
		*count += n;
		remaining -= n;
		source += n;
	}
	release_sem(pcm->writersLock);
	return status;
}


status_t
pcm_read(void* cookie, off_t position, void* buffer, size_t* count)
{
	(void)position;
	pcm_dev* pcm = (pcm_dev*)cookie;
	if (pcm == nullptr || count == nullptr)
		return B_BAD_VALUE;
	size_t remaining = *count;
	char* destination = (char*)buffer;
	*count = 0;

	atomic_add(&pcm->readsInProgress, 1);
	status_t status = acquire_sem_etc(pcm->readersLock, 1, B_CAN_INTERRUPT,
		0);
	if (status != B_OK) {
		atomic_add(&pcm->readsInProgress, -1);
		return status;
	}

	while (remaining > 0
		&& CopyCaptured(pcm, destination, remaining, count, &status)
		&& remaining > 0) {
		// Waits for the next boundary, unless one came since the copy; the
		// count of waiting readers changes under the lock, so a close
		// cannot slip between the look and the count
		cpu_status state = LockOurHardware(pcm->card);
		if (pcm->recHalf == nullptr) {
			UnlockOurHardware(pcm->card, state);
			break;
		}
		bool fresh = pcm->bytesReadFromHalf < pcm->recSize / 2;
		if (!fresh)
			atomic_add(&pcm->readersWaiting, 1);
		UnlockOurHardware(pcm->card, state);
		if (fresh)
			continue;
		status = acquire_sem_etc(pcm->readersBlock, 1, B_CAN_INTERRUPT, 0);
		if (status != B_OK)
			break;
	}

	release_sem(pcm->readersLock);
	pcm->lastReadEnd = system_time();
	atomic_add(&pcm->readsInProgress, -1);
	return status;
}


status_t
pcm_control(void* cookie, uint32 op, void* argument, size_t length)
{
	pcm_dev* pcm = (pcm_dev*)cookie;
	if (pcm == nullptr)
		return B_BAD_VALUE;

	// Callers' memory is copied outside the hardware lock, and a length
	// given is checked against what the code moves
	switch (op) {
		case PCM_GET_SETTINGS:
		{
			if (length != 0 && length < sizeof(pcm_settings))
				return B_BAD_VALUE;
			pcm_settings setup;
			cpu_status state = LockOurHardware(pcm->card);
			if (pcm->card->type == kTypeEs1370)
				es1370_sound_get_params(pcm, &setup);
			else
				es1371_sound_get_params(pcm, &setup);
			UnlockOurHardware(pcm->card, state);
			return user_memcpy(argument, &setup, sizeof(setup));
		}
		case PCM_SET_SETTINGS:
		{
			if (length != 0 && length < sizeof(pcm_settings))
				return B_BAD_VALUE;
			pcm_settings setup;
			if (user_memcpy(&setup, argument, sizeof(setup)) != B_OK)
				return B_BAD_ADDRESS;
			cpu_status state = LockOurHardware(pcm->card);
			ApplySettings(pcm, &setup);
			UnlockOurHardware(pcm->card, state);
			return user_memcpy(argument, &setup, sizeof(setup));
		}
		case PCM_SET_PLAYBACK_DONE_SEM:
		case PCM_SET_CAPTURE_DONE_SEM:
		{
			if (length != 0 && length < sizeof(sem_id))
				return B_BAD_VALUE;
			sem_id sem;
			if (user_memcpy(&sem, argument, sizeof(sem)) != B_OK)
				return B_BAD_ADDRESS;
			if (op == PCM_SET_PLAYBACK_DONE_SEM)
				pcm->playbackDone = sem;
			else
				pcm->captureDone = sem;
			return B_OK;
		}
		case PCM_WRITE_BUFFER:
			return BufferCall(pcm, false, argument, length);
		case PCM_READ_BUFFER:
			return BufferCall(pcm, true, argument, length);
		case PCM_LOCK_FOR_DMA:
			return B_OK;
		case PCM_SET_CAPTURE_HALF:
			return ChangeHalfSize(pcm, true, (size_t)argument);
		case PCM_SET_PLAYBACK_HALF:
			return ChangeHalfSize(pcm, false, (size_t)argument);
		case PCM_GET_CAPTURE_HALF:
		case PCM_GET_PLAYBACK_HALF:
		{
			if (length != 0 && length < sizeof(int32))
				return B_BAD_VALUE;
			int32 half = (op == PCM_GET_CAPTURE_HALF
				? pcm->recSize : pcm->pbSize) / 2;
			return user_memcpy(argument, &half, sizeof(half));
		}
	}
	return B_BAD_VALUE;
}

}	// namespace


extern "C" {

device_hooks PcmHooks = {
	pcm_open, pcm_close, pcm_free, pcm_control, pcm_read, pcm_write,
	nullptr, nullptr, nullptr, nullptr
};


status_t
SetupOurPCM(pcm_dev* pcm)
{
	status_t status = B_OK;
	pcm->setupStatus = B_OK;
	pcm->openCount = 0;
	pcm->playbackDone = pcm->captureDone = -1;
	pcm->recArea = pcm->pbArea = -1;
	pcm->readsInProgress = 0;
	pcm->readersBlock = pcm->readersLock = -1;
	pcm->writersBlock = pcm->writersLock = -1;

	pcm->readersBlock = create_sem(0, "pcm readersBlock");
	pcm->readersLock = create_sem(1, "pcm readersLock");
	if (pcm->readersBlock < 0 || pcm->readersLock < 0)
		status = pcm->readersBlock < 0 ? pcm->readersBlock : pcm->readersLock;
	else {
		set_sem_owner(pcm->readersBlock, B_SYSTEM_TEAM);
		set_sem_owner(pcm->readersLock, B_SYSTEM_TEAM);
	}
	status_t ring = MakeRing(pcm, true, kDefaultHalf);
	if (ring != B_OK)
		status = ring;
	pcm->writersBlock = create_sem(0, "pcm writersBlock");
	pcm->writersLock = create_sem(1, "pcm writersLock");
	if (pcm->writersBlock < 0 || pcm->writersLock < 0)
		status = pcm->writersBlock < 0 ? pcm->writersBlock : pcm->writersLock;
	else {
		set_sem_owner(pcm->writersBlock, B_SYSTEM_TEAM);
		set_sem_owner(pcm->writersLock, B_SYSTEM_TEAM);
	}
	ring = MakeRing(pcm, false, kDefaultHalf);
	if (ring != B_OK)
		status = ring;
	pcm->pbHalf = nullptr;
	pcm->recHalf = nullptr;

	if (status != B_OK)
		TeardownOurPCM(pcm);
	return status;
}


void
TeardownOurPCM(pcm_dev* pcm)
{
	sem_id* sems[] = {&pcm->readersBlock, &pcm->readersLock,
		&pcm->writersBlock, &pcm->writersLock};
	for (sem_id* sem : sems) {
		if (*sem >= 0)
			delete_sem(*sem);
		*sem = -1;
	}
	if (pcm->recArea >= 0)
		delete_area(pcm->recArea);
	if (pcm->pbArea >= 0)
		delete_area(pcm->pbArea);
	pcm->recArea = pcm->pbArea = -1;
}


// Under the hardware lock, in the interrupt handler.
int32
pcm_playback_interrupt(pcm_dev* pcm)
{
	card* card = pcm->card;
	int io = card->ioBase;
	PCIWriteIO32(io + ES_MEMORY_PAGE, ES_PAGE_DAC2);
	uint16 position = (uint16)(PCIReadIO16(io + ES_DAC2_FRAME_COUNT) * 4);
	bigtime_t now = system_time();
	int32 half = pcm->pbSize / 2;

	// Playback follows the capture clock while a program records: the
	// converter's DAC2 rate is nudged when the frames played drift from
	// those captured. Only the CT5880 has the converter.
	if (pcm->bytesPlayed != 0 && card->type == kTypeCt5880
		&& (atomic_get(&pcm->readsInProgress) > 0
			|| now - pcm->lastReadEnd <= 1000000)) {
		if (now - pcm->lastRateChange > 500000) {
			uint64 expected = (uint64)(pcm->captureRate
				* (now - pcm->playbackStart) / 1000000 + 0.5);
			int32 drift = (int32)(pcm->framesPlayed - (int64)expected);
			if ((drift > 1 && pcm->lastDrift <= 0)
				|| (drift < -1 && pcm->lastDrift >= 0)) {
				pcm->lastDrift = drift;
				pcm->lastRateChange = now;
				SRCSetDACRateWithAdjustment(io, 44100, drift <= 0 ? 1 : 0);
			}
		}
	} else {
		pcm->playbackStart = now;
		pcm->lastRateChange = now;
		pcm->framesPlayed = 0;
		pcm->lastDrift = 0;
	}

	pcm->framesPlayed += pcm->pbSize / 8;
	pcm->bytesPlayed += half;
	if (half > 0) {
		pcm->pbHalfStart = now
			- (bigtime_t)((position % half) / 4) * 1000000 / 44100;
	}
	char* base = (char*)pcm->pbInfo.address;
	if (pcm->pbHalf != nullptr)
		pcm->pbHalf = position < half ? base + half : base;

	uint8 ack = PCIReadIO8(io + ES_SERIAL_ACK);
	PCIWriteIO8(io + ES_SERIAL_ACK, ack & ~0x02);
	PCIWriteIO8(io + ES_SERIAL_ACK, ack | 0x02);
	pcm->bytesInHalf = 0;

	if (atomic_add(&pcm->writersWaiting, -1) > 0) {
		pcm->underruns = 0;
		release_sem_etc(pcm->writersBlock, 1, B_DO_NOT_RESCHEDULE);
		return B_INVOKE_SCHEDULER;
	}
	atomic_add(&pcm->writersWaiting, 1);
	// Nobody filled the half to be played next: silence, not old data
	if (atomic_add(&pcm->underruns, 1) <= 1 && pcm->pbHalf != nullptr)
		memset(pcm->pbHalf, 0, half);
	return B_HANDLED_INTERRUPT;
}


// Under the hardware lock, in the interrupt handler.
int32
pcm_capture_interrupt(pcm_dev* pcm)
{
	int io = pcm->card->ioBase;
	PCIWriteIO32(io + ES_MEMORY_PAGE, ES_PAGE_ADC);
	uint16 position = (uint16)(PCIReadIO16(io + ES_ADC_FRAME_COUNT) * 4);
	bigtime_t now = system_time();
	int32 half = pcm->recSize / 2;

	if (pcm->bytesCaptured != 0 && now > pcm->captureStart) {
		pcm->captureRate = (double)(pcm->bytesCaptured / 4) * 1000000
			/ (double)(now - pcm->captureStart);
	} else if (pcm->bytesCaptured == 0)
		pcm->captureStart = now;
	pcm->bytesCaptured += half;
	pcm->bytesReadFromHalf = 0;
	pcm->recHalfStart = pcm->recBoundary;
	pcm->recBoundary = now;
	char* base = (char*)pcm->recInfo.address;
	if (pcm->recHalf != nullptr)
		pcm->recHalf = position < half ? base + half : base;

	uint8 ack = PCIReadIO8(io + ES_SERIAL_ACK);
	PCIWriteIO8(io + ES_SERIAL_ACK, ack & ~0x04);
	PCIWriteIO8(io + ES_SERIAL_ACK, ack | 0x04);

	if (atomic_add(&pcm->readersWaiting, -1) >= 1) {
		release_sem_etc(pcm->readersBlock, 1, B_DO_NOT_RESCHEDULE);
		return B_INVOKE_SCHEDULER;
	}
	atomic_add(&pcm->readersWaiting, 1);
	return B_HANDLED_INTERRUPT;
}

}
