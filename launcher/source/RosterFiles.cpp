#include "RosterFiles.h"

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <OS.h>
#include <String.h>

namespace {

// A name of its own for each attempt, made exclusively, so that writers in
// several threads or programs never share a temporary file.
status_t
MakeTemporary(const char* path, BFile& file, BString& temporary)
{
	static vint32 sCounter = 0;
	BString folder(path);
	BString leaf;
	int32 slash = folder.FindLast('/');
	if (slash < 0)
		return B_BAD_VALUE;
	folder.CopyInto(leaf, slash + 1, folder.Length() - slash - 1);
	folder.Truncate(slash + 1);
	// Names a folder, never a file to replace.
	if (leaf == "" || leaf == "." || leaf == "..")
		return B_BAD_VALUE;

	status_t status = B_FILE_EXISTS;
	for (int32 attempt = 0; attempt < 100 && status == B_FILE_EXISTS;
			attempt++) {
		temporary = folder;
		temporary << "." << leaf << "." << (int32)find_thread(NULL) << "-"
			<< (int64)system_time() << "-" << atomic_add(&sCounter, 1);
		status = file.SetTo(temporary.String(),
			B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
	}
	return status;
}

}	// namespace


status_t
ReplaceFile(const char* path,
	const std::function<status_t(BFile& file)>& write)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	BFile file;
	BString temporary;
	status_t status = MakeTemporary(path, file, temporary);
	if (status != B_OK)
		return status;

	status = write(file);
	if (status == B_OK)
		status = file.Sync();
	file.Unset();

	BEntry entry(temporary.String());
	if (status == B_OK)
		status = entry.Rename(path, true);
	if (status != B_OK)
		entry.Remove();
	return status;
}


status_t
ReplaceWithMessage(const char* path, const BMessage& message)
{
	return ReplaceFile(path, [&message](BFile& file) {
		ssize_t size = 0;
		return message.Flatten(&file, &size);
	});
}


status_t
ReadMessageFile(const char* path, BMessage* message)
{
	message->MakeEmpty();
	message->what = 0;
	BFile file(path, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	if (message->Unflatten(&file) != B_OK) {
		message->MakeEmpty();
		message->what = 0;
	}
	return B_OK;
}
