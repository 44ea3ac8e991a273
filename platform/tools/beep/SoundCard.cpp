/*
 * Decodes a sound file with libsndfile and writes it to ALSA's default device as interleaved
 * 16-bit samples. The callbacks let libsndfile read through a BFile, and PlayOnSoundCard moves
 * chunks from decoder to card until the file ends, then waits for the card to finish.
 */
#include "SoundCard.h"

#include <File.h>

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <memory>
#include <vector>


namespace {

// libsndfile reads the file through the platform's file, so the path
// stays a platform path.
sf_count_t
FileLength(void* data)
{
	off_t size = 0;
	return ((BFile*)data)->GetSize(&size) == B_OK ? size : -1;
}


sf_count_t
FileSeek(sf_count_t offset, int whence, void* data)
{
	uint32 mode = whence == SEEK_CUR ? SEEK_CUR
		: whence == SEEK_END ? SEEK_END : SEEK_SET;
	return ((BFile*)data)->Seek(offset, mode);
}


sf_count_t
FileRead(void* buffer, sf_count_t count, void* data)
{
	ssize_t read = ((BFile*)data)->Read(buffer, count);
	// A read error looks like the end of the data to libsndfile, so playing stops there without an
	// error.
	return read < 0 ? 0 : read;
}


sf_count_t
FileWrite(const void*, sf_count_t, void*)
{
	return 0;
}


sf_count_t
FileTell(void* data)
{
	return ((BFile*)data)->Position();
}


struct SoundFileCloser {
	void operator()(SNDFILE* file) const { sf_close(file); }
};


struct DeviceCloser {
	void operator()(snd_pcm_t* device) const { snd_pcm_close(device); }
};

const sf_count_t kChunkFrames = 4096;

}	// namespace


bool
HasSoundCard()
{
	// Starting from -1 asks for the first card; the value stays -1 when there is none.
	int card = -1;
	return snd_card_next(&card) == 0 && card >= 0;
}


status_t
PlayOnSoundCard(const entry_ref* ref)
{
	BFile file(ref, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;

	SF_VIRTUAL_IO io = { FileLength, FileSeek, FileRead, FileWrite, FileTell };
	SF_INFO info = {};
	// Declared after the file, so it is closed first, while its callbacks can still use the BFile.
	std::unique_ptr<SNDFILE, SoundFileCloser> sound(
		sf_open_virtual(&io, SFM_READ, &info, &file));
	if (sound == NULL || info.channels <= 0 || info.samplerate <= 0)
		return B_BAD_VALUE;

	snd_pcm_t* opened = NULL;
	if (snd_pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
		return B_DEV_NOT_READY;
	std::unique_ptr<snd_pcm_t, DeviceCloser> device(opened);
	// Allows ALSA to resample and asks for a latency of 100000 microseconds.
	if (snd_pcm_set_params(opened, SND_PCM_FORMAT_S16,
			SND_PCM_ACCESS_RW_INTERLEAVED, info.channels, info.samplerate, 1,
			100000) < 0) {
		return B_DEV_NOT_READY;
	}

	std::vector<short> samples(kChunkFrames * info.channels);
	sf_count_t frames;
	while ((frames = sf_readf_short(sound.get(), samples.data(),
			kChunkFrames)) > 0) {
		const short* next = samples.data();
		while (frames > 0) {
			snd_pcm_sframes_t written = snd_pcm_writei(opened, next, frames);
			if (written < 0)
				written = snd_pcm_recover(opened, written, 1);
			if (written < 0)
				return B_DEV_WRITE_ERROR;
			// Frames count once for all channels: 100 stereo frames advance the pointer by 200
			// samples.
			next += written * info.channels;
			frames -= written;
		}
	}
	// Closing the device without this would cut off frames still in its buffer.
	if (snd_pcm_drain(opened) < 0)
		return B_DEV_WRITE_ERROR;
	return B_OK;
}
