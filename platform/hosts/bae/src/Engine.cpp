// The engine over FluidSynth: one synthesizer per output mixer, loaded
// with a SoundFont as its patch bank; songs on a mixer send their events to
// it as the slices they are rendered in reach them.
#include <BAE.h>

#include <private/FileDescriptor.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <fluidsynth.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "MidiFile.h"

#define BAE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const int32 kSampleRate = 44100;
// Frames a slice: about 11.6 ms
const int16 kSliceFrames = 512;

class MidiSong;


// Frames from microseconds, and back
int64
FrameAt(uint64 microseconds)
{
	return (int64)(microseconds * kSampleRate / 1000000);
}


uint64
MicrosecondsAt(int64 frame)
{
	return (uint64)frame * 1000000 / kSampleRate;
}


class OutputMixer : public BAEOutputMixer {
public:
	OutputMixer();
	virtual ~OutputMixer();

	BAEResult Open(BAEQuality quality, BAETerpMode interpolation,
		BAEReverbType reverb, int16 songVoices, int16 effectVoices);
	BAEResult ChangeAudioFile(const char* path);

	// Renders frames of 16-bit stereo into destination (of room bytes).
	void BuildSlice(int16* destination, int32 room, int32 frames);

	void AddSong(MidiSong* song);
	void RemoveSong(MidiSong* song);
	fluid_synth_t* Synth() const { return fSynth; }

	std::mutex& Lock() { return fLock; }

private:
	std::mutex fLock;
	fluid_settings_t* fSettings;
	fluid_synth_t* fSynth;
	int fBank;
	BPrivate::FileDescriptor fBankFile;
	std::vector<MidiSong*> fSongs;
};


class MidiSong : public BAEMidiSong {
public:
	MidiSong(OutputMixer* mixer);
	virtual ~MidiSong();

	virtual BAEResult LoadFromMemory(const void* data, uint32 length,
		int8 duplicate, int8 ignoreBadInstruments);

	void Start();
	void Unload();
	uint32 Position();
	void SetPosition(uint32 microseconds);
	uint32 Length();

	// The frames until the song's next event, at most limit
	int32 FramesToNextEvent(int32 limit) const;
	// Sends the events due at the current frame, then moves on by frames.
	void SendDueEvents();
	void Advance(int32 frames);
	// The mixer is going: nothing is sent or rendered any more.
	void Detach() { fMixer = NULL; }

private:
	void _Send(const bae::MidiEvent& event);
	void _Silence();

	OutputMixer* fMixer;
	bae::MidiFile fFile;
	bool fLoaded;
	bool fPlaying;
	int64 fFrame;
	size_t fNext;
};


// The mixers that are open, and the one a slice without a mixer named is
// built from: the last one opened
std::set<OutputMixer*> sOpenMixers;
OutputMixer* sCurrentMixer = NULL;
std::mutex sCurrentLock;


// #pragma mark - OutputMixer


OutputMixer::OutputMixer()
	:
	fSettings(NULL),
	fSynth(NULL),
	fBank(-1)
{
}


OutputMixer::~OutputMixer()
{
	{
		std::lock_guard<std::mutex> lock(sCurrentLock);
		sOpenMixers.erase(this);
		if (sCurrentMixer == this)
			sCurrentMixer = NULL;
	}
	// Songs left on the mixer stay silent from now on
	for (MidiSong* song : fSongs)
		song->Detach();
	if (fSynth != NULL)
		delete_fluid_synth(fSynth);
	if (fSettings != NULL)
		delete_fluid_settings(fSettings);
}


