// Moving a window's frame onto the screen.
#ifndef _AIRCODER_FIT_RECT_ON_SCREEN_H
#define _AIRCODER_FIT_RECT_ON_SCREEN_H

#include <Rect.h>
#include <Window.h>

// Moves "frame" so that the window, with the border and tab of its look,
// lies on the main screen; a frame larger than the screen ends at its top
// or left edge.
void FitRectOnScreen(BRect* frame, window_look look);
// The same within the given screen frame.
void FitRectOnScreen(BRect* frame, window_look look, BRect screen);

#endif
