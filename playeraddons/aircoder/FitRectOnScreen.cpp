/*
 * Works out how far the border and tab of a window look reach beyond the frame, then shifts the
 * frame back from each screen edge it meets; the shorter overload passes in the main screen's
 * frame.
 */
#include "FitRectOnScreen.h"

#include <Screen.h>


void
FitRectOnScreen(BRect* frame, window_look look, BRect screen)
{
	float border;
	float tab;
	switch (look) {
		case B_MODAL_WINDOW_LOOK:
			border = 5;
			tab = 0;
			break;
		case B_FLOATING_WINDOW_LOOK:
			border = 3;
			tab = 15;
			break;
		case B_BORDERED_WINDOW_LOOK:
			border = 1;
			tab = 0;
			break;
		case B_NO_BORDER_WINDOW_LOOK:
			border = 0;
			tab = 0;
			break;
		default:
			border = 5;
			tab = 19;
			break;
	}
	if (frame->bottom + border >= screen.bottom)
		frame->OffsetBy(0, screen.bottom - (frame->bottom + border));
	// Top is checked after bottom, so it wins if both overflow: with border 5, tab 19 and a screen
	// starting at 0, the frame's top ends at 24.
	if (frame->top - (border + tab) <= screen.top)
		frame->OffsetBy(0, screen.top - (frame->top - (border + tab)));
	if (frame->right + border >= screen.right)
		frame->OffsetBy(screen.right - (frame->right + border), 0);
	if (frame->left - border <= screen.left)
		frame->OffsetBy(screen.left - (frame->left - border), 0);
}


void
FitRectOnScreen(BRect* frame, window_look look)
{
	FitRectOnScreen(frame, look, BScreen().Frame());
}
