// Playing a sound file on the machine's sound card through ALSA.
#ifndef _BEEP_SOUND_CARD_H
#define _BEEP_SOUND_CARD_H

#include <Entry.h>

// Whether ALSA knows of a sound card.
bool HasSoundCard();

// Plays the whole file and returns when it has played; an error when the
// file is not a sound or the card cannot take it.
status_t PlayOnSoundCard(const entry_ref* ref);

#endif
