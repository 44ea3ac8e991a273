// The boot script run after each login: starts the desktop (the file
// manager, unless it runs already), then the programs in the logged-in
// user's start-up folder without waiting for them, and ends.
#include <Directory.h>
#include <Entry.h>
#include <OS.h>
#include <Path.h>
#include <Roster.h>
#include <image.h>

#include <stdio.h>
#include <string.h>


static const char* const kStartupFolder = "/boot/home/config/be/Startup";
static const char* const kDesktopSignature = "application/x-vnd.Be-TRAK";


int
main()
{
	// The desktop comes first, so that what starts after it shows over
	// it; the launch returns once it takes messages.
	BRoster roster;
	status_t status = roster.Launch(kDesktopSignature);
	if (status != B_OK && status != B_ALREADY_RUNNING)
		printf("MUSBoot: cannot start the desktop: %s\n", strerror(status));

	BDirectory folder(kStartupFolder);
	if (folder.InitCheck() != B_OK)
		return 0;

	entry_ref ref;
	while (folder.GetNextRef(&ref) == B_OK) {
		// Start-up items are usually links to the programs.
		BEntry entry(&ref, true);
		if (entry.InitCheck() != B_OK || !entry.IsFile())
			continue;
		BPath path;
		if (entry.GetPath(&path) != B_OK)
			continue;

		const char* argv[] = { path.Path(), NULL };
		thread_id program = load_image(1, argv, NULL);
		if (program < 0) {
			printf("MUSBoot: cannot start %s\n", path.Path());
			continue;
		}
		resume_thread(program);
	}
	return 0;
}
