/*
 * Reads, changes, backs up and restores the user database file. A change goes through one locked
 * sequence: read the file, run the caller's function on a local copy, back up the old bytes, write
 * the result, then update the caller's copy in memory. Restoring takes the same lock, while
 * looking up a password hash only reads. Users are entries at the same index of parallel message
 * fields, so the lookup helpers work with indexes.
 */
#include "UserData.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FileOperations.h>
#include <UserManager.h>
#include <UserName.h>

#include <string.h>

#include <vector>

#include "UserDatabase.h"
#include "UserPaths.h"


// The backup holds the password hashes too.
static const mode_t kBackupMode = 0600;


// The database file's bytes as they are, for the backup. B_ENTRY_NOT_FOUND
// when there is no file.
static status_t
ReadWholeFile(const char* path, std::vector<char>* bytes)
{
	BFile file(path, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	off_t size;
	status = file.GetSize(&size);
	if (status != B_OK)
		return status;
	bytes->resize((size_t)size);
	// An empty file skips the read and gives an empty vector, which counts as success.
	ssize_t read = size > 0 ? file.ReadAt(0, bytes->data(), size) : 0;
	if (read < 0)
		return (status_t)read;
	// A short read is an error, so a truncated copy never replaces the earlier backup.
	if (read != size)
		return B_IO_ERROR;
	return B_OK;
}


static status_t
BackUpDatabase()
{
	std::vector<char> bytes;
	status_t status = ReadWholeFile(kUserDatabase, &bytes);
	// With no database file yet there is nothing to save, and the caller may go on to write the
	// first one.
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_OK)
		return status;

	status = create_directory(kUserBackupFolder, 0700);
	if (status != B_OK && status != B_FILE_EXISTS)
		return status;
	return ReplaceFile(kUserBackup, [&bytes](BFile& file) -> status_t {
		ssize_t written = file.Write(bytes.data(), bytes.size());
		if (written < 0)
			return (status_t)written;
		return (size_t)written == bytes.size() ? B_OK : B_IO_ERROR;
	}, kBackupMode);
}


status_t
ChangeUserDatabase(BMessage* memory,
	const std::function<status_t(BMessage& database)>& change,
	user_data_step* failedStep, bool* backupFailed)
{
	// Stands in for a step the caller did not ask for, so the failure paths can store into
	// failedStep without a check.
	user_data_step unused;
	if (failedStep == NULL)
		failedStep = &unused;
	if (backupFailed != NULL)
		*backupFailed = false;

	// Held until the function returns, so the read and the write below form one step for others
	// taking this lock.
	UserDatabaseLock lock(kUserDatabase);
	status_t status = lock.InitCheck();
	if (status != B_OK) {
		*failedStep = kUserDataLock;
		return status;
	}

	BMessage database;
	status = ReadUserDatabase(kUserDatabase, &database);
	if (status == B_ENTRY_NOT_FOUND) {
		database = *memory;
	} else if (status != B_OK) {
		// A file that is there but does not read is never written over
		// from a copy that may be old.
		*failedStep = kUserDataRead;
		return status;
	}

	// Works on the local copy: when it fails, neither the file, the backup nor *memory has been
	// touched.
	status = change(database);
	if (status != B_OK) {
		*failedStep = kUserDataChange;
		return status;
	}

	// Must come before the write, because it copies the file as it still is on disk.
	if (BackUpDatabase() != B_OK && backupFailed != NULL)
		*backupFailed = true;

	status = WriteUserDatabase(database, kUserDatabase);
	if (status != B_OK) {
		*failedStep = kUserDataWrite;
		return status;
	}
	*memory = database;
	return B_OK;
}


status_t
RestoreUserDatabase()
{
	UserDatabaseLock lock(kUserDatabase);
	status_t status = lock.InitCheck();
	if (status != B_OK)
		return status;

	BMessage database;
	// A database that reads but is empty counts as lost too and is replaced by the backup.
	if (ReadUserDatabase(kUserDatabase, &database) == B_OK
		&& !database.IsEmpty()) {
		return B_OK;
	}
	BMessage backup;
	status = ReadUserDatabase(kUserBackup, &backup);
	if (status != B_OK)
		return status;
	return WriteUserDatabase(backup, kUserDatabase);
}


status_t
StoredPasswordHash(const BMessage& memory, const char* user, BString* hash)
{
	BMessage database;
	status_t status = ReadUserDatabase(kUserDatabase, &database);
	if (status == B_ENTRY_NOT_FOUND)
		database = memory;
	else if (status != B_OK)
		return status;

	// For an unknown user the index equals the user count, which the range check below turns into
	// B_NAME_NOT_FOUND.
	int32 index = FindUserIndex(database, user);
	const char* stored;
	if (index >= CountUsers(database)
		|| database.FindString(L_MUS_PASS_MD5, index, &stored) != B_OK) {
		return B_NAME_NOT_FOUND;
	}
	*hash = stored;
	return B_OK;
}


int32
CountUsers(const BMessage& database)
{
	int32 count = 0;
	const char* name;
	while (database.FindString(L_MUS_USER_NAME, count, &name) == B_OK)
		count++;
	return count;
}


int32
FindUserIndex(const BMessage& database, const char* name)
{
	int32 index = 0;
	const char* stored;
	while (database.FindString(L_MUS_USER_NAME, index, &stored) == B_OK) {
		// A NULL name matches no entry, so the loop runs on and returns the user count.
		if (name != NULL && strcmp(stored, name) == 0)
			return index;
		index++;
	}
	return index;
}


BString
UserFolder(const char* name)
{
	if (!IsValidUserName(name))
		return BString();
	BString folder(kUsersFolder);
	folder << "/" << name;
	return folder;
}
