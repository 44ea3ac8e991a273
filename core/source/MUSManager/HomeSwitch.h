// Swapping the active home "/boot/home" between two users' folders.
#ifndef _Q_HOME_SWITCH_H
#define _Q_HOME_SWITCH_H

#include <SupportDefs.h>

// Makes newUser's home the active "/boot/home" and puts oldUser's back into
// oldUser's folder, then moves oldUser's shared configuration folders into
// the active home where it has none of that name. Nothing is moved when a
// name is not a valid user name or newUser's home is not there; the active
// home is put back when newUser's home cannot take its place. B_OK when
// newUser's home is the active one at the end.
status_t SwapHomes(const char* oldUser, const char* newUser);

#endif
