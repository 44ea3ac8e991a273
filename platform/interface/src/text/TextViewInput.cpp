// Keys and the mouse in a text view: typing, deleting, moving the caret,
// selecting with the keyboard and the pointer, and the clipboard keys.
#include <TextView.h>

#include <ctype.h>
#include <math.h>

#include <algorithm>

#include <Message.h>
#include <Window.h>

#include "text/TextLayout.h"
#include "text/Utf8.h"

using namespace BPrivate;

namespace {

// Bytes with the high bit set count as word bytes, so each part of a multi-byte UTF-8 character
// passes and a word scan can't stop inside one.
bool
IsWordByte(char c)
{
	return ((uchar)c & 0x80) != 0 || isalnum((uchar)c) || c == '_';
}


// The first character of a UTF-8 sequence as a code point.
uint32
FirstCodePoint(const char* bytes, int32 numBytes)
{
	// The lead byte gives the length and the top bits; each later byte adds six more. For 0xC3
	// 0xA9, 0xC3 & 0x1f is 3, and (3 << 6) | 0x29 is 233. The loop also stops at numBytes, so a
	// sequence cut short is not read past its end.
	uchar c = (uchar)bytes[0];
	if (c < 0x80 || numBytes < 2)
		return c;
	uint32 value;
	int32 count;
	if ((c & 0xe0) == 0xc0) {
		value = c & 0x1f;
		count = 1;
	} else if ((c & 0xf0) == 0xe0) {
		value = c & 0x0f;
		count = 2;
	} else {
		value = c & 0x07;
		count = 3;
	}
	for (int32 i = 1; i <= count && i < numBytes; i++)
		value = (value << 6) | ((uchar)bytes[i] & 0x3f);
	return value;
}

}


// The message being handled carries the modifiers as they were when the event happened; the live
// state may have changed while it was queued, so that is only the fallback.
uint32
BTextView::_CurrentModifiers() const
{
	if (Window() != NULL && Window()->CurrentMessage() != NULL) {
		int32 modifiers;
		if (Window()->CurrentMessage()->FindInt32("modifiers", &modifiers)
				== B_OK)
			return (uint32)modifiers;
	}
	return modifiers();
}


// Looks at the byte before offset, where _WordEnd looks at the one on it. In "foo bar" offset 5
// gives 4 and 7. Between two non-word bytes both return offset itself, an empty range.
int32
BTextView::_WordStart(int32 offset) const
{
	const char* text = fText.c_str();
	while (offset > 0 && IsWordByte(text[offset - 1]))
		offset--;
	return offset;
}


int32
BTextView::_WordEnd(int32 offset) const
{
	const char* text = fText.c_str();
	int32 length = TextLength();
	while (offset < length && IsWordByte(text[offset]))
		offset++;
	return offset;
}


// fDisallowed holds code points, so the bytes are decoded before the search. Only the first
// character is checked.
bool
BTextView::_IsAllowed(const char* bytes, int32 numBytes) const
{
	uint32 character = FirstCodePoint(bytes, numBytes);
	return std::find(fDisallowed.begin(), fDisallowed.end(), character)
		== fDisallowed.end();
}


// Typing, Enter, Tab, Backspace and Delete all end here. An empty text with a selection is a plain
// delete.
void
BTextView::_ReplaceSelection(const char* text, int32 length)
{
	// The selected bytes are about to go, so they count as free. With a maximum of 10, 8 bytes of
	// text and 3 selected, room is 5; six bytes ending in a two-byte character are then cut to 4.
	int32 room = fMaxBytes - (TextLength() - (fSelEnd - fSelStart));
	if (length > room) {
		// Only whole characters fit.
		length = CharStartAtOrBefore(text, length, std::max((int32)0, room));
	}
	if (length <= 0 && fSelStart == fSelEnd)
		return;
	// The start is saved because the selection fields are rewritten around the delete and the
	// insert.
	int32 start = fSelStart;
	if (fSelStart != fSelEnd)
		DeleteText(fSelStart, fSelEnd);
	fSelStart = fSelEnd = fAnchor = start;
	if (length > 0)
		InsertText(text, length, start, NULL);
	fSelStart = fSelEnd = fAnchor = start + length;
	Invalidate();
	ScrollToSelection();
}


