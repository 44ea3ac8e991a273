// The MIDI port "midi/<card>": the MPU-401 module's hooks on the card's
// device, with the chip's UART enabled while the port is open.
#include "OurDevice.h"

#include "es137x_registers.h"
#include "mpu401.h"

#include <string.h>

namespace {

// Connects the card's MIDI port to the MPU-401 module: device calls are passed on with the
// module's own cookie, and an open count keeps the chip's UART bit on from the first open to the
// last free. Creation gives the module a callback that switches the receive interrupt, and
// replaces its port access functions. On an interrupt, the module's hook takes in the received
// byte, and its answer is turned into a handler return value.
card*
FindCard(const char* name)
{
	for (int32 i = 0; i < numCards; i++) {
		if (strcmp(theCards[i].midi.name, name) == 0)
			return &theCards[i];
	}
	return nullptr;
}


void
SetControlBits(card* card, uint32 bits, bool set)
{
	cpu_status state = LockOurHardware(card);
	uint32 control = PCIReadIO32(card->ioBase + ES_CONTROL);
	PCIWriteIO32(card->ioBase + ES_CONTROL,
		set ? control | bits : control & ~bits);
	UnlockOurHardware(card, state);
}


status_t
midi_open(const char* name, uint32 flags, void** cookie)
{
	*cookie = nullptr;
	card* card = FindCard(name);
	if (card == nullptr)
		return B_POSIX_ENODEV;
	midi_dev* midi = &card->midi;
	*cookie = midi;
	// The UART must be on before the module's open hook, which sends its reset and mode commands
	// through the port.
	if (atomic_add(&midi->count, 1) == 0)
		SetControlBits(card, ES_CONTROL_UART, true);
	status_t status = mpu401->open_hook(midi->device, flags, &midi->cookie);
	if (status != B_OK && atomic_add(&midi->count, -1) == 1)
		SetControlBits(card, ES_CONTROL_UART, false);
	return status;
}


status_t
midi_close(void* cookie)
{
	midi_dev* midi = (midi_dev*)cookie;
	if (midi == nullptr)
		return B_BAD_VALUE;
	return mpu401->close_hook(midi->cookie);
}


// Runs the module's free hook first, so the UART goes off only after the last user is finished.
status_t
midi_free(void* cookie)
{
	midi_dev* midi = (midi_dev*)cookie;
	if (midi == nullptr)
		return B_BAD_VALUE;
	status_t status = mpu401->free_hook(midi->cookie);
	if (atomic_add(&midi->count, -1) == 1) {
		midi->cookie = nullptr;
		SetControlBits(midi->card, ES_CONTROL_UART, false);
	}
	return status;
}


status_t
midi_control(void* cookie, uint32 op, void* data, size_t length)
{
	midi_dev* midi = (midi_dev*)cookie;
	if (midi == nullptr)
		return B_BAD_VALUE;
	return mpu401->control_hook(midi->cookie, op, data, length);
}


status_t
midi_read(void* cookie, off_t position, void* data, size_t* count)
{
	midi_dev* midi = (midi_dev*)cookie;
	if (midi == nullptr)
		return B_BAD_VALUE;
	return mpu401->read_hook(midi->cookie, position, data, count);
}


status_t
midi_write(void* cookie, off_t position, const void* data, size_t* count)
{
	midi_dev* midi = (midi_dev*)cookie;
	if (midi == nullptr)
		return B_BAD_VALUE;
	return mpu401->write_hook(midi->cookie, position, data, count);
}

}	// namespace


extern "C" {

device_hooks midi_hooks = {
	midi_open, midi_close, midi_free, midi_control, midi_read, midi_write,
	nullptr, nullptr, nullptr, nullptr
};


// In the shared interrupt handler, under the hardware lock.
int32
midi_interrupt(card* card)
{
	if (card->midi.device == nullptr) {
		dprintf("midi_interrupt(): midi device was not created!\n");
		return B_UNHANDLED_INTERRUPT;
	}
	// Asks for a reschedule, because the module releases its reader semaphore without one.
	return mpu401->interrupt_hook(card->midi.device)
		? B_INVOKE_SCHEDULER : B_UNHANDLED_INTERRUPT;
}


// The module calls this with its own spinlock held. It must not take the hardware lock: the
// interrupt path takes that lock first and the module's second, so the reverse order could
// deadlock.
void
midi_interrupt_op(int32 op, void* data)
{
	midi_dev* midi = (midi_dev*)data;
	int port = midi->card->ioBase + ES_UART_STATUS;
	if (op == MPU401_INTERRUPT_ON)
		PCIWriteIO8(port, ES_UART_RECEIVE_INTERRUPT);
	else if (op == MPU401_INTERRUPT_OFF)
		PCIWriteIO8(port, 0);
}


status_t
CreateOurMidi(card* card, int port)
{
	status_t status = mpu401->create_device(port, &card->midi.device, 0,
		midi_interrupt_op, &card->midi);
	if (status != B_OK) {
		card->midi.device = nullptr;
		return status;
	}
	// Must come before the first open, since the module starts out with ISA port functions.
	set_mpu401_emulatator(card->midi.device, es137x_mpu401_emul_read_io_8,
		es137x_mpu401_emul_write_io_8);
	return B_OK;
}


void
DeleteOurMidi(card* card)
{
	if (card->midi.device != nullptr)
		mpu401->delete_device(card->midi.device);
	card->midi.device = nullptr;
}

}
