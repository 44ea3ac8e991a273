#include "HomeSwitch.h"

#include "MUSPaths.h"
#include "UserName.h"

#include <Directory.h>
#include <Entry.h>
#include <String.h>

#include <string.h>


static BString
UserFolder(const char* user)
{
	BString folder(kUsersFolder);
	folder << "/" << user;
	return folder;
}


static bool
EntryExists(const char* path)
{
	BEntry entry(path, false);
	return entry.InitCheck() == B_OK && entry.Exists();
}


// A rename within the boot volume that never replaces an existing entry.
static status_t
MoveEntry(const char* from, const char* toFolder, const char* name)
{
	BEntry entry(from, false);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	if (!entry.Exists())
		return B_ENTRY_NOT_FOUND;

	BDirectory folder(toFolder);
	status = folder.InitCheck();
	if (status != B_OK)
		return status;
	return entry.MoveTo(&folder, name, false);
}


status_t
SwapHomes(const char* oldUser, const char* newUser)
{
	if (!IsValidUserName(oldUser) || !IsValidUserName(newUser))
		return B_BAD_VALUE;

	BString oldFolder = UserFolder(oldUser);
	BString oldHome = oldFolder;
	oldHome << "/home";
	BString newHome = UserFolder(newUser);
	newHome << "/home";

	bool sameUser = strcmp(oldUser, newUser) == 0;
	if (!EntryExists(newHome.String())) {
		// The same user again: that home is the active one already.
		if (sameUser && EntryExists(kActiveHome))
			return B_OK;
		return B_ENTRY_NOT_FOUND;
	}

	// Never leave the machine without an active home: the old one goes
	// only because the new one is there to take its place, and comes back
	// when it cannot.
	bool movedOldHome = false;
	if (EntryExists(kActiveHome)) {
		status_t status = MoveEntry(kActiveHome, oldFolder.String(), "home");
		if (status != B_OK)
			return status;
		movedOldHome = true;
	}

	status_t status = MoveEntry(newHome.String(), kBootVolume, "home");
	if (status != B_OK) {
		if (movedOldHome)
			MoveEntry(oldHome.String(), kBootVolume, "home");
		return status;
	}

	// The shared configuration folders go along with the machine, not with
	// the user; one the new home has of its own is kept, and the old one
	// stays where it is.
	for (const char* name : kSharedConfigFolders) {
		BString from(oldHome);
		from << "/config/" << name;
		MoveEntry(from.String(), kActiveConfig, name);
	}
	return B_OK;
}
