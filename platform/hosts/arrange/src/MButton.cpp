/*
 * Fits a BButton into the layout; a negative preset maximum lets it stretch in width but not in
 * height.
 */
#include <MButton.h>

#include "Aim.h"
#include "Limits.h"

using namespace BPrivate::arrange;


MButton::MButton(const char* label, BMessage* message, BHandler* handler,
	minimax limits)
	:
	BButton(BRect(0, 0, 0, 0), label, label, message, B_FOLLOW_NONE),
	fHandler(handler)
{
	fPresetLimits = limits;
}


MButton::~MButton()
{
}


minimax
MButton::layoutprefs()
{
	return SharedLimits(ControlLimits(fPresetLimits, PreferredPixels(this),
		true, false));
}


BRect
MButton::layout(BRect rect)
{
	return PlaceView(rect);
}


void
MButton::AttachedToWindow()
{
	AimAt(this, fHandler);
	BButton::AttachedToWindow();
}


status_t
MButton::Invoke(BMessage* message)
{
	// Tried again on each send, since AimAt does nothing while the handler has no looper, as may
	// have been so on attaching.
	AimAt(this, fHandler);
	return BButton::Invoke(message);
}
