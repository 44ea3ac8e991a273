// The player: its add-ons, playlists, preferences and the thread that
// plays the playlists that play, mixed each at its volume, through the
// filter chain to an audio sink.
#ifndef _TUNEVAR_HOST_H
#define _TUNEVAR_HOST_H

#include <Locker.h>
#include <Messenger.h>
#include <OS.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AddOnLibrary.h"
#include "MixerChannel.h"

class AudioSink;
class Resampler;
class SoundSource;

extern const char* const kTunevarSignature;
extern const char* const kTunevarAddOnFolder;
extern const char* const kTunevarSettingsFolder;
// The message that opens an interface add-on: string "interface", its id
const uint32 kMsgOpenInterface = '!int';

class TunevarHost : public TunevarController {
public:
								TunevarHost();
	virtual						~TunevarHost();

			// Loads the add-ons of the folder, makes an instance of each
			// filter and visual (handing it its stored settings) and starts
			// playing into the sink, which the host then owns.
			status_t			Start(const char* addOnFolder, AudioSink* sink);
			// Stores each instance's settings, ends them and unloads.
			void				Stop();

			// Called on the player's thread when a playlist has played its
			// last song.
			void				SetEndHook(std::function<void()> hook);

			status_t			OpenInterface(const char* id);
			// Whether the sink refused audio (a full disk, a lost card).
			bool				OutputFailed() const { return fOutputFailed; }
			int32				CountInstances();

	// TunevarController
	virtual	int32				Version();
	virtual	status_t			RemoveInterface(const char* id);
	virtual	const uint16*		GetSpectrum(const int16* buffer, int32 mode);
	virtual	bool				Lock();
	virtual	void				Unlock();
	virtual	PlaylistPtr			PlaylistAt(int32 index);
	virtual	PlaylistPtr			AddPlaylist();
	virtual	void				ClosePlaylist(PlaylistPtr& playlist);
	virtual	void				AddWindow(BWindow* window, uint32 flags);
	virtual	status_t			StorePreferences(const char* name,
									BMessage* settings);
	virtual	status_t			RetrievePreferences(const char* name,
									BMessage* settings);

	static	const int32			kBufferFrames = 1024;

private:
	class Playlist;
	friend class Playlist;

	struct Instance {
		const PluginEntry*	plugin;
		void*				ops;
		void*				cookie;
		plugin_info			info;
		bool				done;
	};

	// What the player thread keeps of a playlist it plays: the song open
	// and how far it has played
	struct Deck {
		PlaylistPtr			playlist;
		std::unique_ptr<SoundSource> source;
		std::unique_ptr<Resampler> resampler;
		// The playlist's generation the open song belongs to
		uint32				generation = 0;
		int64				songFrames = 0;
		// Where in its song the deck's last buffer started
		int64				bufferStart = 0;
	};

			void				_PlaylistChanged(PrivatePlaylist* playlist);
			Instance*			_Instantiate(const PluginEntry& plugin,
									uint32 magic);
			void				_End(Instance& instance);

	static	int32				_PlayerThread(void* host);
			void				_PlayerLoop();
			Deck&				_DeckOf(const PlaylistPtr& playlist);
			// A buffer of the deck's playlist into frames (stereo): the
			// frames it gave (0 at a song's end), -1 when it does not play.
			// Its pitch and volume are those of the buffer.
			int32				_PlayDeck(Deck& deck, int16* frames,
									float& pitch, float& volume);
			bool				_OpenSong(Deck& deck, int32 index);
			bool				_NextSong(PrivatePlaylist* playlist,
									uint32 generation);
			void				_Filter(int16* frames, int32 count,
									filter_info& info);
			void				_CloseSource(Deck& deck);
			void				_RunEndHook();

			BLocker				fLock;
			AddOnLibrary		fLibrary;
			std::vector<PlaylistPtr> fPlaylists;
			std::vector<BMessenger> fWindows;
			std::vector<std::unique_ptr<Instance>> fChain;
			std::vector<std::unique_ptr<Instance>> fInterfaces;

			sem_id				fWake;
			thread_id			fPlayer;
			std::atomic<bool>	fQuitting;
			std::atomic<bool>	fOutputFailed;
			std::unique_ptr<AudioSink> fSink;
			std::function<void()> fEndHook;
			// The player's channel in the system mixer, connected when the
			// player first plays and given back when it stops
			MixerChannel		fChannel;
			bool				fChannelTried;

			// Player thread only
			std::vector<std::unique_ptr<Deck>> fDecks;
			std::vector<float>	fFloat[4];
};

#endif
