/*
 * Puts a target view inside a border with up to two scroll bars. The constructor grows its frame
 * outward from the target's, adds target and bars as children and lets _Layout() place the bars.
 * _FrameFor() adds the border and bar sizes that _Layout() takes off again, so the two must change
 * together. Draw() paints the border and the corner between the bars.
 */
#include <ScrollView.h>

#include <algorithm>

#include "controls/ControlLook.h"

using namespace BPrivate;


float
BScrollView::_BorderSize(border_style border)
{
	switch (border) {
		case B_FANCY_BORDER:
			return 2;
		case B_PLAIN_BORDER:
			return 1;
		default:
			return 0;
	}
}


BRect
BScrollView::_FrameFor(BView* target, bool horizontal, bool vertical,
	border_style border)
{
	// Without a target, a 16 by 16 pixel area stands in for it, since BRect edges are inclusive.
	BRect frame = target != NULL ? target->Frame() : BRect(0, 0, 15, 15);
	float size = _BorderSize(border);
	// A negative inset grows the frame. A target at (10, 10) with a fancy border gives a scroll
	// view at (8, 8), and moving the target to (2, 2) inside it keeps it in place on screen.
	frame.InsetBy(-size, -size);
	if (vertical)
		frame.right += B_V_SCROLL_BAR_WIDTH;
	if (horizontal)
		frame.bottom += B_H_SCROLL_BAR_HEIGHT;
	return frame;
}


BScrollView::BScrollView(const char* name, BView* target,
	uint32 resizingMode, uint32 flags, bool horizontal, bool vertical,
	border_style border)
	:
	BView(_FrameFor(target, horizontal, vertical, border), name,
		resizingMode, flags | B_WILL_DRAW | B_FRAME_EVENTS),
	fTarget(target),
	fHorizontal(NULL),
	fVertical(NULL),
	fBorder(border),
	fHighlighted(false)
{
	float size = _BorderSize(border);
	if (fTarget != NULL) {
		fTarget->MoveTo(size, size);
		fTarget->SetResizingMode(B_FOLLOW_ALL);
		AddChild(fTarget);
	}
	if (vertical) {
		// The size is provisional until _Layout(). The 0 to 0 range leaves nothing to scroll until
		// it is set elsewhere.
		fVertical = new BScrollBar(BRect(0, 0, B_V_SCROLL_BAR_WIDTH, 15),
			"_VSB_", fTarget, 0, 0, B_VERTICAL);
		AddChild(fVertical);
	}
	if (horizontal) {
		fHorizontal = new BScrollBar(BRect(0, 0, 15, B_H_SCROLL_BAR_HEIGHT),
			"_HSB_", fTarget, 0, 0, B_HORIZONTAL);
		AddChild(fHorizontal);
	}
	// The bars get their final frames before the target is told, so it can already ask for them
	// through ScrollBar().
	_Layout();
	if (fTarget != NULL)
		fTarget->TargetedByScrollView(this);
}


BScrollView::~BScrollView()
{
}


void
BScrollView::_Layout()
{
	BRect bounds = Bounds();
	float size = _BorderSize(fBorder);
	BRect inside = bounds.InsetByCopy(size, size);
	if (fVertical != NULL)
		inside.right -= B_V_SCROLL_BAR_WIDTH;
	if (fHorizontal != NULL)
		inside.bottom -= B_H_SCROLL_BAR_HEIGHT;
	// The bars lie on the inner ring of the border, as the platform's do.
	float outer = size > 0 ? size - 1 : 0;
	if (fVertical != NULL) {
		BRect frame(inside.right + 1, outer, bounds.right - outer,
			inside.bottom);
		// A lone bar runs the full length; with both, each stops short and leaves the corner free.
		if (fHorizontal == NULL)
			frame.bottom = bounds.bottom - outer;
		fVertical->MoveTo(frame.LeftTop());
		fVertical->ResizeTo(frame.Width(), frame.Height());
	}
	if (fHorizontal != NULL) {
		BRect frame(outer, inside.bottom + 1, inside.right,
			bounds.bottom - outer);
		if (fVertical == NULL)
			frame.right = bounds.right - outer;
		fHorizontal->MoveTo(frame.LeftTop());
		fHorizontal->ResizeTo(frame.Width(), frame.Height());
	}
}


void
BScrollView::AttachedToWindow()
{
	rgb_color color = Parent() != NULL ? Parent()->ViewColor()
		: PanelColor();
	SetViewColor(color);
	SetLowColor(color);
	BView::AttachedToWindow();
}


void
BScrollView::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = LowColor();
	// The border is tested as well because SetBorder(B_NO_BORDER) leaves fHighlighted set.
	if (fHighlighted && fBorder != B_NO_BORDER) {
		StrokeFocusFrame(this, bounds);
		if (fBorder == B_FANCY_BORDER)
			StrokeFocusFrame(this, bounds.InsetByCopy(1, 1));
	} else if (fBorder == B_FANCY_BORDER)
		StrokeSunkenFrame(this, bounds, base);
	else if (fBorder == B_PLAIN_BORDER) {
		PushState();
		SetHighColor(tint_color(base, B_DARKEN_2_TINT));
		StrokeRect(bounds);
		PopState();
	}

	// The corner between two bars.
	if (fHorizontal != NULL && fVertical != NULL) {
		BRect corner(fVertical->Frame().left, fHorizontal->Frame().top,
			fVertical->Frame().right, fHorizontal->Frame().bottom);
		PushState();
		SetHighColor(base);
		FillRect(corner);
		PopState();
	}
}


void
BScrollView::FrameResized(float width, float height)
{
	// A resize moves the border, so the whole view is redrawn, including where the old edge was.
	Invalidate();
	BView::FrameResized(width, height);
}


BScrollBar*
BScrollView::ScrollBar(orientation direction) const
{
	return direction == B_VERTICAL ? fVertical : fHorizontal;
}


void
BScrollView::SetBorder(border_style border)
{
	if (border == fBorder)
		return;
	// The outer frame stays put and the target gives way: from plain to fancy, delta is 1, so it
	// moves by 1 and loses 2 in width and height.
	float delta = _BorderSize(border) - _BorderSize(fBorder);
	fBorder = border;
	if (fTarget != NULL) {
		fTarget->MoveBy(delta, delta);
		fTarget->ResizeBy(-2 * delta, -2 * delta);
	}
	_Layout();
	Invalidate();
}


border_style
BScrollView::Border() const
{
	return fBorder;
}


status_t
BScrollView::SetBorderHighlighted(bool highlighted)
{
	if (fBorder == B_NO_BORDER)
		return B_ERROR;
	if (highlighted != fHighlighted) {
		fHighlighted = highlighted;
		Invalidate();
	}
	return B_OK;
}


bool
BScrollView::IsBorderHighlighted() const
{
	return fHighlighted;
}


BView*
BScrollView::Target() const
{
	return fTarget;
}
