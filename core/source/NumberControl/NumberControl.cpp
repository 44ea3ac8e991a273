/*
 * A number field with a "+" and a "-" button, with optional lower and upper limits. The text in
 * the field is the current number, and CurVal is a working copy refreshed from it. Button presses,
 * SetValue and changes of the limits all end in SyncData, which accepts or refuses the number,
 * shows it and then announces it to the parent view, or to the window if there is no parent. The
 * announcement is one message shared by all controls of the program.
 */
#include "NumberControl.h"

#include <Button.h>
#include <Message.h>
#include <String.h>
#include <TextControl.h>
#include <Window.h>

#include <stdint.h>
#include <stdlib.h>

#include <memory>
#include <mutex>


namespace {

const uint32 kChildResizing = B_FOLLOW_LEFT | B_FOLLOW_TOP;
const uint32 kChildFlags = B_WILL_DRAW | B_NAVIGABLE;
const uint32 kUpdateFlags = 11;
const float kLowerButtonFontSize = 20;
const rgb_color kEnabledColor = { 0, 0, 0, 255 };
const rgb_color kDisabledColor = { 150, 150, 150, 255 };

// The announcement of every number control of the program: a copy of the
// message of the one constructed last. Controls of different windows may be
// made and changed in different threads, hence the lock.
std::mutex sReturnLock;
std::shared_ptr<BMessage> sReturnMessage;


void
SetReturnMessage(const BMessage* message)
{
	std::shared_ptr<BMessage> copy;
	// Copied before the lock is taken, so the lock covers only the pointer's exchange. The
	// caller's message is not adopted, and NULL turns the announcement off for all controls.
	if (message != NULL)
		copy = std::make_shared<BMessage>(*message);
	std::lock_guard<std::mutex> locker(sReturnLock);
	sReturnMessage = copy;
}


std::shared_ptr<BMessage>
ReturnMessage()
{
	std::lock_guard<std::mutex> locker(sReturnLock);
	// The shared pointer keeps this message alive for its user even if another control replaces it
	// meanwhile.
	return sReturnMessage;
}


BString
DecimalText(int32 value)
{
	BString text;
	text << value;
	return text;
}


int32
Step(int32 value, int32 delta)
{
	// Added in 64 bits, where the sum cannot overflow; a step up from 2147483647 stays there.
	int64 stepped = (int64)value + delta;
	if (stepped > INT32_MAX)
		return INT32_MAX;
	if (stepped < INT32_MIN)
		return INT32_MIN;
	return (int32)stepped;
}

}	// namespace


LNumberControl::LNumberControl(BRect frame, const char* name,
	const char* label, BMessage* message, int32 value)
	:
	BView(frame, name, kChildResizing, kChildFlags),
	HasMax(false),
	HasMin(false),
	NumText(NULL),
	UpButton(NULL),
	DownButton(NULL),
	MaxVal(0),
	MinVal(0),
	CurVal(value),
	LabelVal(label)
{
	SetReturnMessage(message);
	SetViewUIColor(B_PANEL_BACKGROUND_COLOR);

	BRect bounds = Bounds();
	float width = bounds.Width();
	float height = bounds.Height();
	// The field gets the left five eighths: at a width of 160 the split is 100, so the field ends
	// at 97 and the buttons run from 100 to 159.
	float split = width * 5 / 8;

	UpButton = new BButton(BRect(split, 1, width - 1, height / 2), "Button",
		"+", new BMessage(RAISE_NUMBER), kChildResizing, kChildFlags);
	DownButton = new BButton(BRect(split, height / 2 + 1, width - 1,
		height - 1), "Button", "-", new BMessage(LOWER_NUMBER),
		kChildResizing, kChildFlags);
	DownButton->SetFontSize(kLowerButtonFontSize);
	// The starting value goes straight into the field, so it is neither checked nor announced.
	NumText = new BTextControl(BRect(0, height / 2 - height / 10, split - 3,
		height), "Current Value", NULL, DecimalText(value).String(), NULL,
		kChildResizing, kChildFlags);

	AddChild(UpButton);
	AddChild(DownButton);
	AddChild(NumText);
	SetDoubleBuffering(kUpdateFlags);
}


LNumberControl::~LNumberControl()
{
}


