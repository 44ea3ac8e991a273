// A file of media: whether the system can read it, and what it holds.
#ifndef _MEDIA_FILE_H
#define _MEDIA_FILE_H

#include <Entry.h>
#include <MediaDefs.h>

class BMediaFile {
public:
	explicit					BMediaFile(const entry_ref* ref);
	virtual						~BMediaFile();

	// B_OK for a sound file this system reads (WAVE, AIFF); else
	// B_MEDIA_BAD_FORMAT, or the error reading it.
			status_t			InitCheck() const;
			int32				CountTracks() const;
	// The sound's format and its length in frames.
			status_t			GetAudioFormat(media_raw_audio_format* _format,
									int64* _frames) const;

private:
			status_t			fStatus;
			media_raw_audio_format fFormat;
			int64				fFrames;
};

#endif
