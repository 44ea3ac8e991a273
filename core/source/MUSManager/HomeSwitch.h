// Swapping the active home "/boot/home" between two users' folders.
#ifndef _Q_HOME_SWITCH_H
#define _Q_HOME_SWITCH_H

#include <String.h>
#include <SupportDefs.h>

// Makes newUser's home the active "/boot/home" and puts oldUser's back into
// oldUser's folder, then moves oldUser's shared configuration folders into
// the active home where it has none of that name. Nothing is moved when a
// name is not a valid user name or newUser's home is not there; the active
// home is put back when newUser's home cannot take its place. B_OK when
// newUser's home is the active one at the end.
status_t SwapHomes(const char* oldUser, const char* newUser);

// The switch when nobody is known to have been logged in: newUser's home
// becomes the active one. When newUser's folder holds no home, the active
// home is taken as newUser's (the first user takes over the machine's);
// otherwise newUser's home takes its place, and a home that was active
// (whose owner nobody knows) goes into the Trash of newUser's home, named
// "home". B_OK when an active home is newUser's at the end; nothing is
// moved otherwise.
status_t TakeOverActiveHome(const char* newUser);

// Moves the entry at path into the Trash of the home folder home
// ("Desktop/Trash", made when missing), under name, or name and a number
// when the Trash holds that name already; *movedTo (when not NULL) gets its
// new path.
status_t MoveToTrash(const char* path, const char* home, const char* name,
	BString* movedTo = NULL);

#endif
