// The development kits the panel offers, in the order of their numbers
// (1 to 3) as "WhichDevKit" stores them.
#ifndef _DEV_KITS_H
#define _DEV_KITS_H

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

#endif
