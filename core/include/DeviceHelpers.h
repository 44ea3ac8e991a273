// Names for people of device paths, looked up in the hardware-name file.
#ifndef _Q_DEVICE_HELPERS_H
#define _Q_DEVICE_HELPERS_H

#include <String.h>

// The display name of the device path p: the name found in "/etc/hwabstract"
// (or its backup), the cleaned device name when the entry's name is empty,
// "" when the device is not listed, "ERROR" when neither file can be read.
BString GetUserDeviceName(const char* p);

// Removes what from the end of *str when *str ends with it.
void SafeRemoveLast(BString what, BString* str);

#endif
