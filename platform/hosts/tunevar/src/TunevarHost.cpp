/*
 * Runs the player: loads the add-ons, holds the playlists and mixes those that play into one
 * output on a thread of its own. Start fills the filter chain before the thread exists, and Stop
 * ends the thread before it takes apart what the thread uses, unloading the add-ons last. The
 * player loop copies the playlists, pulls a buffer from the deck of each, mixes them, runs the
 * chain and writes to the sink. Other threads change a playlist under its own lock and wake the
 * loop through fWake; the generation number tells a deck that another song was chosen.
 */
#include "TunevarHost.h"

#include <Autolock.h>
#include <Directory.h>
#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>
#include <Window.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "AudioSink.h"
#include "PlaylistData.h"
#include "PlaylistRegistry.h"
#include "Resampler.h"
#include "SoundSource.h"
#include "Spectrum.h"

const char* const kTunevarSignature = "application/x-vnd.velkan-tunevar";
const char* const kTunevarAddOnFolder = "/boot/home/config/add-ons/Tunevar";
const char* const kTunevarSettingsFolder
	= "/boot/home/config/settings/Tunevar";

namespace {

// Above what the stream encoder add-on requires
const int32 kVersion = 300100;

// Add-ons read and fill these structures by their layout, so a change that moves one of these
// members must stop the build.
static_assert(offsetof(filter_info, elapsed) == 8);
static_assert(offsetof(file_info, samplerate) == 768);
static_assert(offsetof(file_info, frames) == 784);
static_assert(offsetof(file_info, reserved) == 804);


// A settings name is one file name in the settings folder.
bool
ValidSettingsName(const char* name)
{
	// An add-on's id serves as the name too: an add-on whose id is refused here starts with empty
	// settings, and its settings are not stored.
	return name != NULL && name[0] != '\0' && strchr(name, '/') == NULL
		&& strcmp(name, ".") != 0 && strcmp(name, "..") != 0
		&& strlen(name) < B_FILE_NAME_LENGTH;
}


int16
Clip(float value)
{
	// Full scale reaches one step further below zero: 1.0 gives 32768 and is held at 32767, -1.0
	// gives -32768, 0.5 gives 16384. The limits are tested before rounding, so the cast only sees
	// values that fit int16.
	float scaled = value * 32768.0f;
	if (scaled >= 32767.0f)
		return 32767;
	if (scaled <= -32768.0f)
		return -32768;
	return (int16)lrintf(scaled);
}

}	// namespace


class TunevarHost::Playlist : public PrivatePlaylist {
public:
	Playlist(TunevarHost* host, int32 id)
		:
		PrivatePlaylist(id),
		fHost(host)
	{
	}

	// Ends the list while handles may still point to it: the object lives until the last one goes,
	// but from here Play, PlayFile and Add refuse. The player sees that it is no longer valid and
	// takes no more buffers from it.
	void Close()
	{
		Data& data = _Data(this);
		BAutolock locker(data.lock);
		data.valid = false;
		data.playing = false;
		data.controls = false;
	}

	static Data& DataOf(PrivatePlaylist* playlist) { return _Data(playlist); }

protected:
	virtual void _PlayStateChanged()
	{
		fHost->_PlaylistChanged(this);
	}

private:
	TunevarHost* fHost;
};


TunevarHost::TunevarHost()
	:
	fLock("Tunevar"),
	fWake(create_sem(0, "Tunevar wake")),
	fPlayer(-1),
	fQuitting(false),
	fOutputFailed(false),
	fChannel("Tunevar"),
	fChannelTried(false)
{
}


TunevarHost::~TunevarHost()
{
	Stop();
	delete_sem(fWake);
}


status_t
TunevarHost::Start(const char* addOnFolder, AudioSink* sink)
{
	// The sink belongs to the host from this point, also when Start then fails.
	fSink.reset(sink);
	if (fSink == NULL)
		return B_BAD_VALUE;
	if (fSink->InitCheck() != B_OK)
		return fSink->InitCheck();

	// A missing folder means no add-ons, not a failure
	fLibrary.Load(addOnFolder);
	// Filters and visuals share one chain in the library's order; interfaces wait for
	// OpenInterface. The chain is complete before the thread starts, as the player loop walks it
	// without a lock.
	for (const PluginEntry& plugin : fLibrary.Plugins()) {
		if (plugin.descriptor->flags == PLUGIN_IS_FILTER)
			_Instantiate(plugin, PLUGIN_FILTER_MAGIC);
		else if (plugin.descriptor->flags == PLUGIN_IS_VISUAL)
			_Instantiate(plugin, PLUGIN_VISUAL_MAGIC);
	}

	fQuitting = false;
	fPlayer = spawn_thread(_PlayerThread, "Tunevar player",
		B_REAL_TIME_DISPLAY_PRIORITY, this);
	if (fPlayer < 0)
		return fPlayer;
	return resume_thread(fPlayer);
}