BAEResult
OutputMixer::Open(BAEQuality quality, BAETerpMode interpolation,
	BAEReverbType reverb, int16 songVoices, int16 effectVoices)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (fSynth != NULL)
		return BAE_NO_ERROR;
	fSettings = new_fluid_settings();
	if (fSettings == NULL)
		return BAE_MEMORY_ERR;
	fluid_settings_setnum(fSettings, "synth.sample-rate", kSampleRate);
	int voices = std::clamp(songVoices + effectVoices, 16, 256);
	fluid_settings_setint(fSettings, "synth.polyphony", voices);
	fluid_settings_setint(fSettings, "synth.reverb.active", reverb > 1);
	fluid_settings_setint(fSettings, "synth.chorus.active", 0);
	// Slices are pulled by the caller: no thread of the synthesizer's own
	fluid_settings_setint(fSettings, "synth.cpu-cores", 1);
	fSynth = new_fluid_synth(fSettings);
	if (fSynth == NULL)
		return BAE_MEMORY_ERR;
	// Better interpolation for the higher qualities and modes
	int method = quality >= 6 || interpolation >= 2 ? FLUID_INTERP_4THORDER
		: interpolation == 1 ? FLUID_INTERP_LINEAR : FLUID_INTERP_NONE;
	fluid_synth_set_interp_method(fSynth, -1, method);
	return BAE_NO_ERROR;
}


BAEResult
OutputMixer::ChangeAudioFile(const char* platformPath)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (fSynth == NULL)
		return BAE_NOT_SETUP;
	if (fBank >= 0) {
		fluid_synth_sfunload(fSynth, fBank, 1);
		fBank = -1;
	}
	// The old bank's descriptor is let go only after the new one is open,
	// so that the engine never meets one name for two files.
	if (platformPath == NULL) {
		fBankFile.Reset();
		return BAE_NO_ERROR;
	}
	// Opened beneath the root; the engine reads the bank by the
	// descriptor's name, which stays open while the bank is loaded.
	std::string path;
	BPrivate::FileDescriptor file;
	if (BPrivate::ToHostPath(platformPath, path) == B_OK)
		file.Reset(BPrivate::RootOpen(path, O_RDONLY | O_NONBLOCK));
	if (!file.IsValid())
		return BAE_FILE_NOT_FOUND;
	struct stat info;
	if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
		return BAE_BAD_FILE;
	std::string byDescriptor = "/proc/self/fd/" + std::to_string(file.Get());
	if (!fluid_is_soundfont(byDescriptor.c_str()))
		return BAE_BAD_FILE;
	int bank = fluid_synth_sfload(fSynth, byDescriptor.c_str(), 1);
	if (bank == FLUID_FAILED)
		return BAE_BAD_FILE;
	fBank = bank;
	fBankFile = std::move(file);
	return BAE_NO_ERROR;
}


void
OutputMixer::BuildSlice(int16* destination, int32 room, int32 frames)
{
	std::lock_guard<std::mutex> lock(fLock);
	frames = std::min(frames, room / 4);
	if (frames <= 0)
		return;
	if (fSynth == NULL) {
		memset(destination, 0, frames * 4);
		return;
	}
	int32 done = 0;
	while (done < frames) {
		// Up to the next event of any song, sent at its frame
		int32 step = frames - done;
		for (MidiSong* song : fSongs) {
			song->SendDueEvents();
			step = song->FramesToNextEvent(step);
		}
		step = std::max(step, (int32)1);
		fluid_synth_write_s16(fSynth, step, destination + 2 * done, 0, 2,
			destination + 2 * done, 1, 2);
		for (MidiSong* song : fSongs)
			song->Advance(step);
		done += step;
	}
}


void
OutputMixer::AddSong(MidiSong* song)
{
	std::lock_guard<std::mutex> lock(fLock);
	fSongs.push_back(song);
}


void
OutputMixer::RemoveSong(MidiSong* song)
{
	std::lock_guard<std::mutex> lock(fLock);
	fSongs.erase(std::remove(fSongs.begin(), fSongs.end(), song), fSongs.end());
}


// #pragma mark - MidiSong


MidiSong::MidiSong(OutputMixer* mixer)
	:
	fMixer(mixer),
	fLoaded(false),
	fPlaying(false),
	fFrame(0),
	fNext(0)
{
	fMixer->AddSong(this);
}


MidiSong::~MidiSong()
{
	if (fMixer == NULL)
		return;
	fMixer->RemoveSong(this);
	std::lock_guard<std::mutex> lock(fMixer->Lock());
	_Silence();
}


