/*
 * Holds the text as one string of UTF-8 bytes, with the selection as byte offsets into it, and
 * uses a TextLayout to turn offsets into lines and points and back. SetText(), Insert() and
 * Delete() come down to InsertText() and DeleteText(), which change the string, move the selection
 * along and lay out from the first changed byte; the callers add the repaint. Lines and widths are
 * read from the layout, so whatever changes them has to go through _Relayout() first, which also
 * refits the scroll bars. Cut, copy and paste use the program's own clipboard, whatever BClipboard
 * is passed.
 */
#include <TextView.h>

#include <math.h>
#include <string.h>

#include <algorithm>

#include <Message.h>
#include <ScrollView.h>
#include <Window.h>

#include "text/ProgramClipboard.h"
#include "scroll/ScrollBarsFollow.h"
#include "text/TextLayout.h"
#include "text/Utf8.h"

using namespace BPrivate;


// B_FRAME_EVENTS is added to the caller's flags because FrameResized() has to run for the scroll
// bars to follow the view's size.
BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags | B_FRAME_EVENTS)
{
	_Init(textRect, NULL, NULL);
}


BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	const BFont* initialFont, const rgb_color* initialColor,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags | B_FRAME_EVENTS)
{
	_Init(textRect, initialFont, initialColor);
}


void
BTextView::_Init(BRect textRect, const BFont* font, const rgb_color* color)
{
	// The layout has to exist before anything asks for lines, and the text rectangle and wrapping
	// have to be set before _Relayout() below reads them.
	fLayout = std::make_unique<TextLayout>();
	fTextRect = textRect;
	fTextColor = color != NULL ? *color : make_color(0, 0, 0);
	fSelStart = fSelEnd = fAnchor = 0;
	fCaretX = 0;
	fCaretXValid = false;
	fSelectable = true;
	fEditable = true;
	fWordWrap = true;
	fStylable = false;
	fAutoindent = false;
	fTracking = false;
	fTrackClicks = 1;
	fMaxBytes = INT32_MAX;
	fAlignment = B_ALIGN_LEFT;
	fTabWidth = 28;
	if (font != NULL)
		SetFont(font);
	// Read back from the view, so that the layout measures with the view's font even when the
	// caller gave none.
	BFont current;
	GetFont(&current);
	fLayout->SetFont(current);
	_Relayout();
}


BTextView::~BTextView()
{
}


// #pragma mark - hooks


void
BTextView::AttachedToWindow()
{
	SetLowColor(ViewColor());
	BView::AttachedToWindow();
	// Earlier layouts skipped the scroll bars for want of a window, so they are fitted here for
	// the first time.
	_UpdateScrollBars();
}


void
BTextView::DetachedFromWindow()
{
	fTracking = false;
	BView::DetachedFromWindow();
}


void
BTextView::WindowActivated(bool active)
{
	if (IsFocus())
		Invalidate();
	BView::WindowActivated(active);
}


void
BTextView::FrameResized(float width, float height)
{
	// The text rectangle stays as it is, and with it the line breaks; only the part of the text in
	// view has changed.
	_UpdateScrollBars();
	Invalidate();
	BView::FrameResized(width, height);
}


void
BTextView::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
	fTracking = false;
	// Only a scroll view that is the direct parent shows the focus on its border.
	if (BScrollView* scrollView = dynamic_cast<BScrollView*>(Parent()))
		scrollView->SetBorderHighlighted(focus);
	Invalidate();
}


void
BTextView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_CUT:
			Cut();
			break;
		case B_COPY:
			Copy();
			break;
		case B_PASTE:
			Paste();
			break;
		case B_SELECT_ALL:
			SelectAll();
			break;
		default:
			BView::MessageReceived(message);
	}
}


