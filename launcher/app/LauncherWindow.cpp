/*
 * Builds the window around one bar view of the same size and returns it without calling Show(),
 * which is left to the caller.
 */
#include "LauncherWindow.h"

#include "WQLView.h"

#include <Window.h>


BWindow*
MakeLauncherWindow()
{
	const uint32 kFlags = B_WILL_ACCEPT_FIRST_CLICK | B_AVOID_FRONT
		| B_AVOID_FOCUS | B_QUIT_ON_WINDOW_CLOSE;
	BWindow* window = new BWindow(BRect(-100, -100, -10, -10),
		kLauncherWindowTitle, B_TITLED_WINDOW, kFlags, B_ALL_WORKSPACES);
	window->SetFeel(B_FLOATING_ALL_WINDOW_FEEL);
	window->SetLook(B_NO_BORDER_WINDOW_LOOK);
	window->AddChild(new PWQLView(window->Bounds()));
	return window;
}
