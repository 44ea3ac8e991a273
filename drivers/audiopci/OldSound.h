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

typedef struct pcm_channel_settings {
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
} pcm_channel_settings;

typedef struct pcm_settings {
	pcm_channel_settings left;
	pcm_channel_settings right;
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
} pcm_settings;

// Header of the buffer calls; the data follows it.
typedef struct pcm_buffer_header {
	int32 _reserved1;
	int32 _reserved2;
	bigtime_t time;
	int32 size;				// header and data, in bytes
	int32 _reserved3;
	bigtime_t sample_clock;
} pcm_buffer_header;

#ifdef __cplusplus
static_assert(sizeof(pcm_channel_settings) == 16, "channel layout");
static_assert(sizeof(pcm_settings) == 52, "setup layout");
static_assert(offsetof(pcm_settings, sample_rate) == 32, "setup layout");
static_assert(offsetof(pcm_settings, dither) == 44, "setup layout");
static_assert(offsetof(pcm_settings, mono_mute) == 50, "setup layout");
static_assert(sizeof(pcm_buffer_header) == 32, "header layout");
static_assert(offsetof(pcm_buffer_header, size) == 16, "header layout");
static_assert(offsetof(pcm_buffer_header, sample_clock) == 24,
	"header layout");
#endif

// Control codes of the PCM device
enum {
	PCM_GET_SETTINGS = 9999,
	PCM_SET_SETTINGS = 10000,
	PCM_SET_PLAYBACK_DONE_SEM = 10001,
	PCM_SET_CAPTURE_DONE_SEM = 10002,
	PCM_WRITE_BUFFER = 10007,
	PCM_READ_BUFFER = 10008,
	PCM_LOCK_FOR_DMA = 10009,
	PCM_SET_CAPTURE_HALF = 10010,
	PCM_SET_PLAYBACK_HALF = 10011,
	PCM_GET_CAPTURE_HALF = 10012,
	PCM_GET_PLAYBACK_HALF = 10013
};

// Control codes of the MIDI port
enum {
	MIDI_GET_TIMEOUT = 8100,
	MIDI_SET_TIMEOUT = 8101,
	MIDI_GET_TIMEOUT_OLD = 10000,
	MIDI_SET_TIMEOUT_OLD = 10001
};

#endif
