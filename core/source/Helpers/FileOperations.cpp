#include "FileOperations.h"

#include <Entry.h>
#include <File.h>

#include <stdint.h>


static const uint32 kRewriteMode = B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE;


bool
FileExists(const char* f)
{
	if (f == NULL)
		return false;

	BEntry entry(f, true);
	if (entry.InitCheck() != B_OK)
		return false;
	BFile file(&entry, B_READ_ONLY);
	return file.InitCheck() == B_OK;
}


BMessage*
UnflattenMessage(const char* f)
{
	BMessage* message = new BMessage();
	if (f == NULL)
		return message;

	BEntry entry(f, false);
	BFile file(&entry, B_READ_ONLY);
	if (file.InitCheck() != B_OK || message->Unflatten(&file) != B_OK)
		message->MakeEmpty();
	return message;
}


bool
FlattenMessage(BMessage* msg, const char* f)
{
	if (msg == NULL || f == NULL)
		return false;

	BEntry entry(f, false);
	BFile file(&entry, kRewriteMode);
	if (file.InitCheck() != B_OK)
		return false;
	return msg->Flatten(&file) == B_OK;
}


BString
GetSettingsValue(BString path, BString valForWhat, BString notate)
{
	BString text = ReadFile(path.String());
	if (text.Length() == 0)
		return BString();

	int32 key = text.FindFirst(valForWhat);
	if (key < 0)
		return BString();

	int32 start = text.FindFirst(notate, key);
	if (start < 0)
		return BString();

	int32 end = text.FindFirst(notate, start + 1);
	if (end <= start)
		return BString();

	BString value;
	text.CopyInto(value, start + 1, end - start - 1);
	return value;
}


BString
ReadFile(const char* f)
{
	if (f == NULL)
		return BString("ERROR0");

	BFile file(f, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return BString("ERROR0");

	off_t size = 0;
	if (file.GetSize(&size) != B_OK || size <= 0)
		return BString("ERROR1");

	if (size >= INT32_MAX)
		return BString("ERROR2");

	// Read through the string's own buffer, so NUL bytes in the file stay.
	BString content;
	char* buffer = content.LockBuffer((int32)size);
	if (buffer == NULL)
		return BString("ERROR2");
	ssize_t bytesRead = file.ReadAt(0, buffer, size);
	content.UnlockBuffer(bytesRead > 0 ? (int32)bytesRead : 0);
	if (bytesRead <= 0)
		return BString("ERROR2");
	return content;
}


status_t
WriteFile(BString data, const char* f)
{
	if (f == NULL)
		return B_ERROR;

	BEntry entry(f, false);
	entry_ref ref;
	if (entry.InitCheck() != B_OK || entry.GetRef(&ref) != B_OK)
		return B_ERROR;

	BFile file(&ref, kRewriteMode);
	if (file.InitCheck() != B_OK)
		return B_ERROR;

	// A short write leaves a cut file, which is a failure, not a success.
	const char* bytes = data.String();
	ssize_t left = data.Length();
	if (left == 0)
		return B_ERROR;
	while (left > 0) {
		ssize_t written = file.Write(bytes, left);
		if (written <= 0)
			return B_ERROR;
		bytes += written;
		left -= written;
	}
	return B_OK;
}
