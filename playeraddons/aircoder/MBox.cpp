/*
 * Lets a framed box take part in minimax layout, with one child view inside and a text or a view
 * as label. layoutprefs() works out the smallest size that holds the label, the child and the
 * frame's margins, and layout() then places the box, the child and a label that can be laid out.
 * Both share the label's limits and height, which layoutprefs() stores, so it has to run before
 * layout().
 */
#include "MBox.h"

#include <Font.h>
#include <OS.h>

#include <math.h>

#include <algorithm>

namespace {

// Room between the frame and what it holds
const float kInset = 6;
const float kSideRoom = 2 * kInset;
const float kBoxLimit = 10000;

}	// namespace


MBox::MBox(border_style border, BView* label, MView* child)
	:
	BBox(BRect(0, 0, 500, 50), NULL, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, border),
	fChild(NULL),
	fLabelView(label),
	fLabelLimits(0, 0, kBoxLimit, kBoxLimit, 1),
	fLabelHeight(0)
{
	if (label != NULL)
		SetLabel(label);
	_Init(child);
}


MBox::MBox(border_style border, const char* label, MView* child)
	:
	BBox(BRect(0, 0, 500, 50), NULL, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, border),
	fChild(NULL),
	fLabelView(NULL),
	fLabelLimits(0, 0, kBoxLimit, kBoxLimit, 1),
	fLabelHeight(0)
{
	SetLabel(label);
	_Init(child);
}


MBox::~MBox()
{
}


void
MBox::_Init(MView* child)
{
	if (child == NULL)
		return;
	// MView is not itself a view class, so this cast crosses to the BView side of the same object.
	BView* view = dynamic_cast<BView*>(child);
	if (view == NULL) {
		debugger("MBox child must be an MView");
		return;
	}
	AddChild(view);
}


void
MBox::AddChild(BView* child)
{
	MView* layoutChild = dynamic_cast<MView*>(child);
	// Checked before anything is stored or attached, so a refused view leaves the box as it was.
	if (layoutChild == NULL) {
		debugger("MBox child must be an MView");
		return;
	}
	// Only the child added last is measured and laid out.
	fChild = layoutChild;
	BBox::AddChild(child);
}


minimax
MBox::layoutprefs()
{
	minimax limits = fPresetLimits;

	MView* layoutLabel = dynamic_cast<MView*>(fLabelView);
	if (layoutLabel != NULL) {
		fLabelLimits = layoutLabel->layoutprefs();
		fLabelHeight = fLabelLimits.mini.y;
	} else if (fLabelView != NULL) {
		BRect bounds = fLabelView->Bounds();
		// Width() is right minus left, one less than the pixels covered: bounds from 0 to 99 count
		// as 100.
		fLabelLimits.mini.Set(bounds.Width() + 1, bounds.Height() + 1);
		fLabelLimits.maxi = fLabelLimits.mini;
		fLabelHeight = bounds.Height() + 1;
	} else if (Label() != NULL) {
		font_height height;
		GetFontHeight(&height);
		// Rounded up to whole pixels: 9.3 + 2.4 gives 12.
		fLabelHeight = ceilf(height.ascent + height.descent);
	} else
		fLabelHeight = 0;

	minimax child(0, 0, kBoxLimit, kBoxLimit, 1);
	if (fChild != NULL)
		child = fChild->layoutprefs();

	// A child of at least 100 x 40 under a label 12 high needs 112 x 58; a larger preset minimum
	// wins.
	limits.mini.x = std::max(limits.mini.x, child.mini.x + kSideRoom);
	limits.mini.y = std::max(limits.mini.y,
		child.mini.y + fLabelHeight + kInset);
	// A label that is a view is shown whole, where the box puts it
	if (fLabelView != NULL) {
		float indent = fLabelView->Frame().left;
		// The label's left indent is kept free on its right as well: 80 wide at 10 needs 100.
		limits.mini.x = std::max(limits.mini.x,
			fLabelLimits.mini.x + 2 * indent);
	}
	// The minimum may have grown past the preset maximum, which must not end up below it.
	limits.maxi.x = std::max(limits.maxi.x, limits.mini.x);
	limits.maxi.y = std::max(limits.maxi.y, limits.mini.y);
	return SharedLimits(limits);
}


BRect
MBox::layout(BRect frame)
{
	PlaceView(frame);
	if (fChild != NULL) {
		BRect inner = Bounds();
		// The inset below adds kInset to the top again, so the child starts exactly fLabelHeight
		// down. With the bottom margin this takes up the height that layoutprefs() added.
		inner.top += fLabelHeight - kInset;
		inner.InsetBy(kInset, kInset);
		// A box narrower or lower than its margins would give an inverted rectangle; it is
		// collapsed to its left or top edge instead.
		if (inner.right < inner.left)
			inner.right = inner.left;
		if (inner.bottom < inner.top)
			inner.bottom = inner.top;
		fChild->layout(inner);
	}
	MView* layoutLabel = dynamic_cast<MView*>(fLabelView);
	if (layoutLabel != NULL) {
		BPoint where = fLabelView->Frame().LeftTop();
		layoutLabel->layout(BRect(where.x, where.y,
			where.x + fLabelLimits.mini.x, where.y + fLabelLimits.mini.y));
	}
	return frame;
}
