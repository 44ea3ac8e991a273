/*
 * Puts a label beside a sunken one-line field and leaves the editing to a child text view. The
 * child calls back into the control: inserting or deleting text reaches _TextEdited(), which
 * reports a modification unless the control is setting the text itself, and Enter reaches
 * _EnterPressed(). _FieldRect() is the one source of the field's place; _LayoutTextView() fits the
 * child into it and Draw() paints the frame round it, so a new size or divider needs both. Focus
 * belongs to the child, not to the control.
 */
#include <TextControl.h>

#include <math.h>

#include <Window.h>

#include "controls/ControlLook.h"
#include "text/TextInput.h"

using namespace BPrivate;

namespace {

// The sunken frame around the field and the room inside it.
const float kFieldFrame = 2;
const float kLabelGap = 5;

}


// B_NAVIGABLE is taken off the control and left to the child, so that keyboard navigation does not
// stop at both. fSettingText starts out true because setting the first text must not count as an
// edit.
BTextControl::BTextControl(BRect frame, const char* name, const char* label,
	const char* text, BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode,
		(flags | B_WILL_DRAW | B_FRAME_EVENTS) & ~B_NAVIGABLE),
	fText(NULL),
	fDivider(0),
	fLabelAlignment(B_ALIGN_LEFT),
	fSettingText(true)
{
	if (label != NULL && label[0] != '\0')
		fDivider = ceilf(StringWidth(label)) + kLabelGap;

	fText = new TextInput(BRect(0, 0, 10, 10), this);
	// The field takes the keyboard in the control's place.
	if ((flags & B_NAVIGABLE) == 0)
		fText->SetFlags(fText->Flags() & ~B_NAVIGABLE);
	fText->SetText(text);
	AddChild(fText);
	_LayoutTextView();
	fSettingText = false;
}


BTextControl::~BTextControl()
{
}


void
BTextControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
	rgb_color field = IsEnabled() ? make_color(255, 255, 255)
		: tint_color(ViewColor(), B_LIGHTEN_1_TINT);
	fText->SetViewColor(field);
	fText->SetLowColor(field);
	_LayoutTextView();
}


// The field is centred when the control is taller than it. With a line height of 15 it takes 15 +
// 2 + 4 = 21 rows; in a control of 31 rows it runs from 5 to 25. In a lower control it stays at
// the top.
BRect
BTextControl::_FieldRect() const
{
	BRect bounds = Bounds();
	// The text view's own line: its descent included.
	float lineHeight = fText->LineHeight();
	float height = lineHeight + 2 + 2 * kFieldFrame;
	float top = bounds.top;
	if (bounds.Height() + 1 > height)
		top = floorf(bounds.top + (bounds.Height() + 1 - height) / 2);
	return BRect(bounds.left + fDivider, top, bounds.right,
		top + height - 1);
}


void
BTextControl::_LayoutTextView()
{
	// Of the 21 rows in that example the inset leaves 17, and the text rectangle one row less at
	// either end: just the 15 of the line.
	BRect field = _FieldRect().InsetByCopy(kFieldFrame, kFieldFrame);
	if (field.Width() < 1)
		field.right = field.left + 1;
	fText->MoveTo(field.LeftTop());
	fText->ResizeTo(field.Width(), field.Height());
	fText->SetTextRect(BRect(1, 1, field.Width() - 1, field.Height() - 1));
}


void
BTextControl::Draw(BRect)
{
	BRect field = _FieldRect();
	rgb_color base = LowColor();

	// The focus look depends on the child's focus and on the window, so a change of either has to
	// invalidate the control.
	if (fText->IsFocus() && Window() != NULL && Window()->IsActive()) {
		StrokeFocusFrame(this, field);
		StrokeBevel(this, field.InsetByCopy(1, 1),
			tint_color(base, B_DARKEN_4_TINT),
			tint_color(base, B_NO_TINT));
	} else
		StrokeSunkenFrame(this, field, base);

	const char* label = Label();
	if (label == NULL || fDivider <= 0)
		return;
	float width = StringWidth(label);
	float x = Bounds().left;
	if (fLabelAlignment == B_ALIGN_RIGHT)
		x = fDivider - kLabelGap + 2 - width;
	else if (fLabelAlignment == B_ALIGN_CENTER)
		x = floorf((fDivider - width) / 2);
	// On the same baseline as the text in the field.
	font_height height;
	fText->GetFontHeight(&height);
	// This adds up the frame, the text rectangle's inset and the baseline row within the line: a
	// field at 5 with an ascent of 11.2 gives 5 + 2 + 1 + 12 - 1 = 19.
	float baseline = field.top + kFieldFrame + 1 + ceilf(height.ascent) - 1;
	DrawLabel(this, label, BPoint(x, baseline), LabelColor(this, IsEnabled()));
}


