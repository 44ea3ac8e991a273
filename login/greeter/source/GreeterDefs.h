// What the parts of the login program share: its signature, its messages,
// colours and the files it writes.
#ifndef _P_GREETER_DEFS_H
#define _P_GREETER_DEFS_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

#define P_GREETER_SIGNATURE "application/x-vnd.Vorn-greeter"

enum {
	// The name field was invoked (Enter).
	P_NAME_ENTERED = 'putc',
	// The password field was invoked.
	P_PASSWORD_ENTERED = 'patc',
	// A user picture was clicked: "which" (int32), "name" (string) and
	// "remembered" (bool: the user's password is remembered, so a login
	// needs none).
	P_USER_SELECTED = 'slct',
	// The first note has slid in (to the application).
	P_FIRST_NOTE_SHOWN = 'fnsh',
	// The window has drawn its first frame (to itself): what that frame
	// does not need is done now.
	P_FIRST_FRAME = 'frst',
	// The window shows: the login server is started (to the application,
	// which is not the window's thread: typing goes on meanwhile).
	P_START_SERVER = 'strt',
	// The server was started, or "failed" (bool) (to the window).
	P_SERVER_STARTED = 'srvs'
};

static const rgb_color kLoginViewColor = { 161, 150, 135, 255 };
// The login panel's pictures (resources), as shown and with the button down
static const char* const kLoginBackground = "login-un";
static const char* const kLoginPressed = "login-dn";
static const rgb_color kErrorNoteColor = { 155, 0, 0, 255 };
static const rgb_color kPlainNoteColor = { 0, 0, 0, 255 };

// The launch log: "LOGIN LOG", then one "event:<signature>" line a launch.
static const char* const kLaunchLogPath = "/tmp/login_log";

// The sound event played after a login; the control panel lists and
// assigns it under this name.
static const char* const kLoginSoundEvent = "system_login";

#endif