// Can be called again, as the destructor does: the thread id is -1 and the sink is gone by then.
// It waits for the player thread, so the end hook, which can run on that thread, must not call it.
void
TunevarHost::Stop()
{
	if (fPlayer >= 0) {
		fQuitting = true;
		release_sem(fWake);
		status_t exitValue;
		wait_for_thread(fPlayer, &exitValue);
		fPlayer = -1;
	}
	fChannel.Disconnect();
	fChannelTried = false;
	// Decks may hold an input add-on's instance, so they must go before the library is unloaded.
	fDecks.clear();
	if (fSink != NULL) {
		if (fSink->Finish() != B_OK)
			fOutputFailed = true;
		fSink.reset();
	}

	for (std::unique_ptr<Instance>& instance : fChain)
		_End(*instance);
	fChain.clear();
	for (std::unique_ptr<Instance>& instance : fInterfaces)
		_End(*instance);
	fInterfaces.clear();

	std::vector<BMessenger> windows;
	std::vector<PlaylistPtr> playlists;
	{
		BAutolock locker(fLock);
		windows.swap(fWindows);
		playlists.swap(fPlaylists);
	}
	// Windows the add-ons left open; ones already gone are not reached
	for (BMessenger& window : windows)
		window.SendMessage(B_QUIT_REQUESTED);
	for (PlaylistPtr& playlist : playlists) {
		PlaylistRegistry::Remove(playlist.Get());
		static_cast<Playlist*>(playlist.Get())->Close();
	}
	fLibrary.Unload();
}


void
TunevarHost::SetEndHook(std::function<void()> hook)
{
	BAutolock locker(fLock);
	fEndHook = hook;
}


status_t
TunevarHost::OpenInterface(const char* id)
{
	if (id == NULL)
		return B_BAD_VALUE;
	const PluginEntry* plugin = fLibrary.FindPlugin(id, PLUGIN_IS_INTERFACE);
	if (plugin == NULL)
		return B_NAME_NOT_FOUND;
	Instance* instance = _Instantiate(*plugin, PLUGIN_INTERFACE_MAGIC);
	if (instance == NULL)
		return B_ERROR;
	interface_plugin_ops* ops = static_cast<interface_plugin_ops*>(instance->ops);
	if (ops->show != NULL)
		ops->show(instance->cookie);
	return B_OK;
}


int32
TunevarHost::CountInstances()
{
	return fChain.size() + fInterfaces.size();
}


// #pragma mark - TunevarController


int32
TunevarHost::Version()
{
	return kVersion;
}


status_t
TunevarHost::RemoveInterface(const char* id)
{
	if (id == NULL)
		return B_BAD_VALUE;
	// Removes the first instance with this id; another one opened with the same id stays. The loop
	// must return straight after the erase, as i is no longer valid then.
	for (auto i = fInterfaces.begin(); i != fInterfaces.end(); i++) {
		if (strcmp((*i)->plugin->descriptor->id, id) != 0)
			continue;
		interface_plugin_ops* ops = static_cast<interface_plugin_ops*>((*i)->ops);
		if (ops->hide != NULL)
			ops->hide((*i)->cookie);
		_End(**i);
		fInterfaces.erase(i);
		return B_OK;
	}
	return B_NAME_NOT_FOUND;
}


const uint16*
TunevarHost::GetSpectrum(const int16* buffer, int32 mode)
{
	// One array per thread: the result stays until the same thread asks again, and the caller does
	// not free it. A buffer must hold kSpectrumFrames stereo frames, which _Filter sees to by
	// padding the short ones it gives to visuals.
	static thread_local uint16 bands[kSpectrumBands];
	if (buffer == NULL) {
		memset(bands, 0, sizeof(bands));
		return bands;
	}
	ComputeSpectrum(buffer, mode, bands);
	return bands;
}


bool
TunevarHost::Lock()
{
	return fLock.Lock();
}


