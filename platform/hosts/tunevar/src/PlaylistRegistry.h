// The process's open playlists by id, for PlaylistPtr(int32).
#ifndef _TUNEVAR_PLAYLIST_REGISTRY_H
#define _TUNEVAR_PLAYLIST_REGISTRY_H

#include <TunevarController.h>

class PlaylistRegistry {
public:
	// The playlist with a reference taken, or NULL.
	static	PrivatePlaylist*	Acquire(int32 id);
	static	void				Add(PrivatePlaylist* playlist);
	static	void				Remove(PrivatePlaylist* playlist);
	static	int32				NextID();
};

#endif
