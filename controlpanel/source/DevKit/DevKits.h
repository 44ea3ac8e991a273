// The development kits the panel offers, in the order of their numbers
// (1 to 3) as "WhichDevKit" stores them.
#ifndef _DEV_KITS_H
#define _DEV_KITS_H

#include <String.h>
#include <SupportDefs.h>

struct dev_kit {
	const char*	label;
	uint32		message;
	const char*	folder;
	// Shown when the kit is chosen.
	const char*	chosenText;
	// Shown when the panel opens with this kit stored.
	const char*	currentText;
};

const int32 kDevKitCount = 3;

extern const dev_kit kDevKits[kDevKitCount];
// Shown when the stored number names no kit.
extern const char* const kLostSettingsText;

extern const char* const kDevelopLink;
extern const char* const kDevKitSetting;

// Points "/boot/develop" at the folder of a kit (1 to 3). The link is
// replaced in one step: on failure the old one stays. A folder in the
// link's place is left alone (B_IS_A_DIRECTORY).
status_t PointDevelopLinkAt(int32 kit);

// What a failed PointDevelopLinkAt() means, for a person.
BString DevelopLinkFailureText(status_t status);

#endif