void
BTextView::GetPreferredSize(float* width, float* height)
{
	float widest = 0;
	for (int32 i = 0; i < fLayout->CountLines(); i++)
		widest = std::max(widest, fLayout->LineAt(i).width);
	// The left inset is counted again on the right: an inset of 3 with a widest line of 200 asks
	// for 206, unless the text rectangle is wider than the line.
	if (width != NULL)
		*width = ceilf(fTextRect.left * 2 + std::max(widest,
			fTextRect.Width()));
	if (height != NULL) {
		*height = ceilf(fTextRect.top * 2
			+ TextHeight(0, CountLines() - 1)) - 1;
	}
}


void
BTextView::ScrollTo(float x, float y)
{
	BView::ScrollTo(x, y);
}


// #pragma mark - the text


void
BTextView::InsertText(const char* text, int32 length, int32 offset,
	const text_run_array*)
{
	if (text == NULL || length <= 0)
		return;
	offset = std::clamp(offset, (int32)0, TextLength());
	// Moved back to the start of a character, so that the new bytes never split one.
	offset = CharStartAtOrBefore(fText.c_str(), TextLength(), offset);
	fText.insert((size_t)offset, text, (size_t)length);
	// What lies at or after the insertion point moves along.
	auto shift = [&](int32& at) {
		// A caret right at the insertion point ends up after the new text: at 5, with three bytes
		// inserted at 5, it goes to 8.
		if (at >= offset)
			at += length;
	};
	shift(fSelStart);
	shift(fSelEnd);
	shift(fAnchor);
	fCaretXValid = false;
	_Relayout(offset);
}


void
BTextView::DeleteText(int32 fromOffset, int32 toOffset)
{
	fromOffset = std::clamp(fromOffset, (int32)0, TextLength());
	// The end is held at or after the start, so a reversed range such as 8 to 3 becomes empty and
	// deletes nothing. The offsets are not moved to character starts here; callers pass whole
	// characters.
	toOffset = std::clamp(toOffset, fromOffset, TextLength());
	if (toOffset == fromOffset)
		return;
	fText.erase((size_t)fromOffset, (size_t)(toOffset - fromOffset));
	int32 removed = toOffset - fromOffset;
	// With 4 to 10 deleted, an offset of 12 becomes 6, one of 7 falls back to 4, and one of 3
	// stays.
	auto shift = [&](int32& at) {
		if (at >= toOffset)
			at -= removed;
		else if (at > fromOffset)
			at = fromOffset;
	};
	shift(fSelStart);
	shift(fSelEnd);
	shift(fAnchor);
	fCaretXValid = false;
	_Relayout(fromOffset);
}


void
BTextView::SetText(const char* text, const text_run_array* runs)
{
	SetText(text, text != NULL ? (int32)strlen(text) : 0, runs);
}


void
BTextView::SetText(const char* text, int32 length, const text_run_array* runs)
{
	// The text ends at its first zero byte even when the length reaches further, and a negative
	// length counts as zero.
	if (text == NULL)
		length = 0;
	else
		length = (int32)strnlen(text, (size_t)std::max(length, (int32)0));
	// Both hooks are called even when there is nothing to delete or insert, so an override that
	// counts edits sees two calls.
	DeleteText(0, TextLength());
	InsertText(text, length, 0, runs);
	fSelStart = fSelEnd = fAnchor = TextLength();
	Invalidate();
}


void
BTextView::Insert(const char* text, const text_run_array* runs)
{
	// The selected text is not replaced but moves along: with 2 to 5 selected, three inserted
	// bytes leave 5 to 8 selected.
	Insert(fSelStart, text, text != NULL ? (int32)strlen(text) : 0, runs);
}


void
BTextView::Insert(const char* text, int32 length, const text_run_array* runs)
{
	Insert(fSelStart, text, length, runs);
}


void
BTextView::Insert(int32 offset, const char* text, int32 length,
	const text_run_array* runs)
{
	if (text == NULL || length <= 0)
		return;
	length = (int32)strnlen(text, (size_t)length);
	InsertText(text, length, offset, runs);
	Invalidate();
}


void
BTextView::Delete()
{
	Delete(fSelStart, fSelEnd);
}


