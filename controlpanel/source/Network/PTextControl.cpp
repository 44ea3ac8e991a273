/*
 * Holds the label and four byte fields of an address entry, built only when the view first joins a
 * window. Until then the field pointers are NULL: setting a value, a target or the enabled state
 * does nothing and reading gives zeros, while a divider width is remembered and applied once the
 * fields exist. SetDivider does the final placing of label and fields, so it must run after all of
 * them have been created.
 */
#include "PTextControl.h"

#include <DataDecoders.h>

#include <Font.h>
#include <Message.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>

#include <stdio.h>
#include <string.h>


static const char* const kFieldNames[4] = { "fA", "fB", "fC", "fD" };


PTextControl::PTextControl(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fMessage(message),
	fLabelView(NULL),
	fDivider(-1),
	fLabel(label)
{
	for (int32 i = 0; i < 4; i++)
		fFields[i] = NULL;
	fDisabledColor.red = 255;
	fDisabledColor.green = 255;
	fDisabledColor.blue = 255;
	fDisabledColor.alpha = 255;
}


PTextControl::~PTextControl()
{
	// The fields hold copies of it.
	delete fMessage;
}


void
PTextControl::AttachedToWindow()
{
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
	// A view attached a second time keeps the children it has, along with what was typed in them.
	if (fLabelView != NULL)
		return;

	// The width is cut into five parts, one for the label and four for fields. At a width of 250 a
	// part is 50, and the fields are 48 wide.
	BRect bounds = Bounds();
	float width = (bounds.right - bounds.left) / 5;
	if (fDivider == -1)
		fDivider = width;

	fLabelView = new BStringView(BRect(bounds.left, bounds.top,
		bounds.left + width, bounds.bottom), "fL", fLabel.String(),
		B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	AddChild(fLabelView);

	BRect field(bounds.left, bounds.top, bounds.left + width - 2,
		bounds.bottom);
	field.OffsetBy(width - 2, 0);
	for (int32 i = 0; i < 4; i++) {
		// A text control owns the message it is given, so four fields cannot share one.
		BMessage* message = fMessage != NULL ? new BMessage(*fMessage) : NULL;
		fFields[i] = new BTextControl(field, kFieldNames[i], "", "", message,
			B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_NAVIGABLE);
		AddChild(fFields[i]);
		field.OffsetBy(width - 2, 0);
	}
	SetDivider(fDivider);
}


void
PTextControl::Draw(BRect)
{
	// The label and the fields draw themselves.
}


void
PTextControl::MouseDown(BPoint)
{
	// Clicks between the fields reach no field and change nothing.
}


void
PTextControl::KeyDown(const char*, int32)
{
}


void
PTextControl::MakeFocus(bool focus)
{
	if (fFields[0] != NULL)
		fFields[0]->MakeFocus(focus);
}


void
PTextControl::SetDivider(float width)
{
	fDivider = width;
	if (fLabelView == NULL)
		return;
	for (int32 i = 0; i < 4; i++) {
		if (fFields[i] == NULL)
			return;
	}

	fLabelView->ResizeTo(width, fLabelView->Bounds().Height());
	// Each field starts one pixel after its neighbour. With the label at 0 and a width of 60, the
	// first field starts at 61; if it is 48 wide, it ends at 109 and the next starts at 110.
	float left = fLabelView->Frame().right + 1;
	for (int32 i = 0; i < 4; i++) {
		fFields[i]->MoveTo(left, 0);
		fFields[i]->SetDivider(0);
		left = fFields[i]->Frame().right + 1;
	}
}


void
PTextControl::SetValue(uint8* bytes)
{
	if (fFields[0] == NULL || bytes == NULL)
		return;
	for (int32 i = 0; i < 4; i++) {
		// Room for three digits and the terminator, enough for 255.
		char text[4];
		snprintf(text, sizeof(text), "%u", (unsigned)bytes[i]);
		fFields[i]->SetText(text);
	}
}


uint8*
PTextControl::Value()
{
	uint8* bytes = new uint8[4];
	for (int32 i = 0; i < 4; i++) {
		bytes[i] = fFields[i] != NULL
			? ConvertToUint8(BString(fFields[i]->Text())) : 0;
	}
	return bytes;
}


void
PTextControl::SetEnabled(bool on)
{
	for (int32 i = 0; i < 4; i++) {
		if (fFields[i] == NULL)
			continue;
		fFields[i]->SetEnabled(on);
		if (!on) {
			BTextView* text = fFields[i]->TextView();
			text->SetFontAndColor(0, text->TextLength(), be_plain_font,
				B_FONT_ALL, &fDisabledColor);
		}
	}
}


void
PTextControl::SetTarget(BHandler* target)
{
	for (int32 i = 0; i < 4; i++) {
		if (fFields[i] != NULL)
			fFields[i]->SetTarget(target);
	}
}


void
PTextControl::SetItemSpacing(float width)
{
	for (int32 i = 0; i < 4; i++) {
		if (fFields[i] != NULL)
			fFields[i]->SetDivider(width);
	}
}


BTextControl*
PTextControl::FieldAt(int32 index) const
{
	return index >= 0 && index < 4 ? fFields[index] : NULL;
}


char*
int8tostr(uint8 value)
{
	char* text = new char[4];
	snprintf(text, 4, "%u", (unsigned)value);
	return text;
}
