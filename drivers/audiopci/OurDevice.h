// The sound driver's records: one card record per served card, holding its
// PCM device, MIDI port and joystick records, and the functions the driver's
// units call one another by.
#ifndef OUR_DEVICE_H
#define OUR_DEVICE_H

#include <Drivers.h>
#include <KernelExport.h>
#include <PCI.h>
#include <gameport.h>

#include "OldSound.h"

// Ties one card's hardware state to the three devices it offers. The card record embeds the PCM,
// MIDI and joystick records, and each of them points back to the card, so code given a sub-record
// can reach the I/O base and the hardware lock. The card type selects between the ES1370 and
// CT5880 functions and also indexes tables by type, with kTypeNone ending a PCI scan. Interrupt
// handlers and blocking calls meet in pcm_dev, whose ring positions change under the hardware
// lock.
enum {
	kTypeEs1370 = 0,
	kTypeCt5880 = 1,
	kTypeNone = 2
};

// Also sizes the published name table: 3 * 2 + 1 gives 7 pointers.
#define MAX_CARDS 2

// Declared ahead because the device records point to a card before its layout is known.
struct card;

typedef struct pcm_dev {
	char name[1024];
	struct card* card;
	pcm_settings settings;
	status_t setupStatus;
	// Admits one opener: a second open finds a nonzero count, takes its own increment back and
	// gets B_BUSY.
	vint32 openCount;
	// Supplied by the program through pcm_control and reset to -1 at open. The buffer calls
	// release them; the driver does not delete them.
	sem_id playbackDone;
	sem_id captureDone;

	// Capture ring
	area_id recArea;
	area_info recInfo;
	uint32 recBus;
	// Raised by a reader before it blocks; a capture boundary lowers it and releases readersBlock
	// once.
	vint32 readersWaiting;
	sem_id readersBlock;
	// Serializes reads with changes of the capture ring's size.
	sem_id readersLock;
	// Runs from 0 to recSize / 2; at the top the reader must wait for the next boundary.
	int32 bytesReadFromHalf;
	int64 bytesCaptured;
	// Both halves in bytes, taken from the area's page-rounded size.
	int32 recSize;
	// Null while the device is closed or its ring is being replaced, which tells woken readers to
	// stop.
	char* recHalf;				// the half the hardware finished last
	// When the finished half began, which is the boundary before the latest one; recBoundary holds
	// the latest.
	bigtime_t recHalfStart;
	bigtime_t recBoundary;

	// Playback ring
	area_id pbArea;
	area_info pbInfo;
	uint32 pbBus;
	// Boundaries in a row without a waiting writer. The first two silence a half each, which
	// covers the whole ring.
	vint32 underruns;
	vint32 writersWaiting;
	sem_id writersBlock;
	sem_id writersLock;
	// Bytes a write has claimed in pbHalf; each playback boundary resets it to 0.
	int32 bytesInHalf;
	int64 bytesPlayed;
	int32 pbSize;
	char* pbHalf;				// the half to fill next
	// Boundary time corrected for interrupt delay: with 2048-byte halves, position 1764 is 441
	// frames, so 10000 microseconds are subtracted.
	bigtime_t pbHalfStart;

	// Rate following
	double captureRate;
	bigtime_t captureStart;
	bigtime_t playbackStart;
	int64 framesPlayed;
	vint32 readsInProgress;
	// Its sign stops repeated nudges the same way: after 3, a drift of 5 changes nothing but -2
	// does.
	int32 lastDrift;
	// Rate following continues for one second after this time, bridging gaps between reads.
	bigtime_t lastReadEnd;
	bigtime_t lastRateChange;
} pcm_dev;

typedef struct midi_dev {
	struct card* card;
	char name[1024];
	void* device;				// the MPU-401 device
	void* cookie;				// its open cookie
	vint32 count;
} midi_dev;

typedef struct joy_dev {
	struct card* card;
	void* device;				// the gameport module's device
	char name[1024];
	// Decides whether the joystick's name is published and found.
	bool served;
	void* cookie;
	vint32 count;
} joy_dev;

typedef struct card {
	char name[256];
	int32 type;
	int32 number;
	// The interrupt handler takes it too, so code holding it must not block or touch callers'
	// memory.
	spinlock hardwareLock;
	int32 irq;
	int32 ioBase;
	vint32 interruptUses;
	int32 pendingAcks;			// MPU-401 emulation
	bool uartMode;
	pcm_dev pcm;
	midi_dev midi;
	joy_dev joy;
	pci_info info;
} card;

