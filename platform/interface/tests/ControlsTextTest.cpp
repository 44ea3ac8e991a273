// Text views and text controls driven from the keyboard and the mouse:
// typing, selecting, the program's clipboard, hidden typing, layout of
// lines, and when a text control sends its messages.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include <algorithm>

#include <Button.h>
#include <TextControl.h>
#include <TextView.h>

#include "ControlsTestSupport.h"

using namespace ctltest;

namespace {

const uint32 kEntered = 'entr';
const uint32 kEdited = 'edit';
const uint32 kDefault = 'dflt';


BTextView*
MakeTextView(BRect frame, const char* name)
{
	BRect textRect(frame.OffsetToCopy(0, 0).InsetByCopy(3, 3));
	return new BTextView(frame, name, textRect, B_FOLLOW_NONE,
		B_WILL_DRAW | B_NAVIGABLE);
}


void
TypeText(const char* text)
{
	for (const char* p = text; *p != '\0'; p++) {
		char key[2] = {*p, '\0'};
		TestDisplay::TypeKey(key);
	}
}


std::string
TextOf(BTextView* view)
{
	BWindow* window = view->Window();
	if (!window->Lock())
		return "";
	std::string text = view->Text();
	window->Unlock();
	return text;
}

}


TEST(ControlsTextControl, InvokesOnEnterOnlyAndReportsEachEdit)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 349, 149));
	BTextControl* name = new BTextControl(BRect(10, 10, 250, 30), "name",
		"Name:", "", new BMessage(kEntered));
	name->SetModificationMessage(new BMessage(kEdited));
	BTextControl* other = new BTextControl(BRect(10, 40, 250, 60), "other",
		"Other:", "x", NULL);
	window->AddChild(name);
	window->AddChild(other);
	Shown shown(window);

	// A click in the field gives it the caret and the blue frame.
	ASSERT_TRUE(window->Lock());
	BRect field = WindowRect(name, BRect(name->Divider(), 0,
		name->Bounds().right, name->Bounds().bottom));
	BPoint inField = ScreenPoint(name, BPoint(name->Divider() + 20, 10));
	window->Unlock();
	EXPECT_EQ(CountPixels(window, field, IsNavigationBlue), 0);
	TestDisplay::Click(inField);
	EXPECT_GT(CountPixels(window, field, IsNavigationBlue), 20);

	TypeText("Ada");
	EXPECT_EQ(TextOf(name->TextView()), "Ada");
	EXPECT_EQ(window->Log().Count(kEdited), 3);
	EXPECT_EQ(window->Log().Count(kEntered), 0);
	TestDisplay::TypeKey("\x08");
	EXPECT_EQ(window->Log().Count(kEdited), 4);
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(name->Text(), "Ad");
	window->Unlock();

	// Enter invokes, with the control as the source.
	TestDisplay::TypeKey("\n");
	ASSERT_EQ(window->Log().Count(kEntered), 1);
	void* source = NULL;
	window->Log().Last(kEntered).FindPointer("source", &source);
	EXPECT_EQ(source, (void*)name);

	// Leaving the field with Tab does not invoke it.
	TestDisplay::TypeKey("\t");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), other->TextView());
	window->Unlock();
	EXPECT_EQ(window->Log().Count(kEntered), 1);
	EXPECT_EQ(CountPixels(window, field, IsNavigationBlue), 0);
	// Tab selected all of the next field: typing replaces it.
	TypeText("yz");
	EXPECT_EQ(TextOf(other->TextView()), "yz");

	// Setting the text from code is not an edit.
	ASSERT_TRUE(window->Lock());
	name->SetText("Grace");
	window->Unlock();
	TestDisplay::WaitForIdle();
	EXPECT_EQ(window->Log().Count(kEdited), 4);
	EXPECT_EQ(TextOf(name->TextView()), "Grace");
}


TEST(ControlsTextControl, EnterWithoutAMessagePressesTheDefaultButton)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 349, 149));
	BTextControl* field = new BTextControl(BRect(10, 10, 250, 30), "field",
		NULL, "", NULL);
	BTextControl* withMessage = new BTextControl(BRect(10, 40, 250, 60),
		"with", NULL, "", new BMessage(kEntered));
	BButton* ok = new BButton(BRect(150, 70, 250, 95), "ok", "OK",
		new BMessage(kDefault));
	window->AddChild(field);
	window->AddChild(withMessage);
	window->AddChild(ok);
	ASSERT_TRUE(window->Lock());
	ok->MakeDefault(true);
	// No label: the field takes the whole width.
	EXPECT_EQ(field->Divider(), 0);
	field->MakeFocus(true);
	window->Unlock();
	Shown shown(window);

	TypeText("hi");
	TestDisplay::TypeKey("\n");
	EXPECT_EQ(window->Log().Count(kDefault), 1);
	EXPECT_EQ(TextOf(field->TextView()), "hi");

	// A field with a message of its own answers Enter itself.
	TestDisplay::TypeKey("\t");
	TestDisplay::TypeKey("\n");
	EXPECT_EQ(window->Log().Count(kEntered), 1);
	EXPECT_EQ(window->Log().Count(kDefault), 1);
}


