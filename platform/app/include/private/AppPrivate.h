// What the other kits tell the application kit: their windows, the
// cursor, and drops.
#ifndef _VX_APP_PRIVATE_H
#define _VX_APP_PRIVATE_H

#include <Point.h>
#include <SupportDefs.h>

class BLooper;
class BMessage;
class BWindow;

namespace BPrivate {

// A window (a looper) joins the application's window list when it is made
// and leaves it when it goes.
void RegisterWindow(BWindow* window, BLooper* looper);
void UnregisterWindow(BWindow* window);

// What ObscureCursor() does on the display in use.
void SetObscureCursorHook(void (*hook)());

// Marks a message as dropped at a point (screen coordinates), the pointer
// having held it at "offset" from its top left corner.
void SetDropped(BMessage* message, BPoint where, BPoint offset);

}

#endif
