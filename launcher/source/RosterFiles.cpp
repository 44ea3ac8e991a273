/*
 * Writes a flattened message as a whole file through ReplaceFile and reads one back, reporting
 * only a failed open as an error and giving an empty message for content that does not unflatten.
 */
#include "RosterFiles.h"

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <OS.h>
#include <String.h>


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
