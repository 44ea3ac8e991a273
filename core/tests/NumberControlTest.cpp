// The number control and the link label on the headless display, driven by
// clicks and keys: values stepped and typed, limits that pull values back
// or refuse them, announcements to the parent (one message for all
// controls), disabling; link labels sharing their URL and press state.
#include <LinkStringView.h>
#include <NumberControl.h>

#include <Button.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

using BPrivate::TestDisplay;


namespace {

const BRect kWindowFrame(100, 100, 399, 249);
const BRect kControlFrame(10, 10, 109, 49);
const uint32 kChanged = 'chng';
const uint32 kOtherChanged = 'och2';


struct Announcement {
	uint32 what;
	// What the control gave as its value while the parent handled it.
	int32 value;
};


// The parent of the controls: records every announcement handed to it.
class Panel : public BView {
public:
	Panel()
		:
		BView(BRect(0, 0, 299, 149), "panel", B_FOLLOW_ALL, B_WILL_DRAW)
	{
	}

	virtual void MessageReceived(BMessage* message)
	{
		int32 value = control != NULL ? control->Value() : INT32_MIN;
		heard.push_back({ message->what, value });
		// Receivers may change their copy; the next one is unchanged.
		message->AddInt32("scribbled", 1);
	}

	LNumberControl* control = NULL;
	std::vector<Announcement> heard;
};


class ListeningWindow : public BWindow {
public:
	ListeningWindow()
		:
		BWindow(kWindowFrame, "numbers", B_TITLED_WINDOW, 0)
	{
	}

	virtual void MessageReceived(BMessage* message)
	{
		heard.push_back(message->what);
		BWindow::MessageReceived(message);
	}

	std::vector<uint32> heard;
};


class NumberControlTest : public testing::Test {
protected:
	static void SetUpTestSuite() { TestDisplay::UseHeadless(800, 600, 1); }

	void TearDown() override
	{
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
		TestDisplay::ReleaseButtons();
	}

	LNumberControl* Show(int32 value)
	{
		fWindow = new ListeningWindow();
		fPanel = new Panel();
		BMessage changed(kChanged);
		LNumberControl* control = new LNumberControl(kControlFrame, "number",
			"Count", &changed, value);
		fPanel->control = control;
		fPanel->AddChild(control);
		fWindow->AddChild(fPanel);
		fWindow->Show();
		EXPECT_TRUE(TestDisplay::WaitForIdle());
		return control;
	}

	BButton* Button(LNumberControl* control, int32 index)
	{
		return dynamic_cast<BButton*>(control->ChildAt(index));
	}

	BTextControl* Field(LNumberControl* control)
	{
		return dynamic_cast<BTextControl*>(
			control->FindView("Current Value"));
	}

	void Click(BView* view)
	{
		ASSERT_TRUE(fWindow->Lock());
		BRect bounds = view->Bounds();
		BPoint centre = view->ConvertToScreen(BPoint(
			(bounds.left + bounds.right) / 2,
			(bounds.top + bounds.bottom) / 2));
		fWindow->Unlock();
		TestDisplay::Click(centre);
	}

	std::string FieldText(LNumberControl* control)
	{
		EXPECT_TRUE(fWindow->Lock());
		std::string text = Field(control)->Text();
		fWindow->Unlock();
		return text;
	}

	// Replaces the field's text by typing it.
	void Type(LNumberControl* control, const char* text)
	{
		ASSERT_TRUE(fWindow->Lock());
		Field(control)->MakeFocus(true);
		Field(control)->TextView()->SelectAll();
		fWindow->Unlock();
		if (text[0] == '\0')
			TestDisplay::TypeKey("\x08");
		for (const char* c = text; *c != '\0'; c++) {
			char key[2] = { *c, '\0' };
			TestDisplay::TypeKey(key);
		}
	}

	std::vector<Announcement> Heard()
	{
		EXPECT_TRUE(fWindow->Lock());
		std::vector<Announcement> heard = fPanel->heard;
		fPanel->heard.clear();
		fWindow->Unlock();
		return heard;
	}

