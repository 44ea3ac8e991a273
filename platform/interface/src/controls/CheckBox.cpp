/*
 * Implements a check box on top of the shared MarkControl code, which handles drawing and mouse
 * tracking. This code supplies the three shape functions for the box and decides what a completed
 * click does. fOutlined is passed by pointer, so that the shared code can show the box as held
 * down.
 */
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


namespace {

void
FillBox(BView* view, BRect box)
{
	// The inset of 2 leaves room for the two rings that FrameBox draws.
	view->FillRect(box.InsetByCopy(2, 2));
}


void
FrameBox(BView* view, BRect box, rgb_color base)
{
	StrokeSunkenFrame(view, box, base);
}


// The mark: a heavy cross inside the box.
void
CrossBox(BView* view, BRect box)
{
	BRect mark = box.InsetByCopy(3, 3);
	view->StrokeLine(mark.LeftTop(), mark.RightBottom());
	view->StrokeLine(mark.LeftBottom(), mark.RightTop());
	// Each diagonal gets a second line one pixel beside it, which makes the cross heavy.
	view->StrokeLine(BPoint(mark.left + 1, mark.top),
		BPoint(mark.right, mark.bottom - 1));
	view->StrokeLine(BPoint(mark.left, mark.bottom - 1),
		BPoint(mark.right - 1, mark.top));
}

const MarkControl::Shape kBox = {FillBox, FrameBox, CrossBox};

}	// namespace


void
BCheckBox::Draw(BRect)
{
	MarkControl::Draw(this, fOutlined, kBox);
}


void
BCheckBox::MouseDown(BPoint)
{
	MarkControl::MouseDown(this, &fOutlined);
}


void
BCheckBox::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	MarkControl::MouseMoved(this, where, transit, dragMessage, &fOutlined);
}


void
BCheckBox::MouseUp(BPoint where)
{
	if (MarkControl::MouseUp(this, where, &fOutlined)) {
		// The value changes before Invoke, so the message carries the new state.
		SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
	}
}


void
BCheckBox::GetPreferredSize(float* width, float* height)
{
	MarkPreferredSize(this, Label(), width, height);
}
