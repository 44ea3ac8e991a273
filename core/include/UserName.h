// User names become folder names: this is the one check made wherever a name
// is turned into a path.
#ifndef _Q_USER_NAME_H
#define _Q_USER_NAME_H

// True for a name that is not empty, not "." or "..", holds no "/" and no
// control character, is shorter than B_FILE_NAME_LENGTH, and is not the
// name of an entry the system keeps among the users' folders ("backups",
// the user database's backup), whether that entry is there yet or not.
bool IsValidUserName(const char* name);

#endif
