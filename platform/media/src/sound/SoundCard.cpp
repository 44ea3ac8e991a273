/*
 * Decodes sound files to 16-bit samples with libsndfile and plays them on ALSA's default device.
 * DecodedSound lets the library read through a BFile by way of the callbacks below.
 * PlayOnSoundCard() takes an opened sound and moves it to the device chunk by chunk until it runs
 * out or the stop flag is set.
 */
#include "SoundCard.h"

#include <MediaDefs.h>

#include <alsa/asoundlib.h>
#include <sndfile.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <vector>

namespace BPrivate {
namespace media {

namespace {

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
	// An error is passed on as 0 bytes, which the library takes as the end of the data.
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


struct DeviceCloser {
	void operator()(snd_pcm_t* device) const { snd_pcm_close(device); }
};

// About 93 milliseconds at 44100 frames a second.
const int64 kChunkFrames = 4096;

}	// namespace


DecodedSound::DecodedSound()
	:
	fSound(NULL),
	fFrames(0),
	fFrameRate(0),
	fChannels(0)
{
}


// Closed here, before the members go, as the library's handle refers to fFile.
DecodedSound::~DecodedSound()
{
	if (fSound != NULL)
		sf_close(fSound);
}


status_t
DecodedSound::Open(const entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	status_t status = fFile.SetTo(ref, B_READ_ONLY);
	if (status != B_OK)
		return status;

	static SF_VIRTUAL_IO io = { FileLength, FileSeek, FileRead, FileWrite,
		FileTell };
	SF_INFO info = {};
	fSound = sf_open_virtual(&io, SFM_READ, &info, &fFile);
	// Refusing these here lets callers divide by the rate and size buffers by the channels
	// unchecked.
	if (fSound == NULL || info.channels <= 0 || info.samplerate <= 0
		|| info.frames <= 0) {
		return B_MEDIA_BAD_FORMAT;
	}
	fFrames = info.frames;
	fFrameRate = info.samplerate;
	fChannels = info.channels;
	return B_OK;
}


// A frame is one sample for each channel, so buffer needs room for frames times Channels()
// samples. The end, an error and an unopened sound all give 0.
int64
DecodedSound::ReadFrames(int16* buffer, int64 frames)
{
	if (fSound == NULL)
		return 0;
	sf_count_t read = sf_readf_short(fSound, buffer, frames);
	return read < 0 ? 0 : read;
}


bool
UseSoundCard()
{
	const char* output = getenv("VORNIX_AUDIO_OUTPUT");
	if (output != NULL && strcmp(output, "log") == 0)
		return false;
	// Starting from -1 asks for the first card; the number stays negative if there is none.
	int card = -1;
	return snd_card_next(&card) == 0 && card >= 0;
}


status_t
PlayOnSoundCard(DecodedSound& sound, const std::atomic<bool>& stop)
{
	snd_pcm_t* opened = NULL;
	if (snd_pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
		return B_DEV_NOT_READY;
	std::unique_ptr<snd_pcm_t, DeviceCloser> device(opened);
	// The last two arguments allow ALSA to resample and ask for a latency of 100000 microseconds.
	if (snd_pcm_set_params(opened, SND_PCM_FORMAT_S16,
			SND_PCM_ACCESS_RW_INTERLEAVED, sound.Channels(),
			sound.FrameRate(), 1, 100000) < 0) {
		return B_DEV_NOT_READY;
	}

	std::vector<int16> samples(kChunkFrames * sound.Channels());
	int64 frames;
	while (!stop && (frames = sound.ReadFrames(samples.data(),
			kChunkFrames)) > 0) {
		const int16* next = samples.data();
		while (frames > 0 && !stop) {
			snd_pcm_sframes_t written = snd_pcm_writei(opened, next, frames);
			// After an underrun or suspend this readies the device and gives 0, so nothing is
			// skipped and the same frames are written again.
			if (written < 0)
				written = snd_pcm_recover(opened, written, 1);
			if (written < 0)
				return B_DEV_WRITE_ERROR;
			// The device counts frames, the pointer samples: 1000 stereo frames move it by 2000.
			next += written * sound.Channels();
			frames -= written;
		}
	}
	if (stop) {
		// Dropping discards what the device still holds, for a prompt stop; draining below waits
		// until it has been heard.
		snd_pcm_drop(opened);
		return B_OK;
	}
	if (snd_pcm_drain(opened) < 0)
		return B_DEV_WRITE_ERROR;
	return B_OK;
}

}	// namespace media
}	// namespace BPrivate
