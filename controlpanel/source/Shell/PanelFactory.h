// Makes the control panel's panels by side-bar index.
#ifndef _PANEL_FACTORY_H
#define _PANEL_FACTORY_H

#include <Rect.h>
#include <SupportDefs.h>

class BBitmap;
class BView;

// A new panel (owned by the caller) for a side-bar index, built with the
// panel frame and the side bar's background picture (not owned).
BView* CreatePanel(int32 index, BRect frame, BBitmap* background);

#endif