void
BTextView::Delete(int32 startOffset, int32 endOffset)
{
	DeleteText(startOffset, endOffset);
	Invalidate();
}


const char*
BTextView::Text() const
{
	// The pointer leads into the view's own string and holds only until the text next changes.
	return fText.c_str();
}


int32
BTextView::TextLength() const
{
	return (int32)fText.size();
}


void
BTextView::GetText(int32 offset, int32 length, char* buffer) const
{
	if (buffer == NULL)
		return;
	offset = std::clamp(offset, (int32)0, TextLength());
	// The buffer needs room for the length and a zero byte after it. Asking for 5 bytes at offset
	// 8 of a text of 10 copies 2.
	length = std::clamp(length, (int32)0, TextLength() - offset);
	memcpy(buffer, fText.data() + offset, (size_t)length);
	buffer[length] = '\0';
}


uchar
BTextView::ByteAt(int32 offset) const
{
	if (offset < 0 || offset >= TextLength())
		return 0;
	return (uchar)fText[(size_t)offset];
}


// #pragma mark - lines


void
BTextView::_Relayout(int32 changedFrom)
{
	// The font may have been set on the view directly.
	BFont font;
	GetFont(&font);
	// Setting a font voids the whole layout. Done only on a real change, it lets an edit keep the
	// paragraphs before it.
	if (font != fLayout->Font())
		fLayout->SetFont(font);
	fLayout->SetWrapWidth(fWordWrap ? fTextRect.Width() : -1);
	fLayout->Update(fText.c_str(), TextLength(), changedFrom);
	_UpdateScrollBars();
}


void
BTextView::_UpdateScrollBars()
{
	if (Window() == NULL)
		return;
	float widest = 0;
	for (int32 i = 0; i < fLayout->CountLines(); i++)
		widest = std::max(widest, fLayout->LineAt(i).width);
	BRect text = TextRect();
	// Lines can be wider than the text rectangle when wrapping is off. With an inset of 3, a
	// rectangle ending at 200 and a widest line of 300, the width is 303 + 3 + 1 = 307.
	SetScrollBarsFor(this, std::max(text.right, fTextRect.left + widest)
			+ fTextRect.left + 1,
		text.bottom + fTextRect.top + 1, fLayout->LineHeight());
}


int32
BTextView::CountLines() const
{
	return fLayout->CountLines();
}


int32
BTextView::CurrentLine() const
{
	return LineAt(fSelStart);
}


void
BTextView::GoToLine(int32 lineIndex)
{
	// The layout keeps one line even for an empty text, so the upper bound never falls below zero.
	lineIndex = std::clamp(lineIndex, (int32)0, CountLines() - 1);
	int32 offset = fLayout->LineAt(lineIndex).offset;
	Select(offset, offset);
}


int32
BTextView::LineAt(int32 offset) const
{
	offset = std::clamp(offset, (int32)0, TextLength());
	return fLayout->LineAtOffset(offset);
}


int32
BTextView::LineAt(BPoint point) const
{
	float lineHeight = fLayout->LineHeight();
	if (lineHeight <= 0 || point.y < fTextRect.top)
		return 0;
	int32 line = (int32)floorf((point.y - fTextRect.top) / lineHeight);
	return std::clamp(line, (int32)0, CountLines() - 1);
}


float
BTextView::_LineLeft(int32 line) const
{
	float width = fLayout->LineAt(line).width;
	// A line wider than the rectangle leaves negative room; it then starts at the left edge,
	// whatever the alignment, so that its beginning stays in reach.
	float room = fTextRect.Width() - width;
	switch (fAlignment) {
		case B_ALIGN_CENTER:
			return fTextRect.left + std::max(0.0f, floorf(room / 2));
		case B_ALIGN_RIGHT:
			return fTextRect.left + std::max(0.0f, room);
		default:
			return fTextRect.left;
	}
}


float
BTextView::_LineTop(int32 line) const
{
	return fTextRect.top + line * fLayout->LineHeight();
}


