// Starting the control panel at its networking panel.
#include "Server.h"

#include "ServerProtocol.h"

#include <Roster.h>

#include <stdio.h>
#include <string.h>


void
PServer::_LaunchControlPanel()
{
	char panel[] = P_CONTROL_PANEL_NETWORKING;
	char* argv[] = { panel, NULL };
	printf("argv[0] = %s\n", argv[0]);
	fflush(stdout);

	// The one who asked gets no answer either way.
	status_t status = be_roster->Launch(P_CONTROL_PANEL_SIGNATURE, 1, argv);
	if (status != B_OK && status != B_ALREADY_RUNNING) {
		printf("Vorn-Server: cannot start the control panel: %s\n",
			strerror(status));
		fflush(stdout);
	}
}
