// The colour of the panels' background, which the side-bar picture's panel
// area shares.
#ifndef _PANEL_COLORS_H
#define _PANEL_COLORS_H

#include <GraphicsDefs.h>

const rgb_color kPanelColor = { 191, 185, 172, 255 };

#endif