BPoint
BTextView::PointAt(int32 offset, float* height) const
{
	offset = std::clamp(offset, (int32)0, TextLength());
	int32 line = LineAt(offset);
	const TextLayout::Line& layoutLine = fLayout->LineAt(line);
	// The point is the top of the line, not its baseline. An offset at a wrap point belongs to the
	// line it starts and so lands at the beginning of the lower line.
	int32 end = std::min(offset, layoutLine.offset + layoutLine.length);
	float x = _LineLeft(line)
		+ fLayout->Width(fText.c_str(), layoutLine.offset, end);
	if (height != NULL)
		*height = fLayout->LineHeight();
	return BPoint(x, _LineTop(line));
}


int32
BTextView::OffsetAt(BPoint point) const
{
	int32 line = LineAt(point);
	// LineAt() would take a point below the text for the last line; here it means the end of the
	// text, however far left it lies.
	if (point.y > _LineTop(CountLines() - 1) + fLayout->LineHeight())
		return TextLength();
	return fLayout->OffsetAtX(fText.c_str(), line, point.x - _LineLeft(line));
}


int32
BTextView::OffsetAt(int32 line) const
{
	// The line after the last gives the end of the text, so the start of line n + 1 bounds line n
	// for the last line too.
	if (line >= CountLines())
		return TextLength();
	if (line < 0)
		return 0;
	return fLayout->LineAt(line).offset;
}


float
BTextView::LineWidth(int32 lineIndex) const
{
	if (lineIndex < 0 || lineIndex >= CountLines())
		return 0;
	return fLayout->LineAt(lineIndex).width;
}


float
BTextView::LineHeight(int32) const
{
	return fLayout->LineHeight();
}


float
BTextView::TextHeight(int32 startLine, int32 endLine) const
{
	startLine = std::max(startLine, (int32)0);
	endLine = std::min(endLine, CountLines() - 1);
	if (endLine < startLine)
		return 0;
	// Both lines are counted: 2 to 4 at a height of 15 make 45.
	return (endLine - startLine + 1) * fLayout->LineHeight();
}


int32
BTextView::_LineStartOf(int32 offset) const
{
	return fLayout->LineAt(LineAt(offset)).offset;
}


int32
BTextView::_LineEndOf(int32 offset) const
{
	const TextLayout::Line& line = fLayout->LineAt(LineAt(offset));
	// The line break is left out. On a wrapped line this offset is also where the next line
	// starts, and LineAt() assigns it to that one.
	return line.offset + line.length;
}


// #pragma mark - selection


void
BTextView::Select(int32 startOffset, int32 endOffset)
{
	int32 length = TextLength();
	startOffset = std::clamp(startOffset, (int32)0, length);
	// A reversed range becomes a caret at its start: 8 to 3 selects nothing and leaves the caret
	// at 8.
	endOffset = std::clamp(endOffset, startOffset, length);
	startOffset = CharStartAtOrBefore(fText.c_str(), length, startOffset);
	endOffset = CharStartAtOrBefore(fText.c_str(), length, endOffset);
	if (startOffset == fSelStart && endOffset == fSelEnd)
		return;
	// Invalidated once with the old offsets and again with the new ones, so that the old highlight
	// is wiped as well as the new one drawn.
	_InvalidateSelection();
	fSelStart = startOffset;
	fSelEnd = endOffset;
	fAnchor = startOffset;
	fCaretXValid = false;
	_InvalidateSelection();
}


void
BTextView::SelectAll()
{
	Select(0, TextLength());
}


void
BTextView::GetSelection(int32* start, int32* end) const
{
	if (start != NULL)
		*start = fSelStart;
	if (end != NULL)
		*end = fSelEnd;
}


void
BTextView::Highlight(int32 startOffset, int32 endOffset)
{
	Select(startOffset, endOffset);
}


