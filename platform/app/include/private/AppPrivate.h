// What the other kits tell the application kit: their windows, the
// cursor, and drops.
#ifndef _VX_APP_PRIVATE_H
#define _VX_APP_PRIVATE_H

#include <OS.h>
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

// Who sent a delivered message: for one from another program, the program
// at the other end of the connection it came on (as the kernel tells it,
// whatever reply address the sender named); this program for a local one;
// -1 for a message that was not delivered.
team_id MessageSourceTeam(const BMessage* message);

// Whether the sender of a delivered message is still there to hear an
// answer: for one from another program, whether the connection it came on
// is still open (it closes when that program ends); true for a local one.
bool MessageSourceConnected(const BMessage* message);

}

#endif
