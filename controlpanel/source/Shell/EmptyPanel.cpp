#include "EmptyPanel.h"

#include "PanelColors.h"


EmptyPanel::EmptyPanel(BRect frame, BBitmap* background, const char* name)
	:
	BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW),
	fBackground(background)
{
	SetViewColor(kPanelColor);
}


void
EmptyPanel::AttachedToWindow()
{
	_ShowBackground();
}


void
EmptyPanel::Draw(BRect)
{
	// The side bar gives its children the picture at their frame's place;
	// put the part under the frame back at the view's origin.
	_ShowBackground();
}


void
EmptyPanel::_ShowBackground()
{
	if (fBackground != NULL)
		SetViewBitmap(fBackground, Frame(), Bounds(),
			B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
}
