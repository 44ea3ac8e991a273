// imagemount: mounts file-system image files opened with it.
#include "IsoApp.h"


int
main()
{
	isoApp application;
	application.Run();
	return 0;
}
