/*
 * Takes interleaved stereo frames and either stores them in a WAV file or plays them through ALSA.
 * The WAV sink writes a header at once, appends samples behind it, and writes the header again in
 * Finish, when the length is known. Its first error sticks in fStatus and ends further writing.
 * The ALSA sink keeps an open device or NULL, and OpenSoundCard returns only a sink whose device
 * opened.
 */
#include "AudioSink.h"

#include <ByteOrder.h>
#include <OS.h>

#include <TunevarPlugins.h>

#include <alsa/asoundlib.h>
#include <string.h>

#include <new>
#include <vector>

AudioSink::~AudioSink()
{
}


// #pragma mark - WavFileSink


WavFileSink::WavFileSink(const char* path, bool paced)
	:
	fFile(path, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE),
	fStatus(fFile.InitCheck()),
	fPaced(paced),
	fFrames(0),
	fStart(-1)
{
	// With no frames yet this header gives a length of zero; it proves the file writable and fills
	// the 44 bytes before the samples.
	if (fStatus == B_OK)
		fStatus = _WriteHeader();
}


WavFileSink::~WavFileSink()
{
	// Harmless after an earlier Finish, since the header is rebuilt from the same frame count.
	Finish();
}


status_t
WavFileSink::InitCheck() const
{
	return fStatus;
}


status_t
WavFileSink::Write(const int16* frames, int32 count)
{
	if (fStatus != B_OK)
		return fStatus;
	// A frame is two samples. The copy leaves the caller's buffer untouched by the byte swap.
	std::vector<int16> little(frames, frames + 2 * count);
	for (int16& sample : little)
		sample = B_HOST_TO_LENDIAN_INT16(sample);
	ssize_t size = (ssize_t)count * 4;
	// The position comes from the frame count: after 100 frames the next samples go to byte 44 +
	// 400 = 444.
	ssize_t written = fFile.WriteAt(44 + fFrames * 4, little.data(), size);
	if (written != size) {
		fStatus = written < 0 ? (status_t)written : B_DEVICE_FULL;
		return fStatus;
	}
	fFrames += count;

	if (fPaced) {
		if (fStart < 0)
			fStart = system_time();
		// The due time is counted from the first write, not the previous one, so rounding and late
		// wake-ups do not add up. Once 44100 frames are written, the call returns no earlier than
		// one second after fStart.
		bigtime_t due = fStart + (bigtime_t)(fFrames * 1000000
			/ TUNEVAR_SAMPLE_RATE);
		snooze_until(due, B_SYSTEM_TIMEBASE);
	}
	return B_OK;
}


status_t
WavFileSink::Finish()
{
	if (fStatus != B_OK)
		return fStatus;
	fStatus = _WriteHeader();
	if (fStatus == B_OK)
		fStatus = fFile.Sync();
	return fStatus;
}


status_t
WavFileSink::_WriteHeader()
{
	// WAV sizes have 32 bits; the cap leaves room for the 36 added below, so a very long recording
	// gets the largest size instead of a wrapped one.
	uint32 dataSize = fFrames * 4 > 0xffffffffULL - 36
		? 0xffffffffU - 36 : (uint32)(fFrames * 4);
	uint8 header[44];
	auto put32 = [&](int offset, uint32 value) {
		value = B_HOST_TO_LENDIAN_INT32(value);
		memcpy(header + offset, &value, 4);
	};
	auto put16 = [&](int offset, uint16 value) {
		value = B_HOST_TO_LENDIAN_INT16(value);
		memcpy(header + offset, &value, 2);
	};
	memcpy(header, "RIFF", 4);
	put32(4, 36 + dataSize);
	memcpy(header + 8, "WAVEfmt ", 8);
	put32(16, 16);
	put16(20, 1);
	put16(22, TUNEVAR_CHANNELS);
	put32(24, TUNEVAR_SAMPLE_RATE);
	put32(28, TUNEVAR_SAMPLE_RATE * 4);
	put16(32, 4);
	put16(34, 16);
	memcpy(header + 36, "data", 4);
	put32(40, dataSize);
	ssize_t written = fFile.WriteAt(0, header, sizeof(header));
	if (written != (ssize_t)sizeof(header))
		return written < 0 ? (status_t)written : B_IO_ERROR;
	return B_OK;
}


// #pragma mark - the sound card


namespace {

class AlsaSink : public AudioSink {
public:
	AlsaSink()
		:
		fDevice(NULL)
	{
		if (snd_pcm_open(&fDevice, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
			fDevice = NULL;
			return;
		}
		// ALSA may resample (the 1) if the card lacks this rate, and aims at a latency of 200000
		// microseconds.
		if (snd_pcm_set_params(fDevice, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
				TUNEVAR_CHANNELS, TUNEVAR_SAMPLE_RATE, 1, 200000) < 0) {
			snd_pcm_close(fDevice);
			fDevice = NULL;
		}
	}

	~AlsaSink()
	{
		if (fDevice != NULL) {
			snd_pcm_drain(fDevice);
			snd_pcm_close(fDevice);
		}
	}

	status_t InitCheck() const { return fDevice != NULL ? B_OK : B_DEV_NOT_READY; }

	status_t Write(const int16* frames, int32 count)
	{
		if (fDevice == NULL)
			return B_DEV_NOT_READY;
		while (count > 0) {
			snd_pcm_sframes_t written = snd_pcm_writei(fDevice, frames, count);
			// A successful recovery, as after an underrun, gives 0: nothing is advanced and the
			// loop offers the same frames again.
			if (written < 0)
				written = snd_pcm_recover(fDevice, written, 1);
			if (written < 0)
				return B_DEV_WRITE_ERROR;
			frames += 2 * written;
			count -= written;
		}
		return B_OK;
	}

	status_t Finish()
	{
		if (fDevice == NULL)
			return B_DEV_NOT_READY;
		return snd_pcm_drain(fDevice) < 0 ? B_DEV_WRITE_ERROR : B_OK;
	}

private:
	snd_pcm_t* fDevice;
};

}	// namespace


AudioSink*
OpenSoundCard()
{
	AlsaSink* sink = new(std::nothrow) AlsaSink;
	if (sink != NULL && sink->InitCheck() != B_OK) {
		delete sink;
		return NULL;
	}
	return sink;
}