namespace {

const char* const kTailedText = "system_login gjpqy";


// The text drawn plainly, well inside a view of its own.
class PlainText : public BView {
public:
	PlainText(BRect frame)
		:
		BView(frame, "plain", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(255, 255, 255);
	}

	void Draw(BRect) override
	{
		SetHighColor(0, 0, 0);
		SetLowColor(255, 255, 255);
		DrawString(kTailedText, BPoint(5, 30));
	}
};


// The first and last rows of a window rectangle holding dark pixels.
bool
InkRows(BWindow* window, BRect rect, int32* top, int32* bottom)
{
	*top = INT32_MAX;
	*bottom = -1;
	for (int32 y = (int32)rect.top; y <= (int32)rect.bottom; y++) {
		for (int32 x = (int32)rect.left; x <= (int32)rect.right; x++) {
			if (IsDark(TestDisplay::WindowPixel(window, BPoint(x, y)))) {
				*top = std::min(*top, y);
				*bottom = std::max(*bottom, y);
			}
		}
	}
	return *bottom >= 0;
}

}


TEST(ControlsTextView, LinesHaveRoomForTheDescentUnderCaretAndSelection)
{
	// A text control as small as the address fields, a text view of one
	// line, and the same text drawn plainly.
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 449, 249));
	BTextControl* control = new BTextControl(BRect(10, 10, 271, 30),
		"control", "Name:", kTailedText, NULL);
	BTextView* view = MakeTextView(BRect(10, 50, 271, 80), "view");
	view->SetText(kTailedText);
	window->AddChild(control);
	window->AddChild(view);
	window->AddChild(new PlainText(BRect(10, 100, 300, 160)));
	Shown shown(window);

	int32 plainTop, plainBottom;
	ASSERT_TRUE(InkRows(window, BRect(10, 100, 300, 160), &plainTop,
		&plainBottom));
	// The underscore and the tails lie below the baseline.
	ASSERT_GT(plainBottom, 130 + 1);

	for (BTextView* text : {control->TextView(), view}) {
		SCOPED_TRACE(text == view ? "text view" : "text control");
		ASSERT_TRUE(window->Lock());
		BRect rect = WindowRect(text);
		BRect highlightArea = WindowRect(text, BRect(text->TextRect().left,
			0, text->TextRect().left + text->LineWidth(0) - 1,
			text->Bounds().bottom));
		rgb_color highlight = tint_color(text->ViewColor(),
			B_HIGHLIGHT_BACKGROUND_TINT);
		window->Unlock();

		// Every row of the text shows, the lowest ones too.
		int32 top, bottom;
		ASSERT_TRUE(InkRows(window, rect, &top, &bottom));
		EXPECT_EQ(bottom - top, plainBottom - plainTop);

		// The caret at the end runs through all of those rows.
		ASSERT_TRUE(window->Lock());
		text->MakeFocus(true);
		int32 length = text->TextLength();
		text->Select(length, length);
		float height;
		BPoint caret = WindowRect(text, BRect(text->PointAt(length, &height),
			text->PointAt(length))).LeftTop();
		window->Unlock();
		ASSERT_TRUE(TestDisplay::WaitForIdle());
		for (int32 y = top; y <= bottom; y++) {
			EXPECT_TRUE(IsDark(TestDisplay::WindowPixel(window,
				BPoint(caret.x, y)))) << "caret, row " << y - top;
		}

		// So does the selection.
		ASSERT_TRUE(window->Lock());
		text->SelectAll();
		window->Unlock();
		ASSERT_TRUE(TestDisplay::WaitForIdle());
		for (int32 y = top; y <= bottom; y++) {
			EXPECT_GT(CountColor(window, BRect(highlightArea.left, y,
				highlightArea.right, y), highlight), 0)
				<< "selection, row " << y - top;
		}
	}
}


