#include "PanelFactory.h"

#include "EmptyPanel.h"
#include "SideBarLayout.h"
#include "SwitchDevKit.h"

// A panel takes its place in the side bar as soon as its class is part of
// the program: a folder under source/ holding a header named after the
// class. Until then its place stays empty.
#if __has_include("PUserPrefs.h")
#	include "PUserPrefs.h"
#	define HAVE_USER_PREFS 1
#endif
#if __has_include("PNetworkPrefs.h")
#	include "PNetworkPrefs.h"
#	define HAVE_NETWORK_PREFS 1
#endif
#if __has_include("PDialUpConfig.h")
#	include "PDialUpConfig.h"
#	define HAVE_DIAL_UP_CONFIG 1
#endif
#if __has_include("PSoundPrefs.h")
#	include "PSoundPrefs.h"
#	define HAVE_SOUND_PREFS 1
#endif


BView*
CreatePanel(int32 index, BRect frame, BBitmap* background)
{
	switch (index) {
		case kDevKitPanel:
			return new SwitchDevKit(frame, background);
		case kUserPanel:
#ifdef HAVE_USER_PREFS
			return new PUserPrefs(frame, background);
#else
			return new EmptyPanel(frame, background, "PUserPrefs");
#endif
		case kNetworkPanel:
#ifdef HAVE_NETWORK_PREFS
			return new PNetworkPrefs(frame, background);
#else
			return new EmptyPanel(frame, background, "PNetworkPrefs");
#endif
		case kDialUpPanel:
#ifdef HAVE_DIAL_UP_CONFIG
			return new PDialUpConfig(frame, background);
#else
			return new EmptyPanel(frame, background, "PDialUpConfig");
#endif
		case kSoundPanel:
#ifdef HAVE_SOUND_PREFS
			return new PSoundPrefs(frame, background);
#else
			return new EmptyPanel(frame, background, "PSoundPrefs");
#endif
		default:
			return NULL;
	}
}
