/*
 * Accepts only names that can stand as a single folder name inside the users' folder.
 */
#include "UserName.h"

#include <StorageDefs.h>

#include <string.h>


// What the system keeps in the users' folder beside the users' own.
static const char* const kSystemEntries[] = { "backups" };


bool
IsValidUserName(const char* name)
{
	if (name == NULL || name[0] == '\0')
		return false;
	if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
		return false;
	for (const char* entry : kSystemEntries) {
		if (strcmp(name, entry) == 0)
			return false;
	}

	size_t length = 0;
	// Read as unsigned, bytes from 0x80 up, as in UTF-8 names, do not count as below 0x20.
	for (const unsigned char* c = (const unsigned char*)name; *c != '\0'; c++) {
		if (*c == '/' || *c < 0x20 || *c == 0x7f)
			return false;
		if (++length >= B_FILE_NAME_LENGTH)
			return false;
	}
	return true;
}