BAEResult
MidiSong::LoadFromMemory(const void* data, uint32 length, int8 /*duplicate*/,
	int8 /*ignoreBadInstruments*/)
{
	if (fMixer == NULL)
		return BAE_NOT_SETUP;
	std::lock_guard<std::mutex> lock(fMixer->Lock());
	_Silence();
	fPlaying = false;
	fFrame = 0;
	fNext = 0;
	fLoaded = fFile.Read(static_cast<const uint8*>(data), length);
	return fLoaded ? BAE_NO_ERROR : BAE_BAD_FILE;
}


void
MidiSong::Start()
{
	if (fMixer == NULL)
		return;
	std::lock_guard<std::mutex> lock(fMixer->Lock());
	if (fLoaded)
		fPlaying = true;
}


void
MidiSong::Unload()
{
	if (fMixer == NULL)
		return;
	std::lock_guard<std::mutex> lock(fMixer->Lock());
	_Silence();
	fFile = bae::MidiFile();
	fLoaded = false;
	fPlaying = false;
	fFrame = 0;
	fNext = 0;
}


uint32
MidiSong::Position()
{
	if (fMixer == NULL)
		return 0;
	std::lock_guard<std::mutex> lock(fMixer->Lock());
	return (uint32)std::min<uint64>(MicrosecondsAt(fFrame), UINT32_MAX);
}


void
MidiSong::SetPosition(uint32 microseconds)
{
	if (fMixer == NULL)
		return;
	std::lock_guard<std::mutex> lock(fMixer->Lock());
	_Silence();
	uint64 target = std::min<uint64>(microseconds, fFile.Length());
	fFrame = FrameAt(target);
	// The channels' programs, controllers and bends as they stand there
	const std::vector<bae::MidiEvent>& events = fFile.Events();
	fNext = 0;
	while (fNext < events.size() && FrameAt(events[fNext].time) < fFrame) {
		uint8 kind = events[fNext].status & 0xF0;
		if (kind != 0x80 && kind != 0x90 && kind != 0xA0)
			_Send(events[fNext]);
		fNext++;
	}
}


uint32
MidiSong::Length()
{
	if (fMixer == NULL)
		return 0;
	std::lock_guard<std::mutex> lock(fMixer->Lock());
	return (uint32)std::min<uint64>(fFile.Length(), UINT32_MAX);
}


int32
MidiSong::FramesToNextEvent(int32 limit) const
{
	if (!fPlaying || fNext >= fFile.Events().size())
		return limit;
	int64 frames = FrameAt(fFile.Events()[fNext].time) - fFrame;
	return (int32)std::clamp<int64>(frames, 0, limit);
}


void
MidiSong::SendDueEvents()
{
	if (!fPlaying)
		return;
	const std::vector<bae::MidiEvent>& events = fFile.Events();
	while (fNext < events.size() && FrameAt(events[fNext].time) <= fFrame)
		_Send(events[fNext++]);
}


void
MidiSong::Advance(int32 frames)
{
	if (fPlaying)
		fFrame += frames;
}


void
MidiSong::_Send(const bae::MidiEvent& event)
{
	fluid_synth_t* synth = fMixer->Synth();
	if (synth == NULL)
		return;
	int channel = event.status & 0x0F;
	switch (event.status & 0xF0) {
		case 0x80:
			fluid_synth_noteoff(synth, channel, event.data1);
			break;
		case 0x90:
			if (event.data2 == 0)
				fluid_synth_noteoff(synth, channel, event.data1);
			else
				fluid_synth_noteon(synth, channel, event.data1, event.data2);
			break;
		case 0xA0:
			fluid_synth_key_pressure(synth, channel, event.data1, event.data2);
			break;
		case 0xB0:
			fluid_synth_cc(synth, channel, event.data1, event.data2);
			break;
		case 0xC0:
			fluid_synth_program_change(synth, channel, event.data1);
			break;
		case 0xD0:
			fluid_synth_channel_pressure(synth, channel, event.data1);
			break;
		case 0xE0:
			fluid_synth_pitch_bend(synth, channel,
				event.data1 | event.data2 << 7);
			break;
	}
}


void
MidiSong::_Silence()
{
	fluid_synth_t* synth = fMixer->Synth();
	if (synth != NULL)
		fluid_synth_system_reset(synth);
}


}	// namespace


