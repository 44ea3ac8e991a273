/*
 * Finds out a sound file's format and length once, in the constructor, and answers later calls
 * from the stored result, with a readable file counting as one track.
 */
#include <MediaFile.h>

#include <File.h>

#include "SoundCard.h"
#include "SoundFile.h"

using namespace BPrivate::media;


BMediaFile::BMediaFile(const entry_ref* ref)
	:
	fStatus(B_NO_INIT),
	fFormat(media_raw_audio_format::wildcard),
	fFrames(0)
{
	if (ref == NULL) {
		fStatus = B_BAD_VALUE;
		return;
	}
	BFile file(ref, B_READ_ONLY);
	fStatus = file.InitCheck();
	if (fStatus != B_OK)
		return;
	SoundInfo info;
	fStatus = ReadSoundInfo(&file, &info);
	if (fStatus == B_OK) {
		fFormat = info.format;
		fFrames = info.frames;
		return;
	}
	// Other kinds of sound file (extensible or floating-point WAVE, FLAC,
	// Ogg Vorbis, ...) as the audio library reads them: decoded to 16-bit
	// samples.
	DecodedSound sound;
	// If this fails too, fStatus still holds the error from ReadSoundInfo(), which InitCheck()
	// then reports.
	if (sound.Open(ref) != B_OK)
		return;
	fFormat.format = media_raw_audio_format::B_AUDIO_SHORT;
	fFormat.channel_count = sound.Channels();
	fFormat.frame_rate = sound.FrameRate();
	fFormat.byte_order = B_MEDIA_HOST_ENDIAN;
	fFrames = sound.Frames();
	fStatus = B_OK;
}


BMediaFile::~BMediaFile()
{
}


status_t
BMediaFile::InitCheck() const
{
	return fStatus;
}


int32
BMediaFile::CountTracks() const
{
	return fStatus == B_OK ? 1 : 0;
}


// Either pointer may be NULL if that answer is not wanted. On an error neither is written to.
status_t
BMediaFile::GetAudioFormat(media_raw_audio_format* _format,
	int64* _frames) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (_format != NULL)
		*_format = fFormat;
	if (_frames != NULL)
		*_frames = fFrames;
	return B_OK;
}
