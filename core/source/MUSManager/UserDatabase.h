// Reading and writing the user database file. A write never leaves a cut
// file behind: it goes to a new file beside the database, which then
// replaces it in one rename.
#ifndef _Q_USER_DATABASE_H
#define _Q_USER_DATABASE_H

#include <Message.h>
#include <SupportDefs.h>

// B_OK with the file's message in *message; B_ENTRY_NOT_FOUND when there is
// no file; another error when the file is there but cannot be read or does
// not hold a message. *message is changed only on B_OK.
status_t ReadUserDatabase(const char* path, BMessage* message);

// Replaces the file at path with message, readable by its owner only.
status_t WriteUserDatabase(const BMessage& message, const char* path);

#endif
