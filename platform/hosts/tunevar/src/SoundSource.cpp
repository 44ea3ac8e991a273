#include "SoundSource.h"

#include <string.h>

#include <algorithm>

SoundSource::~SoundSource()
{
}


// #pragma mark - FileReader


FileReader::FileReader(const char* path)
	:
	fFile(path, B_READ_ONLY)
{
}


ssize_t
FileReader::Read(void* buffer, size_t size)
{
	return fFile.Read(buffer, size);
}


ssize_t
FileReader::ReadAt(off_t position, void* buffer, size_t size)
{
	return fFile.ReadAt(position, buffer, size);
}


off_t
FileReader::Seek(off_t position, uint32 seekMode)
{
	return fFile.Seek(position, seekMode);
}


off_t
FileReader::Position() const
{
	return fFile.Position();
}


off_t
FileReader::Size() const
{
	off_t size;
	if (fFile.GetSize(&size) != B_OK)
		return -1;
	return size;
}


// #pragma mark - SndFileSource


namespace {

// The sound-file library reads through the platform's file.
sf_count_t
VirtualLength(void* data)
{
	return static_cast<FileReader*>(data)->Size();
}


sf_count_t
VirtualSeek(sf_count_t offset, int whence, void* data)
{
	return static_cast<FileReader*>(data)->Seek(offset, whence);
}


sf_count_t
VirtualRead(void* buffer, sf_count_t count, void* data)
{
	ssize_t got = static_cast<FileReader*>(data)->Read(buffer, count);
	return got < 0 ? 0 : got;
}


sf_count_t
VirtualWrite(const void*, sf_count_t, void*)
{
	return 0;
}


sf_count_t
VirtualTell(void* data)
{
	return static_cast<FileReader*>(data)->Position();
}


SF_VIRTUAL_IO sVirtualIO = {
	VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell
};

}	// namespace


SndFileSource::SndFileSource(const char* path)
	:
	fReader(path),
	fInfo(),
	fFile(NULL)
{
	if (fReader.InitCheck() != B_OK)
		return;
	fFile = sf_open_virtual(&sVirtualIO, SFM_READ, &fInfo, &fReader);
	if (fFile != NULL && (fInfo.channels < 1 || fInfo.samplerate < 1)) {
		sf_close(fFile);
		fFile = NULL;
	}
}


SndFileSource::~SndFileSource()
{
	if (fFile != NULL)
		sf_close(fFile);
}


status_t
SndFileSource::InitCheck() const
{
	if (fReader.InitCheck() != B_OK)
		return fReader.InitCheck();
	return fFile != NULL ? B_OK : B_ERROR;
}


int32
SndFileSource::Read(int16* frames, int32 count)
{
	if (fFile == NULL)
		return -1;
	int32 channels = fInfo.channels;
	fBuffer.resize((size_t)count * channels);
	sf_count_t got = sf_readf_short(fFile, fBuffer.data(), count);
	if (got < 0)
		return -1;
	// Mono is played on both sides; of more channels, the first two
	for (sf_count_t i = 0; i < got; i++) {
		const int16* frame = &fBuffer[(size_t)i * channels];
		frames[2 * i] = frame[0];
		frames[2 * i + 1] = channels > 1 ? frame[1] : frame[0];
	}
	return got;
}


double
SndFileSource::Rate() const
{
	return fInfo.samplerate;
}


// #pragma mark - InputAddOnSource


InputAddOnSource::InputAddOnSource(const plugin_descriptor* plugin,
	plugin_info* info, const char* path, BMessage* settings)
	:
	fPlugin(plugin),
	fReader(path),
	fOps(NULL),
	fCookie(NULL),
	fOpen(false),
	fRate(TUNEVAR_SAMPLE_RATE),
	fBuffer(kBufferSize / sizeof(int16)),
	fBuffered(0),
	fConsumed(0),
	fFrames(-1),
	fDelivered(0)
{
	if (fReader.InitCheck() != B_OK)
		return;
	char header[1024];
	ssize_t size = fReader.ReadAt(0, header, sizeof(header));
	if (size < 0)
		size = 0;
	fReader.Seek(0, SEEK_SET);

	fOps = static_cast<input_plugin_ops*>(plugin->instantiate(&fCookie, path,
		header, size, info, &fReader));
	if (fOps == NULL)
		return;
	if (fOps->ops_magic != PLUGIN_INPUT_MAGIC || fOps->open == NULL
		|| fOps->read == NULL) {
		return;
	}
	if (fOps->open(fCookie, path, header, size, settings, &fReader) != 0)
		return;
	fOpen = true;
	if (fOps->info != NULL) {
		file_info fileInfo;
		memset(&fileInfo, 0, sizeof(fileInfo));
		// Left so by a decoder that does not know the length
		fileInfo.frames = -1;
		if (fOps->info(fCookie, &fileInfo) == 0) {
			if (fileInfo.samplerate > 0)
				fRate = fileInfo.samplerate;
			// A decoder that renders on without end (a synthesizer) says
			// how long the song is; an empty song (or what was read of a
			// damaged one before its fault) may be no frames long, and
			// ends at once
			if (fileInfo.frames >= 0)
				fFrames = fileInfo.frames;
		}
	}
}


InputAddOnSource::~InputAddOnSource()
{
	if (fOps != NULL && fPlugin->destroy != NULL)
		fPlugin->destroy(fOps, fCookie);
}


status_t
InputAddOnSource::InitCheck() const
{
	return fOpen ? B_OK : B_ERROR;
}


int32
InputAddOnSource::Read(int16* frames, int32 count)
{
	if (!fOpen)
		return -1;
	if (fFrames >= 0)
		count = (int32)std::min<int64>(count, fFrames - fDelivered);
	int32 done = 0;
	while (done < count) {
		if (fConsumed == fBuffered) {
			int32 got = fOps->read(fCookie, (char*)fBuffer.data(), kBufferSize);
			if (got <= 0)
				break;
			// Never more than the buffer holds, whatever the add-on says
			fBuffered = std::min<int32>(got, kBufferSize / 4);
			fConsumed = 0;
		}
		int32 take = std::min(count - done, fBuffered - fConsumed);
		memcpy(frames + 2 * done, fBuffer.data() + 2 * fConsumed,
			take * 4);
		done += take;
		fConsumed += take;
	}
	fDelivered += done;
	return done;
}


double
InputAddOnSource::Rate() const
{
	return fRate;
}
