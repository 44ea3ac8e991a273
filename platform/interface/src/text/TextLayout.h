// Where the lines of a text view start and end: "\n" starts a line, and
// with wrapping a line breaks after the last word that fits the width (a
// word longer than the width breaks between characters). Offsets are byte
// offsets into the text; hidden text is measured as one bullet a character.
// A tab is white space up to the next tab stop, counted from the line's
// start.
#ifndef _VX_TEXT_LAYOUT_H
#define _VX_TEXT_LAYOUT_H

#include <Font.h>

#include <string>
#include <vector>

namespace BPrivate {

class TextLayout {
public:
	struct Line {
		int32	offset;		// first byte of the line
		int32	length;		// bytes shown, without the line break
		int32	next;		// first byte of the next line
		float	width;		// of the shown bytes
	};

								TextLayout();

			void				SetFont(const BFont& font);
			const BFont&		Font() const { return fFont; }
	// A width below zero turns wrapping off.
			void				SetWrapWidth(float width);
			void				SetHidden(bool hidden);
	// The distance between tab stops; at least one pixel.
			void				SetTabWidth(float width);
			bool				IsHidden() const { return fHidden; }

	// Lays the text out again; the text itself is not kept.
			void				Update(const char* text, int32 length);
	// Lays the text out again after a change at or after "changedFrom":
	// the lines of the paragraphs before it are kept, unless the font, the
	// width or the hiding changed since the last layout.
			void				Update(const char* text, int32 length,
									int32 changedFrom);

			int32				CountLines() const
									{ return (int32)fLines.size(); }
			const Line&			LineAt(int32 index) const;
	// The line holding the offset; an offset at a wrap point belongs to
	// the line it starts.
			int32				LineAtOffset(int32 offset) const;

	// A line's rows: the ascent's down to the baseline row, then the
	// descent's, then the leading.
			float				LineHeight() const { return fLineHeight; }
			float				Ascent() const { return fAscent; }
			float				Descent() const { return fDescent; }
	// The baseline row, from the line's top row.
			float				Baseline() const { return fAscent - 1; }

	// Width of text[from, to) as shown, from being where a line starts.
			float				Width(const char* text, int32 from,
									int32 to) const;
	// Where text[from, to) ends when it starts at x from its line's start.
			float				Advance(const char* text, int32 from,
									int32 to, float x) const;
	// The character boundary of the line nearest to x (from the line's
	// start).
			int32				OffsetAtX(const char* text, int32 line,
									float x) const;
	// text[from, to) as it is drawn: bullets for hidden text.
			std::string			Shown(const char* text, int32 from,
									int32 to) const;

private:
			void				_AddParagraph(const char* text, int32 start,
									int32 end, int32 next);
			int32				_TrimSpaces(const char* text, int32 start,
									int32 end) const;

private:
			BFont				fFont;
			float				fWrapWidth;
			bool				fHidden;
			float				fBulletWidth;
			float				fTabWidth;
			float				fLineHeight;
			float				fAscent;
			float				fDescent;
			std::vector<Line>	fLines;
			// The lines hold the last text's layout with the current
			// settings
			bool				fValid;
};

// The bullet shown for each character of hidden text.
extern const char* const kHiddenBullet;

}

#endif