// Keeps fSelStart <= fSelEnd whichever way the selection grows: with the anchor at 5, moving to 2
// selects 2 to 5, and moving to 9 selects 5 to 9. The selection is invalidated before and after,
// as the old and the new range both need redrawing.
void
BTextView::_MoveCaret(int32 offset, bool extend)
{
	offset = std::clamp(offset, (int32)0, TextLength());
	_InvalidateSelection();
	if (extend) {
		if (fSelStart == fSelEnd)
			fAnchor = fSelStart;
		// The end that is not the anchor moves.
		if (offset < fAnchor) {
			fSelStart = offset;
			fSelEnd = fAnchor;
		} else {
			fSelStart = fAnchor;
			fSelEnd = offset;
		}
	} else {
		fSelStart = fSelEnd = fAnchor = offset;
	}
	_InvalidateSelection();
	ScrollToOffset(offset);
}


void
BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes <= 0 || (!fEditable && !fSelectable)) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	uint32 mods = _CurrentModifiers();
	bool extend = (mods & B_SHIFT_KEY) != 0 && fSelectable;

	// Command keys are handled before the text keys, so they never insert their letter; unknown
	// ones go on to BView.
	if ((mods & B_COMMAND_KEY) != 0) {
		switch (tolower((uchar)bytes[0])) {
			case 'x':
				Cut();
				return;
			case 'c':
				Copy();
				return;
			case 'v':
				Paste();
				return;
			case 'a':
				if (fSelectable)
					SelectAll();
				return;
		}
		BView::KeyDown(bytes, numBytes);
		return;
	}

	const char* text = fText.c_str();
	int32 length = TextLength();
	// The moving end of the selection.
	int32 moving = fSelEnd;
	// An anchor at the end means the selection was extended backwards, so its start is the end
	// that moves.
	if (fSelStart != fSelEnd && fAnchor == fSelEnd)
		moving = fSelStart;

	switch ((uchar)bytes[0]) {
		// Without Shift, an arrow key collapses a selection to its near side instead of stepping
		// from it.
		case B_LEFT_ARROW:
			if (fSelStart != fSelEnd && !extend)
				_MoveCaret(fSelStart, false);
			else
				_MoveCaret(PreviousCharOffset(text, moving), extend);
			fCaretXValid = false;
			return;

		case B_RIGHT_ARROW:
			if (fSelStart != fSelEnd && !extend)
				_MoveCaret(fSelEnd, false);
			else
				_MoveCaret(NextCharOffset(text, length, moving), extend);
			fCaretXValid = false;
			return;

		case B_UP_ARROW:
		case B_DOWN_ARROW:
		case B_PAGE_UP:
		case B_PAGE_DOWN:
		{
			float height;
			BPoint point = PointAt(moving, &height);
			// The x where vertical movement began is kept until a horizontal move or a click
			// clears fCaretXValid, so passing through a short line doesn't lose the column.
			if (!fCaretXValid) {
				fCaretX = point.x;
				fCaretXValid = true;
			}
			int32 line = LineAt(moving);
			int32 step = 1;
			// A page is as many whole lines as fit: a height of 100 with lines of 15 moves 6. It
			// is at least one, so the caret still moves in a very low view.
			if (bytes[0] == B_PAGE_UP || bytes[0] == B_PAGE_DOWN) {
				step = std::max((int32)1,
					(int32)floorf(Bounds().Height() / height));
			}
			if (bytes[0] == B_UP_ARROW || bytes[0] == B_PAGE_UP)
				line -= step;
			else
				line += step;
			int32 offset;
			if (line < 0)
				offset = 0;
			else if (line >= CountLines())
				offset = length;
			else {
				// OffsetAtX counts from the line's own left edge, so the line's x is taken off
				// first.
				offset = fLayout->OffsetAtX(text, line,
					fCaretX - PointAt(OffsetAt(line)).x);
			}
			float keepX = fCaretX;
			_MoveCaret(offset, extend);
			fCaretX = keepX;
			fCaretXValid = true;
			return;
		}

		case B_HOME:
			_MoveCaret(_LineStartOf(moving), extend);
			fCaretXValid = false;
			return;

		case B_END:
			_MoveCaret(_LineEndOf(moving), extend);
			fCaretXValid = false;
			return;

		case B_BACKSPACE:
			if (!fEditable)
				return;
			// With no selection, the neighbouring character is selected first and then removed
			// like any other selection.
			if (fSelStart == fSelEnd) {
				if (fSelStart == 0)
					return;
				fSelStart = PreviousCharOffset(text, fSelStart);
			}
			_ReplaceSelection("", 0);
			return;

		case B_DELETE:
			if (!fEditable)
				return;
			if (fSelStart == fSelEnd) {
				if (fSelEnd == length)
					return;
				fSelEnd = NextCharOffset(text, length, fSelEnd);
			}
			_ReplaceSelection("", 0);
			return;

		case B_ENTER:
		{
			if (!fEditable) {
				BView::KeyDown(bytes, numBytes);
				return;
			}
			std::string insert = "\n";
			// For a line starting with two tabs this inserts a newline and two tabs. The blanks
			// are copied before the replace, which changes the string text points into.
			if (fAutoindent) {
				// The new line starts as indented as the current one.
				int32 start = _LineStartOf(fSelStart);
				while (start < length && (text[start] == ' '
						|| text[start] == '\t'))
					insert += text[start++];
			}
			_ReplaceSelection(insert.c_str(), (int32)insert.size());
			return;
		}

		case B_TAB:
			if (!fEditable) {
				BView::KeyDown(bytes, numBytes);
				return;
			}
			_ReplaceSelection("\t", 1);
			return;

		case B_ESCAPE:
		case B_FUNCTION_KEY:
		case B_INSERT:
			BView::KeyDown(bytes, numBytes);
			return;
	}

	if ((uchar)bytes[0] < B_SPACE) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	// A character that may not be typed is dropped here, not handed to BView.
	if (!fEditable || !_IsAllowed(bytes, numBytes))
		return;
	_ReplaceSelection(bytes, numBytes);
}


