/*
 * A number field with an up and a down arrow beside it. The value lives in BControl and the text
 * field shows it; SetValue and _ShowValue bring the two together. Edits in the field come back as
 * messages: one for each change, which only updates the value, and one on entering, which also
 * rewrites the text and invokes. Arrow presses go through _Step, which invokes only when the value
 * moves.
 */
#include <SpinButton.h>

#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "Aim.h"
#include "Limits.h"

using namespace BPrivate::arrange;

namespace {

const uint32 kMsgTextEntered = 'spEn';
const uint32 kMsgTextChanged = 'spCh';

// The arrows' column beside the field
const float kArrowWidth = 14;
const float kArrowGap = 2;

}	// namespace


SpinButton::SpinButton(const char* label, spinmode mode, BHandler* handler)
	:
	BControl(BRect(0, 0, 0, 0), label, label, new BMessage(M_SPIN_CHANGED),
		B_FOLLOW_NONE, B_WILL_DRAW | B_FRAME_EVENTS),
	fText(NULL),
	fHandler(handler),
	fMode(mode),
	fMinimum(INT32_MIN),
	fMaximum(INT32_MAX),
	fLabelGap(0)
{
	fPresetLimits = minimax(-1, -1, -1, -1);
	fText = new BTextControl(BRect(0, 0, 10, 10), "spinfield", label, "0",
		new BMessage(kMsgTextEntered), B_FOLLOW_NONE,
		B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);
	fText->SetModificationMessage(new BMessage(kMsgTextChanged));
	fText->SetAlignment(B_ALIGN_LEFT, B_ALIGN_RIGHT);
	// The view tree owns the field from here on and deletes it with this control.
	AddChild(fText);
	// The gap is what the field's own divider leaves beyond the label; NaturalLabelWidth adds it
	// back.
	if (label != NULL && label[0] != '\0')
		fLabelGap = fText->Divider() - ceilf(fText->StringWidth(label));
	SetValueNoUpdate(0);
}


SpinButton::~SpinButton()
{
}


void
SpinButton::SetMinimum(int32 minimum)
{
	fMinimum = minimum;
	// The other limit gives way, since std::clamp needs them in order: 0 to 10 with a new minimum
	// of 20 becomes 20 to 20. SetMaximum does the reverse.
	if (fMaximum < fMinimum)
		fMaximum = fMinimum;
	SetValue(Value());
}


void
SpinButton::SetMaximum(int32 maximum)
{
	fMaximum = maximum;
	if (fMinimum > fMaximum)
		fMinimum = fMaximum;
	SetValue(Value());
}


void
SpinButton::SetValue(int32 value)
{
	value = std::clamp(value, fMinimum, fMaximum);
	BControl::SetValue(value);
	_ShowValue();
}


void
SpinButton::_ShowValue()
{
	char text[16];
	snprintf(text, sizeof(text), "%lld", (long long)Value());
	// Compared as text and not as a number, so a typed 007 is still rewritten as 7.
	if (strcmp(fText->Text(), text) != 0)
		fText->SetText(text);
}


bool
SpinButton::_Parse(const char* text, int32* value) const
{
	if (text == NULL)
		return false;
	errno = 0;
	char* end;
	// Spaces after the number are accepted, other text there is not: "12 " gives 12, "12a" fails.
	// A number beyond the limits is held, so 250 with a maximum of 100 gives 100, but one too big
	// for long long is refused through errno. On failure the caller's value is not written.
	long long number = strtoll(text, &end, 10);
	while (*end == ' ')
		end++;
	if (end == text || *end != '\0' || errno != 0)
		return false;
	*value = (int32)std::clamp<long long>(number, fMinimum, fMaximum);
	return true;
}


void
SpinButton::_Step(int32 delta)
{
	// Worked out in 64 bits, so that a step up from INT32_MAX does not wrap round.
	int64 next = (int64)Value() + delta;
	int32 value = (int32)std::clamp<int64>(next, fMinimum, fMaximum);
	// At a limit nothing is sent, but the text is put right in case something else had been typed.
	if (value == Value()) {
		_ShowValue();
		return;
	}
	SetValue(value);
	Invoke();
}


BRect
SpinButton::UpArrowFrame() const
{
	BRect bounds = Bounds();
	// The arrows share no row: bounds from 0 to 21 give a middle of 10, so up has rows 0 to 10 and
	// down 11 to 21. A BRect includes its right edge, hence the 1 added to the left to make 14
	// columns.
	float middle = floorf((bounds.top + bounds.bottom) / 2);
	return BRect(bounds.right - kArrowWidth + 1, bounds.top, bounds.right,
		middle);
}


