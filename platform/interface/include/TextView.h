// Editable, selectable text laid out in a text rectangle: "\n" starts a
// line and, with word wrap, lines break at the rectangle's width. One font
// and colour for the whole text. Copy and paste go through a clipboard
// kept inside the program.
#ifndef _TEXT_VIEW_H
#define _TEXT_VIEW_H

#include <View.h>

#include <memory>
#include <string>
#include <vector>

// Declares an editor that keeps its text as one string and the line layout in a separate object,
// with positions given as byte offsets into the string. Keys, pasting and program calls change the
// text, after which the layout has to be brought up to date before lines, points or scroll bars
// are worked out from it. The selection is a pair of offsets into the same string, so it too has
// to stay within the text after each change.
class BClipboard;

namespace BPrivate {
class TextLayout;
}

struct text_run {
	int32		offset;
	BFont		font;
	rgb_color	color;
};

struct text_run_array {
	int32		count;
	// Declared with one element but used as the start of count of them: an array of 3 runs needs
	// memory for two more text_runs than sizeof(text_run_array) covers. Each run contains a BFont
	// object, so that extra memory must be constructed, not just allocated.
	text_run	runs[1];
};

class BTextView : public BView {
public:
								BTextView(BRect frame, const char* name,
									BRect textRect, uint32 resizingMode,
									uint32 flags);
								BTextView(BRect frame, const char* name,
									BRect textRect, const BFont* initialFont,
									const rgb_color* initialColor,
									uint32 resizingMode, uint32 flags);
	virtual						~BTextView();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				WindowActivated(bool active);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				FrameResized(float width, float height);
	virtual	void				MakeFocus(bool focus = true);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				GetPreferredSize(float* width,
									float* height);
	// Declaring this overload hides BView's ScrollTo(BPoint) for calls made through a BTextView.
	virtual	void				ScrollTo(float x, float y);

	// The text
			void				SetText(const char* text,
									const text_run_array* runs = NULL);
			void				SetText(const char* text, int32 length,
									const text_run_array* runs = NULL);
			void				Insert(const char* text,
									const text_run_array* runs = NULL);
			void				Insert(const char* text, int32 length,
									const text_run_array* runs = NULL);
			void				Insert(int32 offset, const char* text,
									int32 length,
									const text_run_array* runs = NULL);
			void				Delete();
			// The end offset is not included: Delete(2, 5) removes bytes 2, 3 and 4.
			void				Delete(int32 startOffset, int32 endOffset);
			const char*			Text() const;
			int32				TextLength() const;
			// No buffer size is passed, so the caller must provide room for length bytes and a
			// terminating zero.
			void				GetText(int32 offset, int32 length,
									char* buffer) const;
			uchar				ByteAt(int32 offset) const;

	// Lines
			int32				CountLines() const;
			int32				CurrentLine() const;
			void				GoToLine(int32 lineIndex);
			int32				LineAt(int32 offset) const;
			int32				LineAt(BPoint point) const;
			BPoint				PointAt(int32 offset,
									float* height = NULL) const;
			int32				OffsetAt(BPoint point) const;
			// Takes a line where LineAt takes an offset; both are int32, so the compiler cannot
			// catch a mix-up. In "ab\ncd", OffsetAt(1) is 3 and LineAt(3) is 1.
			int32				OffsetAt(int32 line) const;
			float				LineWidth(int32 lineIndex = 0) const;
			float				LineHeight(int32 lineIndex = 0) const;
	// Height of the lines from startLine to endLine, both included.
			float				TextHeight(int32 startLine,
									int32 endLine) const;

	// Selection and the program's clipboard
	virtual	void				Select(int32 startOffset, int32 endOffset);
			void				SelectAll();
			void				GetSelection(int32* start, int32* end) const;
	virtual	void				Cut(BClipboard* clipboard = NULL);
	virtual	void				Copy(BClipboard* clipboard = NULL);
	virtual	void				Paste(BClipboard* clipboard = NULL);
			void				Clear();
	virtual	bool				AcceptsPaste(BClipboard* clipboard = NULL);
			void				ScrollToOffset(int32 offset);
			void				ScrollToSelection();
			void				Highlight(int32 startOffset,
									int32 endOffset);

