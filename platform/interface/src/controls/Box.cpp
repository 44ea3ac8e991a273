/*
 * Draws a border around a group of views, with an optional label set into its top line. The label
 * is either a string owned by the box or a child view; both setters go through _ClearLabel first,
 * so at most one of the two exists. _TopLine moves the border down to the label's middle, and Draw
 * then clears a gap in the line for a string label.
 */
#include <Box.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "controls/ControlLook.h"

using namespace BPrivate;

namespace {

// Where the label starts, from the box's left edge.
const float kLabelIndent = 10;

}


BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	border_style border)
	:
	BView(frame, name, resizingMode, flags | B_WILL_DRAW),
	fLabel(NULL),
	fLabelView(NULL),
	fStyle(border)
{
	SetFont(be_bold_font);
}


BBox::~BBox()
{
	// A label view needs no delete here: it is a child, and BView deletes its children.
	free(fLabel);
}


void
BBox::AttachedToWindow()
{
	rgb_color color = Parent() != NULL ? Parent()->ViewColor() : PanelColor();
	SetViewColor(color);
	SetLowColor(color);
	BView::AttachedToWindow();
}


float
BBox::_TopLine() const
{
	// The top line runs through the middle of the label.
	if (fLabel != NULL) {
		font_height height;
		GetFontHeight(&height);
		// With an ascent of 9.3 and a descent of 2.4 this is (10 + 3) / 2, rounded down to 6.
		return floorf((ceilf(height.ascent) + ceilf(height.descent)) / 2);
	}
	if (fLabelView != NULL)
		return floorf(fLabelView->Bounds().Height() / 2);
	return 0;
}


void
BBox::Draw(BRect)
{
	BRect frame = Bounds();
	frame.top += _TopLine();
	rgb_color base = LowColor();

	switch (fStyle) {
		case B_FANCY_BORDER:
			// An etched groove: a dark line with a light one beside it.
			PushState();
			// The light rectangle lies one pixel right and down and goes first, so that the dark
			// one covers it where they cross.
			SetHighColor(tint_color(base, B_LIGHTEN_MAX_TINT));
			StrokeRect(BRect(frame.left + 1, frame.top + 1, frame.right,
				frame.bottom));
			SetHighColor(tint_color(base, B_DARKEN_2_TINT));
			StrokeRect(BRect(frame.left, frame.top, frame.right - 1,
				frame.bottom - 1));
			PopState();
			break;
		case B_PLAIN_BORDER:
			StrokeBevel(this, frame, tint_color(base, B_LIGHTEN_MAX_TINT),
				tint_color(base, B_DARKEN_3_TINT));
			break;
		case B_NO_BORDER:
			break;
	}

	if (fLabel != NULL) {
		font_height height;
		GetFontHeight(&height);
		float width = StringWidth(fLabel);
		// The gap is two pixels wider than the text on both sides: a label 40 wide clears 8 to 52.
		// It must be filled after the border and before the text.
		BRect gap(kLabelIndent - 2, 0, kLabelIndent + width + 2,
			ceilf(height.ascent) + ceilf(height.descent));
		PushState();
		SetHighColor(base);
		FillRect(gap);
		PopState();
		DrawString(fLabel, BPoint(kLabelIndent, ceilf(height.ascent)));
	}
}


void
BBox::FrameResized(float width, float height)
{
	// The border moves with the edges.
	Invalidate();
	BView::FrameResized(width, height);
}


void
BBox::SetBorder(border_style border)
{
	fStyle = border;
	Invalidate();
}


border_style
BBox::Border() const
{
	return fStyle;
}


void
BBox::_ClearLabel()
{
	free(fLabel);
	fLabel = NULL;
	if (fLabelView != NULL) {
		// The view has to leave the box before it is deleted.
		fLabelView->RemoveSelf();
		delete fLabelView;
		fLabelView = NULL;
	}
}


void
BBox::SetLabel(const char* label)
{
	_ClearLabel();
	if (label != NULL)
		fLabel = strdup(label);
	Invalidate();
}


status_t
BBox::SetLabel(BView* viewLabel)
{
	_ClearLabel();
	if (viewLabel != NULL) {
		fLabelView = viewLabel;
		fLabelView->MoveTo(kLabelIndent, 0);
		AddChild(fLabelView, ChildAt(0));
	}
	Invalidate();
	return B_OK;
}


const char*
BBox::Label() const
{
	return fLabel;
}


BView*
BBox::LabelView() const
{
	return fLabelView;
}
