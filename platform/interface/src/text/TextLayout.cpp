#include "text/TextLayout.h"

#include <math.h>

#include <algorithm>

#include "text/Utf8.h"

namespace BPrivate {

const char* const kHiddenBullet = "\xe2\x80\xa2";


TextLayout::TextLayout()
	:
	fFont(*be_plain_font),
	fWrapWidth(-1),
	fHidden(false),
	fBulletWidth(0),
	fTabWidth(28),
	fLineHeight(0),
	fAscent(0),
	fDescent(0),
	fValid(false)
{
	SetFont(fFont);
	fLines.push_back(Line{0, 0, 0, 0});
}


void
TextLayout::SetFont(const BFont& font)
{
	fFont = font;
	font_height height;
	fFont.GetHeight(&height);
	// Glyphs stand on the baseline row: the ascent takes that row and the
	// rows above it, the descent (tails, underscores) the rows below.
	// Rounded each on its own, so that neither loses a row to the other.
	fAscent = ceilf(height.ascent);
	fDescent = ceilf(height.descent);
	fLineHeight = fAscent + fDescent + ceilf(height.leading);
	fBulletWidth = fFont.StringWidth(kHiddenBullet);
	fValid = false;
}


void
TextLayout::SetWrapWidth(float width)
{
	if (width != fWrapWidth)
		fValid = false;
	fWrapWidth = width;
}


void
TextLayout::SetHidden(bool hidden)
{
	if (hidden != fHidden)
		fValid = false;
	fHidden = hidden;
}


void
TextLayout::SetTabWidth(float width)
{
	fTabWidth = width >= 1 ? width : 1;
}


void
TextLayout::Update(const char* text, int32 length)
{
	Update(text, length, 0);
}


void
TextLayout::Update(const char* text, int32 length, int32 changedFrom)
{
	// The paragraph that holds the change starts after the line break
	// before it; the text before the change is as it was
	int32 start = 0;
	if (fValid) {
		start = std::min(std::max(changedFrom, (int32)0), length);
		while (start > 0 && text[start - 1] != '\n')
			start--;
	}
	while (!fLines.empty() && fLines.back().offset >= start)
		fLines.pop_back();
	if (start == 0)
		fLines.clear();
	fValid = true;
	for (int32 i = start; i < length; i++) {
		if (text[i] == '\n') {
			_AddParagraph(text, start, i, i + 1);
			start = i + 1;
		}
	}
	// The text after the last line break is a line too, even when empty.
	_AddParagraph(text, start, length, length);
}


const TextLayout::Line&
TextLayout::LineAt(int32 index) const
{
	if (index < 0)
		index = 0;
	if (index >= (int32)fLines.size())
		index = (int32)fLines.size() - 1;
	return fLines[index];
}


int32
TextLayout::LineAtOffset(int32 offset) const
{
	// The last line whose start is at or before the offset; a line ended
	// by "\n" does not take the offset just past its break.
	int32 low = 0;
	int32 high = (int32)fLines.size() - 1;
	while (low < high) {
		int32 middle = (low + high + 1) / 2;
		if (fLines[middle].offset <= offset)
			low = middle;
		else
			high = middle - 1;
	}
	return low;
}


float
TextLayout::Width(const char* text, int32 from, int32 to) const
{
	return Advance(text, from, to, 0);
}


float
TextLayout::Advance(const char* text, int32 from, int32 to, float x) const
{
	if (to <= from)
		return x;
	if (fHidden)
		return x + fBulletWidth * CountUtf8Chars(text + from, to - from);
	int32 start = from;
	for (int32 i = from; i <= to; i++) {
		if (i < to && text[i] != '\t')
			continue;
		if (i > start)
			x += fFont.StringWidth(text + start, i - start);
		if (i < to)
			x = (floorf(x / fTabWidth + 0.001f) + 1) * fTabWidth;
		start = i + 1;
	}
	return x;
}


int32
TextLayout::OffsetAtX(const char* text, int32 lineIndex, float x) const
{
	const Line& line = LineAt(lineIndex);
	int32 end = line.offset + line.length;
	int32 offset = line.offset;
	float left = 0;
	while (offset < end) {
		int32 next = NextCharOffset(text, end, offset);
		float right = Advance(text, offset, next, left);
		// Past the middle of a character the caret goes after it.
		if (x < (left + right) / 2)
			return offset;
		left = right;
		offset = next;
	}
	return end;
}


std::string
TextLayout::Shown(const char* text, int32 from, int32 to) const
{
	if (to <= from)
		return std::string();
	if (!fHidden)
		return std::string(text + from, to - from);
	std::string bullets;
	int32 count = CountUtf8Chars(text + from, to - from);
	for (int32 i = 0; i < count; i++)
		bullets += kHiddenBullet;
	return bullets;
}


int32
TextLayout::_TrimSpaces(const char* text, int32 start, int32 end) const
{
	while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
		end--;
	return end;
}


void
TextLayout::_AddParagraph(const char* text, int32 start, int32 end,
	int32 next)
{
	while (true) {
		if (fWrapWidth < 0 || start == end
			|| Width(text, start, _TrimSpaces(text, start, end))
				<= fWrapWidth) {
			fLines.push_back(Line{start, end - start, next,
				Width(text, start, end)});
			return;
		}

		// Break after the last word that fits; spaces after it hang at
		// the line's end.
		int32 lastFit = -1;
		for (int32 i = start + 1; i < end; i++) {
			bool wordStart = (text[i - 1] == ' ' || text[i - 1] == '\t')
				&& text[i] != ' ' && text[i] != '\t';
			if (!wordStart)
				continue;
			if (Width(text, start, _TrimSpaces(text, start, i)) > fWrapWidth)
				break;
			lastFit = i;
		}
		int32 breakAt = lastFit;
		if (breakAt <= start) {
			// A word wider than the line: as many characters as fit, at
			// least one so that the layout always moves on.
			breakAt = NextCharOffset(text, end, start);
			while (breakAt < end) {
				int32 after = NextCharOffset(text, end, breakAt);
				if (Width(text, start, after) > fWrapWidth)
					break;
				breakAt = after;
			}
		}
		fLines.push_back(Line{start, breakAt - start, breakAt,
			Width(text, start, breakAt)});
		start = breakAt;
	}
}

}
