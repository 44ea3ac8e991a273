#include <CheckBox.h>

#include "controls/ControlLook.h"
#include "controls/LabelledMark.h"

using namespace BPrivate;


BCheckBox::BCheckBox(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags),
	fOutlined(false)
{
}


BCheckBox::~BCheckBox()
{
}


BRect
BCheckBox::_BoxRect() const
{
	return MarkRect(const_cast<BCheckBox*>(this));
}


void
BCheckBox::Draw(BRect)
{
	rgb_color base = LowColor();
	BRect box = _BoxRect();

	PushState();
	rgb_color inside = IsEnabled() ? make_color(255, 255, 255)
		: tint_color(base, B_LIGHTEN_1_TINT);
	if (fOutlined)
		inside = tint_color(base, B_DARKEN_1_TINT);
	SetHighColor(inside);
	FillRect(box.InsetByCopy(2, 2));
	StrokeSunkenFrame(this, box, base);

	if (Value() == B_CONTROL_ON) {
		// The mark: a heavy cross inside the box.
		BRect mark = box.InsetByCopy(3, 3);
		rgb_color markColor = IsEnabled() ? make_color(0, 0, 0)
			: tint_color(base, B_DARKEN_2_TINT);
		SetHighColor(markColor);
		StrokeLine(mark.LeftTop(), mark.RightBottom());
		StrokeLine(mark.LeftBottom(), mark.RightTop());
		StrokeLine(BPoint(mark.left + 1, mark.top),
			BPoint(mark.right, mark.bottom - 1));
		StrokeLine(BPoint(mark.left, mark.bottom - 1),
			BPoint(mark.right - 1, mark.top));
	}
	PopState();

	DrawMarkLabel(this, Label(), IsEnabled(), ShowsFocus());
}


void
BCheckBox::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	fOutlined = true;
	SetTracking(true);
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	Invalidate();
}


void
BCheckBox::MouseMoved(BPoint where, uint32 transit,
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
BCheckBox::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	fOutlined = false;
	if (Bounds().Contains(where)) {
		SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
	}
	Invalidate();
}


void
BCheckBox::GetPreferredSize(float* width, float* height)
{
	MarkPreferredSize(this, Label(), width, height);
}
