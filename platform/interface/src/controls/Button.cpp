/*
 * Implements a push button that is pressed by mouse or keyboard, and the window's choice of a
 * default button. While the mouse is held, the control's value is the pressed look and the
 * tracking flag marks the drag; a release inside the bounds invokes. MakeDefault keeps three
 * things in step: the fDrawAsDefault flag, the frame, which grows to hold the ring, and the
 * window's pointer to its default button.
 */
#include <Button.h>

#include <math.h>

#include <Window.h>

#include "controls/ControlLook.h"

using namespace BPrivate;

namespace {

// Width of the ring drawn around the default button.
const float kDefaultInset = 3;

}


BButton::BButton(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags),
	fDrawAsDefault(false)
{
}


BButton::~BButton()
{
}


void
BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// A button made default before it had a window could not register then, so it does so now.
	if (fDrawAsDefault)
		Window()->_SetDefaultButtonView(this);
}


void
BButton::DetachedFromWindow()
{
	// The window must not keep a pointer to a button that has left it.
	if (Window() != NULL && Window()->_DefaultButtonView() == this)
		Window()->_SetDefaultButtonView(NULL);
	BControl::DetachedFromWindow();
}


BRect
BButton::_FaceRect() const
{
	BRect rect = Bounds();
	if (fDrawAsDefault)
		rect.InsetBy(kDefaultInset, kDefaultInset);
	return rect;
}


void
BButton::Draw(BRect)
{
	rgb_color base = LowColor();
	BRect face = _FaceRect();

	if (fDrawAsDefault) {
		// The default frame: a dark ring around a sunken groove.
		BRect ring = Bounds();
		PushState();
		SetHighColor(tint_color(base, B_DARKEN_1_TINT));
		FillRect(ring);
		SetHighColor(tint_color(base, IsEnabled() ? B_DARKEN_4_TINT
			: B_DARKEN_2_TINT));
		StrokeRoundRect(ring, 2, 2);
		StrokeBevel(this, ring.InsetByCopy(1, 1),
			tint_color(base, B_DARKEN_2_TINT),
			tint_color(base, B_LIGHTEN_2_TINT));
		// Restoring the state also brings back the view's own high colour, which LabelColor reads
		// below.
		PopState();
	}

	bool pressed = Value() == B_CONTROL_ON;
	DrawRaisedFace(this, face, base, pressed, IsEnabled());

	const char* label = Label();
	if (label == NULL)
		return;
	float width = StringWidth(label);
	// The + 1 turns a width in coordinates into pixels: a face from 0 to 79 is 80 wide, and a
	// label of 40 starts at 20.
	float x = floorf(face.left + (face.Width() + 1 - width) / 2);
	float y = CenteredBaseline(this, face);
	if (pressed) {
		x += 1;
		y += 1;
	}
	rgb_color faceColor = pressed ? tint_color(base, B_DARKEN_2_TINT)
		: tint_color(base, B_LIGHTEN_1_TINT);
	PushState();
	// The low colour is set before LabelColor is called, since a disabled label is greyed towards
	// it and the text is drawn against it.
	SetLowColor(faceColor);
	DrawLabel(this, label, BPoint(x, y), LabelColor(this, IsEnabled()));
	PopState();

	if (ShowsFocus()) {
		font_height height;
		GetFontHeight(&height);
		DrawFocusUnderline(this, x, x + width, y + ceilf(height.descent) - 1);
	}
}


void
BButton::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	SetValue(B_CONTROL_ON);
	SetTracking(true);
	// The mask lasts until the button is released, so MouseMoved and MouseUp arrive even when the
	// pointer has left the view.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}


void
BButton::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (IsTracking()) {
		SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
		return;
	}
	BControl::MouseMoved(where, transit, dragMessage);
}


void
BButton::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	bool inside = Bounds().Contains(where);
	// Invoke comes before the value is reset, so the message carries B_CONTROL_ON in "be:value".
	if (inside)
		Invoke();
	SetValue(B_CONTROL_OFF);
}


void
BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)
		&& IsEnabled()) {
		SetValue(B_CONTROL_ON);
		Invoke();
		SetValue(B_CONTROL_OFF);
		return;
	}
	// A disabled button swallows Space and Enter; other keys go on to BControl.
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER))
		return;
	BControl::KeyDown(bytes, numBytes);
}


void
BButton::MakeDefault(bool flag)
{
	if (flag == fDrawAsDefault)
		return;
	BWindow* window = Window();
	if (flag && window != NULL) {
		BView* previous = window->_DefaultButtonView();
		if (previous != NULL && previous != this) {
			// The old default shrinks and clears the window's pointer in its own call, before this
			// button registers below.
			if (BButton* button = dynamic_cast<BButton*>(previous))
				button->MakeDefault(false);
		}
	}
	fDrawAsDefault = flag;
	if (flag) {
		// Moving by -3 and growing by 6 leaves the face where it was: a frame of (10, 10, 80, 30)
		// becomes (7, 7, 83, 33), and _FaceRect takes the 3 off again.
		MoveBy(-kDefaultInset, -kDefaultInset);
		ResizeBy(2 * kDefaultInset, 2 * kDefaultInset);
	} else {
		ResizeBy(-2 * kDefaultInset, -2 * kDefaultInset);
		MoveBy(kDefaultInset, kDefaultInset);
	}
	if (window != NULL) {
		if (flag)
			window->_SetDefaultButtonView(this);
		else if (window->_DefaultButtonView() == this)
			window->_SetDefaultButtonView(NULL);
	}
	Invalidate();
}


bool
BButton::IsDefault() const
{
	return fDrawAsDefault;
}


void
BButton::SetLabel(const char* label)
{
	BControl::SetLabel(label);
}


void
BButton::GetPreferredSize(float* width, float* height)
{
	float labelWidth = Label() != NULL ? StringWidth(Label()) : 0;
	// A label 40 wide asks for 60, or 66 with the ring.
	float extra = fDrawAsDefault ? 2 * kDefaultInset : 0;
	if (width != NULL)
		*width = ceilf(labelWidth) + 20 + extra;
	if (height != NULL)
		*height = FontLineHeight(this) + 10 + extra;
}


status_t
BButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}


// #pragma mark - the window's default button


void
BWindow::SetDefaultButton(BButton* button)
{
	if (button == NULL) {
		if (BButton* current = DefaultButton())
			current->MakeDefault(false);
		return;
	}
	// A button of another window cannot be this one's default.
	if (button->Window() != NULL && button->Window() != this)
		return;
	// A button without a window is let through too; it registers in AttachedToWindow.
	button->MakeDefault(true);
}


BButton*
BWindow::DefaultButton() const
{
	return dynamic_cast<BButton*>(_DefaultButtonView());
}
