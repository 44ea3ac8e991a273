// Renders a standard MIDI file to 44.1 kHz 16-bit stereo with the outside
// synthesizer engine, which is loaded by path and driven through functions
// found by name.
#ifndef _SYNTHRENDER_H
#define _SYNTHRENDER_H

#include <DataIO.h>
#include <image.h>

#include <BAE.h>

struct media_header;

// Where the engine and its default patch bank are
extern const char* const kEnginePath;
extern const char* const kDefaultBank;
// Larger song files are refused: MIDI files take far less
const size_t kMaxSongSize = 16 * 1024 * 1024;
// Frames a read hands out at most
const int32 kReadFrames = 1024;

class Synthrender {
public:
								Synthrender();
	virtual						~Synthrender();

	// Loads a song and the patch bank (a platform path); 0, else -1 and
	// the renderer refuses everything from then on.
	virtual	status_t			SetTo(const char* path, const char* bank);
	virtual	status_t			SetTo(BDataIO* stream, const char* bank);
	virtual	status_t			InitCheck();
	virtual	int64				CountFrames(int32 track);
	virtual	int64				CurrentFrame(int32 track);
	// *count: the frames the buffer has room for on the way in (at most
	// 1024 are rendered), those rendered on the way out.
	virtual	status_t			ReadFrames(int32 track, void* buffer,
									int64* count, media_header* header);
	// mode 0 seeks to *frame, else to *time (µs); both are set to where
	// the song is then.
	virtual	status_t			SeekTo(int32 track, int32 mode, int64* time,
									int64* frame, int32 flags);

private:
								Synthrender(const Synthrender&) = delete;
			Synthrender&		operator=(const Synthrender&) = delete;

			status_t			_Fail();
			void				_Render(int16* buffer, int32 frames,
									int16 slice);

			int64				fCurrentFrame;
			int32				fStatus;
			BMallocIO			fSongData;
			int16*				fSliceBuffer;
			int16				fSliceFrames;
			int32				fLeftOver;
			image_id			fEngine;
			BAEOutputMixer*		fMixer;
			BAEMidiSong*		fSong;
			bae_set_position_func fSetPosition;
			bae_get_position_func fGetPosition;
			bae_max_slice_func	fMaxSlice;
			bae_build_slice_func fBuildSlice;
			bae_get_length_func	fGetLength;
			bae_change_audio_file_func fChangeAudioFile;
			bae_unload_func		fUnload;
};

#endif