	ListeningWindow* fWindow = NULL;
	Panel* fPanel = NULL;
};

}	// namespace


TEST_F(NumberControlTest, ItsPartsAndTheirPlaces)
{
	LNumberControl* control = Show(7);
	ASSERT_TRUE(fWindow->Lock());
	ASSERT_EQ(control->CountChildren(), 3);
	BButton* raise = Button(control, 0);
	BButton* lower = Button(control, 1);
	ASSERT_NE(raise, nullptr);
	ASSERT_NE(lower, nullptr);
	EXPECT_STREQ(raise->Name(), "Button");
	EXPECT_STREQ(raise->Label(), "+");
	EXPECT_EQ(raise->Message()->what, RAISE_NUMBER);
	EXPECT_STREQ(lower->Label(), "-");
	EXPECT_EQ(lower->Message()->what, LOWER_NUMBER);
	ASSERT_NE(Field(control), nullptr);
	EXPECT_STREQ(Field(control)->Text(), "7");
	EXPECT_EQ(Field(control)->Label(), nullptr);
	EXPECT_EQ(Field(control)->Message(), nullptr);
	// Width 99, height 39.
	EXPECT_EQ(raise->Frame().left, 99 * 5 / 8.0f);
	EXPECT_EQ(raise->Frame().right, 98);
	EXPECT_EQ(lower->Frame().top, 39 / 2.0f + 1);
	EXPECT_EQ(Field(control)->Frame().right, 99 * 5 / 8.0f - 3);
	EXPECT_STREQ(control->Label(), "Count");
	EXPECT_TRUE(control->IsEnabled());
	fWindow->Unlock();
}


TEST_F(NumberControlTest, ButtonsStepAndAnnounceWithinTheLimits)
{
	LNumberControl* control = Show(9);
	ASSERT_TRUE(fWindow->Lock());
	control->SetMax(10);
	control->SetMin(8);
	fWindow->Unlock();
	// Setting limits that hold the value announces it unchanged.
	EXPECT_EQ(Heard().size(), 2u);

	struct Step {
		int32 button;
		const char* shown;
		bool announced;
	} steps[] = {
		{ 0, "10", true },
		{ 0, "10", false },
		{ 1, "9", true },
		{ 1, "8", true },
		{ 1, "8", false },
		{ 0, "9", true },
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.shown);
		ASSERT_TRUE(fWindow->Lock());
		BButton* button = Button(control, step.button);
		fWindow->Unlock();
		Click(button);
		EXPECT_EQ(FieldText(control), step.shown);
		std::vector<Announcement> heard = Heard();
		ASSERT_EQ(heard.size(), step.announced ? 1u : 0u);
		if (step.announced) {
			EXPECT_EQ(heard[0].what, kChanged);
			// The receiver reads the new value, not the one before.
			EXPECT_EQ(heard[0].value, atoi(step.shown));
		}
	}

	// Space on the focused raise button presses it too.
	ASSERT_TRUE(fWindow->Lock());
	Button(control, 0)->MakeFocus(true);
	fWindow->Unlock();
	TestDisplay::TypeKey(" ");
	EXPECT_EQ(FieldText(control), "10");
	EXPECT_EQ(Heard().size(), 1u);
}


TEST_F(NumberControlTest, TypedTextIsTheValueTheButtonsStepFrom)
{
	LNumberControl* control = Show(3);
	struct Case {
		const char* typed;
		int32 value;
		const char* afterRaise;
	} cases[] = {
		{ "42", 42, "43" },
		{ "12abc", 12, "13" },
		{ "", 0, "1" },
		{ "-5", -5, "-4" },
		{ "abc", 0, "1" },
		// Beyond int32 the text is held to its limits, and stepping does
		// not wrap around.
		{ "99999999999", INT32_MAX, "2147483647" },
		{ "-99999999999", INT32_MIN, "-2147483647" },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.typed);
		Type(control, test.typed);
		EXPECT_EQ(FieldText(control), test.typed);
		ASSERT_TRUE(fWindow->Lock());
		EXPECT_EQ(control->Value(), test.value);
		BButton* raise = Button(control, 0);
		fWindow->Unlock();
		Click(raise);
		EXPECT_EQ(FieldText(control), test.afterRaise);
	}
}


