// Putting the control panel's window together at start-up.
#ifndef _CONTROL_PANEL_WINDOW_H
#define _CONTROL_PANEL_WINDOW_H

class BBitmap;
class BResources;
class BWindow;

// The side bar's pictures from the program's resources ('PNG ' "cp2back",
// "cp2back-pressed" and "selected.png"); NULL for each one that is missing
// or unreadable, and for all without resources. The caller owns them.
void LoadSideBarPictures(BResources* resources, BBitmap** background,
	BBitmap** pressed, BBitmap** selected);

// The main window at its saved frame, with the panel named by the first
// argument after the program's name ("1" to "5") shown; any other argument
// shows none. The window is not shown yet; it quits the application when it
// closes.
BWindow* CreateControlPanelWindow(int argc, const char* const* argv,
	BResources* resources);

#endif
