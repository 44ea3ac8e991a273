// What the files of BWindow share: the messages a window posts to itself,
// and asking the application to quit.
#ifndef _VX_WINDOW_PRIVATE_H
#define _VX_WINDOW_PRIVATE_H

#include <Application.h>

namespace BPrivate {

// Private messages of the window to itself.
enum {
	kMsgUpdate = '_UPD',
	kMsgHooksMoved = '_WMH',
	kMsgHooksResized = '_WRH'
};


// Asks the application, if there is one, to quit.
inline void
PostQuitToApplication()
{
	if (be_app != NULL)
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
}

}

#endif
