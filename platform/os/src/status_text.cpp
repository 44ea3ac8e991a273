// strerror() for the platform's status codes. It takes the C library's
// place in every program linked with the kit: negative codes get the
// platform's texts, positive ones (Linux errno values) the library's.
#include <Errors.h>

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace {

// One row of the table that strerror() searches. The text must have static storage, since its
// pointer is handed straight to callers.
struct StatusText {
	int code;
	const char* text;
};

// Searched from the top, and the first row with a matching code wins, so if two constants share a
// value the earlier text is the one shown. Rows need no sorting. A row with a positive code would
// never be reached, because strerror() passes those to the C library before it looks here. A row
// here also takes precedence over the errno text that linux_errno_for() could lead to.
const StatusText kTexts[] = {
	{ B_OK, "No error" },
	{ B_ERROR, "General system error" },

	{ B_NO_MEMORY, "Out of memory" },
	{ B_IO_ERROR, "I/O error" },
	{ B_PERMISSION_DENIED, "Permission denied" },
	{ B_BAD_INDEX, "Index not in range for the data set" },
	{ B_BAD_TYPE, "Bad argument type passed to function" },
	{ B_BAD_VALUE, "Invalid argument" },
	{ B_MISMATCHED_VALUES, "Mismatched values passed to function" },
	{ B_NAME_NOT_FOUND, "Name not found" },
	{ B_NAME_IN_USE, "Name in use" },
	{ B_TIMED_OUT, "Operation timed out" },
	{ B_INTERRUPTED, "Interrupted system call" },
	{ B_WOULD_BLOCK, "Operation would block" },
	{ B_CANCELED, "Operation canceled" },
	{ B_NO_INIT, "Initialization failed" },
	{ B_BUSY, "Device/File/Resource busy" },
	{ B_NOT_ALLOWED, "Operation not allowed" },

	{ B_BAD_SEM_ID, "Bad semaphore ID" },
	{ B_NO_MORE_SEMS, "No more semaphores" },
	{ B_BAD_THREAD_ID, "Bad thread ID" },
	{ B_NO_MORE_THREADS, "No more threads" },
	{ B_BAD_THREAD_STATE, "Thread is in an inappropriate state" },
	{ B_BAD_TEAM_ID, "Bad team ID" },
	{ B_NO_MORE_TEAMS, "No more teams" },
	{ B_BAD_PORT_ID, "Bad port ID" },
	{ B_NO_MORE_PORTS, "No more ports" },
	{ B_BAD_IMAGE_ID, "Bad image ID" },
	{ B_BAD_ADDRESS, "Bad address" },
	{ B_NOT_AN_EXECUTABLE, "Not an executable" },
	{ B_MISSING_LIBRARY, "Missing library" },
	{ B_MISSING_SYMBOL, "Symbol not found" },
	{ B_DEBUGGER_ALREADY_INSTALLED, "Debugger already installed" },

	{ B_BAD_REPLY, "Invalid or unwanted reply" },
	{ B_DUPLICATE_REPLY, "Duplicate reply" },
	{ B_MESSAGE_TO_SELF, "Can't send message to self" },
	{ B_BAD_HANDLER, "Bad handler" },
	{ B_ALREADY_RUNNING, "Already running" },
	{ B_LAUNCH_FAILED, "Launch failed" },
	{ B_AMBIGUOUS_APP_LAUNCH, "Ambiguous app launch" },
	{ B_UNKNOWN_MIME_TYPE, "Unknown MIME type" },
	{ B_BAD_SCRIPT_SYNTAX, "Bad script syntax" },
	{ B_LAUNCH_FAILED_NO_RESOLVE_LINK, "Could not resolve a link" },
	{ B_LAUNCH_FAILED_EXECUTABLE, "File is mistakenly marked as executable" },
	{ B_LAUNCH_FAILED_APP_NOT_FOUND, "Application could not be found" },
	{ B_LAUNCH_FAILED_APP_IN_TRASH, "Application is in the trash" },
	{ B_LAUNCH_FAILED_NO_PREFERRED_APP,
		"There is no preferred application for this type of file" },
	{ B_LAUNCH_FAILED_FILES_APP_NOT_FOUND,
		"This file has a preferred app, but it could not be found" },

	{ B_STREAM_NOT_FOUND, "Stream not found" },
	{ B_SERVER_NOT_FOUND, "Server not found" },
	{ B_RESOURCE_NOT_FOUND, "Resource not found" },
	{ B_RESOURCE_UNAVAILABLE, "Resource unavailable" },
	{ B_BAD_SUBSCRIBER, "Bad subscriber" },
	{ B_SUBSCRIBER_NOT_ENTERED, "Subscriber not entered" },
	{ B_BUFFER_NOT_AVAILABLE, "Buffer not available" },
	{ B_LAST_BUFFER_ERROR, "Last buffer" },

	{ B_MEDIA_SYSTEM_FAILURE, "Media system failure" },
	{ B_MEDIA_BAD_NODE, "Bad media node" },
	{ B_MEDIA_NODE_BUSY, "Media node busy" },
	{ B_MEDIA_BAD_FORMAT, "Bad media format" },
	{ B_MEDIA_BAD_BUFFER, "Bad media buffer" },
	{ B_MEDIA_TOO_MANY_NODES, "Too many media nodes" },
	{ B_MEDIA_TOO_MANY_BUFFERS, "Too many media buffers" },
	{ B_MEDIA_NODE_ALREADY_EXISTS, "Media node already exists" },
	{ B_MEDIA_BUFFER_ALREADY_EXISTS, "Media buffer already exists" },
	{ B_MEDIA_CANNOT_SEEK, "Cannot seek" },
	{ B_MEDIA_CANNOT_CHANGE_RUN_MODE, "Cannot change run mode" },
	{ B_MEDIA_APP_ALREADY_REGISTERED, "Application already registered" },
	{ B_MEDIA_APP_NOT_REGISTERED, "Application not registered" },
	{ B_MEDIA_CANNOT_RECLAIM_BUFFERS, "Cannot reclaim buffers" },
	{ B_MEDIA_BUFFERS_NOT_RECLAIMED, "Buffers not reclaimed" },
	{ B_MEDIA_TIME_SOURCE_STOPPED, "Time source stopped" },
	{ B_MEDIA_TIME_SOURCE_BUSY, "Time source busy" },
	{ B_MEDIA_BAD_SOURCE, "Bad source" },
	{ B_MEDIA_BAD_DESTINATION, "Bad destination" },
	{ B_MEDIA_ALREADY_CONNECTED, "Already connected" },
	{ B_MEDIA_NOT_CONNECTED, "Not connected" },
	{ B_MEDIA_BAD_CLIP_FORMAT, "Bad clipping format" },
	{ B_MEDIA_ADDON_FAILED, "Media add-on failed" },
	{ B_MEDIA_ADDON_DISABLED, "Media add-on disabled" },
	{ B_MEDIA_CHANGE_IN_PROGRESS, "Change in progress" },
	{ B_MEDIA_STALE_CHANGE_COUNT, "Stale change count" },
	{ B_MEDIA_ADDON_RESTRICTED, "Media add-on restricted" },
	{ B_MEDIA_NO_HANDLER, "No handler" },
	{ B_MEDIA_DUPLICATE_FORMAT, "Duplicate format" },
	{ B_MEDIA_REALTIME_DISABLED, "Realtime disabled" },
	{ B_MEDIA_REALTIME_UNAVAILABLE, "Realtime unavailable" },

	{ B_NO_TRANSLATOR, "No translator found" },
	{ B_ILLEGAL_DATA, "Illegal data" },
	{ B_NOT_INITIALIZED, "Not initialized" },

	{ B_FILE_ERROR, "Bad file descriptor" },
	{ B_FILE_NOT_FOUND, "File not found" },
	{ B_FILE_EXISTS, "File exists" },
	{ B_ENTRY_NOT_FOUND, "No such file or directory" },
	{ B_NAME_TOO_LONG, "File name too long" },
	{ B_NOT_A_DIRECTORY, "Not a directory" },
	{ B_DIRECTORY_NOT_EMPTY, "Directory not empty" },
	{ B_DEVICE_FULL, "No space left on device" },
	{ B_READ_ONLY_DEVICE, "Read-only file system" },
	{ B_IS_A_DIRECTORY, "Is a directory" },
	{ B_NO_MORE_FDS, "Too many open files" },
	{ B_CROSS_DEVICE_LINK, "Cross-device link" },
	{ B_LINK_LIMIT, "Too many symbolic links" },
	{ B_BUSTED_PIPE, "Broken pipe" },
	{ B_UNSUPPORTED, "Operation not supported" },
	{ B_PARTITION_TOO_SMALL, "Partition too small to contain filesystem" },

	{ B_MAIL_NO_DAEMON, "No mail daemon" },
	{ B_MAIL_UNKNOWN_USER, "Unknown mail user" },
	{ B_MAIL_WRONG_PASSWORD, "Wrong password (mail)" },
	{ B_MAIL_UNKNOWN_HOST, "Mail unknown host" },
	{ B_MAIL_ACCESS_ERROR, "Mail access error" },
	{ B_MAIL_UNKNOWN_FIELD, "Unknown mail field" },
	{ B_MAIL_NO_RECIPIENT, "No mail recipient" },
	{ B_MAIL_INVALID_MAIL, "Invalid mail" },

	{ B_NO_PRINT_SERVER, "No print server" },

	{ B_DEV_INVALID_IOCTL, "Invalid device ioctl" },
	{ B_DEV_NO_MEMORY, "Device out of memory" },
	{ B_DEV_BAD_DRIVE_NUM, "Bad drive number" },
	{ B_DEV_NO_MEDIA, "No media present" },
	{ B_DEV_UNREADABLE, "Device unreadable" },
	{ B_DEV_FORMAT_ERROR, "Device format error" },
	{ B_DEV_TIMEOUT, "Device timeout" },
	{ B_DEV_RECALIBRATE_ERROR, "Device recalibrate error" },
	{ B_DEV_SEEK_ERROR, "Device seek error" },
	{ B_DEV_ID_ERROR, "Device ID error" },
	{ B_DEV_READ_ERROR, "Device read error" },
	{ B_DEV_WRITE_ERROR, "Device write error" },
	{ B_DEV_NOT_READY, "Device not ready" },
	{ B_DEV_MEDIA_CHANGED, "Media changed" },
	{ B_DEV_MEDIA_CHANGE_REQUESTED, "Media change requested" },
	{ B_DEV_RESOURCE_CONFLICT, "Resource conflict" },
	{ B_DEV_CONFIGURATION_ERROR, "Configuration error" },
	{ B_DEV_DISABLED_BY_USER, "Disabled by user" },
	{ B_DEV_DOOR_OPEN, "Drive door open" },

	// The POSIX codes Linux has no number for
	{ B_POSIX_EFPOS, "File position error" },
	{ B_POSIX_ESIGPARM, "Signal error" },
};


// The platform's POSIX codes whose meaning Linux has as an errno value:
// their text is the C library's.
int
linux_errno_for(int code)
{
	// Inverts __vx_status_from_errno() by trying the errno values 1 to 199 in turn, so that the
	// mapping is written down in one place only. If several values map to the same status, the
	// lowest is returned. The search runs only for codes missing from the table, so its cost falls
	// on rare lookups.
	for (int e = 1; e < 200; e++) {
		int status = __vx_status_from_errno(e);
		// The status must also lie in the 0x1000 codes starting at B_POSIX_ERROR_BASE: base +
		// 0xfff still counts, base + 0x1000 does not. An errno value that maps to a status outside
		// this range is thus never used to describe that status.
		if (status == code && status >= B_POSIX_ERROR_BASE
			&& status < B_POSIX_ERROR_BASE + 0x1000)
			return e;
	}
	// Zero can stand for "none" because the search starts at 1.
	return 0;
}


// dlsym() returns a plain void*, which needs this type to be callable as strerror().
typedef char* (*StrerrorFunction)(int);


// Finds the C library's own strerror(), which the one defined below hides from ordinary calls. May
// return null, and linux_text() is prepared for that.
StrerrorFunction
library_strerror()
{
	// RTLD_NEXT continues the symbol search after the object containing this code. Calling
	// strerror() by name would come back to the function below and recurse without end. The static
	// is initialized once, even with several threads arriving together, and a failed lookup is
	// remembered too.
	static StrerrorFunction function
		= (StrerrorFunction)dlsym(RTLD_NEXT, "strerror");
	return function;
}


// Takes a Linux errno value, not a platform status: strerror() calls it either with a positive
// code from its caller or with the result of linux_errno_for(). The text belongs to the C library
// or to the buffer below, so callers must not free it.
char*
linux_text(int code)
{
	StrerrorFunction function = library_strerror();
	if (function != nullptr)
		return function(code);
	// Static, so that the returned pointer outlives the call, and one per thread, so that threads
	// do not overwrite each other's text. The next fallback in the same thread replaces it. The
	// text needs at most 26 bytes: 14 for the words and space, 11 for the longest int and the
	// terminator.
	static thread_local char buffer[128];
	snprintf(buffer, sizeof(buffer), "Unknown error %d", code);
	return buffer;
}

}	// namespace


// C linkage gives the function the exact symbol name that C and C++ callers of strerror() are
// linked against. A code of zero or below is tried in three steps: the table, then the errno value
// behind it, then a generic text. Null is never returned for such codes.
extern "C" char*
strerror(int code)
{
	// Zero is not positive, so it goes on to the table, where B_OK has its row.
	if (code > 0)
		return linux_text(code);

	for (const StatusText& entry : kTexts) {
		// The cast drops const only because the standard signature returns char*. The text is a
		// string literal, and writing to it is undefined behaviour.
		if (entry.code == code)
			return (char*)entry.text;
	}
	// Reached only by codes without a row, for which the C library may still have a text under the
	// Linux number.
	int linuxCode = linux_errno_for(code);
	if (linuxCode != 0)
		return linux_text(linuxCode);

	// Separate from the buffer in linux_text(), with the same lifetime: valid until this thread
	// asks for another unknown code. The parentheses distinguish a platform status from the errno
	// fallback there. The longest int takes 11 characters, which makes 28 bytes with the
	// terminator.
	static thread_local char buffer[64];
	snprintf(buffer, sizeof(buffer), "Unknown error (%d)", code);
	return buffer;
}
