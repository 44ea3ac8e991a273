// Whether a process has memory shared through a System V segment mapped
// (an image the X server reads), from its maps file ("/proc/<pid>/maps").
#ifndef _VX_TESTS_SHARED_SEGMENT_H
#define _VX_TESTS_SHARED_SEGMENT_H

#include <stdio.h>
#include <string.h>

inline bool
MapsSharedSegment(const char* mapsPath)
{
	FILE* maps = fopen(mapsPath, "r");
	if (maps == NULL)
		return false;
	char line[512];
	bool found = false;
	while (!found && fgets(line, sizeof(line), maps) != NULL)
		found = strstr(line, "/SYSV") != NULL;
	fclose(maps);
	return found;
}

#endif
