// WenkControlPanel [panel number]
// The control panel: one window with a side bar and five panels; the
// optional number ("1" to "5") names the panel shown at start.
#include <Application.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

#include "ControlPanelSettings.h"
#include "ControlPanelWindow.h"


int
main(int argc, char** argv)
{
	BApplication application(kControlPanelSignature);
	if (application.InitCheck() != B_OK) {
		printf("Control Panel: cannot start: %s\n",
			strerror(application.InitCheck()));
		return 1;
	}

	BWindow* window = CreateControlPanelWindow(argc, argv,
		BApplication::AppResources());
	window->Show();
	application.Run();
	return 0;
}
