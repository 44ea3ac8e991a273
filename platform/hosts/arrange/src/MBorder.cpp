/*
 * Puts a frame, an optional label and spacing around one layout child. layoutprefs adds that room
 * to the child's limits, and layout takes the same room off again before placing the child, so the
 * two must work out top and sides alike. BBox draws the raised and labelled styles, while the
 * lowered one is drawn in Draw. If there are several layout views among the children, the first is
 * the one laid out.
 */
#include <MBorder.h>

#include <stdio.h>

#include <algorithm>

#include "Limits.h"

using namespace BPrivate::arrange;

namespace {

border_style
BoxBorder(uint32 style)
{
	switch (style) {
		case M_RAISED_BORDER:
			return B_PLAIN_BORDER;
		case M_LABELED_BORDER:
			return B_FANCY_BORDER;
		default:
			// Lowered panels are drawn here; no border draws nothing
			return B_NO_BORDER;
	}
}

}	// namespace


MBorder::MBorder(uint32 style, uint32 spacing, const char* label,
	MView* child)
	:
	BBox(BRect(0, 0, 0, 0), "MBorder", B_FOLLOW_NONE,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, BoxBorder(style)),
	fStyle(style),
	fSpacing(spacing)
{
	if (label != NULL && label[0] != '\0')
		SetLabel(label);
	BView* view = dynamic_cast<BView*>(child);
	if (view != NULL)
		AddChild(view);
	else if (child != NULL)
		fprintf(stderr, "MBorder: a layout child that is no view\n");
}


MBorder::~MBorder()
{
}


float
MBorder::_LineWidth() const
{
	// Two pixels are set aside for any style but M_NO_BORDER, whichever kind of line is drawn.
	return fStyle == M_NO_BORDER ? 0 : 2;
}


float
MBorder::_LabelHeight() const
{
	if (Label() == NULL)
		return 0;
	font_height height;
	GetFontHeight(&height);
	return ceilf(height.ascent) + ceilf(height.descent);
}


MView*
MBorder::_Child() const
{
	for (int32 i = 0; i < CountChildren(); i++) {
		MView* child = dynamic_cast<MView*>(ChildAt(i));
		if (child != NULL)
			return child;
	}
	return NULL;
}


minimax
MBorder::layoutprefs()
{
	float line = _LineWidth();
	// The label shares the top line, so the taller of the two counts, not their sum. With a label
	// 15 high and spacing 5, top is 20 and sides is 7: a child of at least 100 by 50 then needs
	// 114 by 77, if the label is short enough to fit.
	float top = std::max(_LabelHeight(), line) + fSpacing;
	float sides = line + fSpacing;
	minimax inner(0, 0, (int)kMaxLayoutSize, (int)kMaxLayoutSize, 1.0f);
	if (MView* child = _Child())
		inner = child->layoutprefs();

	minimax limits = inner;
	limits.mini.x = inner.mini.x + 2 * sides;
	limits.mini.y = inner.mini.y + top + sides;
	limits.maxi.x = std::min(inner.maxi.x + 2 * sides, kMaxLayoutSize);
	limits.maxi.y = std::min(inner.maxi.y + top + sides, kMaxLayoutSize);
	if (Label() != NULL) {
		// The label fits on the top line
		limits.mini.x = std::max(limits.mini.x,
			ceilf(StringWidth(Label())) + 24);
	}
	// The preset limits can only narrow the range here; should a maximum end up below its minimum,
	// Normalized raises it.
	limits.mini.x = std::max(limits.mini.x, fPresetLimits.mini.x);
	limits.mini.y = std::max(limits.mini.y, fPresetLimits.mini.y);
	limits.maxi.x = std::min(limits.maxi.x, fPresetLimits.maxi.x);
	limits.maxi.y = std::min(limits.maxi.y, fPresetLimits.maxi.y);
	return SharedLimits(Normalized(limits));
}


BRect
MBorder::layout(BRect rect)
{
	PlaceView(rect);
	MView* child = _Child();
	if (child == NULL)
		return rect;
	float line = _LineWidth();
	float top = std::max(_LabelHeight(), line) + fSpacing;
	float sides = line + fSpacing;
	BRect inner = Bounds();
	inner.left += sides;
	inner.right -= sides;
	inner.top += top;
	inner.bottom -= sides;
	// A frame smaller than its own border and spacing would turn the rectangle inside out; it
	// collapses to one pixel instead.
	if (inner.right < inner.left)
		inner.right = inner.left;
	if (inner.bottom < inner.top)
		inner.bottom = inner.top;
	child->layout(inner);
	return rect;
}


void
MBorder::Draw(BRect updateRect)
{
	BBox::Draw(updateRect);
	if (fStyle != M_LOWERED_BORDER)
		return;
	BRect frame = Bounds();
	frame.top += floorf(_LabelHeight() / 2);
	rgb_color base = LowColor();
	PushState();
	BeginLineArray(4);
	rgb_color dark = tint_color(base, B_DARKEN_3_TINT);
	rgb_color light = tint_color(base, B_LIGHTEN_MAX_TINT);
	AddLine(frame.LeftTop(), frame.RightTop(), dark);
	AddLine(frame.LeftTop(), frame.LeftBottom(), dark);
	AddLine(frame.LeftBottom(), frame.RightBottom(), light);
	AddLine(frame.RightTop(), frame.RightBottom(), light);
	EndLineArray();
	PopState();
}