#ifdef __cplusplus
extern "C" {
#endif

extern card theCards[MAX_CARDS];
extern int32 numCards;
extern pci_module_info* pci;

// Hardware lock and PCI access
cpu_status LockOurHardware(card* card);
void UnlockOurHardware(card* card, cpu_status state);
uint8 PCIReadIO8(int port);
uint16 PCIReadIO16(int port);
uint32 PCIReadIO32(int port);
void PCIWriteIO8(int port, uint8 value);
void PCIWriteIO16(int port, uint16 value);
void PCIWriteIO32(int port, uint32 value);
uint32 PCIReadConfig32(uchar bus, uchar device, uchar function, uchar offset);
void PCIWriteConfig32(uchar bus, uchar device, uchar function, uchar offset,
	uint32 value);
uint32 ReadOurPCIConfig32(card* card, uchar offset);
void WriteOurPCIConfig32(card* card, uchar offset, uint32 value);
void EnableOurBusMastering(card* card);
void DisableOurBusMastering(card* card);
int32 CheckVendorAndDeviceId(uint16 vendor, uint16 device);
int32 FindPCIDevice(pci_info* info);
int32 NextPCIDevice(pci_info* info);

// CT5880 codec and converter
void es1371CodecWrite(int io, uint8 reg, uint16 value);
uint16 es1371CodecRead(int io, uint8 reg);
void AC97_Init(int io);
void ResetOurCard(card* card);
void SRCInit(int io);
uint16 SRCRegRead(int io, uint8 reg);
void SRCRegWrite(int io, uint8 reg, uint16 value);
void SRCSetADCRate(int io, uint32 rate);
// The playback interrupt passes adjust 1 when playback lags capture and 0 when it leads.
void SRCSetDACRateWithAdjustment(int io, uint32 rate, int adjust);
void SRCSetDACRate(int io, uint32 rate);
void SRCSetRate(int io, uint32 rate);

// ES1370
void hw_init(card* card);
void hw_codec_reset(card* card);
void hw_set_sample_rate(card* card, uint32 rate);
void hw_codec_reg_write(card* card, uint8 reg, uint8 value);
void hw_write_bits_to_codec(card* card, uint8 reg, int width, int shift,
	uint8 value);
uint8 hw_codec_reg_read(card* card, uint8 reg);
uint8 hw_read_bits_from_codec(card* card, uint8 reg, int width, int shift);
uint8 this_many_ones(int n);

// DMA engines of both chips
void hw_set_playback_buffer(card* card, uint32 address, uint32 size);
void hw_set_capture_buffer(card* card, uint32 address, uint32 size);
void hw_set_playback_format(card* card, bool stereo, bool sixteenBit);
void hw_set_capture_format(card* card, bool stereo, bool sixteenBit);
void hw_set_playback_sample_count(card* card, uint32 count);
void hw_set_capture_sample_count(card* card, uint32 count);
void hw_start_playback(card* card);
void hw_start_capture(card* card);
void hw_stop_playback(card* card);
void hw_stop_capture(card* card);

// Mixer settings, under the hardware lock
status_t es1371_sound_set_params(pcm_dev* pcm, pcm_settings* setup);
status_t es1371_sound_get_params(pcm_dev* pcm, pcm_settings* setup);
status_t es1370_sound_set_params(pcm_dev* pcm, pcm_settings* setup);
status_t es1370_sound_get_params(pcm_dev* pcm, pcm_settings* setup);
void DB_printf(const char* format, ...);
void DB_nullprintf(const char* format, ...);

// PCM device
extern device_hooks PcmHooks;
extern const pcm_settings default_sound_setup;
status_t SetupOurPCM(pcm_dev* pcm);
void TeardownOurPCM(pcm_dev* pcm);
// Both PCM handlers return B_INVOKE_SCHEDULER when they released a waiting thread, otherwise
// B_HANDLED_INTERRUPT.
int32 pcm_playback_interrupt(pcm_dev* pcm);
int32 pcm_capture_interrupt(pcm_dev* pcm);

// MIDI port and its MPU-401 module
extern device_hooks midi_hooks;
int32 midi_interrupt(card* card);
void midi_interrupt_op(int32 op, void* data);
status_t CreateOurMidi(card* card, int port);
void DeleteOurMidi(card* card);
uint8 es137x_mpu401_emul_read_io_8(int port);
void es137x_mpu401_emul_write_io_8(int port, uint8 value);

// Joystick port
extern device_hooks joy_hooks;
void es137x_GetDriverSettings(void);
void SetupOurJoystick(card* card);
void TeardownOurJoystick(card* card);
extern generic_gameport_module* gameport;

#ifdef __cplusplus
}
#endif

#endif
