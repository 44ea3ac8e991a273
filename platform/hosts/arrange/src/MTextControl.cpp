/*
 * A text control whose label column can be as wide as that of the other views in its group. _Init
 * notes the gap between label and field, NaturalLabelWidth adds it to the label's present width,
 * and both layout methods set the divider from the shared width.
 */
#include <MTextControl.h>

#include <math.h>

#include "Limits.h"

using namespace BPrivate::arrange;


MTextControl::MTextControl(const char* label, const char* text)
	:
	BTextControl(BRect(0, 0, 0, 0), label, label, text, NULL, B_FOLLOW_NONE,
		B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS),
	fLabelGap(0)
{
	_Init();
}


MTextControl::MTextControl(const char* label, const char* text,
	BMessage* modificationMessage)
	:
	BTextControl(BRect(0, 0, 0, 0), label, label, text, NULL, B_FOLLOW_NONE,
		B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS),
	fLabelGap(0)
{
	_Init();
	SetModificationMessage(modificationMessage);
}


// Must run after the base constructor, as it reads the divider set there.
void
MTextControl::_Init()
{
	fPresetLimits = minimax(-1, -1, -1, -1);
	// The platform's room between a label and its field
	if (Label() != NULL && Label()[0] != '\0')
		fLabelGap = Divider() - ceilf(StringWidth(Label()));
}


MTextControl::~MTextControl()
{
}


float
MTextControl::NaturalLabelWidth()
{
	if (Label() == NULL || Label()[0] == '\0')
		return 0;
	return ceilf(StringWidth(Label())) + fLabelGap;
}


minimax
MTextControl::layoutprefs()
{
	// The divider goes first, so that the preferred size is measured with the shared column in
	// place.
	SetDivider(SharedLabelWidth());
	return SharedLimits(ControlLimits(fPresetLimits, PreferredPixels(this),
		true, false));
}


BRect
MTextControl::layout(BRect rect)
{
	SetDivider(SharedLabelWidth());
	return PlaceView(rect);
}
