/*
 * Appends lines to the log, creating its folder and file when needed, and makes text fit for a
 * tab-separated line.
 */
#include "TrackerLog.h"

#include <Directory.h>
#include <File.h>
#include <String.h>

static const char* const kLogFolder = "/boot/var/log";
static const char* const kLogFile = "/boot/var/log/Tracker";


status_t
WriteTrackerLog(const BString& line)
{
	status_t status = create_directory(kLogFolder, 0755);
	if (status != B_OK)
		return status;
	BFile log(kLogFile, B_WRITE_ONLY | B_CREATE_FILE | B_OPEN_AT_END);
	status = log.InitCheck();
	if (status != B_OK)
		return status;
	// One write a line, so readers never see half of one.
	BString whole(line);
	whole << "\n";
	ssize_t written = log.Write(whole.String(), whole.Length());
	if (written < 0)
		return (status_t)written;
	return written == whole.Length() ? B_OK : B_IO_ERROR;
}


BString
LogSafe(const char* text)
{
	BString safe;
	// The cast matters where char is signed: the bytes of UTF-8 letters would be negative and turn
	// into '?'. A tab or newline does become '?', so a name cannot split a line.
	for (const char* c = text; *c != '\0'; c++)
		safe << ((unsigned char)*c < 0x20 || *c == 0x7f ? '?' : *c);
	return safe;
}