void
TunevarHost::Unlock()
{
	fLock.Unlock();
}


PlaylistPtr
TunevarHost::PlaylistAt(int32 index)
{
	BAutolock locker(fLock);
	if (index < 0 || index >= (int32)fPlaylists.size())
		return PlaylistPtr();
	return fPlaylists[index];
}


PlaylistPtr
TunevarHost::AddPlaylist()
{
	Playlist* playlist = new Playlist(this, PlaylistRegistry::NextID());
	// The reference count starts at 0, so this first handle must exist before anything else can
	// take and drop a reference, which would delete the list.
	PlaylistPtr pointer(playlist);
	BAutolock locker(fLock);
	fPlaylists.push_back(pointer);
	PlaylistRegistry::Add(playlist);
	return pointer;
}


void
TunevarHost::ClosePlaylist(PlaylistPtr& playlist)
{
	PrivatePlaylist* closing = playlist.Get();
	if (closing == NULL)
		return;
	{
		BAutolock locker(fLock);
		// Only lists made by AddPlaylist stand in fPlaylists, which makes the cast to Playlist
		// below valid; a handle of some other list is left as it is.
		auto found = std::find_if(fPlaylists.begin(), fPlaylists.end(),
			[&](const PlaylistPtr& p) { return p.Get() == closing; });
		if (found == fPlaylists.end())
			return;
		PlaylistRegistry::Remove(closing);
		static_cast<Playlist*>(closing)->Close();
		fPlaylists.erase(found);
	}
	playlist = PlaylistPtr();
	release_sem(fWake);
}


void
TunevarHost::AddWindow(BWindow* window, uint32 flags)
{
	(void)flags;
	if (window == NULL)
		return;
	BAutolock locker(fLock);
	// A messenger rather than the pointer, since a window may delete itself before Stop gets to
	// it.
	fWindows.push_back(BMessenger(window));
}


status_t
TunevarHost::StorePreferences(const char* name, BMessage* settings)
{
	if (!ValidSettingsName(name) || settings == NULL)
		return B_BAD_VALUE;
	status_t status = create_directory(kTunevarSettingsFolder, 0755);
	if (status != B_OK)
		return status;

	ssize_t size = settings->FlattenedSize();
	if (size < 0)
		return size;
	std::vector<char> flat(size);
	status = settings->Flatten(flat.data(), size);
	if (status != B_OK)
		return status;

	// Written whole beside the old file, then put in its place
	BPath path(kTunevarSettingsFolder, name);
	std::string temporary = std::string(path.Path()) + ".new";
	{
		BFile file(temporary.c_str(), B_WRITE_ONLY | B_CREATE_FILE
			| B_ERASE_FILE);
		if ((status = file.InitCheck()) != B_OK)
			return status;
		ssize_t written = file.Write(flat.data(), size);
		if (written != size)
			return written < 0 ? (status_t)written : B_IO_ERROR;
		// Flushed before the rename, so that after a power cut the settings name does not stand
		// for data that had not reached the disk.
		if ((status = file.Sync()) != B_OK)
			return status;
	}
	BEntry entry(temporary.c_str());
	return entry.Rename(path.Leaf(), true);
}


