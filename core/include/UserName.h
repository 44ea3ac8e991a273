// User names become folder names: this is the one check made wherever a name
// is turned into a path.
#ifndef _Q_USER_NAME_H
#define _Q_USER_NAME_H

// True for a name that is not empty, not "." or "..", holds no "/" and no
// control character, and is shorter than B_FILE_NAME_LENGTH.
bool IsValidUserName(const char* name);

#endif
