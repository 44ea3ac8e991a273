// Where the multi-user system keeps its files and folders.
#ifndef _Q_MUS_PATHS_H
#define _Q_MUS_PATHS_H

static const char* const kUserDatabasePath = "/boot/beos/etc/WMUS";
static const char* const kUsersFolder = "/boot/beos/system/users";
static const char* const kActiveHome = "/boot/home";
static const char* const kActiveConfig = "/boot/home/config";
static const char* const kBootVolume = "/boot";
static const char* const kBootScript = "/boot/beos/system/boot/MUSBoot";
static const char* const kAlertTool = "alert";
// The Trash of a home, and the folder that holds it.
static const char* const kDesktopInHome = "Desktop";
static const char* const kTrashInHome = "Desktop/Trash";

// The configuration folders a new user's home takes over from the previous
// user's, in the order they are moved.
static const char* const kSharedConfigFolders[] = {
	"add-ons", "bin", "etc", "lib"
};

#endif