void
BTextView::MouseDown(BPoint where)
{
	if (!fEditable && !fSelectable) {
		BView::MouseDown(where);
		return;
	}
	if (!IsFocus())
		MakeFocus(true);
	if (!fSelectable)
		return;

	int32 clicks = 1;
	uint32 mods = _CurrentModifiers();
	if (Window() != NULL && Window()->CurrentMessage() != NULL)
		Window()->CurrentMessage()->FindInt32("clicks", &clicks);
	int32 offset = OffsetAt(where);

	// Shift extends from the existing anchor. The click count is reset so that a drag after it
	// goes by characters, not words.
	if ((mods & B_SHIFT_KEY) != 0) {
		if (fSelStart == fSelEnd)
			fAnchor = fSelStart;
		_MoveCaret(offset, true);
		clicks = 1;
	} else if (clicks == 2) {
		_InvalidateSelection();
		fSelStart = _WordStart(offset);
		fSelEnd = _WordEnd(offset);
		fAnchor = fSelStart;
		_InvalidateSelection();
	} else if (clicks >= 3) {
		_InvalidateSelection();
		// The line's next offset lies past its break, so a triple click takes the break too.
		int32 line = LineAt(offset);
		fSelStart = fLayout->LineAt(line).offset;
		fSelEnd = fLayout->LineAt(line).next;
		fAnchor = fSelStart;
		_InvalidateSelection();
	} else
		_MoveCaret(offset, false);

	fCaretXValid = false;
	fTracking = true;
	fTrackClicks = clicks;
	// Keeps pointer events coming while the button is down, even outside the view, so the drag can
	// go on there.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}


void
BTextView::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	if (!fTracking) {
		BView::MouseMoved(where, transit, dragMessage);
		return;
	}
	int32 offset = OffsetAt(where);
	// The moving end snaps away from the anchor. In "foo bar baz" with the anchor at 4, a pointer
	// at 9 selects 4 to 11.
	if (fTrackClicks == 2) {
		// Dragging after a double click selects whole words.
		offset = offset < fAnchor ? _WordStart(offset) : _WordEnd(offset);
	}
	_MoveCaret(offset, true);
}


void
BTextView::MouseUp(BPoint where)
{
	fTracking = false;
	BView::MouseUp(where);
}
