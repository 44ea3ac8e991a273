// The one pair of helpers that makes and checks the values stored in the
// user database's password field. Every writer and checker of the database
// uses them; the typed password never reaches the file.
#ifndef _Q_PASSWORD_HASH_H
#define _Q_PASSWORD_HASH_H

#include <String.h>
#include <SupportDefs.h>

// A new salted hash of password into *hash. An error leaves *hash empty.
status_t MakePasswordHash(const char* password, BString* hash);

// True when typed is the password that stored stands for. stored is a hash
// made by MakePasswordHash, or a password kept as typed by an older writer,
// which is then compared as it is. The comparison takes the same time
// wherever the two differ.
bool CheckPassword(const char* typed, const char* stored);

// True when stored is a hash of the kind MakePasswordHash makes (a value an
// older writer kept as typed is not, and should be replaced by one).
bool IsPasswordHash(const char* stored);

#endif
