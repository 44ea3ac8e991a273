// The control panel's settings file: a flattened message holding the frames
// of the main window ("window_frame") and of the new-user window
// ("cu_win_frame"), and, as an attribute, the chosen development kit
// ("WhichDevKit").
#ifndef _CONTROL_PANEL_SETTINGS_H
#define _CONTROL_PANEL_SETTINGS_H

#include <Rect.h>

extern const char* const kControlPanelSettingsPath;
extern const char* const kControlPanelSignature;

// The saved main-window frame; the default frame when the file, the field or
// a usable rectangle is missing.
BRect GetWindowRect();

// Replaces "window_frame" by the frame, keeping every other field as it was
// read; makes the file when it is missing. False when it cannot be written.
bool SaveWindowFrame(BRect frame);

#endif