BAE_EXPORT BAEOutputMixer*
instantiate_outputmixer()
{
	// Only FluidSynth's panics and errors reach standard error
	static std::once_flag quiet;
	std::call_once(quiet, [] {
		fluid_set_log_function(FLUID_WARN, NULL, NULL);
		fluid_set_log_function(FLUID_INFO, NULL, NULL);
		fluid_set_log_function(FLUID_DBG, NULL, NULL);
	});
	return new(std::nothrow) OutputMixer;
}


BAE_EXPORT BAEMidiSong*
instantiate_midisong(BAEOutputMixer* mixer)
{
	if (mixer == NULL)
		return NULL;
	return new(std::nothrow) MidiSong(static_cast<OutputMixer*>(mixer));
}


BAE_EXPORT BAEResult
Open__14BAEOutputMixerPv10BAEQuality11BAETerpMode13BAEReverbTypelsssc(
	BAEOutputMixer* mixer, void* /*platformData*/, BAEQuality quality,
	BAETerpMode interpolation, BAEReverbType reverb, long /*chorus*/,
	short songVoices, short mixLevel, short effectVoices, char /*engage*/)
{
	if (mixer == NULL || songVoices <= 0 || mixLevel <= 0 || effectVoices < 0)
		return BAE_PARAM_ERR;
	OutputMixer* output = static_cast<OutputMixer*>(mixer);
	BAEResult result = output->Open(quality, interpolation, reverb, songVoices,
		effectVoices);
	if (result == BAE_NO_ERROR) {
		std::lock_guard<std::mutex> lock(sCurrentLock);
		sOpenMixers.insert(output);
		sCurrentMixer = output;
	}
	return result;
}


BAE_EXPORT BAEResult
BAE_ReleaseAudioCard(void* /*context*/)
{
	// The mixer never plays to a card itself: its slices are pulled
	return BAE_NO_ERROR;
}


BAE_EXPORT int16
BAE_GetMaxSamplePerSlice()
{
	return kSliceFrames;
}


// The slice of the mixer given as the context, so that each caller hears
// its own songs; without one, of the last mixer opened. A context that is
// no open mixer gives silence.
BAE_EXPORT void
BAE_BuildMixerSlice(void* context, void* destination, int32 room,
	int32 frames)
{
	if (destination == NULL || room <= 0 || frames <= 0)
		return;
	std::lock_guard<std::mutex> lock(sCurrentLock);
	OutputMixer* mixer = sCurrentMixer;
	if (context != NULL) {
		auto found = sOpenMixers.find(static_cast<OutputMixer*>(context));
		mixer = found != sOpenMixers.end() ? *found : NULL;
	}
	if (mixer == NULL) {
		memset(destination, 0, std::min(room, frames * 4));
		return;
	}
	mixer->BuildSlice(static_cast<int16*>(destination), room, frames);
}


BAE_EXPORT BAEResult
ChangeAudioFile__14BAEOutputMixerPv(BAEOutputMixer* mixer, const char* path)
{
	if (mixer == NULL)
		return BAE_PARAM_ERR;
	return static_cast<OutputMixer*>(mixer)->ChangeAudioFile(path);
}


BAE_EXPORT uint32
GetMicrosecondPosition__11BAEMidiSong(BAEMidiSong* song)
{
	return song != NULL ? static_cast<MidiSong*>(song)->Position() : 0;
}


BAE_EXPORT void
SetMicrosecondPosition__11BAEMidiSongUl(BAEMidiSong* song, uint32 microseconds)
{
	if (song != NULL)
		static_cast<MidiSong*>(song)->SetPosition(microseconds);
}


BAE_EXPORT uint32
GetMicrosecondLength__11BAEMidiSong(BAEMidiSong* song)
{
	return song != NULL ? static_cast<MidiSong*>(song)->Length() : 0;
}


BAE_EXPORT void
Unload__11BAEMidiSong(BAEMidiSong* song)
{
	if (song != NULL)
		static_cast<MidiSong*>(song)->Unload();
}


BAE_EXPORT BAEResult
Start__11BAEMidiSongcc(BAEMidiSong* song, char /*useEmbeddedSettings*/,
	char /*autoLevel*/)
{
	if (song == NULL)
		return BAE_PARAM_ERR;
	static_cast<MidiSong*>(song)->Start();
	return BAE_NO_ERROR;
}
