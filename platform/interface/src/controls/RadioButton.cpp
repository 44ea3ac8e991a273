/*
 * Radio buttons that share a parent form one group: turning one on through SetValue first turns
 * off the others that are on. Drawing and click tracking go to MarkControl, which gets the button,
 * its fOutlined flag and a table of circle drawing functions. A finished click and the space bar
 * both end in SetValue followed by Invoke.
 */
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
	// Rect heights count one less than the pixels covered, hence the minus one. The frame only
	// grows; a taller one is kept.
	float minimum = MarkMinimumHeight(this) - 1;
	if (Bounds().Height() < minimum)
		ResizeTo(Bounds().Width(), minimum);
}


BRadioButton::~BRadioButton()
{
}


namespace {

void
FillCircle(BView* view, BRect circle)
{
	view->FillEllipse(circle);
}


// Sunk into the panel: dark on the upper left, light on the lower right.
void
FrameCircle(BView* view, BRect circle, rgb_color base)
{
	view->SetHighColor(tint_color(base, B_DARKEN_4_TINT));
	view->StrokeArc(circle, 45, 180);
	view->SetHighColor(tint_color(base, B_LIGHTEN_MAX_TINT));
	view->StrokeArc(circle, 225, 180);
}


void
DotCircle(BView* view, BRect circle)
{
	view->FillEllipse(circle.InsetByCopy(3, 3));
}

// The order must match Shape's fields: fill, frame, on.
const MarkControl::Shape kCircle = {FillCircle, FrameCircle, DotCircle};

}	// namespace


void
BRadioButton::Draw(BRect)
{
	MarkControl::Draw(this, fOutlined, kCircle);
}


void
BRadioButton::MouseDown(BPoint)
{
	MarkControl::MouseDown(this, &fOutlined);
}


void
BRadioButton::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	MarkControl::MouseMoved(this, where, transit, dragMessage, &fOutlined);
}


void
BRadioButton::MouseUp(BPoint where)
{
	if (MarkControl::MouseUp(this, where, &fOutlined)) {
		SetValue(B_CONTROL_ON);
		Invoke();
	}
}


void
BRadioButton::KeyDown(const char* bytes, int32 numBytes)
{
	// Space is used up even when the button is disabled; it just has no effect then.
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
	// Turning off a sibling comes back through SetValue with B_CONTROL_OFF, which skips this step,
	// so the calls don't go round in circles.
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
	// With neither parent nor window there is nobody to turn off.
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
