// What the login server and its clients say to each other. Requests go to
// the application P_SERVER_SIGNATURE; every answer is a reply to the
// request, sent to its reply target.
//
// request (what)            fields                    reply
// P_SERVER_STATUS           -                         the request emptied, with
//                                                     the int32 counters below
// P_SERVER_CONNECT          -                         P_SERVER_CONNECTED
// P_SERVER_DISCONNECT       -                         none; B_QUIT_REQUESTED for
//                                                     a disconnect without a
//                                                     connection
// P_SERVER_LOGIN            "user" (string),          the request emptied, with
//                           "password" (string) or    "error" (int32): a login
//                           "remembered" (bool true)  result code; an accepted
//                                                     login is answered twice,
//                                                     P_LOGIN_IN_PROGRESS first
// P_SERVER_LOGIN_ECHO       "user", "password"        the request emptied, with
//                                                     "error" =
//                                                     P_SERVER_ECHO_REPLY
// P_SERVER_DEVICE_NAME,     "device" (string)         the request itself, with
// P_SERVER_GET_DEVICE                                 "name" (string): the
//                                                     device's display name,
//                                                     "" or "ERROR"
// P_SERVER_USER_INFO        -                         the request emptied, with
//                                                     per user "user" (string,
//                                                     the name) and "password"
//                                                     (bool: whether the
//                                                     password is remembered)
// P_SERVER_CONTROL_PANEL_1  -                         none; the control panel
// ... _5                                              starts at its networking
//                                                     panel
//
// A try at a name tried too often lately is answered only once its turn
// has come, a wait that grows with every such try up to a minute; a try
// is never answered with a verdict on its password before it was checked.
//
// A login with "remembered" true carries no password (one sent along is not
// looked at): the server lets in only a user whose password is remembered
// ("L_SAVE_PASS") or the auto-login user ("L_AL_USER"). The user list never
// hands out a password, only whether it is remembered. Only programs of the
// server's own user reach it.
#ifndef _P_SERVER_PROTOCOL_H
#define _P_SERVER_PROTOCOL_H

#include <UserManager.h>

#define P_SERVER_SIGNATURE "application/x-vnd.Vorn-Server"
#define P_CONTROL_PANEL_SIGNATURE "application/x-vnd.wenk-ControlPanel"

// Request and reply codes.
enum {
	P_SERVER_STATUS = 0,
	P_SERVER_CONNECT = 1,
	P_SERVER_CONNECTED = 2,
	P_SERVER_DISCONNECT = 4,
	P_SERVER_LOGIN = 5,
	P_SERVER_LOGIN_ECHO = 6,
	P_SERVER_DEVICE_NAME = 7,
	P_SERVER_USER_INFO = 8,
	P_SERVER_GET_DEVICE = 'GDEV',
	P_SERVER_CONTROL_PANEL_1 = 'CPL1',
	P_SERVER_CONTROL_PANEL_2 = 'CPL2',
	P_SERVER_CONTROL_PANEL_3 = 'CPL3',
	P_SERVER_CONTROL_PANEL_4 = 'CPL4',
	P_SERVER_CONTROL_PANEL_5 = 'CPL5'
};

// Login result codes in "error", beside P_LOGIN_OK (0),
// P_LOGIN_UNKNOWN_USER (1) and P_LOGIN_WRONG_PASSWORD (2):
enum {
	// The last reply to an accepted login whose home switch ended without
	// making the user's home the active one (the user logged in before is
	// no longer in the database, or a home could not be moved). The login
	// did not succeed.
	P_LOGIN_HOME_SWITCH_FAILED = 11,
	// The only reply to a try the server could not take on: it holds as
	// many tries of the client (or of all clients) as it takes. Nothing was
	// checked; the same try may be sent again later.
	P_LOGIN_TRY_LATER = 9,
	// The first reply to an accepted login: the home switch is under way.
	P_LOGIN_IN_PROGRESS = 69
};

// "error" of the echo request's reply; not a login result.
#define P_SERVER_ECHO_REPLY 8

// The panel the control panel is started at.
#define P_CONTROL_PANEL_NETWORKING "3"

// Fields.
#define P_FIELD_USER "user"
#define P_FIELD_PASSWORD "password"
#define P_FIELD_REMEMBERED "remembered"
#define P_FIELD_ERROR "error"
#define P_FIELD_DEVICE "device"
#define P_FIELD_NAME "name"
#define P_FIELD_ACTIVE_CONNECTIONS "active_connections"
#define P_FIELD_TOTAL_CONNECTIONS "total_connections"
#define P_FIELD_REQUESTS "requests"
// Spelled so: clients read it by this name.
#define P_FIELD_UNKNOWN_REQUESTS "uknown_requests"

#endif
