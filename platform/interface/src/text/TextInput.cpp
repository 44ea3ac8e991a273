#include "text/TextInput.h"

#include <TextControl.h>

namespace BPrivate {

TextInput::TextInput(BRect frame, BTextControl* owner)
	:
	BTextView(frame, "_input_", BRect(1, 1, frame.Width() - 1,
			frame.Height() - 1),
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE),
	fOwner(owner)
{
	SetWordWrap(false);
}


void
TextInput::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && bytes[0] == B_ENTER) {
		// With a message of its own the control answers Enter; without
		// one the window's default button does.
		if (fOwner->Message() != NULL && fOwner->IsEnabled()) {
			fOwner->_EnterPressed();
			return;
		}
		BView::KeyDown(bytes, numBytes);
		return;
	}
	if (numBytes == 1 && bytes[0] == B_TAB) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	BTextView::KeyDown(bytes, numBytes);
}


void
TextInput::MakeFocus(bool focus)
{
	bool wasFocus = IsFocus();
	BTextView::MakeFocus(focus);
	// Coming into the field selects what is there, ready to be replaced.
	if (focus && !wasFocus)
		SelectAll();
	else
		Select(TextLength(), TextLength());
	fOwner->Invalidate();
}


void
TextInput::FrameResized(float width, float height)
{
	SetTextRect(BRect(1, 1, width - 1, height - 1));
	BTextView::FrameResized(width, height);
}


void
TextInput::InsertText(const char* text, int32 length, int32 offset,
	const text_run_array* runs)
{
	BTextView::InsertText(text, length, offset, runs);
	fOwner->_TextEdited();
}


void
TextInput::DeleteText(int32 fromOffset, int32 toOffset)
{
	BTextView::DeleteText(fromOffset, toOffset);
	fOwner->_TextEdited();
}

}
