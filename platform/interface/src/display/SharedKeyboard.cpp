/*
 * Stores the three lock-key bits as one decimal line in a private file, replaced whole at each
 * write. Both directions apply kLockMask, so other modifier bits neither reach the record nor come
 * back from it.
 */
#include "SharedKeyboard.h"

#include <private/PrivateFiles.h>
#include <private/RootCalls.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <InterfaceDefs.h>

namespace BPrivate {

namespace {

const uint32 kLockMask = B_CAPS_LOCK | B_SCROLL_LOCK | B_NUM_LOCK;
const char kRecordName[] = "keyboard-locks";

}	// namespace


bool
ReadSharedKeyboardLocks(uint32* locks)
{
	std::string path = PrivatePath(kRecordName);
	if (path.empty())
		return false;
	FileDescriptor file(RootOpen(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
	if (!file.IsValid())
		return false;
	// Room for ten digits of a 32-bit value, the newline and the terminator added below.
	char text[16];
	ssize_t length;
	do {
		length = read(file.Get(), text, sizeof(text) - 1);
	} while (length < 0 && errno == EINTR);
	if (length <= 0)
		return false;
	text[length] = '\0';
	char* end;
	unsigned long value = strtoul(text, &end, 10);
	// "12" with or without a newline passes; "12x" or text without digits fails and leaves *locks
	// untouched.
	if (end == text || (*end != '\n' && *end != '\0'))
		return false;
	*locks = (uint32)value & kLockMask;
	return true;
}


bool
WriteSharedKeyboardLocks(uint32 locks)
{
	std::string path = PrivatePath(kRecordName);
	if (path.empty() || MakePrivateFolder(nullptr) != B_OK)
		return false;
	char text[16];
	int length = snprintf(text, sizeof(text), "%u\n",
		(unsigned)(locks & kLockMask));
	return WriteFileReplacing(path, text, length, 0600) == B_OK;
}

}