void
BTextView::_InvalidateSelection()
{
	// Whole lines are repainted across the view, so neither the alignment nor the exact ends
	// matter.
	int32 first = LineAt(fSelStart);
	int32 last = LineAt(fSelEnd);
	// A caret at the line's end reaches one pixel past the text.
	Invalidate(BRect(Bounds().left, _LineTop(first), Bounds().right,
		_LineTop(last) + fLayout->LineHeight()));
}


void
BTextView::Cut(BClipboard* clipboard)
{
	// Hidden text is turned away here too: Copy() would refuse it, and the deletion after it would
	// then lose the text.
	if (!fEditable || fLayout->IsHidden() || fSelStart == fSelEnd)
		return;
	Copy(clipboard);
	Delete(fSelStart, fSelEnd);
	ScrollToSelection();
}


void
BTextView::Copy(BClipboard*)
{
	// Hidden typing is a password: it never leaves the view.
	if (fLayout->IsHidden() || fSelStart == fSelEnd)
		return;
	SetProgramClipboard(fText.substr((size_t)fSelStart,
		(size_t)(fSelEnd - fSelStart)));
}


void
BTextView::Paste(BClipboard* clipboard)
{
	if (!fEditable || !AcceptsPaste(clipboard))
		return;
	std::string text = ProgramClipboard();
	// An empty clipboard leaves the selection alone instead of replacing it with nothing.
	if (text.empty())
		return;
	_ReplaceSelection(text.c_str(), (int32)text.size());
}


void
BTextView::Clear()
{
	if (!fEditable)
		return;
	Delete(fSelStart, fSelEnd);
}


bool
BTextView::AcceptsPaste(BClipboard*)
{
	return fEditable;
}


void
BTextView::ScrollToOffset(int32 offset)
{
	float height;
	BPoint point = PointAt(offset, &height);
	BRect bounds = Bounds();
	float x = bounds.left;
	float y = bounds.top;
	// Scrolls no further than needed to show the whole line. A line of 15 at y 200, in a view at
	// the top with a height of 149, ends at row 214 and scrolls to 214 - 149 = 65.
	if (point.y < bounds.top)
		y = point.y;
	else if (point.y + height - 1 > bounds.bottom)
		y = point.y + height - 1 - bounds.Height();
	if (!fWordWrap) {
		// A line wider than the view follows the caret sideways.
		float margin = std::min(20.0f, floorf(bounds.Width() / 4));
		// The margin keeps some text in sight around the caret: in a view 400 wide, a caret at 450
		// scrolls to 70 and so stands 20 before the right edge.
		if (point.x < bounds.left)
			x = std::max(0.0f, point.x - margin);
		else if (point.x > bounds.right)
			x = point.x - bounds.Width() + margin;
	}
	if (x != bounds.left || y != bounds.top)
		ScrollTo(x, y);
}


void
BTextView::ScrollToSelection()
{
	ScrollToOffset(fSelEnd);
}


// #pragma mark - look and behaviour


void
BTextView::SetTextRect(BRect rect)
{
	fTextRect = rect;
	// The rectangle's width is the wrap width, so the lines may break elsewhere now.
	_Relayout();
	Invalidate();
}


BRect
BTextView::TextRect() const
{
	BRect rect = fTextRect;
	// The rectangle reaches down to the last line.
	float bottom = fTextRect.top + TextHeight(0, CountLines() - 1) - 1;
	// Only the copy grows; fTextRect keeps the height it was given, so the result shrinks again
	// when lines go.
	if (bottom > rect.bottom)
		rect.bottom = bottom;
	return rect;
}


void
BTextView::SetFontAndColor(const BFont* font, uint32 mode,
	const rgb_color* color)
{
	if (font != NULL) {
		// The mode may take over only parts of the given font, so the layout gets the font the
		// view ends up with, not the argument.
		SetFont(font, mode);
		BFont current;
		GetFont(&current);
		fLayout->SetFont(current);
		_Relayout();
	}
	if (color != NULL)
		fTextColor = *color;
	Invalidate();
}


