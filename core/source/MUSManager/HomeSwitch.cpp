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
MoveToTrash(const char* path, const char* home, const char* name,
	BString* movedTo)
{
	BEntry entry(path, false);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	if (!entry.Exists())
		return B_ENTRY_NOT_FOUND;

	BString trashPath(home);
	trashPath << "/" << kTrashInHome;
	BDirectory homeFolder(home);
	status = homeFolder.InitCheck();
	if (status != B_OK)
		return status;
	// Desktop and Trash are made when the home has none.
	status = homeFolder.CreateDirectory(kDesktopInHome, NULL);
	if (status != B_OK && status != B_FILE_EXISTS)
		return status;
	status = homeFolder.CreateDirectory(kTrashInHome, NULL);
	if (status != B_OK && status != B_FILE_EXISTS)
		return status;
	BDirectory trash(trashPath.String());
	status = trash.InitCheck();
	if (status != B_OK)
		return status;

	// What the Trash holds already keeps its name; this one goes beside it.
	BString free(name);
	for (int32 i = 1; trash.Contains(free.String(), B_ANY_NODE); i++) {
		free = name;
		free << " " << i;
	}
	status = entry.MoveTo(&trash, free.String(), false);
	if (status == B_OK && movedTo != NULL) {
		*movedTo = trashPath;
		*movedTo << "/" << free;
	}
	return status;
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


status_t
TakeOverActiveHome(const char* newUser)
{
	if (!IsValidUserName(newUser))
		return B_BAD_VALUE;

	BString newHome = UserFolder(newUser);
	newHome << "/home";
	if (!EntryExists(newHome.String()))
		return EntryExists(kActiveHome) ? B_OK : B_ENTRY_NOT_FOUND;
	if (!EntryExists(kActiveHome))
		return MoveEntry(newHome.String(), kBootVolume, "home");

	// The home that was active is nobody's known one: it is kept, in the
	// Trash of the home that takes its place.
	BString trashed;
	status_t status = MoveToTrash(kActiveHome, newHome.String(), "home",
		&trashed);
	if (status != B_OK)
		return status;
	status = MoveEntry(newHome.String(), kBootVolume, "home");
	if (status != B_OK)
		MoveEntry(trashed.String(), kBootVolume, "home");
	return status;
}
