// The mute of the player's own channel in the system mixer, shared by all
// instances of the stream encoder add-on.
#ifndef _MIXER_MUTE_H
#define _MIXER_MUTE_H

#include <Locker.h>

class BMessage;
class BParameter;
class BParameterGroup;

// The mixer's parameter that mutes the player's channel; found on first
// use, kept for the life of the add-on. Used only under mutelocker.
extern BParameter* muteparam;
extern BLocker mutelocker;

void FindMuteParam();
// The first parameter named "Mute" at or after one named channel in the
// same group, sub-groups searched first (depth first).
BParameter* FindInGroup(BParameterGroup* group, const char* channel,
	int32 depth);

// Mutes or unmutes the channel; nothing happens without a mixer.
void mutestream(bool mute);
// False without a mixer.
bool ismuted();
// Whether a parameter notice of the media roster may concern the mute.
bool MuteChanged(BMessage* notice);

#endif
