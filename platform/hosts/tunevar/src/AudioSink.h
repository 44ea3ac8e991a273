// Where the played audio goes: 44.1 kHz stereo int16 frames.
#ifndef _TUNEVAR_AUDIO_SINK_H
#define _TUNEVAR_AUDIO_SINK_H

#include <File.h>

class AudioSink {
public:
	virtual						~AudioSink();
	virtual	status_t			InitCheck() const = 0;
	virtual	status_t			Write(const int16* frames, int32 count) = 0;
	// Everything written has been played or stored.
	virtual	status_t			Finish() = 0;
};


// A WAV file (a platform path). Unpaced it takes audio as fast as it
// comes, for rendering; paced it takes it at the playing speed, standing
// in for a sound card.
class WavFileSink : public AudioSink {
public:
								WavFileSink(const char* path, bool paced);
	virtual						~WavFileSink();

	virtual	status_t			InitCheck() const;
	virtual	status_t			Write(const int16* frames, int32 count);
	virtual	status_t			Finish();

private:
			status_t			_WriteHeader();

			BFile				fFile;
			status_t			fStatus;
			bool				fPaced;
			uint64				fFrames;
			bigtime_t			fStart;
};


// The sound card through ALSA; fails when there is none.
AudioSink* OpenSoundCard();

#endif