TEST_F(NumberControlTest, LimitsPullBackOrRefuse)
{
	LNumberControl* control = Show(3);
	ASSERT_TRUE(fWindow->Lock());

	// A new minimum above the value shown pulls it up and announces it.
	control->SetMin(5);
	EXPECT_STREQ(Field(control)->Text(), "5");
	EXPECT_EQ(fPanel->heard.size(), 1u);
	EXPECT_EQ(control->Min(), 5);

	// A value beyond the maximum is refused: shown text kept, no word.
	control->SetValue(7);
	control->SetMax(10);
	fPanel->heard.clear();
	control->SetValue(12);
	EXPECT_STREQ(Field(control)->Text(), "7");
	EXPECT_EQ(control->Value(), 7);
	EXPECT_TRUE(fPanel->heard.empty());
	control->SetValue(4);
	EXPECT_STREQ(Field(control)->Text(), "7");

	// A new maximum below the value shown pulls it down.
	control->SetMax(6);
	EXPECT_STREQ(Field(control)->Text(), "6");
	EXPECT_EQ(control->Max(), 6);

	// Clearing one limit leaves the other.
	control->ClearMin();
	control->SetValue(-100);
	EXPECT_STREQ(Field(control)->Text(), "-100");
	control->SetValue(7);
	EXPECT_STREQ(Field(control)->Text(), "-100");
	control->ClearMax();
	control->SetValue(INT32_MAX);
	EXPECT_EQ(control->Value(), INT32_MAX);
	fWindow->Unlock();
}


TEST_F(NumberControlTest, TheLastControlMadeDecidesTheAnnouncement)
{
	LNumberControl* first = Show(1);
	ASSERT_TRUE(fWindow->Lock());
	// The caller's message may go away: the library keeps a copy.
	std::unique_ptr<BMessage> other(new BMessage(kOtherChanged));
	LNumberControl* second = new LNumberControl(BRect(150, 10, 249, 49),
		"second", "Other", other.get(), 5);
	other.reset();
	fPanel->AddChild(second);
	fWindow->Unlock();

	for (LNumberControl* control : { first, second }) {
		ASSERT_TRUE(fWindow->Lock());
		BButton* raise = Button(control, 0);
		fWindow->Unlock();
		Click(raise);
		std::vector<Announcement> heard = Heard();
		ASSERT_EQ(heard.size(), 1u);
		EXPECT_EQ(heard[0].what, kOtherChanged);
	}
	EXPECT_EQ(FieldText(first), "2");
	EXPECT_EQ(FieldText(second), "6");

	// A control made without a message silences them all.
	ASSERT_TRUE(fWindow->Lock());
	LNumberControl* silent = new LNumberControl(BRect(10, 60, 109, 99),
		"silent", NULL, NULL, 0);
	fPanel->AddChild(silent);
	first->SetValue(50);
	EXPECT_STREQ(Field(first)->Text(), "50");
	EXPECT_TRUE(fPanel->heard.empty());
	EXPECT_EQ(silent->Label(), nullptr);
	fWindow->Unlock();
}