void
BTextControl::MouseDown(BPoint where)
{
	// A click on the label puts the caret into the field.
	if (IsEnabled() && !fText->IsFocus())
		fText->MakeFocus(true);
	BControl::MouseDown(where);
}


void
BTextControl::FrameResized(float width, float height)
{
	// The child follows a new width by its resizing mode, but the centred top has to be worked out
	// again.
	_LayoutTextView();
	Invalidate();
	BControl::FrameResized(width, height);
}


void
BTextControl::WindowActivated(bool active)
{
	if (fText->IsFocus())
		Invalidate();
	BControl::WindowActivated(active);
}


void
BTextControl::MakeFocus(bool focused)
{
	fText->MakeFocus(focused);
}


void
BTextControl::GetPreferredSize(float* width, float* height)
{
	if (width != NULL) {
		float textWidth = StringWidth("W") * 10;
		*width = ceilf(fDivider + textWidth + 2 * kFieldFrame + 2);
	}
	// One less than the rows needed, as a view's height is the distance between its first and last
	// row.
	if (height != NULL)
		*height = fText->LineHeight() + 2 + 2 * kFieldFrame - 1;
}


void
BTextControl::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	// The width stays; the field takes the height it needs.
	ResizeTo(Bounds().Width(), height);
}


void
BTextControl::SetText(const char* text)
{
	// The child's SetText() deletes and then inserts, and both report an edit; without the flag
	// one call would send two modifications.
	fSettingText = true;
	fText->SetText(text);
	fSettingText = false;
	if (fText->IsFocus())
		fText->SelectAll();
}


const char*
BTextControl::Text() const
{
	return fText->Text();
}


void
BTextControl::SetValue(int32 value)
{
	BControl::SetValue(value);
}


void
BTextControl::SetEnabled(bool enabled)
{
	if (enabled == IsEnabled())
		return;
	BControl::SetEnabled(enabled);
	fText->MakeEditable(enabled);
	fText->MakeSelectable(enabled);
	if (enabled)
		fText->SetFlags(fText->Flags() | B_NAVIGABLE);
	else {
		fText->SetFlags(fText->Flags() & ~B_NAVIGABLE);
		if (fText->IsFocus())
			fText->MakeFocus(false);
	}
	rgb_color field = enabled ? make_color(255, 255, 255)
		: tint_color(ViewColor(), B_LIGHTEN_1_TINT);
	fText->SetViewColor(field);
	fText->SetLowColor(field);
	// The text greys with the field and comes back with it: black on
	// white, whatever colour it was given while disabled.
	rgb_color black = make_color(0, 0, 0);
	// A third black and two thirds field: on a field of 240 the text becomes 160.
	rgb_color text = enabled ? black : make_color(
		(black.red + field.red * 2) / 3, (black.green + field.green * 2) / 3,
		(black.blue + field.blue * 2) / 3);
	fText->SetFontAndColor(NULL, 0, &text);
	fText->Invalidate();
	Invalidate();
}


void
BTextControl::SetLabel(const char* label)
{
	BControl::SetLabel(label);
	Invalidate();
}


void
BTextControl::SetDivider(float dividingLine)
{
	fDivider = floorf(dividingLine + 0.5f);
	// Without a window the new divider is only kept; AttachedToWindow() lays the field out with
	// it.
	if (Window() == NULL)
		return;
	_LayoutTextView();
	Invalidate();
}


float
BTextControl::Divider() const
{
	return fDivider;
}


void
BTextControl::SetAlignment(alignment label, alignment text)
{
	fLabelAlignment = label;
	fText->SetAlignment(text);
	Invalidate();
}


void
BTextControl::GetAlignment(alignment* label, alignment* text) const
{
	if (label != NULL)
		*label = fLabelAlignment;
	if (text != NULL)
		*text = fText->Alignment();
}


BTextView*
BTextControl::TextView() const
{
	// Text changed through this pointer counts as an edit, since only the control's own SetText()
	// raises the flag.
	return fText;
}


void
BTextControl::_TextEdited()
{
	if (fSettingText)
		return;
	InvokeModification();
}


void
BTextControl::_EnterPressed()
{
	Invoke();
	fText->SelectAll();
}
