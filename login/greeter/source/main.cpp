// greeter: the login window of the multi-user system.
#include "GreeterApp.h"
#include "ScreenShot.h"

// Where the screen goes when nobody can see it.
static const char* const kScreenPath = "/tmp/greeter-screen.png";


int
main()
{
	GreeterApp app;
	if (app.InitCheck() != B_OK)
		return 1;
	if (screen_is_headless())
		app.SaveScreenTo(kScreenPath);
	app.Run();
	return 0;
}
