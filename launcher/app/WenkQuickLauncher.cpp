// WenkQuickLauncher: the launch bar.
#include "LauncherWindow.h"
#include "WQLView.h"

#include <Application.h>
#include <Window.h>


int
main()
{
	// Must come first: a BWindow cannot be made without a BApplication object.
	BApplication application(kLauncherSignature);
	MakeLauncherWindow()->Show();
	application.Run();
	return 0;
}