	// Look and behaviour
			void				SetTextRect(BRect rect);
			BRect				TextRect() const;
			void				SetFontAndColor(const BFont* font,
									uint32 mode = B_FONT_ALL,
									const rgb_color* color = NULL);
			// The class has a single fTextColor and no list of runs, so the offsets cannot give
			// part of the text a colour of its own.
			void				SetFontAndColor(int32 startOffset,
									int32 endOffset, const BFont* font,
									uint32 mode = B_FONT_ALL,
									const rgb_color* color = NULL);
			void				GetFontAndColor(int32 offset, BFont* font,
									rgb_color* color = NULL) const;
			void				GetFontAndColor(BFont* font, uint32* mode,
									rgb_color* color = NULL,
									bool* sameColor = NULL) const;
			void				SetStylable(bool stylable);
			bool				IsStylable() const;
			void				SetTabWidth(float width);
			float				TabWidth() const;
			void				MakeSelectable(bool selectable = true);
			bool				IsSelectable() const;
			void				MakeEditable(bool editable = true);
			bool				IsEditable() const;
			// Changes what counts as a line: a wrapped paragraph may take several, so line indexes
			// obtained before the switch may no longer hold.
			void				SetWordWrap(bool wrap);
			bool				DoesWordWrap() const;
			// Counts bytes, not characters: a limit of 10 holds only five letters of two bytes
			// each in UTF-8.
			void				SetMaxBytes(int32 max);
			int32				MaxBytes() const;
			void				DisallowChar(uint32 character);
			void				AllowChar(uint32 character);
			void				SetAlignment(alignment flag);
			alignment			Alignment() const;
			void				SetAutoindent(bool state);
			bool				DoesAutoindent() const;
	// Typing shows bullets; Text() still gives what was typed, and the
	// hidden text cannot be copied out.
			void				HideTyping(bool enabled);
			bool				IsTypingHidden() const;

protected:
	// Every change of the text goes through these two.
	virtual	void				InsertText(const char* text, int32 length,
									int32 offset,
									const text_run_array* runs);
	// fText is private, so an override has to call the inherited version for the text to be
	// deleted at all.
	virtual	void				DeleteText(int32 fromOffset,
									int32 toOffset);

private:
			void				_Init(BRect textRect, const BFont* font,
									const rgb_color* color);
	// Only the paragraphs from the one that holds "changedFrom" on are
	// laid out again (all of them when the font or width changed).
			void				_Relayout(int32 changedFrom = 0);
			void				_UpdateScrollBars();
			// Depends on the line because alignment shifts each by its own width: in a 100 wide
			// rectangle a 40 wide line starts 30 in when centred and 60 in when right-aligned.
			float				_LineLeft(int32 line) const;
			float				_LineTop(int32 line) const;
			void				_DrawLine(int32 line, bool focused);
			void				_ReplaceSelection(const char* text,
									int32 length);
			void				_MoveCaret(int32 offset, bool extend);
			int32				_LineStartOf(int32 offset) const;
			int32				_LineEndOf(int32 offset) const;
			int32				_WordStart(int32 offset) const;
			int32				_WordEnd(int32 offset) const;
			bool				_IsAllowed(const char* bytes,
									int32 numBytes) const;
			uint32				_CurrentModifiers() const;
			void				_ScrollBarsFollow();
			void				_InvalidateSelection();
			bool				_ShowsActiveSelection() const;

private:
			// Changing the string may move its storage, so a pointer into it must not be used
			// after an edit. Offsets must fall between whole UTF-8 characters, or an edit would
			// split one.
			std::string			fText;
			// TextLayout is only declared in this header, and unique_ptr cannot delete an
			// incomplete type, so the constructors and destructor must be defined where the full
			// class is known.
			std::unique_ptr<BPrivate::TextLayout> fLayout;
			BRect				fTextRect;
			rgb_color			fTextColor;
			int32				fSelStart;
			int32				fSelEnd;
			// The end that stays put while a selection is extended. The ordered pair alone cannot
			// tell which end moves: from 5, extending to 2 selects 2 to 5, and going on to 8 must
			// select 5 to 8.
			int32				fAnchor;
			float				fCaretX;
			// Tells whether fCaretX may be used; a separate flag is needed because any float, 0
			// included, can be a real x.
			bool				fCaretXValid;
			bool				fSelectable;
			bool				fEditable;
			bool				fWordWrap;
			bool				fStylable;
			bool				fAutoindent;
			bool				fTracking;
			int32				fTrackClicks;
			int32				fMaxBytes;
			alignment			fAlignment;
			float				fTabWidth;
			// Lists what is refused, so an empty list by itself refuses nothing.
			std::vector<uint32>	fDisallowed;
};

#endif
