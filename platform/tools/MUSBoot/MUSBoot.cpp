// The boot script run after each login: publishes the machine's network
// interfaces and serial ports in "/dev" (where the panels of the control
// panel look for them), prepares a home that has never been logged into,
// starts the desktop (the file manager, unless it runs already), then the
// programs in the logged-in user's start-up folder without waiting for
// them, and ends.
//
// "MUSBoot --first-home" only prepares the active home: making a root runs
// it for the root's first home. Exit status 1 when a step failed.
//
// Preparing a home makes its Desktop and Trash and runs, one after the
// other, the programs in "/boot/beos/system/boot/firsthome" (each gives the
// home something of its own: the launcher, the sound events, settings);
// once all of them have done their part, the home is marked and never
// prepared again. The homes of users added later are unpacked from the
// new-user archive when they are made; the root's first home is not, so
// --first-home first gives it what the archive holds (the mailbox, the
// saved queries, the default settings).
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <OS.h>
#include <Path.h>
#include <Roster.h>
#include <image.h>
#include <private/MachineInterfaces.h>
#include <private/MachinePorts.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>


static const char* const kStartupFolder = "/boot/home/config/be/Startup";
static const char* const kDesktopSignature = "application/x-vnd.Be-TRAK";
static const char* const kFirstHomeFolder = "/boot/beos/system/boot/firsthome";
// Made once the home has been prepared.
static const char* const kPreparedMark
	= "/boot/home/config/settings/first_home_prepared";
static const char* const kHomeFolders[] = { "/boot/home/Desktop",
	"/boot/home/Desktop/Trash", "/boot/home/config/settings" };
// Every new home is unpacked from it; its entries are named from inside
// the home.
static const char* const kNewUserArchive
	= "/boot/beos/etc/new_user_config.zip";


// Runs a program and waits for it; its exit status, or the failure to start
// it. argv ends with NULL.
static status_t
RunAndWait(const char** argv)
{
	int32 argc = 0;
	while (argv[argc] != NULL)
		argc++;
	thread_id program = load_image(argc, argv, NULL);
	if (program < 0)
		return program;
	status_t status = resume_thread(program);
	if (status != B_OK) {
		kill_thread(program);
		return status;
	}
	status_t result = B_OK;
	do {
		status = wait_for_thread(program, &result);
	} while (status == B_INTERRUPTED);
	return status != B_OK ? status : result;
}


// False when a step failed; the home stays unmarked then, and the next
// login tries again.
static bool
PrepareHome(bool fromArchive)
{
	if (BEntry(kPreparedMark).Exists())
		return true;

	bool prepared = true;
	for (const char* folder : kHomeFolders) {
		status_t status = create_directory(folder, 0755);
		if (status != B_OK && status != B_FILE_EXISTS) {
			printf("MUSBoot: cannot make %s: %s\n", folder, strerror(status));
			prepared = false;
		}
	}

	// Before the first-home programs, as in a home made from the archive:
	// they find its defaults and take away what this system lacks. What
	// the home has already is kept.
	if (fromArchive) {
		const char* unzip[] = { "unzip", "-n", "-qq", kNewUserArchive, "-d",
			"/boot/home/", NULL };
		status_t status = RunAndWait(unzip);
		if (status != B_OK) {
			printf("MUSBoot: cannot unpack %s into the home: %s\n",
				kNewUserArchive, status > 0 ? "unzip failed"
					: strerror(status));
			prepared = false;
		}
	}

	std::vector<std::string> programs;
	BDirectory folder(kFirstHomeFolder);
	BEntry entry;
	while (folder.InitCheck() == B_OK && folder.GetNextEntry(&entry) == B_OK) {
		BPath path;
		if (entry.IsFile() && entry.GetPath(&path) == B_OK)
			programs.push_back(path.Path());
	}
	std::sort(programs.begin(), programs.end());
	for (const std::string& program : programs) {
		const char* argv[] = { program.c_str(), NULL };
		status_t status = RunAndWait(argv);
		if (status != B_OK) {
			if (status > 0) {
				printf("MUSBoot: %s failed (exit status %d)\n",
					program.c_str(), (int)status);
			} else {
				printf("MUSBoot: %s failed: %s\n", program.c_str(),
					strerror(status));
			}
			prepared = false;
		}
	}

	if (prepared) {
		BFile mark(kPreparedMark, B_WRITE_ONLY | B_CREATE_FILE);
		prepared = mark.InitCheck() == B_OK;
	}
	return prepared;
}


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
main(int argc, char** argv)
{
	if (argc == 2 && strcmp(argv[1], "--first-home") == 0)
		return PrepareHome(true) ? 0 : 1;
	if (argc != 1) {
		fprintf(stderr, "usage: %s [--first-home]\n", argv[0]);
		return 64;
	}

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

	PrepareHome(false);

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