TEST(ControlsTextView, HiddenTypingShowsBulletsAndKeepsTheText)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 349, 199));
	BTextView* first = MakeTextView(BRect(10, 10, 200, 30), "first");
	BTextView* second = MakeTextView(BRect(10, 40, 200, 60), "second");
	BTextView* plain = MakeTextView(BRect(10, 70, 200, 90), "plain");
	window->AddChild(first);
	window->AddChild(second);
	window->AddChild(plain);
	ASSERT_TRUE(window->Lock());
	first->HideTyping(true);
	second->HideTyping(true);
	second->SetText("WWWWWW");
	plain->SetText("WWWWWW");
	first->MakeFocus(true);
	window->Unlock();
	Shown shown(window);

	TypeText("ilj.,:");
	EXPECT_EQ(TextOf(first), "ilj.,:");
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(first->IsTypingHidden());
	// Without the caret, both hidden views show the same six bullets
	// although their texts differ; the plain one shows its letters.
	first->MakeFocus(false);
	window->Unlock();
	TestDisplay::WaitForIdle();
	int32 differences = 0;
	int32 plainDifferences = 0;
	int32 inked = 0;
	for (int32 y = 0; y <= 20; y++) {
		for (int32 x = 0; x <= 190; x++) {
			rgb_color a = TestDisplay::WindowPixel(window,
				BPoint(10 + x, 10 + y));
			rgb_color b = TestDisplay::WindowPixel(window,
				BPoint(10 + x, 40 + y));
			rgb_color c = TestDisplay::WindowPixel(window,
				BPoint(10 + x, 70 + y));
			if (!SameColor(a, b))
				differences++;
			if (!SameColor(b, c))
				plainDifferences++;
			if (IsDark(a))
				inked++;
		}
	}
	EXPECT_EQ(differences, 0);
	EXPECT_GT(plainDifferences, 20);
	EXPECT_GT(inked, 6);

	// The hidden text cannot be copied out.
	ASSERT_TRUE(window->Lock());
	plain->SelectAll();
	plain->Copy();
	first->SelectAll();
	first->Copy();
	plain->SetText("");
	plain->Paste();
	EXPECT_STREQ(plain->Text(), "WWWWWW");
	window->Unlock();
}


TEST(ControlsTextView, KeysEditAndSelectWithTheCaret)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 349, 199));
	BTextView* view = MakeTextView(BRect(10, 10, 280, 130), "text");
	window->AddChild(view);
	ASSERT_TRUE(window->Lock());
	view->SetText("abcdefghij\nab");
	view->MakeFocus(true);
	window->Unlock();
	Shown shown(window);

	// The caret sits at the end; typing goes there.
	TypeText("c");
	EXPECT_EQ(TextOf(view), "abcdefghij\nabc");

	struct Step {
		const char* key;
		uint32 modifiers;
		const char* typed;
		const char* expected;
	};
	const Step steps[] = {
		// Up keeps the caret's place across: after "abc" above.
		{"\x1e", 0, "X", "abcXdefghij\nabc"},
		// Home and End of the line.
		{"\x01", 0, "<", "<abcXdefghij\nabc"},
		{"\x04", 0, ">", "<abcXdefghij>\nabc"},
		// Down lands at the end of the shorter line.
		{"\x1f", 0, "#", "<abcXdefghij>\nabc#"},
		// Shift+Left twice selects two characters that typing replaces.
		{"\x1c", B_SHIFT_KEY, NULL, NULL},
		{"\x1c", B_SHIFT_KEY, "?", "<abcXdefghij>\nab?"},
		// Backspace and Delete around the caret.
		{"\x08", 0, NULL, "<abcXdefghij>\nab"},
		{"\x1c", 0, NULL, NULL},
		{"\x7f", 0, NULL, "<abcXdefghij>\na"},
		// Enter starts a new line.
		{"\n", 0, "z", "<abcXdefghij>\na\nz"},
	};
	for (const Step& step : steps) {
		TestDisplay::TypeKey(step.key, step.modifiers);
		if (step.typed != NULL)
			TypeText(step.typed);
		if (step.expected != NULL) {
			EXPECT_EQ(TextOf(view), step.expected) << "after key "
				<< (int)step.key[0];
		}
	}

	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(view->CountLines(), 3);
	int32 start, end;
	view->GetSelection(&start, &end);
	EXPECT_EQ(start, view->TextLength());
	EXPECT_EQ(end, start);
	// The caret is drawn at the end of the last line.
	BPoint caret = view->PointAt(end);
	BRect caretRect = WindowRect(view, BRect(caret.x, caret.y + 2, caret.x,
		caret.y + view->LineHeight() - 3));
	window->Unlock();
	TestDisplay::WaitForIdle();
	EXPECT_EQ(CountPixels(window, caretRect, IsDark),
		(int32)caretRect.Height() + 1);
}


