/*
 * Loads the synthesizer engine as an add-on, looks its functions up by symbol name and pulls
 * rendered audio from one mixer and one song per object. SetTo copies a whole stream into memory,
 * hands it to the engine and starts the song; ReadFrames then draws slices through _Render, and
 * SeekTo moves the song and drops frames rendered ahead. The shared fStatus gates reading, seeking
 * and counting: it is 0 only once the engine is set up and no later SetTo has failed.
 */
#include "Synthrender.h"

#include <File.h>
#include <MediaDefs.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>

const char* const kEnginePath = "/system/lib/libbae.so";
const char* const kDefaultBank = "/boot/beos/etc/synth/Patches.hsb";

namespace {

const int32 kRate = 44100;
// Bytes in a stereo frame of two 16-bit samples; hence byte counts use frames * 4 while int16
// pointers move by 2 * frames.
const int32 kFrameSize = 4;
const size_t kPiece = 1000;


// Function is deduced from the pointer passed in, and nothing checks it against the symbol's real
// signature, so each pointer type must match the engine's function.
template<typename Function>
bool
FindFunction(image_id image, const char* name, Function* function)
{
	return get_image_symbol(image, name, B_SYMBOL_TYPE_TEXT,
		(void**)function) == B_OK;
}

}	// namespace


Synthrender::Synthrender()
	:
	fCurrentFrame(-1),
	fStatus(-1),
	fSliceBuffer(NULL),
	fSliceFrames(0),
	fLeftOver(0),
	fEngine(-1),
	fMixer(NULL),
	fSong(NULL),
	fSetPosition(NULL),
	fGetPosition(NULL),
	fMaxSlice(NULL),
	fBuildSlice(NULL),
	fGetLength(NULL),
	fChangeAudioFile(NULL),
	fUnload(NULL)
{
	fEngine = load_add_on(kEnginePath);
	if (fEngine < 0)
		return;

	// Names such as Unload__11BAEMidiSong are mangled C++ methods; they are called here as plain
	// functions with the object as first argument.
	bae_instantiate_mixer_func instantiateMixer;
	bae_instantiate_song_func instantiateSong;
	bae_release_card_func releaseCard;
	bae_mixer_open_func openMixer;
	// The first missing function stops the set-up; the engine stays
	// loaded until the renderer goes
	if (!FindFunction(fEngine, "instantiate_outputmixer", &instantiateMixer)
		|| !FindFunction(fEngine, "instantiate_midisong", &instantiateSong)
		|| !FindFunction(fEngine, "BAE_ReleaseAudioCard", &releaseCard)
		|| !FindFunction(fEngine, "BAE_GetMaxSamplePerSlice", &fMaxSlice)
		|| !FindFunction(fEngine, "BAE_BuildMixerSlice", &fBuildSlice)
		|| !FindFunction(fEngine, "Open__14BAEOutputMixerPv10BAEQuality"
			"11BAETerpMode13BAEReverbTypelsssc", &openMixer)
		|| !FindFunction(fEngine, "GetMicrosecondPosition__11BAEMidiSong",
			&fGetPosition)
		|| !FindFunction(fEngine, "SetMicrosecondPosition__11BAEMidiSongUl",
			&fSetPosition)
		|| !FindFunction(fEngine, "GetMicrosecondLength__11BAEMidiSong",
			&fGetLength)
		|| !FindFunction(fEngine, "ChangeAudioFile__14BAEOutputMixerPv",
			&fChangeAudioFile)
		|| !FindFunction(fEngine, "Unload__11BAEMidiSong", &fUnload)) {
		return;
	}

	fMixer = instantiateMixer();
	if (fMixer == NULL)
		return;
	openMixer(fMixer, NULL, 6, 2, 4, 3, 56, 4, 8, 1);
	releaseCard(0);
	fSong = instantiateSong(fMixer);
	if (fSong == NULL)
		return;
	fStatus = 0;
}


Synthrender::~Synthrender()
{
	// Song and mixer were made by the engine's code, so they must go before it is unloaded.
	delete fSong;
	delete fMixer;
	free(fSliceBuffer);
	if (fEngine >= 0)
		unload_add_on(fEngine);
}


