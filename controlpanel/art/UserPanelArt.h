// The user options panel's pictures, drawn with the interface kit:
//   - its background while no user is selected (labels and buttons
//     greyed), once a user is selected, and with every button sunk;
//   - the picture of a user who has none of their own.
// Button and text places are those of the panel.
#ifndef _USER_PANEL_ART_H
#define _USER_PANEL_ART_H

#include <Rect.h>

class BBitmap;

// Larger than the panel, so that it lies under the whole of it.
const BRect kUserPanelBounds(0, 0, 459, 439);
const BRect kUserIconBounds(0, 0, 63, 63);

enum user_panel_look {
	kUserPanelDisabled,
	kUserPanelEnabled,
	kUserPanelPressed
};

// New B_RGBA32 bitmaps that the caller owns; NULL when drawing failed.
BBitmap* DrawUserPanel(user_panel_look look);
BBitmap* DrawDefaultUserIcon();

#endif