void
LNumberControl::AttachedToWindow()
{
	BView::AttachedToWindow();
	// A button otherwise reports to its window; with this view as target, its message arrives in
	// MessageReceived below.
	UpButton->SetTarget(this);
	DownButton->SetTarget(this);
}


void
LNumberControl::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case LOWER_NUMBER:
		case RAISE_NUMBER:
			// The field is the master copy: a number typed into it is what
			// the button steps from.
			CurVal = _ReadField();
			// With "12" in the field, "+" asks for 13; under a maximum of 12 SyncData refuses that
			// and the field still says 12.
			SetValue(Step(CurVal, message->what == RAISE_NUMBER ? 1 : -1));
			CurVal = _ReadField();
			break;
	}
}


void
LNumberControl::Draw(BRect updateRect)
{
	(void)updateRect;
	CurVal = _ReadField();
}


void
LNumberControl::MouseDown(BPoint where)
{
	(void)where;
}


void
LNumberControl::MouseUp(BPoint where)
{
	(void)where;
}


void
LNumberControl::SetMax(int32 max)
{
	MaxVal = max;
	// A flag of its own, since 0 is a valid limit. ClearMax drops only the flag, so Max() goes on
	// returning the old number.
	HasMax = true;
	SyncData();
}


void
LNumberControl::ClearMax()
{
	HasMax = false;
	SyncData();
}


void
LNumberControl::SetMin(int32 min)
{
	MinVal = min;
	HasMin = true;
	SyncData();
}


void
LNumberControl::ClearMin()
{
	HasMin = false;
	SyncData();
}


void
LNumberControl::SetValue(int32 value)
{
	CurVal = value;
	SyncData();
}


void
LNumberControl::SetLabel(const char* label)
{
	LabelVal = label;
}


void
LNumberControl::SetEnabled(bool enabled)
{
	SetHighColor(enabled ? kEnabledColor : kDisabledColor);
	Invalidate();
	NumText->SetEnabled(enabled);
	UpButton->SetEnabled(enabled);
	DownButton->SetEnabled(enabled);
}


int32
LNumberControl::Value()
{
	CurVal = _ReadField();
	return CurVal;
}


int32
LNumberControl::Max()
{
	return MaxVal;
}


int32
LNumberControl::Min()
{
	return MinVal;
}


const char*
LNumberControl::Label()
{
	return LabelVal;
}


bool
LNumberControl::IsEnabled()
{
	// The field's own state serves as the control's; no separate flag is kept.
	return NumText->IsEnabled();
}


// Each accepted call announces, even when the number is the same as before.
void
LNumberControl::SyncData()
{
	int32 shown = _ReadField();
	// New limits pull the value shown back inside them.
	if (HasMin && MinVal > shown)
		CurVal = MinVal;
	// With a maximum of 10 and 15 shown, CurVal becomes 10. If the minimum lies above the maximum,
	// no number passes the test below and the field is left alone.
	if (HasMax && MaxVal < shown)
		CurVal = MaxVal;

	// A new value outside the limits is refused.
	if ((HasMin && CurVal < MinVal) || (HasMax && CurVal > MaxVal)) {
		CurVal = shown;
		return;
	}

	// Shown before it is announced, so the receiver reads the new value.
	NumText->SetText(DecimalText(CurVal).String());
	CurVal = _ReadField();

	std::shared_ptr<BMessage> announcement = ReturnMessage();
	if (announcement == NULL)
		return;
	BHandler* receiver = Parent();
	if (receiver == NULL)
		receiver = Window();
	if (receiver == NULL)
		return;
	// Each receiver gets a copy of its own to read or change.
	BMessage copy(*announcement);
	// A direct call, so the receiver has finished before SetValue returns; if it sets this control
	// again, SyncData is entered a second time.
	receiver->MessageReceived(&copy);
}


int32
LNumberControl::_ReadField()
{
	const char* text = NumText->Text();
	if (text == NULL)
		return 0;
	// Reads the leading number: "12abc" gives 12, while an empty field or plain letters give 0.
	// Larger input is cut to the int32 range, so 3000000000 becomes 2147483647.
	long long value = strtoll(text, NULL, 10);
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return (int32)value;
}