status_t
Synthrender::SetTo(const char* path, const char* bank)
{
	// A null path or unreadable file still goes through the stream overload, which drops the
	// earlier song's state before returning -1.
	if (path == NULL)
		return SetTo((BDataIO*)NULL, bank);
	BFile file(path, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return SetTo((BDataIO*)NULL, bank);
	return SetTo(&file, bank);
}


status_t
Synthrender::SetTo(BDataIO* stream, const char* bank)
{
	if (fMixer == NULL || fSong == NULL)
		return -1;
	// Set to failure first, so every early return below leaves the renderer refusing reads; only
	// the end of this method sets it back to 0.
	fStatus = -1;
	fCurrentFrame = -1;
	fLeftOver = 0;
	fSongData.SetSize(0);
	if (stream == NULL)
		return -1;

	BPositionIO* positionable = dynamic_cast<BPositionIO*>(stream);
	// A seekable stream is loaded from its start wherever it stood; others are read from their
	// current position.
	if (positionable != NULL)
		positionable->Seek(0, SEEK_SET);
	char piece[kPiece];
	while (true) {
		ssize_t got = stream->Read(piece, sizeof(piece));
		if (got <= 0)
			break;
		// A file this large is no song: nothing of it is kept
		size_t length = fSongData.BufferLength() + got;
		if (length > kMaxSongSize)
			return _Fail();
		// Grown in doubling steps, not piece by piece
		size_t block = 65536;
		// For example, a length of 70000 gives a block of 131072.
		while (block < length)
			block *= 2;
		fSongData.SetBlockSize(block);
		if (fSongData.Write(piece, got) != got)
			return _Fail();
	}

	bae_start_func start;
	if (fChangeAudioFile(fMixer, bank) != 0
		|| fSong->LoadFromMemory(fSongData.Buffer(), fSongData.BufferLength(),
			0, 1) != 0
		|| !FindFunction(fEngine, "Start__11BAEMidiSongcc", &start)) {
		return _Fail();
	}
	start(fSong, 1, 0);
	fCurrentFrame = 0;
	fStatus = 0;
	return 0;
}


status_t
Synthrender::InitCheck()
{
	return fStatus;
}


int64
Synthrender::CountFrames(int32 track)
{
	if (fStatus != 0 || track != 0)
		return -1;
	// Widened before multiplying: three minutes are 180000000 µs, and that times 44100 overflows
	// 32 bits; the result is 7938000 frames.
	return (int64)fGetLength(fSong) * kRate / 1000000;
}


int64
Synthrender::CurrentFrame(int32 track)
{
	if (fStatus != 0 || track != 0)
		return -1;
	return fCurrentFrame;
}


status_t
Synthrender::ReadFrames(int32 track, void* buffer, int64* count,
	media_header* header)
{
	if (fStatus != 0)
		return fStatus;
	if (track != 0)
		return B_BAD_INDEX;
	if (buffer == NULL || count == NULL)
		return B_BAD_VALUE;

	// No more than the caller has room for
	int32 frames = (int32)std::clamp<int64>(*count, 0, kReadFrames);
	*count = 0;
	// A slice of no frames would never fill the buffer
	int16 slice = fMaxSlice();
	if (slice <= 0)
		return B_ERROR;
	_Render(static_cast<int16*>(buffer), frames, slice);

	*count = frames;
	fCurrentFrame += frames;
	if (header != NULL)
		header->start_time = (bigtime_t)(fCurrentFrame * 1000000.0 / kRate);
	return 0;
}


status_t
Synthrender::SeekTo(int32 track, int32 mode, int64* time, int64* frame,
	int32 /*flags*/)
{
	if (fStatus != 0)
		return fStatus;
	if (track != 0)
		return B_BAD_INDEX;
	if ((mode == 0 && frame == NULL) || (mode != 0 && time == NULL))
		return B_BAD_VALUE;
	int64 microseconds = mode == 0 ? *frame * 1000000 / kRate : *time;
	// The engine takes 32-bit microseconds, so targets beyond about 71 minutes are clamped. The
	// position is then read back, since the engine decides where the song really is.
	fSetPosition(fSong, (uint32)std::clamp<int64>(microseconds, 0, UINT32_MAX));
	uint32 position = fGetPosition(fSong);
	fCurrentFrame = (int64)position * kRate / 1000000;
	// What was rendered ahead belongs to the old place
	fLeftOver = 0;
	if (frame != NULL)
		*frame = fCurrentFrame;
	if (time != NULL)
		*time = position;
	return 0;
}


// Leaves fStatus alone: SetTo has already made it -1.
status_t
Synthrender::_Fail()
{
	fUnload(fSong);
	fSongData.SetSize(0);
	fChangeAudioFile(fMixer, NULL);
	return -1;
}


void
Synthrender::_Render(int16* buffer, int32 frames, int16 slice)
{
	if (slice <= kReadFrames) {
		// Straight into the caller's buffer, a slice at a time, never
		// asking for more than is left
		int32 room = frames * kFrameSize;
		int32 done = 0;
		// With a slice of 300, a read of 1024 frames takes steps of 300, 300, 300 and 124.
		while (done < frames) {
			int32 step = std::min<int32>(slice, frames - done);
			// This renderer's own mixer, so that renderers side by side
			// each hear their own song
			fBuildSlice(fMixer, buffer + 2 * done, room, step);
			room -= step * kFrameSize;
			done += step;
		}
		return;
	}

	// Slices longer than a read: rendered whole, handed out in pieces
	if (fSliceBuffer == NULL || fSliceFrames != slice) {
		free(fSliceBuffer);
		fSliceFrames = slice;
		fLeftOver = 0;
		fSliceBuffer = (int16*)malloc((size_t)slice * kFrameSize);
		// Without memory the read yields silence; the pointer stays NULL, so the next read tries
		// again.
		if (fSliceBuffer == NULL) {
			memset(buffer, 0, frames * kFrameSize);
			return;
		}
	}
	int32 done = 0;
	while (done < frames) {
		if (fLeftOver <= 0) {
			fBuildSlice(fMixer, fSliceBuffer, slice * kFrameSize, slice);
			fLeftOver = slice;
		}
		// With a slice of 1500, a read of 1024 leaves 476 frames. The next read copies those from
		// frame 1500 - 476 = 1024 on, renders a new slice, takes 548 of it and leaves 952.
		int32 step = std::min(fLeftOver, frames - done);
		memcpy(buffer + 2 * done, fSliceBuffer + 2 * (slice - fLeftOver),
			step * kFrameSize);
		fLeftOver -= step;
		done += step;
	}
}
