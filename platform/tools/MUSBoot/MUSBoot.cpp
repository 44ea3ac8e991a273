// The boot script run after each login: publishes the machine's network
// interfaces and serial ports in "/dev" (where the panels of the control
// panel look for them), starts the desktop (the file manager, unless it
// runs already), then the programs in the logged-in user's start-up folder
// without waiting for them, and ends.
#include <Directory.h>
#include <Entry.h>
#include <OS.h>
#include <Path.h>
#include <Roster.h>
#include <image.h>
#include <private/MachineInterfaces.h>
#include <private/MachinePorts.h>

#include <stdio.h>
#include <string.h>


static const char* const kStartupFolder = "/boot/home/config/be/Startup";
static const char* const kDesktopSignature = "application/x-vnd.Be-TRAK";


// Starts a program without waiting for it.
static void
Start(const entry_ref& ref)
{
	BPath path;
	if (BEntry(&ref).GetPath(&path) != B_OK)
		return;
	const char* argv[] = { path.Path(), NULL };
	thread_id program = load_image(1, argv, NULL);
	if (program < 0) {
		printf("MUSBoot: cannot start %s\n", path.Path());
		return;
	}
	resume_thread(program);
}


int
main()
{
	// What the machine has, where the system looks for it; nothing of the
	// machine's own settings changes.
	status_t status = BPrivate::PublishMachineInterfaces();
	if (status != B_OK)
		printf("MUSBoot: cannot publish the network interfaces: %s\n",
			strerror(status));
	status = BPrivate::PublishMachinePorts();
	if (status != B_OK)
		printf("MUSBoot: cannot publish the serial ports: %s\n",
			strerror(status));

	// The desktop comes first, unless it runs already; like the start-up
	// programs it is not waited for (the login's reply waits for this
	// script).
	BRoster roster;
	entry_ref desktop;
	if (!roster.IsRunning(kDesktopSignature)
		&& roster.FindApp(kDesktopSignature, &desktop) == B_OK)
		Start(desktop);

	BDirectory folder(kStartupFolder);
	if (folder.InitCheck() != B_OK)
		return 0;

	entry_ref ref;
	while (folder.GetNextRef(&ref) == B_OK) {
		// Start-up items are usually links to the programs.
		BEntry entry(&ref, true);
		if (entry.InitCheck() != B_OK || !entry.IsFile())
			continue;
		entry_ref program;
		if (entry.GetRef(&program) == B_OK)
			Start(program);
	}
	return 0;
}
