// Where things sit in the control panel's main view: the five side-bar
// buttons (their frames are parts of the side-bar pictures too) and the
// panel area right of them.
#ifndef _SIDE_BAR_LAYOUT_H
#define _SIDE_BAR_LAYOUT_H

#include <Rect.h>
#include <SupportDefs.h>

struct side_bar_button {
	const char*	label;
	BRect		frame;
};

enum {
	kDevKitPanel = 0,
	kUserPanel,
	kNetworkPanel,
	kDialUpPanel,
	kSoundPanel,
	kPanelCount
};

// In side-bar order; frames in the main view's coordinates. The uneven gaps
// and heights are as the pictures were drawn.
const side_bar_button kSideBarButtons[kPanelCount] = {
	{ "Development Kit", BRect(10, 10, 115, 88) },
	{ "User Options", BRect(10, 97, 115, 174) },
	{ "Networking", BRect(10, 182, 115, 260) },
	{ "Dial-up Internet", BRect(10, 273, 115, 350) },
	{ "Sound Events", BRect(10, 361, 115, 438) },
};

// The panels take the main view's bounds less these margins.
const float kPanelLeft = 140;
const float kPanelMargin = 8;

// The window when no frame was saved.
const BRect kDefaultWindowFrame(100, 100, 700, 550);

#endif
