// The control panel's changes to the user database. Each change is made
// under the database's lock on what the file holds at that moment (so a
// login recorded meanwhile by the login server is kept), after the file as
// it was has been copied to the backup; both files are replaced whole and
// are readable by their owner only.
#ifndef _USER_DATA_H
#define _USER_DATA_H

#include <Message.h>
#include <String.h>
#include <SupportDefs.h>

#include <functional>

// What a failed change went wrong at, for the message shown to the user.
enum user_data_step {
	kUserDataLock,
	kUserDataRead,
	kUserDataChange,
	kUserDataBackup,
	kUserDataWrite
};

// Runs change on the database and writes the result. The file's own
// content is changed; when there is no file, the copy in memory is. On
// B_OK *memory holds what was written. The backup is made before the
// write; *failedStep (when not NULL) tells which step failed. A failed
// backup stops nothing: the change is written and *backupFailed is set.
status_t ChangeUserDatabase(BMessage* memory,
	const std::function<status_t(BMessage& database)>& change,
	user_data_step* failedStep = NULL, bool* backupFailed = NULL);

// Puts the backup in place of a database that is missing or unreadable
// (checked again under the lock). B_OK when the backup was put in place,
// or when the database had become readable meanwhile.
status_t RestoreUserDatabase();

// The stored password hash of user as the database file holds it now (the
// copy in memory when there is no file). B_NAME_NOT_FOUND when the user is
// not there, an error of the read when the file does not read.
status_t StoredPasswordHash(const BMessage& memory, const char* user,
	BString* hash);

// The number of users: entries of "L_MUS_USER_NAME" from index 0.
int32 CountUsers(const BMessage& database);

// The first index whose user name is name; CountUsers() when there is none.
int32 FindUserIndex(const BMessage& database, const char* name);

// The user's folder under the users' folder; empty for a name that cannot
// be a folder name.
BString UserFolder(const char* name);

#endif