TEST_F(NumberControlTest, DisabledItTakesNoClicksAndIsGrey)
{
	LNumberControl* control = Show(4);
	ASSERT_TRUE(fWindow->Lock());
	control->SetEnabled(false);
	EXPECT_FALSE(control->IsEnabled());
	EXPECT_FALSE(Button(control, 0)->IsEnabled());
	EXPECT_FALSE(Button(control, 1)->IsEnabled());
	EXPECT_FALSE(Field(control)->IsEnabled());
	rgb_color grey = control->HighColor();
	EXPECT_EQ(grey.red, 150);
	EXPECT_EQ(grey.green, 150);
	EXPECT_EQ(grey.blue, 150);
	BButton* raise = Button(control, 0);
	fWindow->Unlock();
	Click(raise);
	EXPECT_EQ(FieldText(control), "4");
	EXPECT_TRUE(Heard().empty());

	ASSERT_TRUE(fWindow->Lock());
	control->SetEnabled(true);
	EXPECT_TRUE(control->IsEnabled());
	EXPECT_EQ(control->HighColor().red, 0);
	fWindow->Unlock();
	Click(raise);
	EXPECT_EQ(FieldText(control), "5");
}


TEST_F(NumberControlTest, WithoutAParentViewTheWindowHearsIt)
{
	fWindow = new ListeningWindow();
	BMessage changed(kChanged);
	LNumberControl* control = new LNumberControl(kControlFrame, "number",
		"Count", &changed, 0);
	// Before it is attached nobody hears, and nothing breaks.
	control->SetValue(3);
	fWindow->AddChild(control);
	fWindow->Show();
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(control->Value(), 3);
	BButton* lower = Button(control, 1);
	fWindow->heard.clear();
	fWindow->Unlock();
	Click(lower);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_STREQ(Field(control)->Text(), "2");
	EXPECT_EQ(std::count(fWindow->heard.begin(), fWindow->heard.end(),
		kChanged), 1);
	fWindow->Unlock();
}


TEST_F(NumberControlTest, LinkLabelsShareTheirURLAndPressState)
{
	fWindow = new ListeningWindow();
	LinkStringView* first = new LinkStringView(BRect(10, 10, 149, 29),
		"first", "Home page", "http://example.org/",
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	EXPECT_EQ(std::string(LinkStringView::URL().String()),
		"http://example.org/");
	EXPECT_TRUE(LinkStringView::HasURL());
	LinkStringView* second = new LinkStringView(BRect(10, 40, 149, 59),
		"second", "Mail", "", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	EXPECT_FALSE(LinkStringView::HasURL());
	fWindow->AddChild(first);
	fWindow->AddChild(second);
	fWindow->Show();
	ASSERT_TRUE(TestDisplay::WaitForIdle());

	ASSERT_TRUE(fWindow->Lock());
	EXPECT_STREQ(first->Text(), "Home page");
	first->SetURL("http://example.org/other");
	EXPECT_EQ(std::string(LinkStringView::URL().String()),
		"http://example.org/other");
	EXPECT_TRUE(LinkStringView::HasURL());
	EXPECT_TRUE(LinkStringView::DoesHover());
	second->SetHover(false);
	EXPECT_FALSE(LinkStringView::DoesHover());
	BPoint onSecond = second->ConvertToScreen(BPoint(20, 10));
	fWindow->Unlock();

	// A press on one label is the state of all; the release clears it.
	TestDisplay::MoveMouse(onSecond);
	TestDisplay::PressButtons();
	EXPECT_TRUE(LinkStringView::MouseWasDown());
	TestDisplay::MoveMouse(onSecond + BPoint(0, 100));
	EXPECT_TRUE(LinkStringView::MouseWasDown());
	TestDisplay::ReleaseButtons();
	EXPECT_FALSE(LinkStringView::MouseWasDown());
	// The click opened nothing and changed nothing else.
	EXPECT_EQ(std::string(LinkStringView::URL().String()),
		"http://example.org/other");

	// The label shows its text.
	int32 dark = 0;
	for (int32 y = 10; y <= 29; y++) {
		for (int32 x = 10; x <= 149; x++) {
			rgb_color pixel = TestDisplay::WindowPixel(fWindow, BPoint(x, y));
			if (pixel.red < 100 && pixel.green < 100 && pixel.blue < 100)
				dark++;
		}
	}
	EXPECT_GT(dark, 20);
}
