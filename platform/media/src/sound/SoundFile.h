// Reading what a sound file holds: WAVE (RIFF) and AIFF/AIFC.
#ifndef _MEDIA_SOUND_FILE_H
#define _MEDIA_SOUND_FILE_H

#include <DataIO.h>
#include <MediaDefs.h>

namespace BPrivate {
namespace media {

struct SoundInfo {
	media_raw_audio_format format;
	int64 frames = 0;
};

// Checks every size it reads; B_MEDIA_BAD_FORMAT for anything else.
status_t ReadSoundInfo(BPositionIO* file, SoundInfo* _info);

}	// namespace media
}	// namespace BPrivate

#endif
