// The viewer's names, version, messages and string resource ids.
#ifndef _HTV_CONSTANTS_H
#define _HTV_CONSTANTS_H

#include <SupportDefs.h>

extern const char kSignature[];
extern const char* const kAppName;
extern const char* const kVersion;
extern const char* const kLegalNotice;
extern const char* const kAuthorCredit;

// The desktop program and the platform's own TV application.
extern const char* const kDesktopSignature;
extern const char* const kTVAppSignature;
// The desktop folder's background image setting.
extern const char* const kBackgroundAttribute;

enum {
	// Node selection window to the application: use this source.
	kMsgUseNode = 'hoge',
	kMsgPickInput = 'inpt',
	kMsgCancel = '_CNC',
	kMsgOK = 'ok  ',

	// Video window and its menu.
	kMsgSize = 'size',
	kMsgAlwaysOnTop = 'atop',
	kMsgAllWorkspaces = 'awks',
	kMsgBackground = 'bkgr',
	kMsgOpenControls = 'copn',
	kMsgControlsQuit = 'cqui',

	// To the desktop program: read the background setting again.
	kMsgRedrawBackground = 'Tbgr'
};

// Fields
extern const char* const kDormantNodeInfoField;

// String resources
enum {
	kStrMediaServerAlert = 1001,
	kStrMediaServerQuit = 1002,
	kStrMediaServerLaunch = 1003,
	kStrQuit = 1010,
	kStrChainAlert = 1020,
	kStrConnectionAlert = 1030,
	kStrLaunchTVApp = 1031
};

#endif
