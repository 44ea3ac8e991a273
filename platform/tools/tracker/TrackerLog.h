// What the file manager did, a line each, in "/boot/var/log/Tracker".
#ifndef _TRACKER_LOG_H
#define _TRACKER_LOG_H

#include <SupportDefs.h>

class BString;

status_t WriteTrackerLog(const BString& line);

// Text from names and attributes as a line keeps it: control characters
// become "?".
BString LogSafe(const char* text);

#endif
