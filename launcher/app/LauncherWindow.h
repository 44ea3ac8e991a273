// The launcher's window: borderless, floating over every window on every
// workspace, holding the bar. It starts off screen; the bar docks it.
#ifndef _WQL_LAUNCHER_WINDOW_H
#define _WQL_LAUNCHER_WINDOW_H

class BWindow;

BWindow* MakeLauncherWindow();

#endif
