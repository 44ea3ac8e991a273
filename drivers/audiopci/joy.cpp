// The joystick port "joystick/<card>": the platform's gameport module at a
// legacy game port address the chip decodes, chosen by the settings file
// "ct5880".
#include "OurDevice.h"

#include "es137x_registers.h"

#include <driver_settings.h>

#include <string.h>

namespace {

// Offers a game port for a card by handing device calls on to the gameport module. The settings
// must be read first, as they choose which addresses may be used; set-up then gives a card an
// address, creates the module's device and marks the card served so that open can find it. An open
// count in the card's joy_dev keeps the chip's joystick bit on from the first open to the last
// free.
const int es1371_joystick_base[4] = {0x200, 0x208, 0x210, 0x218};
const char* const kDisableKeys[4] = {
	"es1371_disable_0x200", "es1371_disable_0x208", "es1371_disable_0x210",
	"es1371_disable_0x218"
};

// Per CT5880 (by its number among them): an index into the bases, or -1
int32 es1371_allowed_joystick_cnf[4] = {-1, -1, -1, -1};
// Starts as the setting and is also set by the first ES1370 to claim address 0x200, so later ones
// get no port.
bool es1370_joy_disable = false;


card*
FindCard(const char* name)
{
	for (int32 i = 0; i < numCards; i++) {
		if (theCards[i].joy.served && strcmp(theCards[i].joy.name, name) == 0)
			return &theCards[i];
	}
	return nullptr;
}


// The lock covers the read as well as the write, so changes made under it to other control bits
// are not lost.
void
SetJoystickEnable(card* card, bool enable)
{
	cpu_status state = LockOurHardware(card);
	uint32 control = PCIReadIO32(card->ioBase + ES_CONTROL);
	PCIWriteIO32(card->ioBase + ES_CONTROL, enable
		? control | ES_CONTROL_JOYSTICK : control & ~ES_CONTROL_JOYSTICK);
	UnlockOurHardware(card, state);
}


status_t
joy_open(const char* name, uint32 flags, void** cookie)
{
	*cookie = nullptr;
	card* card = FindCard(name);
	if (card == nullptr)
		return B_POSIX_ENODEV;
	joy_dev* joy = &card->joy;
	*cookie = joy;
	// atomic_add returns the old value, so 0 marks the first open. The bit goes on before the
	// module opens the port, and a failed open takes its count back.
	if (atomic_add(&joy->count, 1) == 0)
		SetJoystickEnable(card, true);
	status_t status = gameport->open_hook(joy->device, flags, &joy->cookie);
	if (status != B_OK && atomic_add(&joy->count, -1) == 1)
		SetJoystickEnable(card, false);
	return status;
}


status_t
joy_close(void* cookie)
{
	joy_dev* joy = (joy_dev*)cookie;
	if (joy == nullptr)
		return B_BAD_VALUE;
	return gameport->close_hook(joy->cookie);
}


// The count drops here and not in the close hook, because other calls on the cookie may still be
// running until free.
status_t
joy_free(void* cookie)
{
	joy_dev* joy = (joy_dev*)cookie;
	if (joy == nullptr)
		return B_BAD_VALUE;
	status_t status = gameport->free_hook(joy->cookie);
	if (atomic_add(&joy->count, -1) == 1) {
		joy->cookie = nullptr;
		SetJoystickEnable(joy->card, false);
	}
	return status;
}


status_t
joy_control(void* cookie, uint32 op, void* data, size_t length)
{
	joy_dev* joy = (joy_dev*)cookie;
	if (joy == nullptr)
		return B_BAD_VALUE;
	return gameport->control_hook(joy->cookie, op, data, length);
}


status_t
joy_read(void* cookie, off_t position, void* data, size_t* count)
{
	joy_dev* joy = (joy_dev*)cookie;
	if (joy == nullptr)
		return B_BAD_VALUE;
	return gameport->read_hook(joy->cookie, position, data, count);
}


status_t
joy_write(void* cookie, off_t position, const void* data, size_t* count)
{
	joy_dev* joy = (joy_dev*)cookie;
	if (joy == nullptr)
		return B_BAD_VALUE;
	return gameport->write_hook(joy->cookie, position, data, count);
}

}	// namespace


extern "C" {

device_hooks joy_hooks = {
	joy_open, joy_close, joy_free, joy_control, joy_read, joy_write,
	nullptr, nullptr, nullptr, nullptr
};


void
es137x_GetDriverSettings(void)
{
	for (int32& slot : es1371_allowed_joystick_cnf)
		slot = -1;
	void* settings = load_driver_settings("ct5880");
	int32 slots = 0;
	// Packs the addresses left enabled into the front slots: with only 0x208 disabled the slots
	// hold 0, 2, 3, -1. A missing key counts as false, a key without a value as true.
	for (int32 index = 0; index < 4; index++) {
		if (!get_driver_boolean_parameter(settings, kDisableKeys[index], false,
				true))
			es1371_allowed_joystick_cnf[slots++] = index;
	}
	es1370_joy_disable = get_driver_boolean_parameter(settings,
		"es1370_joy_disable", false, true);
	unload_driver_settings(settings);
}


void
SetupOurJoystick(card* card)
{
	joy_dev* joy = &card->joy;
	joy->served = false;
	joy->device = nullptr;
	int port;
	if (card->type == kTypeCt5880) {
		// A number outside 0 to 3, or a slot still at -1, means no joystick for this card.
		int32 index = card->number >= 0 && card->number < 4
			? es1371_allowed_joystick_cnf[card->number] : -1;
		if (index < 0)
			return;
		cpu_status state = LockOurHardware(card);
		PCIWriteIO32(card->ioBase + ES_CONTROL,
			PCIReadIO32(card->ioBase + ES_CONTROL)
				| (uint32)index << CT5880_CONTROL_JOYSTICK_SHIFT);
		UnlockOurHardware(card, state);
		port = es1371_joystick_base[index];
	} else {
		if (es1370_joy_disable)
			return;
		es1370_joy_disable = true;
		port = 0x200;
	}
	if (gameport->create_device(port, &joy->device) == B_OK)
		joy->served = true;
	else
		joy->device = nullptr;
}


// Works for a card without a device as well, and clearing served stops later opens from finding
// it.
void
TeardownOurJoystick(card* card)
{
	joy_dev* joy = &card->joy;
	if (joy->device != nullptr)
		gameport->delete_device(joy->device);
	joy->device = nullptr;
	joy->served = false;
}

}
