// The inside of a playlist, shared by the player's own code.
#ifndef _TUNEVAR_PLAYLIST_DATA_H
#define _TUNEVAR_PLAYLIST_DATA_H

#include <TunevarController.h>

#include <Locker.h>

#include <atomic>
#include <string>
#include <vector>

struct PlaylistItem {
	std::string			name;
	std::string			path;
};

struct PrivatePlaylist::Data {
	BLocker				lock{"playlist"};
	std::vector<PlaylistItem> items;
	std::atomic<int32>	references{0};
	bool				valid = true;
	bool				controls = false;
	bool				playing = false;
	int32				current = -1;
	// Changes whenever the song to play is chosen anew
	uint32				generation = 0;
	float				pitch = 1.0f;
	float				volume = 1.0f;
};

#endif
