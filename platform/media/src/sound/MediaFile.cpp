#include <MediaFile.h>

#include <File.h>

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
	}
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