TEST(ControlsTextView, ClipboardKeysAndMouseSelection)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 349, 199));
	BTextView* source = MakeTextView(BRect(10, 10, 280, 40), "source");
	BTextView* target = MakeTextView(BRect(10, 60, 280, 90), "target");
	window->AddChild(source);
	window->AddChild(target);
	ASSERT_TRUE(window->Lock());
	source->SetText("copy these words");
	target->SetText("");
	BPoint wordStart = source->PointAt(5);
	BPoint wordEnd = source->PointAt(10);
	float lineHeight = source->LineHeight();
	window->Unlock();
	Shown shown(window);

	// A drag over "these" selects it.
	BPoint from = ScreenPoint(source, wordStart + BPoint(1, lineHeight / 2));
	BPoint to = ScreenPoint(source, wordEnd + BPoint(0, lineHeight / 2));
	TestDisplay::Drag(from, to);
	ASSERT_TRUE(window->Lock());
	int32 start, end;
	source->GetSelection(&start, &end);
	EXPECT_EQ(start, 5);
	EXPECT_EQ(end, 10);
	window->Unlock();
	// The selection is shaded.
	EXPECT_GT(CountColor(window, WindowRect(source, BRect(wordStart.x + 1,
		wordStart.y, wordEnd.x - 1, wordStart.y + lineHeight - 1)),
		tint_color(make_color(255, 255, 255), B_HIGHLIGHT_BACKGROUND_TINT),
		0), 10);

	TestDisplay::TypeKey("c", B_COMMAND_KEY);
	ClickView(target);
	TestDisplay::TypeKey("v", B_COMMAND_KEY);
	TestDisplay::TypeKey("v", B_COMMAND_KEY);
	EXPECT_EQ(TextOf(target), "thesethese");

	// Cut takes the words out of the source; a double click selects one.
	TestDisplay::Click(from);
	TestDisplay::Click(from);
	ASSERT_TRUE(window->Lock());
	source->GetSelection(&start, &end);
	EXPECT_EQ(start, 5);
	EXPECT_EQ(end, 10);
	window->Unlock();
	TestDisplay::TypeKey("x", B_COMMAND_KEY);
	EXPECT_EQ(TextOf(source), "copy  words");

	// Not editable: typing and pasting change nothing, selection works.
	ASSERT_TRUE(window->Lock());
	target->MakeEditable(false);
	target->MakeFocus(true);
	window->Unlock();
	TypeText("abc");
	TestDisplay::TypeKey("v", B_COMMAND_KEY);
	TestDisplay::TypeKey("a", B_COMMAND_KEY);
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(target->Text(), "thesethese");
	target->GetSelection(&start, &end);
	EXPECT_EQ(end - start, 10);
	// Not selectable either: a click leaves the selection alone.
	target->MakeSelectable(false);
	target->Select(0, 0);
	window->Unlock();
	TestDisplay::Drag(ScreenPoint(target, BPoint(4, 8)),
		ScreenPoint(target, BPoint(60, 8)));
	ASSERT_TRUE(window->Lock());
	target->GetSelection(&start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, 0);
	window->Unlock();
}


TEST(ControlsTextView, LinesWrapInTheTextRect)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 349, 199));
	BTextView* view = MakeTextView(BRect(10, 10, 280, 130), "text");
	window->AddChild(view);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	view->SetText("one two three four five six seven eight nine ten");
	float full = view->StringWidth("one two three four five six seven eight "
		"nine ten");
	float lineHeight = view->LineHeight();
	EXPECT_EQ(view->CountLines(), 1);
	EXPECT_NEAR(view->LineWidth(0), full, 0.5);

	// A text rect a third as wide: the words flow onto more lines, none
	// wider than the rect.
	BRect rect = view->TextRect();
	rect.right = rect.left + full / 3;
	view->SetTextRect(rect);
	int32 lines = view->CountLines();
	EXPECT_GE(lines, 3);
	EXPECT_LE(lines, 5);
	for (int32 i = 0; i < lines; i++)
		EXPECT_LE(view->LineWidth(i) - view->StringWidth(" "), rect.Width());
	EXPECT_FLOAT_EQ(view->TextHeight(0, lines - 1), lines * lineHeight);
	EXPECT_FLOAT_EQ(view->TextHeight(1, 1), lineHeight);
	// Every line starts a word.
	for (int32 i = 1; i < lines; i++)
		EXPECT_EQ(view->ByteAt(view->OffsetAt(i) - 1), ' ');

	// Without wrapping it is one line again; "\n" always starts one.
	view->SetWordWrap(false);
	EXPECT_EQ(view->CountLines(), 1);
	view->SetText("a\nb\n");
	EXPECT_EQ(view->CountLines(), 3);
	EXPECT_EQ(view->LineWidth(2), 0);
	EXPECT_EQ(view->LineAt(2), 1);
	EXPECT_EQ(view->OffsetAt(1), 2);
	// A word longer than the line breaks between its letters.
	view->SetWordWrap(true);
	view->SetText("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
	EXPECT_GE(view->CountLines(), 2);
	window->Unlock();
}