BRect
SpinButton::DownArrowFrame() const
{
	BRect bounds = Bounds();
	float middle = floorf((bounds.top + bounds.bottom) / 2);
	return BRect(bounds.right - kArrowWidth + 1, middle + 1, bounds.right,
		bounds.bottom);
}


float
SpinButton::NaturalLabelWidth()
{
	const char* label = fText->Label();
	if (label == NULL || label[0] == '\0')
		return 0;
	return ceilf(fText->StringWidth(label)) + fLabelGap;
}


minimax
SpinButton::layoutprefs()
{
	// Set before measuring, because the natural width starts from the divider. Eleven characters
	// are enough for the longest value, -2147483648.
	fText->SetDivider(SharedLabelWidth());
	float width, height;
	fText->GetPreferredSize(&width, &height);
	// The field holds eleven digits; the arrows sit beside it
	float field = ceilf(fText->StringWidth("0") * 11) + 8;
	BPoint natural(fText->Divider() + field + kArrowGap + kArrowWidth,
		ceilf(height) + 1);
	return SharedLimits(ControlLimits(fPresetLimits, natural, true, false));
}


BRect
SpinButton::layout(BRect rect)
{
	PlaceView(rect);
	fText->SetDivider(SharedLabelWidth());
	fText->MoveTo(0, 0);
	// A width below 16 would make the field negative, so it stops at 0.
	fText->ResizeTo(std::max(rect.Width() - kArrowWidth - kArrowGap, 0.0f),
		rect.Height());
	Invalidate();
	return rect;
}


void
SpinButton::AttachedToWindow()
{
	AimAt(this, fHandler);
	BControl::AttachedToWindow();
	// A handler can be a target only once it belongs to a looper, so this cannot be done in the
	// constructor.
	fText->SetTarget(this);
}


void
SpinButton::Draw(BRect)
{
	rgb_color base = ViewColor();
	rgb_color light = tint_color(base, B_LIGHTEN_MAX_TINT);
	rgb_color dark = tint_color(base, B_DARKEN_3_TINT);
	rgb_color mark = IsEnabled() ? ui_color(B_CONTROL_TEXT_COLOR)
		: tint_color(base, B_DISABLED_MARK_TINT);
	PushState();
	for (int i = 0; i < 2; i++) {
		BRect box = i == 0 ? UpArrowFrame() : DownArrowFrame();
		SetHighColor(tint_color(base, B_DARKEN_1_TINT));
		FillRect(box);
		SetHighColor(light);
		StrokeLine(box.LeftBottom(), box.LeftTop());
		StrokeLine(box.LeftTop(), box.RightTop());
		// The dark lines come last and take the two corners they share with the light ones.
		SetHighColor(dark);
		StrokeLine(box.RightTop(), box.RightBottom());
		StrokeLine(box.LeftBottom(), box.RightBottom());
		float centre = floorf((box.left + box.right) / 2);
		float middle = floorf((box.top + box.bottom) / 2);
		SetHighColor(mark);
		if (i == 0) {
			FillTriangle(BPoint(centre, middle - 2), BPoint(centre - 3,
				middle + 1), BPoint(centre + 3, middle + 1));
		} else {
			FillTriangle(BPoint(centre, middle + 2), BPoint(centre - 3,
				middle - 1), BPoint(centre + 3, middle - 1));
		}
	}
	PopState();
}


void
SpinButton::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	if (UpArrowFrame().Contains(where))
		_Step(1);
	else if (DownArrowFrame().Contains(where))
		_Step(-1);
}


void
SpinButton::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgTextChanged:
		{
			int32 value;
			// The text is not rewritten during typing. With a minimum of 10, a typed 1 is taken as
			// 10 but stays on show, so that 15 can be finished. Text that does not parse leaves
			// the value alone.
			if (_Parse(fText->Text(), &value))
				SetValueNoUpdate(value);
			break;
		}
		case kMsgTextEntered:
		{
			int32 value;
			// Unreadable text falls back to the last value, which _ShowValue then puts back in the
			// field. The message goes out even if the value is the same as before.
			if (!_Parse(fText->Text(), &value))
				value = Value();
			BControl::SetValue(value);
			// What was typed is shown as it was taken (held in the limits)
			_ShowValue();
			Invoke();
			break;
		}
		default:
			BControl::MessageReceived(message);
	}
}


void
SpinButton::SetEnabled(bool enabled)
{
	BControl::SetEnabled(enabled);
	// The field is a view of its own and does not follow the control's state by itself.
	fText->SetEnabled(enabled);
	Invalidate();
}


status_t
SpinButton::Invoke(BMessage* message)
{
	AimAt(this, fHandler);
	return BControl::Invoke(message);
}