status_t
TunevarHost::RetrievePreferences(const char* name, BMessage* settings)
{
	if (!ValidSettingsName(name) || settings == NULL)
		return B_BAD_VALUE;
	BPath path(kTunevarSettingsFolder, name);
	BFile file(path.Path(), B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	// Read into a message of its own, so that a damaged file leaves the caller's settings
	// untouched.
	BMessage stored;
	if ((status = stored.Unflatten(&file)) != B_OK)
		return status;
	*settings = stored;
	return B_OK;
}


// #pragma mark - private


void
TunevarHost::_PlaylistChanged(PrivatePlaylist* /*playlist*/)
{
	// Every playlist that plays is mixed in: the player only looks again
	release_sem(fWake);
}


TunevarHost::Instance*
TunevarHost::_Instantiate(const PluginEntry& plugin, uint32 magic)
{
	std::unique_ptr<Instance> instance(new Instance);
	instance->plugin = &plugin;
	instance->cookie = NULL;
	instance->info.controller = this;
	instance->info.ref = const_cast<entry_ref*>(&plugin.file);
	instance->done = false;
	instance->ops = plugin.descriptor->instantiate(&instance->cookie, "", NULL,
		0, &instance->info, NULL);
	if (instance->ops == NULL)
		return NULL;
	// The operation table must begin with its magic number, which is read here before the table's
	// type is relied on. A mismatch goes to the add-on's own destroy and not to _End, which would
	// look for get_config in the table.
	if (*static_cast<uint32*>(instance->ops) != magic) {
		fprintf(stderr, "Tunevar: %s gave a wrong operation table\n",
			plugin.descriptor->id);
		if (plugin.descriptor->destroy != NULL)
			plugin.descriptor->destroy(instance->ops, instance->cookie);
		return NULL;
	}

	// Its stored settings (or none) before any audio
	BMessage settings;
	RetrievePreferences(plugin.descriptor->id, &settings);
	void (*setConfig)(void*, BMessage*) = NULL;
	// A visual's table is read through the filter type here, in _End and in _OpenSong, so both
	// types must keep set_config, get_config and file_change in the same places.
	if (magic == PLUGIN_INTERFACE_MAGIC)
		setConfig = static_cast<interface_plugin_ops*>(instance->ops)->set_config;
	else
		setConfig = static_cast<filter_plugin_ops*>(instance->ops)->set_config;
	if (setConfig != NULL)
		setConfig(instance->cookie, &settings);

	Instance* made = instance.get();
	if (magic == PLUGIN_INTERFACE_MAGIC)
		fInterfaces.push_back(std::move(instance));
	else
		fChain.push_back(std::move(instance));
	return made;
}


void
TunevarHost::_End(Instance& instance)
{
	const plugin_descriptor* descriptor = instance.plugin->descriptor;
	// A done instance has reported that its window or looper is gone, so it is destroyed without
	// being asked for its settings.
	if (!instance.done) {
		void (*getConfig)(void*, BMessage*);
		if (descriptor->flags == PLUGIN_IS_INTERFACE)
			getConfig = static_cast<interface_plugin_ops*>(instance.ops)->get_config;
		else
			getConfig = static_cast<filter_plugin_ops*>(instance.ops)->get_config;
		if (getConfig != NULL) {
			BMessage settings;
			getConfig(instance.cookie, &settings);
			StorePreferences(descriptor->id, &settings);
		}
	}
	if (descriptor->destroy != NULL)
		descriptor->destroy(instance.ops, instance.cookie);
	instance.ops = NULL;
}


int32
TunevarHost::_PlayerThread(void* host)
{
	static_cast<TunevarHost*>(host)->_PlayerLoop();
	return 0;
}


void
TunevarHost::_PlayerLoop()
{
	int16 frames[2 * kBufferFrames];
	int16 deckFrames[2 * kBufferFrames];
	// Wider than the samples, so that loud lists add up without wrapping: 30000 + 30000 is 60000
	// here and is held at 32767 when the mix is cut back to int16.
	int32 mix[2 * kBufferFrames];
	while (!fQuitting) {
		std::vector<PlaylistPtr> playlists;
		{
			BAutolock locker(fLock);
			// The references in the copy keep the lists alive for this round while fLock is free
			// for others.
			playlists = fPlaylists;
		}
		// Decks of closed playlists go, with their songs
		fDecks.erase(std::remove_if(fDecks.begin(), fDecks.end(),
			[&](const std::unique_ptr<Deck>& deck) {
				return std::none_of(playlists.begin(), playlists.end(),
					[&](const PlaylistPtr& p) {
						return p.Get() == deck->playlist.Get(); });
			}), fDecks.end());

		// Each playlist that plays gives a buffer, mixed at its volume;
		// the first of them gives the speed and time the filters see
		int32 count = 0;
		bool anyPlaying = false;
		filter_info info;
		memset(&info, 0, sizeof(info));
		memset(mix, 0, sizeof(mix));
		for (PlaylistPtr& playlist : playlists) {
			Deck& deck = _DeckOf(playlist);
			float pitch = 1;
			float volume = 1;
			// Below 0 the list does not play, 0 means that it plays but is changing songs, and
			// above 0 it is the number of frames given.
			int32 played = _PlayDeck(deck, deckFrames, pitch, volume);
			if (played < 0)
				continue;
			if (!anyPlaying) {
				info.speed = pitch;
				info.elapsed = (float)deck.bufferStart / TUNEVAR_SAMPLE_RATE;
			}
			anyPlaying = true;
			// A list that gives fewer frames is silent for the rest, as mix was zeroed: lists
			// giving 50 and 20 frames make a buffer of 50.
			count = std::max(count, played);
			for (int32 i = 0; i < 2 * played; i++) {
				mix[i] += volume == 1.0f ? deckFrames[i]
					: (int32)lrintf(deckFrames[i] * volume);
			}
		}
		if (!anyPlaying) {
			// Times out after 0.1 seconds, so the loop looks at the lists again even without a
			// wake-up.
			acquire_sem_etc(fWake, 1, B_RELATIVE_TIMEOUT, 100000);
			continue;
		}
		if (count == 0)
			continue;
		for (int32 i = 0; i < 2 * count; i++)
			frames[i] = (int16)std::clamp<int32>(mix[i], -32768, 32767);

		_Filter(frames, count, info);

		// The channel appears in the mixer with the player's first sound;
		// without a media server the player plays all the same
		if (!fChannelTried) {
			fChannelTried = true;
			fChannel.Connect();
		}
		// Muted in the mixer, the player is silent; the filters (a stream
		// encoder among them) still had the audio
		if (fChannel.IsMuted())
			memset(frames, 0, sizeof(int16) * 2 * count);

		if (fSink->Write(frames, count) != B_OK) {
			// Nothing more can be played: stop as at the end of the lists
			fprintf(stderr, "Tunevar: the audio output failed\n");
			fOutputFailed = true;
			for (PlaylistPtr& playlist : playlists)
				playlist->Pause();
			_RunEndHook();
		}
	}
}


TunevarHost::Deck&
TunevarHost::_DeckOf(const PlaylistPtr& playlist)
{
	for (std::unique_ptr<Deck>& deck : fDecks) {
		if (deck->playlist.Get() == playlist.Get())
			return *deck;
	}
	fDecks.push_back(std::make_unique<Deck>());
	fDecks.back()->playlist = playlist;
	return *fDecks.back();
}


int32
TunevarHost::_PlayDeck(Deck& deck, int16* frames, float& pitch, float& volume)
{
	PrivatePlaylist* list = deck.playlist.Get();
	bool playing;
	int32 current;
	uint32 generation;
	{
		Playlist::Data& data = Playlist::DataOf(list);
		// Takes one consistent view of the list. Another song may be chosen as soon as the lock
		// goes, and the generation read here lets _NextSong notice that.
		BAutolock locker(data.lock);
		playing = data.playing && data.valid;
		current = data.current;
		generation = data.generation;
		pitch = data.pitch;
		volume = data.volume;
	}
	if (!playing || current < 0)
		return -1;

	if (deck.source == NULL || deck.generation != generation) {
		deck.generation = generation;
		if (!_OpenSong(deck, current)) {
			_NextSong(list, generation);
			return 0;
		}
	}
	deck.bufferStart = deck.songFrames;
	// Held still, the deck is silent where it stands
	if (pitch == 0.0f) {
		// A step of 0 would make Produce repeat one frame; silence is given instead, and
		// songFrames stays, so the elapsed time stands still too.
		memset(frames, 0, sizeof(int16) * 2 * kBufferFrames);
		return kBufferFrames;
	}
	int32 count = deck.resampler->Produce(frames, kBufferFrames, pitch);
	if (count <= 0) {
		_CloseSource(deck);
		_NextSong(list, generation);
		return 0;
	}
	// Counts frames played, not frames of the song: at pitch 2, ten seconds of playing use twenty
	// seconds of the song and add ten here.
	deck.songFrames += count;
	return count;
}


bool
TunevarHost::_OpenSong(Deck& deck, int32 index)
{
	_CloseSource(deck);
	std::string path;
	std::string name;
	{
		Playlist::Data& data = Playlist::DataOf(deck.playlist.Get());
		BAutolock locker(data.lock);
		// The index was read under an earlier hold of the lock, and the list may have been emptied
		// since.
		if (index >= (int32)data.items.size())
			return false;
		path = data.items[index].path;
		name = data.items[index].name;
	}

	std::unique_ptr<SoundSource> opened;
	const PluginEntry* input = fLibrary.InputFor(path.c_str());
	if (input != NULL) {
		plugin_info info = { this, const_cast<entry_ref*>(&input->file) };
		BMessage settings;
		RetrievePreferences(input->descriptor->id, &settings);
		std::unique_ptr<InputAddOnSource> source(new InputAddOnSource(
			input->descriptor, &info, path.c_str(), &settings));
		if (source->InitCheck() == B_OK)
			opened = std::move(source);
	}
	if (opened == NULL) {
		std::unique_ptr<SndFileSource> source(new SndFileSource(path.c_str()));
		if (source->InitCheck() == B_OK)
			opened = std::move(source);
	}
	if (opened == NULL) {
		fprintf(stderr, "Tunevar: cannot play %s\n", path.c_str());
		return false;
	}
	deck.source = std::move(opened);
	deck.resampler.reset(new Resampler(deck.source.get()));
	deck.songFrames = 0;

	for (std::unique_ptr<Instance>& instance : fChain) {
		filter_plugin_ops* ops = static_cast<filter_plugin_ops*>(instance->ops);
		if (!instance->done && ops->file_change != NULL)
			ops->file_change(instance->cookie, name.c_str(), path.c_str());
	}
	return true;
}


bool
TunevarHost::_NextSong(PrivatePlaylist* playlist, uint32 generation)
{
	bool ended = false;
	{
		Playlist::Data& data = Playlist::DataOf(playlist);
		BAutolock locker(data.lock);
		// Somebody chose another song meanwhile
		if (data.generation != generation)
			return true;
		data.generation++;
		// With 3 songs, current 1 becomes 2; from 2 the list ends and current is -1, so a later
		// Play starts at the first song.
		if (data.current + 1 < (int32)data.items.size()) {
			data.current++;
		} else {
			data.current = -1;
			data.playing = false;
			ended = true;
		}
	}
	if (!ended)
		return true;

	if (fSink->Finish() != B_OK)
		fOutputFailed = true;
	_RunEndHook();
	return false;
}


void
TunevarHost::_RunEndHook()
{
	// Copied so that the hook runs without fLock and may take its time or set another hook.
	std::function<void()> hook;
	{
		BAutolock locker(fLock);
		hook = fEndHook;
	}
	if (hook)
		hook();
}


void
TunevarHost::_Filter(int16* frames, int32 count, filter_info& info)
{
	for (std::unique_ptr<Instance>& instance : fChain) {
		if (instance->done)
			continue;
		int32 result = 0;
		if (instance->plugin->descriptor->flags == PLUGIN_IS_VISUAL) {
			// Visuals see the audio but do not change it
			visual_plugin_ops* ops = static_cast<visual_plugin_ops*>(instance->ops);
			if (ops->render != NULL) {
				// Silence after a song's short last buffer: a visual may
				// ask for the spectrum of the buffer's first frames
				std::vector<int16> copy(2 * std::max(count, kSpectrumFrames), 0);
				std::copy(frames, frames + 2 * count, copy.begin());
				result = ops->render(instance->cookie, copy.data(), count, &info);
			}
		} else {
			filter_plugin_ops* ops = static_cast<filter_plugin_ops*>(instance->ops);
			if (ops->filter_float != NULL) {
				for (std::vector<float>& side : fFloat)
					side.resize(count);
				for (int32 i = 0; i < count; i++) {
					fFloat[0][i] = frames[2 * i] / 32768.0f;
					fFloat[1][i] = frames[2 * i + 1] / 32768.0f;
				}
				float* input[2] = { fFloat[0].data(), fFloat[1].data() };
				float* output[2] = { fFloat[2].data(), fFloat[3].data() };
				// Filled with the input beforehand, so a filter that writes nothing passes the
				// audio on unchanged.
				memcpy(output[0], input[0], count * sizeof(float));
				memcpy(output[1], input[1], count * sizeof(float));
				result = ops->filter_float(instance->cookie, input, output,
					count, &info);
				// When a float filter ends with -1, its output is dropped and the buffer stays as
				// the chain had it before.
				if (result != -1) {
					for (int32 i = 0; i < count; i++) {
						frames[2 * i] = Clip(output[0][i]);
						frames[2 * i + 1] = Clip(output[1][i]);
					}
				}
			} else if (ops->filter != NULL)
				result = ops->filter(instance->cookie, frames, count, &info);
		}
		if (result == -1) {
			// Its window or looper is gone: no more buffers for it
			instance->done = true;
			_End(*instance);
		}
	}
	fChain.erase(std::remove_if(fChain.begin(), fChain.end(),
		[](const std::unique_ptr<Instance>& i) { return i->done; }),
		fChain.end());
}


void
TunevarHost::_CloseSource(Deck& deck)
{
	// The resampler holds a bare pointer to the source, so it goes first.
	deck.resampler.reset();
	deck.source.reset();
}
