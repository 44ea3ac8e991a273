/*
 * Turns a command name into a path by trying the folders of PATH in order; the first regular file
 * wins. Candidates are built in the caller's buffer, so after -1 it may hold the last one tried.
 */
#include "FindPath.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace {

// Used when PATH is unset or empty.
const char* const kDefaultSearchPath = "/bin";


bool
IsRegularFile(const char* path)
{
	// stat() follows links; execute permission is not looked at.
	struct stat info;
	return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}	// namespace


int32
find_path(const char* name, char* path)
{
	if (name == NULL || path == NULL)
		return -1;
	path[0] = '\0';
	size_t nameLength = strlen(name);
	if (nameLength == 0)
		return -1;

	if (name[0] == '/') {
		if (nameLength >= (size_t)kFindPathBufferSize)
			return -1;
		memcpy(path, name, nameLength + 1);
		return 0;
	}

	const char* searchPath = getenv("PATH");
	if (searchPath == NULL || searchPath[0] == '\0')
		searchPath = kDefaultSearchPath;

	const char* element = searchPath;
	while (true) {
		const char* end = strchr(element, ':');
		size_t length = end != NULL ? (size_t)(end - element) : strlen(element);
		// Empty and relative elements name the current folder
		if (length > 0 && element[0] == '/') {
			bool slash = element[length - 1] != '/';
			// "/usr/bin" and "enc" give 8 + 1 + 3 = 12; the strict comparison below leaves a byte
			// for the terminator.
			size_t total = length + (slash ? 1 : 0) + nameLength;
			if (total < (size_t)kFindPathBufferSize) {
				memcpy(path, element, length);
				if (slash)
					path[length] = '/';
				memcpy(path + length + (slash ? 1 : 0), name, nameLength + 1);
				if (IsRegularFile(path))
					return 0;
			}
		}
		if (end == NULL)
			break;
		element = end + 1;
	}
	return -1;
}
