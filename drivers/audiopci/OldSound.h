// The records and control codes of the old sound API, as programs and the
// PCM device exchange them. The layouts cross the driver's boundary: their
// sizes and offsets are fixed.
#ifndef OLD_SOUND_H
#define OLD_SOUND_H

#include <SupportDefs.h>

#include <stddef.h>

// Input sources
enum {
	kSoundLine = 0,
	kSoundCd = 1,
	kSoundMicrophone = 2,
	kSoundLoopback = 3
};

typedef struct sound_channel {
	int32 input_source;
	int8 input_gain;
	int8 mic_boost;
	int8 cd_gain;
	int8 cd_mute;
	int8 aux_gain;
	int8 aux_mute;
	int8 line_gain;
	int8 line_mute;
	int8 output_attenuation;
	int8 output_mute;
	int8 _reserved[2];
} sound_channel;

typedef struct sound_setup {
	sound_channel left;
	sound_channel right;
	int32 sample_rate;
	int32 playback_format;
	int32 capture_format;
	int8 dither;
	int8 mic_attenuation;
	int8 mic_enable;
	int8 output_boost;
	int8 high_pass;
	int8 mono_gain;
	int8 mono_mute;
	int8 _reserved;
} sound_setup;

// Header of the buffer calls; the data follows it.
typedef struct sound_buffer_header {
	int32 _reserved1;
	int32 _reserved2;
	bigtime_t time;
	int32 size;				// header and data, in bytes
	int32 _reserved3;
	bigtime_t sample_clock;
} sound_buffer_header;

#ifdef __cplusplus
static_assert(sizeof(sound_channel) == 16, "channel layout");
static_assert(sizeof(sound_setup) == 52, "setup layout");
static_assert(offsetof(sound_setup, sample_rate) == 32, "setup layout");
static_assert(offsetof(sound_setup, dither) == 44, "setup layout");
static_assert(offsetof(sound_setup, mono_mute) == 50, "setup layout");
static_assert(sizeof(sound_buffer_header) == 32, "header layout");
static_assert(offsetof(sound_buffer_header, size) == 16, "header layout");
static_assert(offsetof(sound_buffer_header, sample_clock) == 24,
	"header layout");
#endif

// Control codes of the PCM device
enum {
	SOUND_GET_PARAMS = 9999,
	SOUND_SET_PARAMS = 10000,
	SOUND_SET_PLAYBACK_COMPLETION_SEM = 10001,
	SOUND_SET_CAPTURE_COMPLETION_SEM = 10002,
	SOUND_WRITE_BUFFER = 10007,
	SOUND_READ_BUFFER = 10008,
	SOUND_LOCK_FOR_DMA = 10009,
	SOUND_SET_CAPTURE_PREFERRED_BUF_SIZE = 10010,
	SOUND_SET_PLAYBACK_PREFERRED_BUF_SIZE = 10011,
	SOUND_GET_CAPTURE_PREFERRED_BUF_SIZE = 10012,
	SOUND_GET_PLAYBACK_PREFERRED_BUF_SIZE = 10013
};

// Control codes of the MIDI port
enum {
	MIDI_GET_READ_TIMEOUT = 8100,
	MIDI_SET_READ_TIMEOUT = 8101,
	MIDI_GET_READ_TIMEOUT_OLD = 10000,
	MIDI_SET_READ_TIMEOUT_OLD = 10001
};

#endif
