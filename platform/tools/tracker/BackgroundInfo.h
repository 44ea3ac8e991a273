// The desktop's background picture, as the desktop folder keeps it in its
// attribute "be:bgndimginfo": a flattened message with, for each setting
// (the same index in every field), the picture's path
// "be:bgndimginfopath", the workspaces it is for "be:bgndimginfoworkspaces"
// (a mask; all when missing), how it is placed "be:bgndimginfomode" and
// its corner "be:bgndimginfooffset" (placed at the offset).
#ifndef _BACKGROUND_INFO_H
#define _BACKGROUND_INFO_H

#include <Point.h>
#include <String.h>

extern const char* const kBackgroundAttribute;

enum background_mode {
	kBackgroundAtOffset = 0,
	kBackgroundCentered = 1,
	kBackgroundScaled = 2,
	kBackgroundTiled = 3
};

struct BackgroundInfo {
	// Empty when the workspace has no picture.
	BString				imagePath;
	int32				mode = kBackgroundCentered;
	BPoint				offset;
};

// The setting of one workspace. B_ENTRY_NOT_FOUND when the folder has no
// such attribute (no picture); another error when it cannot be read or
// makes no sense (then no picture either).
status_t ReadBackgroundInfo(int32 workspace, BackgroundInfo* info);

#endif
