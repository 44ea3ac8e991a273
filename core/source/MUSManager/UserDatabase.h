// Reading and writing the user database file. A write never leaves a cut
// file behind: it goes to a new file beside the database, which then
// replaces it in one rename. Every change (read, change, write) is made
// under the database's lock, so that no program's change is lost under
// another's.
#ifndef _Q_USER_DATABASE_H
#define _Q_USER_DATABASE_H

#include <Message.h>
#include <String.h>
#include <SupportDefs.h>

#include <private/PrivateFiles.h>

// The lock of the database at path (the file path + ".lock" beside it),
// held while the object lives. One object per change: a second one in the
// same thread would wait for the first for ever.
class UserDatabaseLock {
public:
	explicit					UserDatabaseLock(const char* path);

			status_t			InitCheck() const
									{ return fLock.InitCheck(); }

private:
	static	BString				_LockPath(const char* path);

			BPrivate::FileLock	fLock;
};

// B_OK with the file's message in *message; B_ENTRY_NOT_FOUND when there is
// no file; another error when the file is there but cannot be read or does
// not hold a message. *message is changed only on B_OK.
status_t ReadUserDatabase(const char* path, BMessage* message);

// Replaces the file at path with message, readable by its owner only from
// the moment it is written. Called with the database's lock held: what
// earlier writes that were cut off left beside it is removed first.
status_t WriteUserDatabase(const BMessage& message, const char* path);

#endif
