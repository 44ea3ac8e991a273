/*
 * Ties a file on disk to an object: while fPath is not empty the destructor removes that file, and
 * Keep ends this by emptying it.
 */
#include "TemporaryFile.h"

#include <Entry.h>
#include <OS.h>


TemporaryFile::TemporaryFile()
{
}


TemporaryFile::~TemporaryFile()
{
	fFile.Unset();
	if (fPath.Length() > 0)
		BEntry(fPath.String()).Remove();
}


status_t
TemporaryFile::Create(const char* prefix)
{
	status_t status = B_FILE_EXISTS;
	// Only a name already taken is tried again, with a higher number; other errors end the loop.
	for (int32 attempt = 0; attempt < 100 && status == B_FILE_EXISTS;
			attempt++) {
		BString path(prefix);
		path << (int64)(system_time() + attempt);
		status = fFile.SetTo(path.String(),
			B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
		if (status == B_OK)
			fPath = path;
	}
	return status;
}


void
TemporaryFile::Adopt(const BString& path)
{
	fPath = path;
}


BString
TemporaryFile::Keep()
{
	fFile.Unset();
	BString path = fPath;
	fPath = "";
	return path;
}
