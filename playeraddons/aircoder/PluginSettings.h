// The settings the player keeps for the plug-in, and their defaults.
#ifndef _AIRCODER_PLUGIN_SETTINGS_H
#define _AIRCODER_PLUGIN_SETTINGS_H

#include <Rect.h>
#include <SupportDefs.h>

class BMessage;

// lame takes its input format from the WAV header that starts the audio,
// so the command fits every mono and rate setting.
extern const char* const kDefaultCommand;
const int32 kDefaultServerPort = 8000;
const int32 kDefaultClientLimit = 2;
extern const BRect kDefaultWindowFrame;

// Adds every setting the message lacks (by name and type) with its
// default; downloads, station name, genre and address are left out.
void makedefaultconfig(BMessage* settings);

#endif
