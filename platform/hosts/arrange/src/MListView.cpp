/*
 * Fits a BListView into the layout: a negative preset minimum stands for its preferred size, and
 * negative maxima let it stretch along both axes.
 */
#include <MListView.h>

#include "Limits.h"

using namespace BPrivate::arrange;


MListView::MListView(list_view_type type, minimax limits)
	:
	BListView(BRect(0, 0, 0, 0), "MListView", type, B_FOLLOW_NONE,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE)
{
	fPresetLimits = limits;
}


MListView::~MListView()
{
}


minimax
MListView::layoutprefs()
{
	return SharedLimits(ControlLimits(fPresetLimits, PreferredPixels(this),
		true, true));
}


BRect
MListView::layout(BRect rect)
{
	return PlaceView(rect);
}
