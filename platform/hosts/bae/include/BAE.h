// The synthesizer engine "libbae.so" as its callers see it: an output
// mixer that renders 16-bit stereo at 44.1 kHz in slices, and MIDI songs
// played on it. Callers load the library by path and look its functions
// up by name; the objects' own operations are reached through their
// virtual tables, so a caller links nothing of the engine.
#ifndef _BAE_H
#define _BAE_H

#include <SupportDefs.h>

// Results of the engine's operations
enum {
	BAE_NO_ERROR = 0,
	BAE_PARAM_ERR = 1,
	BAE_MEMORY_ERR = 2,
	BAE_BAD_INSTRUMENT = 3,
	BAE_BAD_FILE = 4,
	BAE_NOT_SETUP = 5,
	BAE_FILE_NOT_FOUND = 6,
	BAE_TOO_MANY_SONGS = 7
};
typedef int32 BAEResult;

// Rendering quality (a higher value interpolates better), sample
// interpolation and reverb as Open takes them
typedef int32 BAEQuality;
typedef int32 BAETerpMode;
typedef int32 BAEReverbType;

class BAEOutputMixer {
public:
	virtual						~BAEOutputMixer() {}
};


class BAEMidiSong {
public:
	virtual						~BAEMidiSong() {}

	// Loads a standard MIDI file from memory (copied: the caller's bytes
	// may go); duplicate and ignoreBadInstruments are taken as given.
	virtual	BAEResult			LoadFromMemory(const void* data,
									uint32 length, int8 duplicate,
									int8 ignoreBadInstruments) = 0;
};


// The engine's functions, each found in the library by the name beside
// it; the object an operation works on comes first.
extern "C" {
// "instantiate_outputmixer"
typedef BAEOutputMixer* (*bae_instantiate_mixer_func)();
// "instantiate_midisong"
typedef BAEMidiSong* (*bae_instantiate_song_func)(BAEOutputMixer* mixer);
// "BAE_ReleaseAudioCard"
typedef BAEResult (*bae_release_card_func)(void* context);
// "BAE_GetMaxSamplePerSlice": frames a slice
typedef int16 (*bae_max_slice_func)();
// "BAE_BuildMixerSlice": frames of 16-bit stereo into room bytes, of the
// mixer given as the context (null: the last mixer opened)
typedef void (*bae_build_slice_func)(void* context, void* destination,
	int32 room, int32 frames);
// "Open__14BAEOutputMixerPv10BAEQuality11BAETerpMode13BAEReverbTypelsssc"
typedef BAEResult (*bae_mixer_open_func)(BAEOutputMixer* mixer,
	void* platformData, BAEQuality quality, BAETerpMode interpolation,
	BAEReverbType reverb, long chorus, short songVoices, short mixLevel,
	short effectVoices, char engage);
// "GetMicrosecondPosition__11BAEMidiSong"
typedef uint32 (*bae_get_position_func)(BAEMidiSong* song);
// "SetMicrosecondPosition__11BAEMidiSongUl"
typedef void (*bae_set_position_func)(BAEMidiSong* song, uint32 microseconds);
// "GetMicrosecondLength__11BAEMidiSong"
typedef uint32 (*bae_get_length_func)(BAEMidiSong* song);
// "ChangeAudioFile__14BAEOutputMixerPv": a bank by its path, or none
typedef BAEResult (*bae_change_audio_file_func)(BAEOutputMixer* mixer,
	const char* path);
// "Unload__11BAEMidiSong"
typedef void (*bae_unload_func)(BAEMidiSong* song);
// "Start__11BAEMidiSongcc"
typedef BAEResult (*bae_start_func)(BAEMidiSong* song,
	char useEmbeddedSettings, char autoLevel);
}

#endif
