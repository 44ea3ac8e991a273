// The shape of a new user's home as the control panel builds it: the
// folders to make and the files to take out of the new-user archive, as
// paths relative to the user's folder, all under "home". A folder's parent
// stands before it; the files are in byte order but for the launcher's
// start-up link, which comes last.
#ifndef _NEW_USER_SKELETON_H
#define _NEW_USER_SKELETON_H

#include <String.h>
#include <SupportDefs.h>

// The archive whose entries carry the same relative paths.
static const char* const kNewUserArchive
	= "/boot/beos/etc/vornix/new_user_config.zip";

// count paths in an array made with new[], which the caller delete[]s.
// The file list's array holds one more, empty, string that is never used.
struct path_list {
	int32		count;
	BString*	paths;
};

path_list Folders();
path_list Files();

#endif
