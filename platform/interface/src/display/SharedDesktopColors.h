// The desktop colours of the workspaces belong to the screen, not to one
// program: they are kept in the root, so that a colour one program sets is
// the one every other program of that root draws and reads.
#ifndef _VX_SHARED_DESKTOP_COLORS_H
#define _VX_SHARED_DESKTOP_COLORS_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

namespace BPrivate {

const int32 kDesktopColorCount = 32;

// Fills all 32 colours from the record; workspaces nobody set (no record, or
// one that cannot be read whole) get the default desktop colour. B_NO_INIT
// when there is no root folder to keep a record in.
status_t ReadSharedDesktopColors(rgb_color colors[kDesktopColorCount]);
// Sets one workspace's colour in the record, the others kept as they are.
status_t WriteSharedDesktopColor(int32 workspace, rgb_color color);

}

#endif
