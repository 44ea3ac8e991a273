// The headless display's lock keys belong to the machine, not to one
// program: they are kept in the root, so that a program that sets them and
// one that asks later agree, as they would about a real keyboard.
#ifndef _VX_SHARED_KEYBOARD_H
#define _VX_SHARED_KEYBOARD_H

#include <SupportDefs.h>

namespace BPrivate {

// False when no program of this root has set the locks yet (or the record
// cannot be read).
bool ReadSharedKeyboardLocks(uint32* locks);
// Replaces the record whole; false when it cannot be written.
bool WriteSharedKeyboardLocks(uint32 locks);

}

#endif
