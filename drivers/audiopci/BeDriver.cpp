// The sound driver's entry points: finding and setting up the card,
// publishing its devices and the one interrupt handler of both chips.
#include "OurDevice.h"

#include "es137x_registers.h"
#include "mpu401.h"

#include <string.h>

extern "C" {

// Brings one card into service and routes kernel calls and interrupts to its records.
// init_hardware borrows the PCI module just long enough to probe. init_driver then takes the PCI
// and gameport modules, walks the matching PCI devices and stops at the first card whose MIDI port
// can be created. publish_devices and find_device read the names init_driver built in theCards,
// and uninit_driver undoes the setup. The interrupt handler runs under the card's hardware lock,
// the same lock that guards the ring state in pcm_dev.
int32 api_version = B_CUR_DRIVER_API_VERSION;

// Entries below numCards are in service. init_driver fills the entry at numCards and raises the
// count once the card is served.
card theCards[MAX_CARDS];
int32 numCards = 0;
generic_gameport_module* gameport = nullptr;

}

namespace {

// Indexed by card type, so the order must match kTypeEs1370 and kTypeCt5880. kTypeNone has no
// entry.
const char* const DeviceName[] = {"es1370", "ct5880"};

// Up to three names per card and the null at the end
const char* theNames[3 * MAX_CARDS + 1];

int32 sTypeCounts[2];


int32
es1371_interrupt(void* data)
{
	// One status read serves all sources pending at that moment, so a playback and a capture
	// boundary can be handled in a single call.
	card* card = (struct card*)data;
	cpu_status state = LockOurHardware(card);
	uint32 status = PCIReadIO32(card->ioBase + ES_STATUS);
	int32 result = B_UNHANDLED_INTERRUPT;
	// A request to reschedule sticks: if playback woke a writer and MIDI then reports plain
	// handling, the result stays B_INVOKE_SCHEDULER.
	auto take = [&](int32 handled) {
		if (handled == B_INVOKE_SCHEDULER || result == B_INVOKE_SCHEDULER)
			result = B_INVOKE_SCHEDULER;
		else
			result = B_HANDLED_INTERRUPT;
	};
	if ((status & ES_STATUS_DAC1) != 0)
		take(B_HANDLED_INTERRUPT);
	if ((status & ES_STATUS_DAC2) != 0)
		take(pcm_playback_interrupt(&card->pcm));
	if ((status & ES_STATUS_ADC) != 0)
		take(pcm_capture_interrupt(&card->pcm));
	if ((status & ES_STATUS_UART) != 0)
		take(midi_interrupt(card));
	UnlockOurHardware(card, state);
	return result;
}


void
increment_interrupt_handler(card* card)
{
	// atomic_add returns the value before the addition, so 0 marks the first user, who installs
	// the handler.
	if (atomic_add(&card->interruptUses, 1) == 0) {
		install_io_interrupt_handler(card->irq, es1371_interrupt, card, 0);
	}
}


void
decrement_interrupt_handler(card* card)
{
	// A previous value of 1 means the last user is leaving.
	if (atomic_add(&card->interruptUses, -1) == 1)
		remove_io_interrupt_handler(card->irq, es1371_interrupt, card);
}


status_t
SetupOurCard(card* card)
{
	if (card->type == kTypeEs1370)
		hw_init(card);
	else
		ResetOurCard(card);
	EnableOurBusMastering(card);
	if (card->type == kTypeCt5880) {
		SRCInit(card->ioBase);
		AC97_Init(card->ioBase);
	}
	increment_interrupt_handler(card);
	card->pcm.card = card;
	// A PCM failure is recorded, not returned, so the card's other ports can still be served.
	// find_device checks this status.
	card->pcm.setupStatus = SetupOurPCM(&card->pcm);
	SetupOurJoystick(card);
	return B_OK;
}


status_t
TeardownOurCard(card* card)
{
	// SetupOurPCM cleans up after itself when it fails, so there is something to tear down just
	// when it succeeded.
	if (card->pcm.setupStatus == B_OK)
		TeardownOurPCM(&card->pcm);
	TeardownOurJoystick(card);
	if (card->type == kTypeEs1370)
		hw_init(card);
	else
		ResetOurCard(card);
	DisableOurBusMastering(card);
	decrement_interrupt_handler(card);
	return B_OK;
}


void
PutModules()
{
	// A non-null pointer stands for a held module reference. Clearing it afterwards keeps a second
	// call from putting the module twice.
	if (gameport != nullptr)
		put_module(B_GAMEPORT_MODULE_NAME);
	gameport = nullptr;
	if (pci != nullptr)
		put_module(B_PCI_MODULE_NAME);
	pci = nullptr;
}

}	// namespace


