// The driver's own MPU-401 module: a receive ring filled by the interrupt
// hook, blocking reads with a time-out, writes paced by the port's status,
// and the reset and UART-mode sequence at the first open.
#include "mpu401.h"

#include <ISA.h>
#include <KernelExport.h>

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "OldSound.h"

namespace {

// Moves MIDI bytes between callers and an MPU-401 port. The interrupt hook puts received bytes
// into a ring and releases readSem once for each byte that finds room, and a read takes one unit
// and one byte at a time; writes poll the status port and send directly. The device spinlock
// covers the ring, the counts and the port accesses, while user memory is copied only outside it.
// The first open resets the port and switches interrupts on; the last close switches them off and
// wakes blocked readers.
const int32 kRingSize = 512;
const int32 kWriteTries = 10;
const size_t kWriteChunk = 256;

// The status bits are active low: a set bit means the port cannot take a byte, or holds none.
const uint8 kStatusOutputNotReady = 0x40;
const uint8 kStatusInputNotReady = 0x80;
const uint8 kCommandReset = 0xff;
const uint8 kCommandUartMode = 0x3f;
const uint8 kActiveSensing = 0xfe;

// One port's state, made by create_device and freed by delete_device. The indices are equal both
// when the ring is empty and when it is full, and freeSpace tells the two apart. Changes keep
// writeIndex equal to readIndex plus the number of unread bytes, modulo kRingSize.
struct mpu401_device {
	mpu401_interrupt_switch interruptSwitch;
	void* cookie;
	mpu401_read_port read;
	mpu401_write_port write;
	int commandPort;
	int statusPort;
	int dataPort;
	spinlock lock;
	uint8 ring[kRingSize];
	int32 readIndex;
	int32 writeIndex;
	int32 freeSpace;
	int32 openCount;
	sem_id readSem;
	sem_id writeSem;
	bigtime_t readTimeout;
	// Readers blocked in a read, and the wake-ups a last close gave them
	int32 readersWaiting;
	// Units on readSem that have no byte behind them; a reader that finds this above zero takes
	// one off and leaves the ring alone.
	int32 wakeups;
};

isa_module_info* sIsa = nullptr;


uint8
IsaRead(int port)
{
	return sIsa->read_io_8(port);
}


void
IsaWrite(int port, uint8 value)
{
	sIsa->write_io_8(port, value);
}


status_t
std_ops(int32 op, ...)
{
	switch (op) {
		case B_MODULE_INIT:
		{
			status_t status = get_module(B_ISA_MODULE_NAME,
				(module_info**)&sIsa);
			if (status != B_OK)
				sIsa = nullptr;
			return status;
		}
		case B_MODULE_UNINIT:
			if (sIsa != nullptr)
				put_module(B_ISA_MODULE_NAME);
			sIsa = nullptr;
			return B_OK;
	}
	return -1;
}


status_t
create_device(int port, void** _device, uint32 workarounds,
	mpu401_interrupt_switch interruptSwitch, void* cookie)
{
	(void)workarounds;
	// The port functions start as the ISA bus manager's: without it there
	// is no device to make
	if (sIsa == nullptr)
		return B_POSIX_ENOSYS;
	mpu401_device* device = (mpu401_device*)calloc(1, sizeof(mpu401_device));
	if (device == nullptr)
		return B_NO_MEMORY;
	*_device = nullptr;

	char name[B_OS_NAME_LENGTH];
	snprintf(name, sizeof(name), "mpu401:%04x:read_sem", port);
	device->readSem = create_sem(0, name);
	if (device->readSem < 0) {
		status_t status = device->readSem;
		free(device);
		return status;
	}
	snprintf(name, sizeof(name), "mpu401:%04x:write_sem", port);
	device->writeSem = create_sem(1, name);
	if (device->writeSem < 0) {
		status_t status = device->writeSem;
		delete_sem(device->readSem);
		free(device);
		return status;
	}
	// Gives the semaphores to the system team, so they outlive the team that happened to cause
	// their creation.
	set_sem_owner(device->readSem, B_SYSTEM_TEAM);
	set_sem_owner(device->writeSem, B_SYSTEM_TEAM);

	*_device = device;
	device->freeSpace = kRingSize;
	device->lock = B_SPINLOCK_INITIALIZER;
	device->read = IsaRead;
	device->write = IsaWrite;
	device->readTimeout = B_INFINITE_TIMEOUT;
	// Command and status share one address, written for the one and read for the other: with port
	// 0x330, data is at 0x330 and both of these at 0x331.
	device->commandPort = port + 1;
	device->statusPort = port + 1;
	device->dataPort = port;
	device->interruptSwitch = interruptSwitch;
	device->cookie = cookie;
	spin(1000000);
	return B_OK;
}


// No open or running call may remain, since the semaphores and the memory go at once.
status_t
delete_device(void* _device)
{
	mpu401_device* device = (mpu401_device*)_device;
	if (device == nullptr)
		return B_BAD_VALUE;
	delete_sem(device->readSem);
	delete_sem(device->writeSem);
	free(device);
	return B_OK;
}


status_t
midi_open(void* _device, uint32 flags, void** cookie)
{
	(void)flags;
	mpu401_device* device = (mpu401_device*)_device;
	if (device == nullptr || cookie == nullptr)
		return B_BAD_VALUE;
	*cookie = device;
	dprintf("mpu401: midi_open()\n");

	cpu_status state = disable_interrupts();
	acquire_spinlock(&device->lock);
	// Only the first open touches the port. The data read after each command takes the answer off
	// the port, and interrupts are switched on last, so those answers stay out of the ring.
	if (device->openCount++ == 0) {
		dprintf("mpu401: reset MPU401\n");
		device->write(device->commandPort, kCommandReset);
		spin(3);
		device->read(device->dataPort);
		dprintf("mpu401: enable UART mode\n");
		device->write(device->commandPort, kCommandUartMode);
		spin(3);
		uint8 ack = device->read(device->dataPort);
		dprintf("port cmd ack is %x\n", ack);
		device->interruptSwitch(MPU401_INTERRUPT_ON, device->cookie);
	}
	int32 count = device->openCount;
	release_spinlock(&device->lock);
	restore_interrupts(state);
	dprintf("mpu401: 0x%04lx midi_open() done (count = %d)\n",
		(unsigned long)(addr_t)device, (int)count);
	return B_OK;
}


status_t
midi_close(void* cookie)
{
	mpu401_device* device = (mpu401_device*)cookie;
	if (device == nullptr)
		return B_BAD_VALUE;
	cpu_status state = disable_interrupts();
	acquire_spinlock(&device->lock);
	int32 wake = 0;
	if (device->openCount-- == 1) {
		device->interruptSwitch(MPU401_INTERRUPT_OFF, device->cookie);
		// Readers still blocked go home with what they have
		wake = device->readersWaiting;
		device->wakeups += wake;
	}
	int32 count = device->openCount;
	release_spinlock(&device->lock);
	restore_interrupts(state);
	// Outside the spinlock, because a release without B_DO_NOT_RESCHEDULE may switch threads.
	if (wake > 0)
		release_sem_etc(device->readSem, wake, 0);
	dprintf("mpu401: midi_close() done (count = %d)\n", (int)count);
	return B_OK;
}


status_t
midi_free(void* cookie)
{
	(void)cookie;
	return B_OK;
}


status_t
midi_control(void* cookie, uint32 op, void* data, size_t length)
{
	mpu401_device* device = (mpu401_device*)cookie;
	if (device == nullptr)
		return B_BAD_VALUE;
	// A length given must hold the time-out
	if (length != 0 && length < sizeof(bigtime_t))
		return B_BAD_VALUE;
	switch (op) {
		case MIDI_GET_TIMEOUT:
		case MIDI_GET_TIMEOUT_OLD:
			return user_memcpy(data, &device->readTimeout,
				sizeof(bigtime_t));
		case MIDI_SET_TIMEOUT:
		case MIDI_SET_TIMEOUT_OLD:
		{
			// Copied to a local first, so a bad address leaves the old time-out in place.
			bigtime_t timeout;
			if (user_memcpy(&timeout, data, sizeof(timeout)) != B_OK)
				return B_BAD_ADDRESS;
			device->readTimeout = timeout;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}


// Blocks until count bytes have come, the time-out for one byte passes, a signal arrives or the
// last close wakes it. Ending early returns B_ERROR with count set to the bytes delivered: 3 of 10
// leaves 3.
status_t
midi_read(void* cookie, off_t position, void* buffer, size_t* count)
{
	(void)position;
	mpu401_device* device = (mpu401_device*)cookie;
	if (device == nullptr || count == nullptr)
		return B_BAD_VALUE;
	size_t left = *count;
	uint8* destination = (uint8*)buffer;
	while (left > 0) {
		cpu_status state = disable_interrupts();
		acquire_spinlock(&device->lock);
		// Counted before blocking, so a last close knows how many units to release.
		device->readersWaiting++;
		release_spinlock(&device->lock);
		restore_interrupts(state);

		bigtime_t timeout = device->readTimeout;
		status_t status = timeout == B_INFINITE_TIMEOUT
			? acquire_sem_etc(device->readSem, 1, B_CAN_INTERRUPT, 0)
			: acquire_sem_etc(device->readSem, 1,
				B_CAN_INTERRUPT | B_RELATIVE_TIMEOUT, timeout);

		state = disable_interrupts();
		acquire_spinlock(&device->lock);
		device->readersWaiting--;
		bool woken = false;
		uint8 byte = 0;
		if (status == B_OK) {
			// Wake-ups are used up before bytes; an unread byte keeps its own semaphore unit.
			if (device->wakeups > 0) {
				device->wakeups--;
				woken = true;
			} else {
				byte = device->ring[device->readIndex];
				device->readIndex = (device->readIndex + 1) % kRingSize;
				device->freeSpace++;
			}
		}
		release_spinlock(&device->lock);
		restore_interrupts(state);

		if (status != B_OK || woken) {
			*count -= left;
			return B_ERROR;
		}
		// The caller's memory only outside the spinlock
		if (user_memcpy(destination, &byte, 1) != B_OK) {
			*count -= left;
			return B_BAD_ADDRESS;
		}
		destination++;
		left--;
	}
	return B_OK;
}


status_t
midi_write(void* cookie, off_t position, const void* buffer, size_t* count)
{
	(void)position;
	mpu401_device* device = (mpu401_device*)cookie;
	if (device == nullptr || count == nullptr)
		return B_BAD_VALUE;
	size_t left = *count;
	const uint8* source = (const uint8*)buffer;
	// With a count of one this is a mutex, held for the whole transfer so that bytes of two
	// writers do not mix.
	status_t status = acquire_sem(device->writeSem);
	if (status != B_OK) {
		*count = 0;
		return status;
	}

	int32 tries = 0;
	uint8 chunk[kWriteChunk];
	size_t inChunk = 0;
	size_t chunkAt = 0;
	while (left > 0 && tries < kWriteTries) {
		// Refills from the caller's memory before the spinlock is taken, because that copy may
		// fault.
		if (chunkAt == inChunk) {
			inChunk = left < kWriteChunk ? left : kWriteChunk;
			chunkAt = 0;
			if (user_memcpy(chunk, source, inChunk) != B_OK) {
				status = B_BAD_ADDRESS;
				break;
			}
			source += inChunk;
		}
		cpu_status state = disable_interrupts();
		acquire_spinlock(&device->lock);
		// Waits a millisecond with the lock dropped. Ten busy polls in a row end the write with
		// B_ERROR; a byte sent starts the count again.
		if ((device->read(device->statusPort) & kStatusOutputNotReady) != 0) {
			release_spinlock(&device->lock);
			restore_interrupts(state);
			snooze(1000);
			tries++;
			continue;
		}
		device->write(device->dataPort, chunk[chunkAt++]);
		release_spinlock(&device->lock);
		restore_interrupts(state);
		left--;
		tries = 0;
	}
	release_sem(device->writeSem);
	*count -= left;
	if (status != B_OK)
		return status;
	return tries >= kWriteTries ? B_ERROR : B_OK;
}


// In the interrupt handler: takes one byte from the port into the ring.
bool
midi_interrupt(void* _device)
{
	mpu401_device* device = (mpu401_device*)_device;
	acquire_spinlock(&device->lock);
	if ((device->read(device->statusPort) & kStatusInputNotReady) != 0) {
		release_spinlock(&device->lock);
		return false;
	}
	uint8 byte = device->read(device->dataPort);
	if (device->freeSpace > 0) {
		device->ring[device->writeIndex] = byte;
		device->writeIndex = (device->writeIndex + 1) % kRingSize;
		device->freeSpace--;
		release_spinlock(&device->lock);
		// Done after the byte is stored and the lock dropped; the flag is needed because an
		// interrupt handler must not reschedule here.
		release_sem_etc(device->readSem, 1, B_DO_NOT_RESCHEDULE);
		return true;
	}
	// Full: the oldest unread byte gives way, but active sensing does not
	// take a place
	if (byte != kActiveSensing) {
		// In a full ring both indices meet, so this overwrites the oldest byte. No semaphore unit
		// is added, as the number of unread bytes stays at 512.
		device->ring[device->writeIndex] = byte;
		device->writeIndex = (device->writeIndex + 1) % kRingSize;
		device->readIndex = (device->readIndex + 1) % kRingSize;
	}
	release_spinlock(&device->lock);
	return true;
}


mpu401_module_info g_mpu401 = {
	{MPU401_MODULE_NAME, 0, std_ops},
	create_device, delete_device, midi_open, midi_close, midi_free,
	midi_control, midi_read, midi_write, midi_interrupt
};

}	// namespace


extern "C" {

mpu401_module_info* mpu401_module = &g_mpu401;
// The MIDI port code calls the hooks through this pointer, so it must be set before the first of
// those calls.
mpu401_module_info* mpu401 = nullptr;


// Swaps the pointers without taking the spinlock, so it belongs between create_device and the
// first open.
void
set_mpu401_emulatator(void* _device, mpu401_read_port read,
	mpu401_write_port write)
{
	mpu401_device* device = (mpu401_device*)_device;
	device->read = read;
	device->write = write;
}

}