void
BTextView::SetFontAndColor(int32, int32, const BFont* font, uint32 mode,
	const rgb_color* color)
{
	// One font and colour for all the text.
	SetFontAndColor(font, mode, color);
}


void
BTextView::GetFontAndColor(int32, BFont* font, rgb_color* color) const
{
	if (font != NULL)
		GetFont(font);
	if (color != NULL)
		*color = fTextColor;
}


void
BTextView::GetFontAndColor(BFont* font, uint32* mode, rgb_color* color,
	bool* sameColor) const
{
	if (font != NULL)
		GetFont(font);
	// One font and colour hold for the whole text, so the answer is the same for any selection.
	if (mode != NULL)
		*mode = B_FONT_ALL;
	if (color != NULL)
		*color = fTextColor;
	if (sameColor != NULL)
		*sameColor = true;
}


void
BTextView::SetStylable(bool stylable)
{
	fStylable = stylable;
}


bool
BTextView::IsStylable() const
{
	return fStylable;
}


void
BTextView::SetTabWidth(float width)
{
	fTabWidth = width;
	// The layout raises a width below one pixel to one, while TabWidth() gives back the value as
	// set: 0 stays 0 there.
	fLayout->SetTabWidth(width);
	_Relayout();
	Invalidate();
}


float
BTextView::TabWidth() const
{
	return fTabWidth;
}


void
BTextView::MakeSelectable(bool selectable)
{
	if (selectable == fSelectable)
		return;
	fSelectable = selectable;
	Invalidate();
}


bool
BTextView::IsSelectable() const
{
	return fSelectable;
}


void
BTextView::MakeEditable(bool editable)
{
	if (editable == fEditable)
		return;
	fEditable = editable;
	Invalidate();
}


bool
BTextView::IsEditable() const
{
	return fEditable;
}


void
BTextView::SetWordWrap(bool wrap)
{
	if (wrap == fWordWrap)
		return;
	fWordWrap = wrap;
	_Relayout();
	Invalidate();
}


bool
BTextView::DoesWordWrap() const
{
	return fWordWrap;
}


void
BTextView::SetMaxBytes(int32 max)
{
	fMaxBytes = max >= 0 ? max : 0;
	if (TextLength() > fMaxBytes) {
		// The cut moves back to a character's start, so fewer bytes than the limit may remain: a
		// one-byte letter followed by a two-byte one, limited to 2, keeps only the first.
		int32 cut = CharStartAtOrBefore(fText.c_str(), TextLength(),
			fMaxBytes);
		Delete(cut, TextLength());
	}
}


int32
BTextView::MaxBytes() const
{
	return fMaxBytes;
}


void
BTextView::DisallowChar(uint32 character)
{
	// Each character is listed once, however often it is disallowed, and a single AllowChar()
	// lifts it.
	if (std::find(fDisallowed.begin(), fDisallowed.end(), character)
			== fDisallowed.end())
		fDisallowed.push_back(character);
}


void
BTextView::AllowChar(uint32 character)
{
	fDisallowed.erase(std::remove(fDisallowed.begin(), fDisallowed.end(),
		character), fDisallowed.end());
}


void
BTextView::SetAlignment(alignment flag)
{
	// No new layout is needed: alignment moves where a line begins, which _LineLeft() works out on
	// each call, but not its breaks or width.
	fAlignment = flag;
	Invalidate();
}


alignment
BTextView::Alignment() const
{
	return fAlignment;
}


void
BTextView::SetAutoindent(bool state)
{
	fAutoindent = state;
}


bool
BTextView::DoesAutoindent() const
{
	return fAutoindent;
}


void
BTextView::HideTyping(bool enabled)
{
	if (enabled == fLayout->IsHidden())
		return;
	// The string stays as it is; only the measuring changes. Bullets have their own width, so line
	// breaks and caret places have to be worked out again.
	fLayout->SetHidden(enabled);
	_Relayout();
	Invalidate();
}


bool
BTextView::IsTypingHidden() const
{
	return fLayout->IsHidden();
}
