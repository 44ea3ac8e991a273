// What the player offers its add-ons: the controller handed over in
// plugin_info, its playlists and the reader of the file being opened.
#ifndef _TUNEVAR_CONTROLLER_H
#define _TUNEVAR_CONTROLLER_H

#include <Entry.h>
#include <SupportDefs.h>

#include <sys/types.h>

class BMessage;
class BWindow;
class PrivatePlaylist;

// A copyable handle of a playlist. A handle of no playlist (an unknown
// id, a closed playlist) answers as an invalid, empty playlist.
class PlaylistPtr {
public:
								PlaylistPtr(int32 id);
								PlaylistPtr(PrivatePlaylist* playlist = NULL);
								PlaylistPtr(const PlaylistPtr& other);
								~PlaylistPtr();

			PlaylistPtr&		operator=(const PlaylistPtr& other);

			PrivatePlaylist*	operator->() const;
			PrivatePlaylist&	operator*() const { return *operator->(); }
			PrivatePlaylist*	Get() const { return fPlaylist; }

private:
			PrivatePlaylist*	fPlaylist;
};


class TunevarController {
public:
	virtual	int32				Version() = 0;
	// Hides and ends the open interface add-on of that descriptor id.
	virtual	status_t			RemoveInterface(const char* id) = 0;
	// 256 magnitudes of the spectrum of 512 stereo frames of the buffer
	// (mode 1 left, 2 right, 3 both), valid until the next call on the
	// same thread.
	virtual	const uint16*		GetSpectrum(const int16* buffer,
									int32 mode) = 0;
	virtual	bool				Lock() = 0;
	virtual	void				Unlock() = 0;
	virtual	PlaylistPtr			PlaylistAt(int32 index) = 0;
	virtual	PlaylistPtr			AddPlaylist() = 0;
	virtual	void				ClosePlaylist(PlaylistPtr& playlist) = 0;
	// The player quits the window when it quits itself.
	virtual	void				AddWindow(BWindow* window, uint32 flags) = 0;
	// Settings kept under a name (one file name: no "/", not "." or "..").
	virtual	status_t			StorePreferences(const char* name,
									BMessage* settings) = 0;
	virtual	status_t			RetrievePreferences(const char* name,
									BMessage* settings) = 0;

protected:
	virtual						~TunevarController();
};


// One list of songs with its own playing state. Names and paths returned
// stay valid until the list changes; hold Lock() while using them.
class PrivatePlaylist {
public:
			bool				Lock();
			void				Unlock();

			int32				CountItems();
			// "" when there is no such item
			const char*			NameForItem(int32 index);
			const char*			PathForItem(int32 index);
			// index -1 appends
			status_t			Add(const entry_ref& ref, int32 index = -1);
			void				MakeEmpty();

			void				Play();
			void				Pause();
			void				PlayFile(int32 index);
			// The playing speed; 0 holds the list where it is
			void				SetPitch(float pitch);
			void				SetVolume(float volume);

			bool				HasControls();
			void				AddControls();
			bool				IsValid();

			int32				ID() const { return fID; }

protected:
								PrivatePlaylist(int32 id);
	virtual						~PrivatePlaylist();

			struct Data;

	// What the player does with a list's playing state
	virtual	void				_PlayStateChanged();
	static	Data&				_Data(PrivatePlaylist* playlist);

private:
	friend class PlaylistPtr;
	friend class PlaylistRegistry;
	friend class TunevarHost;

								PrivatePlaylist(const PrivatePlaylist&) = delete;
			PrivatePlaylist&	operator=(const PrivatePlaylist&) = delete;

			void				_Acquire();
			void				_Release();

			int32				fID;
			Data*				fData;
};


// The file being opened, for input add-ons.
class TunevarBufferedReader {
public:
	virtual						~TunevarBufferedReader();

	virtual	ssize_t				Read(void* buffer, size_t size) = 0;
	virtual	ssize_t				ReadAt(off_t position, void* buffer,
									size_t size) = 0;
	virtual	off_t				Seek(off_t position, uint32 seekMode) = 0;
	virtual	off_t				Position() const = 0;
	virtual	off_t				Size() const = 0;
};

#endif
