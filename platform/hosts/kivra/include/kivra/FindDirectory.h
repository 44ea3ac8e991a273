// The platform's folder look-up, safe to call from any thread.
#ifndef _KIVRA_FIND_DIRECTORY_H
#define _KIVRA_FIND_DIRECTORY_H

#include <FindDirectory.h>

class BPath;
class BVolume;

status_t find_directory_r(directory_which which, BPath* path, bool create,
	BVolume* volume);

#endif
