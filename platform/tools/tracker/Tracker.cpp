// The file manager of the desktop: registered as
// "application/x-vnd.Be-TRAK", it draws the desktop background (again on
// 'Tbgr') and opens the folders it is sent. What it does goes to
// "/boot/var/log/Tracker".
#include "TrackerApp.h"


int
main()
{
	TrackerApp app;
	if (app.InitCheck() != B_OK)
		return 1;
	app.Run();
	return 0;
}
