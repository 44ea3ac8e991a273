// Drawing a text view: the lines in its text rectangle, the selection
// under them and the caret.
#include <TextView.h>

#include <math.h>

#include <algorithm>

#include <Window.h>

#include "text/TextLayout.h"

using namespace BPrivate;


bool
BTextView::_ShowsActiveSelection() const
{
	return IsFocus() && Window() != NULL && Window()->IsActive();
}


void
BTextView::Draw(BRect updateRect)
{
	BFont font;
	GetFont(&font);
	if (font != fLayout->Font())
		_Relayout();

	bool active = _ShowsActiveSelection();
	float lineHeight = fLayout->LineHeight();
	int32 first = std::max((int32)0, LineAt(updateRect.LeftTop()));
	int32 last = LineAt(updateRect.LeftBottom());
	for (int32 line = first; line <= last && line < CountLines(); line++) {
		if (_LineTop(line) > updateRect.bottom)
			break;
		if (_LineTop(line) + lineHeight <= updateRect.top)
			continue;
		_DrawLine(line, active);
	}

	// The caret, where typing goes.
	if (active && fEditable && fSelStart == fSelEnd) {
		float height;
		BPoint caret = PointAt(fSelEnd, &height);
		PushState();
		SetHighColor(fTextColor);
		StrokeLine(caret, BPoint(caret.x, caret.y + height - 1));
		PopState();
	}
}


void
BTextView::_DrawLine(int32 lineIndex, bool active)
{
	const TextLayout::Line& line = fLayout->LineAt(lineIndex);
	const char* text = fText.c_str();
	float left = _LineLeft(lineIndex);
	float top = _LineTop(lineIndex);
	float lineHeight = fLayout->LineHeight();
	int32 end = line.offset + line.length;
	rgb_color background = ViewColor();
	rgb_color highlight = tint_color(background, B_HIGHLIGHT_BACKGROUND_TINT);

	PushState();
	bool selected = fSelStart != fSelEnd && fSelStart <= end
		&& fSelEnd > line.offset;
	if (selected && fSelectable) {
		int32 from = std::max(fSelStart, line.offset);
		int32 to = std::min(fSelEnd, end);
		float x1 = left + fLayout->Width(text, line.offset, from);
		float x2 = left + fLayout->Width(text, line.offset, to);
		// A selection running on past the line's break fills to the end.
		if (fSelEnd > end && line.next > end)
			x2 = std::max(x2 + 1, fTextRect.right + 1);
		BRect rect(floorf(x1), top, ceilf(x2) - 1, top + lineHeight - 1);
		if (rect.right >= rect.left) {
			SetHighColor(highlight);
			if (active)
				FillRect(rect);
			else
				StrokeRect(rect);
		}
	}

	if (line.length > 0) {
		SetHighColor(fTextColor);
		SetLowColor(background);
		// Tabs are drawn as the space up to their stop: the runs between
		// them each start where the layout puts them.
		float baseline = top + fLayout->Baseline();
		int32 start = line.offset;
		for (int32 i = line.offset; i <= end; i++) {
			if (i < end && (text[i] != '\t' || fLayout->IsHidden()))
				continue;
			if (i > start) {
				std::string shown = fLayout->Shown(text, start, i);
				DrawString(shown.c_str(), (int32)shown.size(), BPoint(left
					+ fLayout->Width(text, line.offset, start), baseline));
			}
			start = i + 1;
		}
	}
	PopState();
}
