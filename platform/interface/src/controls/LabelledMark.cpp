/*
 * Shares the layout, drawing and mouse handling of controls that show a small mark with a label
 * beside it. The caller passes a Shape of drawing functions and a pointer to its outlined flag,
 * which is true while the mouse is held over the control. MouseDown starts tracking, MouseMoved
 * keeps the flag up to date, and MouseUp ends tracking and reports whether the click counts;
 * changing the value is left to the caller.
 */
#include "controls/LabelledMark.h"

#include <math.h>

#include <Control.h>
#include <View.h>

#include "controls/ControlLook.h"

namespace BPrivate {

float
MarkMinimumHeight(BView* view)
{
	float line = FontLineHeight(view) + 4;
	return line > kMarkSize + 4 ? line : kMarkSize + 4;
}


BRect
MarkRect(BView* view)
{
	BRect bounds = view->Bounds();
	// The mark sits on the label's line: centred on the first line of text.
	float lineHeight = MarkMinimumHeight(view);
	float top = floorf(bounds.top + (lineHeight - kMarkSize) / 2);
	return BRect(bounds.left + 1, top, bounds.left + kMarkSize,
		top + kMarkSize - 1);
}


void
DrawMarkLabel(BView* view, const char* label, bool enabled, bool focused)
{
	if (label == NULL)
		return;
	BRect bounds = view->Bounds();
	// The label is centred in the same first line as the mark, so the two stay level in a taller
	// view.
	BRect line(bounds.left, bounds.top, bounds.right,
		bounds.top + MarkMinimumHeight(view) - 1);
	float x = bounds.left + kMarkSize + kMarkLabelGap;
	float y = CenteredBaseline(view, line);
	DrawLabel(view, label, BPoint(x, y), LabelColor(view, enabled));
	if (focused) {
		font_height height;
		view->GetFontHeight(&height);
		DrawFocusUnderline(view, x, x + view->StringWidth(label),
			y + ceilf(height.descent) - 1);
	}
}


void
MarkPreferredSize(BView* view, const char* label, float* width,
	float* height)
{
	float labelWidth = label != NULL ? ceilf(view->StringWidth(label)) : 0;
	if (width != NULL)
		*width = kMarkSize + kMarkLabelGap + labelWidth + 2;
	// One less than the height in pixels, because a view's height is the distance between its
	// first and last pixel.
	if (height != NULL)
		*height = MarkMinimumHeight(view) - 1;
}



void
MarkControl::Draw(BControl* control, bool outlined, const Shape& shape)
{
	rgb_color base = control->LowColor();
	BRect mark = MarkRect(control);

	control->PushState();
	rgb_color inside = control->IsEnabled() ? make_color(255, 255, 255)
		: tint_color(base, B_LIGHTEN_1_TINT);
	// The held look replaces the inside colour, even the white of an enabled control.
	if (outlined)
		inside = tint_color(base, B_DARKEN_1_TINT);
	control->SetHighColor(inside);
	// The order matters: fill and on draw in the high colour set just before them, and the mark
	// goes over the finished box.
	shape.fill(control, mark);
	shape.frame(control, mark, base);

	if (control->Value() == B_CONTROL_ON) {
		control->SetHighColor(control->IsEnabled() ? make_color(0, 0, 0)
			: tint_color(base, B_DARKEN_2_TINT));
		shape.on(control, mark);
	}
	// The label needs the control's own high colour back, as LabelColor reads it.
	control->PopState();

	DrawMarkLabel(control, control->Label(), control->IsEnabled(),
		control->ShowsFocus());
}


void
MarkControl::MouseDown(BControl* control, bool* outlined)
{
	if (!control->IsEnabled())
		return;
	*outlined = true;
	control->SetTracking(true);
	control->SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	control->Invalidate();
}


void
MarkControl::MouseMoved(BControl* control, BPoint where, uint32 transit,
	const BMessage* dragMessage, bool* outlined)
{
	if (!control->IsTracking()) {
		// Naming BControl avoids the virtual call, which would lead back to the subclass's
		// MouseMoved and from there to here without end.
		control->BControl::MouseMoved(where, transit, dragMessage);
		return;
	}
	bool inside = control->Bounds().Contains(where);
	// A redraw is asked for only when the pointer crosses the edge, not on each move.
	if (inside != *outlined) {
		*outlined = inside;
		control->Invalidate();
	}
}


bool
MarkControl::MouseUp(BControl* control, BPoint where, bool* outlined)
{
	// A release without a tracked press, such as on a disabled control, is no click.
	if (!control->IsTracking())
		return false;
	control->SetTracking(false);
	*outlined = false;
	control->Invalidate();
	return control->Bounds().Contains(where);
}

}
