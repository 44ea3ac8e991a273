// An engine for the decoder's tests that records the slices it is asked
// for and numbers the frames it renders (left and right both carry the
// frame's number), with a slice length the test sets. It stands where the
// FluidSynth engine cannot show what the decoder asks of it.
#include <BAE.h>

#include <string.h>

#include <utility>
#include <vector>

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int16 sSlice = 512;
int16 sNextFrame = 0;
std::vector<std::pair<int32, int32>> sCalls;


class Mixer : public BAEOutputMixer {
};


class Song : public BAEMidiSong {
public:
	BAEResult LoadFromMemory(const void*, uint32, int8, int8) override
	{
		return BAE_NO_ERROR;
	}
};

}	// namespace


ENGINE_EXPORT BAEOutputMixer* instantiate_outputmixer() { return new Mixer; }
ENGINE_EXPORT BAEMidiSong* instantiate_midisong(BAEOutputMixer*)
	{ return new Song; }
ENGINE_EXPORT BAEResult BAE_ReleaseAudioCard(void*) { return 0; }
ENGINE_EXPORT int16 BAE_GetMaxSamplePerSlice() { return sSlice; }
ENGINE_EXPORT BAEResult
Open__14BAEOutputMixerPv10BAEQuality11BAETerpMode13BAEReverbTypelsssc(
	BAEOutputMixer*, void*, BAEQuality, BAETerpMode, BAEReverbType, long,
	short, short, short, char)
{
	return 0;
}
ENGINE_EXPORT uint32 GetMicrosecondPosition__11BAEMidiSong(BAEMidiSong*)
	{ return 0; }
ENGINE_EXPORT void SetMicrosecondPosition__11BAEMidiSongUl(BAEMidiSong*, uint32)
	{}
ENGINE_EXPORT uint32 GetMicrosecondLength__11BAEMidiSong(BAEMidiSong*)
	{ return 1000000; }
ENGINE_EXPORT BAEResult ChangeAudioFile__14BAEOutputMixerPv(BAEOutputMixer*,
	const char*)
{
	return 0;
}
ENGINE_EXPORT void Unload__11BAEMidiSong(BAEMidiSong*) {}
ENGINE_EXPORT BAEResult Start__11BAEMidiSongcc(BAEMidiSong*, char, char)
	{ return 0; }


ENGINE_EXPORT void
BAE_BuildMixerSlice(void*, void* destination, int32 room, int32 frames)
{
	sCalls.push_back({room, frames});
	int16* samples = static_cast<int16*>(destination);
	for (int32 i = 0; i < frames && (i + 1) * 4 <= room; i++) {
		samples[2 * i] = samples[2 * i + 1] = sNextFrame;
		sNextFrame = (sNextFrame + 1) & 0x7FFF;
	}
}


// The test's side
ENGINE_EXPORT void
TestEngineSetSlice(int16 slice)
{
	sSlice = slice;
}


ENGINE_EXPORT const std::vector<std::pair<int32, int32>>*
TestEngineCalls()
{
	return &sCalls;
}