extern "C" {

status_t
init_hardware(void)
{
	if (get_module(B_PCI_MODULE_NAME, (module_info**)&pci) != B_OK) {
		pci = nullptr;
		return B_POSIX_ENOSYS;
	}
	memset(theCards, 0, sizeof(theCards));
	// The first card's info serves as scratch space here; init_driver clears the table and scans
	// again.
	int32 type = FindPCIDevice(&theCards[0].info);
	put_module(B_PCI_MODULE_NAME);
	pci = nullptr;
	return type == kTypeNone ? (status_t)B_POSIX_ENODEV : (status_t)B_OK;
}


status_t
init_driver(void)
{
	if (get_module(B_PCI_MODULE_NAME, (module_info**)&pci) != B_OK) {
		pci = nullptr;
		return B_POSIX_ENOSYS;
	}
	if (get_module(B_GAMEPORT_MODULE_NAME, (module_info**)&gameport)
			!= B_OK) {
		gameport = nullptr;
		// Gives back the PCI module taken just before; gameport is null by now and is skipped.
		PutModules();
		return B_POSIX_ENOSYS;
	}

	es137x_GetDriverSettings();

	mpu401 = mpu401_module;
	mpu401->minfo.std_ops(B_MODULE_INIT);

	memset(sTypeCounts, 0, sizeof(sTypeCounts));
	memset(theCards, 0, sizeof(theCards));
	memset(theNames, 0, sizeof(theNames));
	numCards = 0;

	card* card = &theCards[numCards];
	card->type = FindPCIDevice(&card->info);
	while (card->type != kTypeNone) {
		// Numbers count from 0 per type, while names count from 1: the first ES1370 becomes
		// "es1370/1" and its PCM device "audio/old/es1370/1".
		card->number = sTypeCounts[card->type];
		snprintf(card->name, sizeof(card->name), "%s/%d",
			DeviceName[card->type], (int)card->number + 1);
		snprintf(card->pcm.name, sizeof(card->pcm.name), "audio/old/%s",
			card->name);
		snprintf(card->midi.name, sizeof(card->midi.name), "midi/%s",
			card->name);
		snprintf(card->joy.name, sizeof(card->joy.name), "joystick/%s",
			card->name);
		card->irq = card->info.u.h0.interrupt_line;
		card->ioBase = card->info.u.h0.base_registers[0];
		card->midi.card = card;
		card->joy.card = card;

		SetupOurCard(card);
		card->pendingAcks = 0;
		card->uartMode = false;
		// The counts rise after the MIDI port exists. On failure numCards stays put, so the next
		// PCI match reuses this slot.
		if (CreateOurMidi(card, 2 * numCards) == B_OK) {
			sTypeCounts[card->type]++;
			numCards++;
		} else {
			// Nothing of a card that is not served stays behind
			TeardownOurCard(card);
			pci_info info = card->info;
			memset(card, 0, sizeof(*card));
			card->info = info;
		}

		if (numCards > 0)
			break;
		card = &theCards[numCards];
		card->type = NextPCIDevice(&card->info);
	}

	if (numCards == 0) {
		mpu401->minfo.std_ops(B_MODULE_UNINIT);
		PutModules();
		return B_POSIX_ENODEV;
	}
	return B_OK;
}


void
uninit_driver(void)
{
	while (numCards > 0) {
		// Lowering the count first takes the card out of reach of find_device and publish_devices
		// before it is torn down.
		numCards--;
		card* card = &theCards[numCards];
		TeardownOurCard(card);
		DeleteOurMidi(card);
	}
	PutModules();
	if (mpu401 != nullptr)
		mpu401->minfo.std_ops(B_MODULE_UNINIT);
}


const char**
publish_devices(void)
{
	int index = 0;
	for (int32 i = 0; i < numCards; i++) {
		card* card = &theCards[i];
		// The table holds pointers into the card record, not copies, so the names must stay
		// unchanged while published.
		theNames[index++] = card->pcm.name;
		theNames[index++] = card->midi.name;
		if (card->joy.served)
			theNames[index++] = card->joy.name;
	}
	theNames[index] = nullptr;
	return theNames;
}


device_hooks*
find_device(const char* name)
{
	for (int32 i = 0; i < numCards && i < MAX_CARDS; i++) {
		card* card = &theCards[i];
		// A PCM name whose setup failed still matches but yields no hooks, so the search ends
		// there.
		if (strcmp(name, card->pcm.name) == 0)
			return card->pcm.setupStatus == B_OK ? &PcmHooks : nullptr;
		if (strcmp(name, card->midi.name) == 0)
			return &midi_hooks;
		if (card->joy.served && strcmp(name, card->joy.name) == 0)
			return &joy_hooks;
	}
	return nullptr;
}

}
