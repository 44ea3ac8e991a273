// wql_first_home
//
// Gives a home before its first login ("/boot/home" of the root named by
// VORNIX_ROOT) the launcher: its start-up link in
// "/boot/home/config/be/Startup", so that the bar comes up after the
// login, and in the launcher folder links to the programs installed and to
// the home folder. Links there and among the start-up items that lead to
// programs this system does not install (a new user's home comes with
// some) are taken out. Making a root runs it for the first home, the boot
// script for every later one. Nothing else that is there is replaced.
//
// Exit status: 0 done (or nothing to do), 1 a failure.
#include <Directory.h>
#include <Entry.h>
#include <SymLink.h>

#include <stdio.h>
#include <string.h>

namespace {

const char* const kStartupFolder = "/boot/home/config/be/Startup";
const char* const kLauncherFolder = "/boot/home/config/QuickLaunch";
const char* const kLauncherProgram = "/boot/beos/apps/WenkQuickLauncher";

// The launcher folder's first items: name, target.
const struct {
	const char*	name;
	const char*	target;
} kItems[] = {
	{ "WenkControlPanel", "/boot/beos/preferences/WenkControlPanel" },
	{ "htv", "/boot/beos/apps/htv" },
	{ "Home", "/boot/home" },
};


bool
Exists(const char* path)
{
	BEntry entry(path);
	return entry.InitCheck() == B_OK && entry.Exists();
}


// Takes out the links in the folder whose targets are not there.
status_t
RemoveDeadLinks(const char* folder)
{
	BDirectory directory(folder);
	if (directory.InitCheck() != B_OK)
		return B_OK;
	BEntry entry;
	while (directory.GetNextEntry(&entry, false) == B_OK) {
		if (!entry.IsSymLink())
			continue;
		BEntry target;
		entry_ref ref;
		if (entry.GetRef(&ref) == B_OK && target.SetTo(&ref, true) == B_OK
			&& target.Exists()) {
			continue;
		}
		status_t status = entry.Remove();
		if (status != B_OK)
			return status;
	}
	return B_OK;
}


// A link in the folder, unless the name is taken.
status_t
Link(const char* folder, const char* name, const char* target)
{
	BDirectory directory(folder);
	status_t status = directory.InitCheck();
	if (status != B_OK)
		return status;
	status = directory.CreateSymLink(name, target, NULL);
	return status == B_FILE_EXISTS ? B_OK : status;
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc != 1) {
		fprintf(stderr, "usage: %s\n", argv[0]);
		return 64;
	}
	status_t status = create_directory(kStartupFolder, 0755);
	if (status == B_OK)
		status = RemoveDeadLinks(kStartupFolder);
	if (status == B_OK && Exists(kLauncherProgram))
		status = Link(kStartupFolder, "WenkQuickLauncher", kLauncherProgram);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot add the launcher to the start-up items: "
			"%s\n", argv[0], strerror(status));
		return 1;
	}

	status = create_directory(kLauncherFolder, 0755);
	if (status == B_OK)
		status = RemoveDeadLinks(kLauncherFolder);
	for (const auto& item : kItems) {
		if (status != B_OK)
			break;
		if (Exists(item.target))
			status = Link(kLauncherFolder, item.name, item.target);
	}
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot fill the launcher folder: %s\n", argv[0],
			strerror(status));
		return 1;
	}
	return 0;
}
