// The screen of a display nobody sees, saved for people to look at.
#ifndef _P_SCREEN_SHOT_H
#define _P_SCREEN_SHOT_H

#include <SupportDefs.h>

// Whether the program's display is the headless one.
bool screen_is_headless();

// Writes the screen as it shows now (windows drawn) as a PNG file at a
// platform path.
status_t save_screen_png(const char* path);

#endif
