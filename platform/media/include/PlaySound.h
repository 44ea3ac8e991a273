// Playing sound files in the background: decoded by libsndfile and played
// on the sound card through ALSA. Without a sound card (or with
// VORNIX_AUDIO_OUTPUT=log) the sounds are written to the audio log,
// "/boot/var/log/audio": a text line for each sound started,
//     <system time µs> play <handle> <frames> <frame rate> <channels> <path>
// and for each stopped before its end,
//     <system time µs> stop <handle>
// (path is the file's platform path, the rest of the line).
#ifndef _PLAY_SOUND_H
#define _PLAY_SOUND_H

#include <Entry.h>

typedef int32 sound_handle;

// A handle >= 0, or an error (< 0) when the file is not a sound. Without
// background the call returns when the sound has ended; with willQueue
// the sound starts after those playing now.
sound_handle play_sound(const entry_ref* soundRef, bool willMix,
	bool willQueue, bool background);
// B_BAD_VALUE for a handle that never was.
status_t stop_sound(sound_handle handle);
// Returns when the sound has ended (or was stopped).
status_t wait_for_sound(sound_handle handle);

#endif
