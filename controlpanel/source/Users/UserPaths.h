// Where the control panel finds the multi-user system's files.
#ifndef _USER_PATHS_H
#define _USER_PATHS_H

static const char* const kUserDatabase = "/boot/beos/etc/WMUS";
static const char* const kUserBackupFolder = "/boot/beos/system/users/backups";
static const char* const kUserBackup = "/boot/beos/system/users/backups/WMUS";
static const char* const kUsersFolder = "/boot/beos/system/users";
// The active home, whose Trash takes removed users' folders.
static const char* const kActiveHome = "/boot/home";

#endif
