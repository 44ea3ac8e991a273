#include "UserDatabase.h"

#include <Entry.h>
#include <File.h>
#include <OS.h>
#include <String.h>

#include <stdio.h>
#include <unistd.h>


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

	// A new file of this save's own beside the database, so that two
	// programs saving at once never write into the same file, and nothing
	// that stands there already is written through.
	static vint32 sCounter = 0;
	BString temporaryPath;
	BFile file;
	status_t status = B_FILE_EXISTS;
	for (int attempt = 0; attempt < 16 && status == B_FILE_EXISTS; attempt++) {
		char suffix[64];
		snprintf(suffix, sizeof(suffix), ".saving-%d-%d", (int)getpid(),
			(int)atomic_add(&sCounter, 1));
		temporaryPath = path;
		temporaryPath << suffix;
		status = file.SetTo(temporaryPath.String(),
			B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
	}
	if (status != B_OK)
		return status;

	status = file.SetPermissions(kDatabaseMode);
	if (status == B_OK)
		status = message.Flatten(&file);
	if (status == B_OK)
		status = file.Sync();
	file.Unset();

	BEntry written(temporaryPath.String(), false);
	if (status == B_OK)
		status = written.Rename(path, true);
	if (status != B_OK)
		written.Remove();
	return status;
}
