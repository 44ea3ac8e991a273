/*
 * A word-wrapping text view for layouts. Each layout places the view and then fits the text
 * rectangle to the new bounds, so that lines wrap at the new width.
 */
#include <MTextView.h>

#include "Limits.h"

using namespace BPrivate::arrange;

namespace {

// Between the view's edge and its text
const float kTextInset = 3;

}	// namespace


MTextView::MTextView(minimax limits)
	:
	BTextView(BRect(0, 0, 100, 20), "MTextView", BRect(kTextInset, kTextInset,
		100 - kTextInset, 20 - kTextInset), B_FOLLOW_NONE,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE)
{
	fPresetLimits = limits;
	SetWordWrap(true);
}


MTextView::~MTextView()
{
}


minimax
MTextView::layoutprefs()
{
	return SharedLimits(ControlLimits(fPresetLimits, PreferredPixels(this),
		true, true));
}


BRect
MTextView::layout(BRect rect)
{
	PlaceView(rect);
	BRect text = Bounds().InsetByCopy(kTextInset, kTextInset);
	// With a right bound of 4 the inset gives left 3 and right 1; right is raised to 3.
	if (text.right < text.left)
		text.right = text.left;
	SetTextRect(text);
	return rect;
}
