// htv: live video from a capture node, shown through the overlay.
#include "HTVApp.h"


int
main()
{
	HTVApp app;
	app.Run();
	return 0;
}
