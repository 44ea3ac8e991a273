#include <RadioButton.h>

#include <Window.h>

#include "controls/ControlLook.h"
#include "controls/LabelledMark.h"

using namespace BPrivate;


BRadioButton::BRadioButton(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags),
	fOutlined(false)
{
	float minimum = MarkMinimumHeight(this) - 1;
	if (Bounds().Height() < minimum)
		ResizeTo(Bounds().Width(), minimum);
}


BRadioButton::~BRadioButton()
{
}


BRect
BRadioButton::_DotRect() const
{
	return MarkRect(const_cast<BRadioButton*>(this));
}


void
BRadioButton::Draw(BRect)
{
	rgb_color base = LowColor();
	BRect circle = _DotRect();

	PushState();
	rgb_color inside = IsEnabled() ? make_color(255, 255, 255)
		: tint_color(base, B_LIGHTEN_1_TINT);
	if (fOutlined)
		inside = tint_color(base, B_DARKEN_1_TINT);
	SetHighColor(inside);
	FillEllipse(circle);
	// Sunk into the panel: dark on the upper left, light on the lower
	// right.
	SetHighColor(tint_color(base, B_DARKEN_4_TINT));
	StrokeArc(circle, 45, 180);
	SetHighColor(tint_color(base, B_LIGHTEN_MAX_TINT));
	StrokeArc(circle, 225, 180);

	if (Value() == B_CONTROL_ON) {
		BRect dot = circle.InsetByCopy(3, 3);
		SetHighColor(IsEnabled() ? make_color(0, 0, 0)
			: tint_color(base, B_DARKEN_2_TINT));
		FillEllipse(dot);
	}
	PopState();

	DrawMarkLabel(this, Label(), IsEnabled(), ShowsFocus());
}


void
BRadioButton::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	fOutlined = true;
	SetTracking(true);
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	Invalidate();
}


void
BRadioButton::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, transit, dragMessage);
		return;
	}
	bool inside = Bounds().Contains(where);
	if (inside != fOutlined) {
		fOutlined = inside;
		Invalidate();
	}
}


void
BRadioButton::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	fOutlined = false;
	if (Bounds().Contains(where)) {
		SetValue(B_CONTROL_ON);
		Invoke();
	}
	Invalidate();
}


void
BRadioButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_SPACE) {
		if (IsEnabled()) {
			SetValue(B_CONTROL_ON);
			Invoke();
		}
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}


void
BRadioButton::SetValue(int32 value)
{
	if (value != B_CONTROL_OFF)
		value = B_CONTROL_ON;
	if (value == B_CONTROL_ON)
		_TurnOffSiblings();
	BControl::SetValue(value);
}


void
BRadioButton::_TurnOffSiblings()
{
	BView* parent = Parent();
	if (parent != NULL) {
		for (int32 i = 0; BView* child = parent->ChildAt(i); i++) {
			BRadioButton* radio = dynamic_cast<BRadioButton*>(child);
			if (radio != NULL && radio != this
				&& radio->Value() != B_CONTROL_OFF)
				radio->SetValue(B_CONTROL_OFF);
		}
		return;
	}
	// At the top of a window the window's other top views are siblings.
	BWindow* window = Window();
	if (window == NULL)
		return;
	for (int32 i = 0; BView* child = window->ChildAt(i); i++) {
		BRadioButton* radio = dynamic_cast<BRadioButton*>(child);
		if (radio != NULL && radio != this && radio->Value() != B_CONTROL_OFF)
			radio->SetValue(B_CONTROL_OFF);
	}
}


void
BRadioButton::GetPreferredSize(float* width, float* height)
{
	MarkPreferredSize(this, Label(), width, height);
}
