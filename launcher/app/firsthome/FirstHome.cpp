// wql_first_home
//
// Gives the home that the first user of a new root takes over
// ("/boot/home" of the root named by VORNIX_ROOT) the launcher: its
// start-up link in "/boot/home/config/be/Startup", so that the bar comes
// up after the login, and a launcher folder with links to the programs
// installed so far and to the home folder. Making a root runs it. A root
// that has users already is left alone, and so is anything that is there:
// nothing is replaced.
//
// Exit status: 0 done (or nothing to do), 1 a failure.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <SymLink.h>

#include <stdio.h>
#include <string.h>

namespace {

const char* const kUserDatabase = "/boot/beos/etc/WMUS";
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


bool
HasUsers()
{
	BFile database(kUserDatabase, B_READ_ONLY);
	off_t size = 0;
	return database.InitCheck() == B_OK && database.GetSize(&size) == B_OK
		&& size > 0;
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
	if (HasUsers())
		return 0;

	status_t status = create_directory(kStartupFolder, 0755);
	if (status == B_OK)
		status = Link(kStartupFolder, "WenkQuickLauncher", kLauncherProgram);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot add the launcher to the start-up items: "
			"%s\n", argv[0], strerror(status));
		return 1;
	}

	// A launcher folder that exists is the user's already.
	if (Exists(kLauncherFolder))
		return 0;
	status = create_directory(kLauncherFolder, 0755);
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
