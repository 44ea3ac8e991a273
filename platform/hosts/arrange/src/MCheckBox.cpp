/*
 * A BCheckBox for the layout whose messages also carry a pointer to the box under
 * M_CHECKBOX_POINTER. With a preset of -1 throughout, its minimum is its natural size and it can
 * grow in width only.
 */
#include <MCheckBox.h>

#include <Message.h>

#include "Aim.h"
#include "Limits.h"

using namespace BPrivate::arrange;


MCheckBox::MCheckBox(const char* label, BMessage* message, BHandler* handler,
	bool state)
	:
	BCheckBox(BRect(0, 0, 0, 0), label, label, message, B_FOLLOW_NONE),
	fHandler(handler)
{
	fPresetLimits = minimax(-1, -1, -1, -1);
	SetValue(state ? B_CONTROL_ON : B_CONTROL_OFF);
}


MCheckBox::MCheckBox(const char* label, uint32 what, bool state)
	:
	BCheckBox(BRect(0, 0, 0, 0), label, label, new BMessage(what),
		B_FOLLOW_NONE),
	fHandler(NULL)
{
	fPresetLimits = minimax(-1, -1, -1, -1);
	SetValue(state ? B_CONTROL_ON : B_CONTROL_OFF);
}


MCheckBox::~MCheckBox()
{
}


minimax
MCheckBox::layoutprefs()
{
	return SharedLimits(ControlLimits(fPresetLimits, PreferredPixels(this),
		true, false));
}


BRect
MCheckBox::layout(BRect rect)
{
	return PlaceView(rect);
}


void
MCheckBox::AttachedToWindow()
{
	AimAt(this, fHandler);
	BCheckBox::AttachedToWindow();
}


status_t
MCheckBox::Invoke(BMessage* message)
{
	AimAt(this, fHandler);
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	// The pointer goes into a copy, because adding it to Message() itself would leave one more
	// entry there with every click.
	BMessage copy(*message);
	copy.AddPointer(M_CHECKBOX_POINTER, this);
	return BCheckBox::Invoke(&copy);
}
