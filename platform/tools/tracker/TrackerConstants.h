// The file manager's signature and the messages it answers.
#ifndef _TRACKER_CONSTANTS_H
#define _TRACKER_CONSTANTS_H

#include <SupportDefs.h>

extern const char* const kTrackerSignature;

enum {
	// Redraw the desktop's background (from other programs).
	kRedrawBackground = 'Tbgr',
	// Between the application and its windows.
	kRedrawAtStart = 'Tbgs',
	kActivateFolder = 'Tfac'
};

#endif
