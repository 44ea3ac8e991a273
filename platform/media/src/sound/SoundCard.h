// Sound files decoded by libsndfile, and played on the machine's sound card
// through ALSA.
#ifndef _MEDIA_SOUND_CARD_H
#define _MEDIA_SOUND_CARD_H

#include <Entry.h>
#include <File.h>

#include <atomic>

typedef struct sf_private_tag SNDFILE;

namespace BPrivate {
namespace media {

// A sound file open for decoding. libsndfile reads it through the
// platform's file, so the path stays a platform path.
class DecodedSound {
public:
								DecodedSound();
								~DecodedSound();

	// B_MEDIA_BAD_FORMAT for a file that is no sound.
			status_t			Open(const entry_ref* ref);

			int64				Frames() const { return fFrames; }
			int32				FrameRate() const { return fFrameRate; }
			int32				Channels() const { return fChannels; }

	// Interleaved 16-bit frames; how many were read (0 at the end).
			int64				ReadFrames(int16* buffer, int64 frames);

private:
			BFile				fFile;
			SNDFILE*			fSound;
			int64				fFrames;
			int32				fFrameRate;
			int32				fChannels;
};

// Whether sounds go to a sound card: ALSA knows one and
// VORNIX_AUDIO_OUTPUT is not "log".
bool UseSoundCard();

// Plays the sound to its end, or until stop is set; an error when the card
// cannot take it.
status_t PlayOnSoundCard(DecodedSound& sound, const std::atomic<bool>& stop);

}	// namespace media
}	// namespace BPrivate

#endif
