// Where the frames of a song come from: a file the sound-file library
// reads, or an input add-on. Both give interleaved stereo int16 frames at
// their own rate.
#ifndef _TUNEVAR_SOUND_SOURCE_H
#define _TUNEVAR_SOUND_SOURCE_H

#include <File.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include <sndfile.h>

#include <vector>

class SoundSource {
public:
	virtual						~SoundSource();
	// Up to count stereo frames; 0 at the end, negative on an error.
	virtual	int32				Read(int16* frames, int32 count) = 0;
	virtual	double				Rate() const = 0;
};


// The file being played, for input add-ons.
class FileReader : public TunevarBufferedReader {
public:
								FileReader(const char* path);

			status_t			InitCheck() const { return fFile.InitCheck(); }

	virtual	ssize_t				Read(void* buffer, size_t size);
	virtual	ssize_t				ReadAt(off_t position, void* buffer,
									size_t size);
	virtual	off_t				Seek(off_t position, uint32 seekMode);
	virtual	off_t				Position() const;
	virtual	off_t				Size() const;

private:
	mutable	BFile				fFile;
};


class SndFileSource : public SoundSource {
public:
								SndFileSource(const char* path);
	virtual						~SndFileSource();

			status_t			InitCheck() const;

	virtual	int32				Read(int16* frames, int32 count);
	virtual	double				Rate() const;

private:
			FileReader			fReader;
			SF_INFO				fInfo;
			SNDFILE*			fFile;
			std::vector<int16>	fBuffer;
};


class InputAddOnSource : public SoundSource {
public:
	// The add-on's instance for the file: made and opened here.
								InputAddOnSource(const plugin_descriptor* plugin,
									plugin_info* info, const char* path,
									BMessage* settings);
	virtual						~InputAddOnSource();

			status_t			InitCheck() const;

	virtual	int32				Read(int16* frames, int32 count);
	virtual	double				Rate() const;

	// The buffer handed to the add-on: 1024 stereo frames.
	static	const int32			kBufferSize = 4096;

private:
			const plugin_descriptor* fPlugin;
			FileReader			fReader;
			input_plugin_ops*	fOps;
			void*				fCookie;
			bool				fOpen;
			double				fRate;
			std::vector<int16>	fBuffer;
			int32				fBuffered;
			int32				fConsumed;
			// The song's length from the add-on's file information, -1
			// when it gave none
			int64				fFrames;
			int64				fDelivered;
};

#endif
