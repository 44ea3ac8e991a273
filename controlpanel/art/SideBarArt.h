// The control panel's side-bar pictures, drawn with the interface kit:
//   - the background: a light strip with one picture and label per side-bar
//     button, and the plain panel colour right of it;
//   - the pressed picture: laid out like the background, each button sunk;
//   - the selection marker: a small arrow pointing at the shown panel, on
//     the transparent colour.
#ifndef _SIDE_BAR_ART_H
#define _SIDE_BAR_ART_H

#include <GraphicsDefs.h>
#include <Rect.h>

#include "PanelColors.h"

class BBitmap;

// The background's size: larger than the main window, so that its panel
// part lies under every panel.
const BRect kBackgroundBounds(0, 0, 639, 479);
// The marker is drawn 1:1 into the side bar's 27-pixel marker square.
const BRect kMarkerBounds(0, 0, 26, 26);

const rgb_color kStripColor = { 226, 220, 208, 255 };

// New B_RGBA32 bitmaps that the caller owns; NULL when drawing failed.
BBitmap* DrawSideBarBackground(bool pressed);
BBitmap* DrawSelectionMarker();

#endif
