// ClippedVornBurnAnim: an animation in a window without border whose
// outline follows the frame on show; drag it with the primary button.
#include "BurnApp.h"

#include <stdio.h>

int
main()
{
	printf("AppSig: %s\n", kBurnSignature);
	app application(kBurnSignature, kWindowPulseRate);
	application.SetPulseRate(kAppPulseRate);
	application.Run();
	// Frames that could not be loaded end the program before its window.
	return application.Window() != NULL ? 0 : 1;
}
