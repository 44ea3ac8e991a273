// The pictures of the system icons that the type roster names "P_FOLDER"
// to "P_APP_ICON" (codes 0 to 17), drawn from the shapes in
// SystemIcons.cpp.
#ifndef _WQL_SYSTEM_ICONS_H
#define _WQL_SYSTEM_ICONS_H

#include <SupportDefs.h>

class BBitmap;

// The icon of a code as a new B_RGBA32 bitmap of size by size pixels,
// owned by the caller; NULL for a code outside 0 to 17.
BBitmap* DrawSystemIcon(uint32 code, int32 size = 32);

// Draws every system icon and registers it in the type roster under its
// code's key, making the roster's folders first. B_OK, or the first
// failure.
status_t InstallSystemIcons(int32 size = 32);

#endif
