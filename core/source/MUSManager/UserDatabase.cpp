#include "UserDatabase.h"

#include <FileOperations.h>

#include <Entry.h>
#include <File.h>


// Only the owner may read the database: it holds the password hashes.
static const mode_t kDatabaseMode = 0600;


status_t
ReadUserDatabase(const char* path, BMessage* message)
{
	if (path == NULL || message == NULL)
		return B_BAD_VALUE;

	BEntry entry(path, false);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	if (!entry.Exists())
		return B_ENTRY_NOT_FOUND;

	BFile file(&entry, B_READ_ONLY);
	status = file.InitCheck();
	if (status != B_OK)
		return status == B_ENTRY_NOT_FOUND ? B_ERROR : status;

	// Read into a message of its own, so a file that does not unflatten
	// leaves the caller's copy as it was.
	BMessage read;
	status = read.Unflatten(&file);
	if (status != B_OK)
		return status;

	// Bytes after the message mean the file is not one the database writes.
	char extra;
	if (file.Read(&extra, 1) != 0)
		return B_BAD_VALUE;

	*message = read;
	return B_OK;
}


status_t
WriteUserDatabase(const BMessage& message, const char* path)
{
	if (path == NULL)
		return B_BAD_VALUE;

	// Under the lock no other write is under way: whatever new file is
	// there was left by one that was cut off, and holds password hashes.
	RemoveUnfinishedReplacements(path);
	return ReplaceFile(path, [&message](BFile& file) {
		return message.Flatten(&file);
	}, kDatabaseMode);
}


UserDatabaseLock::UserDatabaseLock(const char* path)
	:
	fLock(_LockPath(path).String())
{
}


BString
UserDatabaseLock::_LockPath(const char* path)
{
	BString lockPath(path != NULL ? path : "");
	lockPath << ".lock";
	return lockPath;
}
