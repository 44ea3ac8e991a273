/*
 * Holds what all controls share: label, value, enabled state, focus display and the sending of
 * messages. A change to the label, value or enabled state asks for a redraw, and setting what is
 * already there does nothing. Invoke sends a copy of the message with the time, the sender and the
 * current value added, so a subclass must set its value before or after invoking according to what
 * the receiver should see.
 */
#include <Control.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Message.h>
#include <Window.h>

#include "controls/ControlLook.h"

using namespace BPrivate;


BControl::BControl(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	BInvoker(message, NULL, NULL),
	fLabel(label != NULL ? strdup(label) : NULL),
	fValue(B_CONTROL_OFF),
	fEnabled(true),
	fFocusChanging(false),
	fTracking(false),
	fNavigableWhenEnabled((flags & B_NAVIGABLE) != 0),
	fModificationMessage(NULL)
{
}


BControl::~BControl()
{
	free(fLabel);
	delete fModificationMessage;
}


void
BControl::AttachedToWindow()
{
	// A control takes the colours of the panel it sits on.
	rgb_color color = Parent() != NULL ? Parent()->ViewColor() : PanelColor();
	SetViewColor(color);
	SetLowColor(color);
	// Without a target of its own a control talks to its window.
	if (!Messenger().IsValid())
		SetTarget(Window());
	BView::AttachedToWindow();
}


void
BControl::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}


void
BControl::WindowActivated(bool active)
{
	// ShowsFocus depends on the window being active, so the focus mark of the focused control has
	// to appear or vanish here.
	if (IsFocus())
		Invalidate();
	BView::WindowActivated(active);
}


void
BControl::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}


void
BControl::MakeFocus(bool focused)
{
	// The window may already have moved its focus on: redraw either way.
	fFocusChanging = true;
	BView::MakeFocus(focused);
	Invalidate();
	fFocusChanging = false;
}


void
BControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_SPACE && IsEnabled()) {
		// Any value other than B_CONTROL_OFF toggles to B_CONTROL_OFF.
		SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}


void
BControl::MouseDown(BPoint where)
{
	BView::MouseDown(where);
}


void
BControl::MouseUp(BPoint where)
{
	BView::MouseUp(where);
}


void
BControl::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	BView::MouseMoved(where, transit, dragMessage);
}


void
BControl::SetLabel(const char* label)
{
	// An empty label is stored as NULL, so "" and NULL count as the same in the comparison below.
	if (label != NULL && label[0] == '\0')
		label = NULL;
	if ((label == NULL && fLabel == NULL)
		|| (label != NULL && fLabel != NULL && strcmp(label, fLabel) == 0))
		return;
	// Passing the result of Label() back in never gets here, as the strings are equal; otherwise
	// the text would be freed before it is copied.
	free(fLabel);
	fLabel = label != NULL ? strdup(label) : NULL;
	Invalidate();
}


const char*
BControl::Label() const
{
	return fLabel;
}


void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}


int32
BControl::Value() const
{
	return fValue;
}


void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	// A disabled control is skipped by keyboard navigation.
	if (!enabled) {
		// The flag is remembered as it is now, so that enabling gives navigation back only to a
		// control that had it.
		fNavigableWhenEnabled = (Flags() & B_NAVIGABLE) != 0;
		SetFlags(Flags() & ~B_NAVIGABLE);
		// A disabled control must not keep the keyboard focus.
		if (IsFocus())
			MakeFocus(false);
	} else if (fNavigableWhenEnabled)
		SetFlags(Flags() | B_NAVIGABLE);
	Invalidate();
}


bool
BControl::IsEnabled() const
{
	return fEnabled;
}


void
BControl::GetPreferredSize(float* width, float* height)
{
	float labelWidth = fLabel != NULL ? StringWidth(fLabel) : 0;
	if (width != NULL)
		*width = ceilf(labelWidth) + 8;
	if (height != NULL)
		*height = FontLineHeight(this) + 4;
}


void
BControl::ResizeToPreferred()
{
	float width, height;
	// The call is virtual, so a subclass gets its own measurements.
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}


status_t
BControl::Invoke(BMessage* message)
{
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	// Adding to a copy keeps the stored message unchanged; otherwise the fields would pile up with
	// every call.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("be:value", fValue);
	return BInvoker::Invoke(&copy);
}


void
BControl::SetModificationMessage(BMessage* message)
{
	// The control owns the message and deletes the old one, so setting the same pointer again must
	// not reach the delete.
	if (message == fModificationMessage)
		return;
	delete fModificationMessage;
	fModificationMessage = message;
}


BMessage*
BControl::ModificationMessage() const
{
	return fModificationMessage;
}


bool
BControl::IsFocusChanging() const
{
	return fFocusChanging;
}


bool
BControl::IsTracking() const
{
	return fTracking;
}


void
BControl::SetTracking(bool state)
{
	fTracking = state;
}


void
BControl::SetValueNoUpdate(int32 value)
{
	// Nothing is redrawn here; a caller that wants the change seen must call Invalidate.
	fValue = value;
}


status_t
BControl::InvokeModification()
{
	// The test is needed because Invoke(NULL) would send the control's main message instead.
	if (fModificationMessage == NULL)
		return B_OK;
	return Invoke(fModificationMessage);
}


bool
BControl::ShowsFocus() const
{
	return IsFocus() && Window() != NULL && Window()->IsActive();
}