TEST(ControlsTextView, EditsLayOutAsTheWholeTextWould)
{
	// Edits at the end, in the middle and at the start of a wrapped text,
	// each compared with a view given the same text at once
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 349, 199));
	BTextView* edited = MakeTextView(BRect(10, 10, 140, 130), "edited");
	BTextView* fresh = MakeTextView(BRect(150, 10, 280, 130), "fresh");
	window->AddChild(edited);
	window->AddChild(fresh);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	auto same = [&](const char* step) {
		SCOPED_TRACE(step);
		fresh->SetText(edited->Text());
		ASSERT_EQ(fresh->CountLines(), edited->CountLines());
		for (int32 i = 0; i < fresh->CountLines(); i++) {
			EXPECT_EQ(fresh->OffsetAt(i), edited->OffsetAt(i)) << i;
			EXPECT_FLOAT_EQ(fresh->LineWidth(i), edited->LineWidth(i)) << i;
		}
	};
	edited->SetText("first line\nsecond one that is long enough to wrap\n");
	same("set");
	edited->Insert(edited->TextLength(), "third line, also long enough to "
		"wrap\n", 37);
	same("appended");
	edited->Insert(edited->TextLength(), "no line break", 13);
	same("appended without a line break");
	edited->Insert(edited->TextLength(), " and more words after it\n", 25);
	same("continued");
	edited->Insert(14, "inserted words in the middle ", 29);
	same("inserted");
	edited->Delete(0, 11);
	same("first line deleted");
	edited->Delete(20, 40);
	same("middle deleted");
	edited->Delete(edited->TextLength() - 5, edited->TextLength());
	same("end deleted");
	window->Unlock();
}


TEST(ControlsTextView, TabsAreWhiteSpaceToTheNextStop)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 349, 149));
	BTextView* view = MakeTextView(BRect(10, 10, 280, 60), "text");
	window->AddChild(view);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	float left = view->PointAt(0).x;
	// Where the character after the tabs starts, for each text and stop.
	struct Case {
		const char* text;
		float tabWidth;
		int32 offset;
		float x;
	} cases[] = {
		{ "a\tb", 28, 2, 28 },
		{ "abc\tx", 28, 4, 28 },
		{ "\t\tx", 28, 2, 56 },
		{ "a\tb", 40, 2, 40 },
		{ "Startup\tItems", 20, 8, 0 },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.text);
		view->SetTabWidth(test.tabWidth);
		view->SetText(test.text);
		float x = test.x;
		if (x == 0) {
			// A run wider than one stop goes on to the stop after it.
			float run = view->StringWidth("Startup");
			x = (floorf(run / test.tabWidth) + 1) * test.tabWidth;
		}
		EXPECT_NEAR(view->PointAt(test.offset).x - left, x, 0.01);
		EXPECT_NEAR(view->LineWidth(0), x + view->StringWidth(test.text
			+ test.offset), 0.01);
	}

	// A click in the tab's space puts the caret before or after it.
	view->SetTabWidth(28);
	view->SetText("a\tb");
	float a = view->StringWidth("a");
	float top = view->PointAt(0).y + 2;
	EXPECT_EQ(view->OffsetAt(BPoint(left + a + 2, top)), 1);
	EXPECT_EQ(view->OffsetAt(BPoint(left + 26, top)), 2);

	// Drawn: nothing between "a" and the stop, "b" at the stop.
	view->Invalidate();
	window->Unlock();
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	ASSERT_TRUE(window->Lock());
	float lineTop = view->PointAt(0).y;
	float lineBottom = lineTop + view->LineHeight() - 1;
	BRect gap = WindowRect(view, BRect(ceilf(left + a) + 2, lineTop,
		left + 26, lineBottom));
	BRect b = WindowRect(view, BRect(left + 28, lineTop,
		left + 28 + view->StringWidth("b"), lineBottom));
	window->Unlock();
	EXPECT_EQ(CountPixels(window, gap, IsDark), 0);
	EXPECT_GT(CountPixels(window, b, IsDark), 3);
}
