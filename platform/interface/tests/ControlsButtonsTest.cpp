// Buttons, check boxes and radio buttons driven by clicks and keys: the
// messages they send, their values, keyboard focus and what they draw.
#include <gtest/gtest.h>

#include <Button.h>
#include <CheckBox.h>
#include <RadioButton.h>
#include <Slider.h>
#include <StatusBar.h>
#include <StringView.h>
#include <Box.h>

#include "ControlsTestSupport.h"

using namespace ctltest;

namespace {

const uint32 kPressed = 'prss';
const uint32 kToggled = 'tggl';
const uint32 kChosen = 'chsn';
const uint32 kOther = 'othr';

}


TEST(ControlsButton, ClickInvokesWithWhenSourceAndValue)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 249, 149));
	BButton* button = new BButton(BRect(10, 10, 110, 35), "ok", "Press",
		new BMessage(kPressed));
	window->AddChild(button);
	Shown shown(window);

	bigtime_t before = system_time();
	ClickView(button);
	ASSERT_EQ(window->Log().Count(kPressed), 1);
	BMessage sent = window->Log().Last(kPressed);
	int64 when = 0;
	EXPECT_EQ(sent.FindInt64("when", &when), B_OK);
	EXPECT_GE(when, before);
	void* source = NULL;
	EXPECT_EQ(sent.FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, (void*)button);
	EXPECT_TRUE(sent.HasInt32("be:value"));

	// Pressed inside but released outside: nothing is sent, and the
	// button comes up again.
	BPoint inside = ScreenCenter(button);
	TestDisplay::Drag(inside, inside + BPoint(0, 60));
	EXPECT_EQ(window->Log().Count(kPressed), 1);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(button->Value(), B_CONTROL_OFF);
	// A disabled button cannot be pressed.
	button->SetEnabled(false);
	window->Unlock();
	ClickView(button);
	EXPECT_EQ(window->Log().Count(kPressed), 1);
}


TEST(ControlsButton, DrawsItsLabelAndTheDefaultFrame)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 299, 149));
	BButton* plain = new BButton(BRect(10, 10, 110, 35), "plain", "Cancel",
		new BMessage(kOther));
	BButton* ok = new BButton(BRect(130, 10, 230, 35), "ok", "OK",
		new BMessage(kPressed));
	window->AddChild(plain);
	window->AddChild(ok);
	ASSERT_TRUE(window->Lock());
	ok->MakeDefault(true);
	window->Unlock();
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	// The default button grew by its frame on every side.
	EXPECT_EQ(ok->Frame(), BRect(127, 7, 233, 38));
	EXPECT_TRUE(ok->IsDefault());
	BRect label = plain->Bounds().InsetByCopy(8, 6);
	window->Unlock();
	// Black label text on the light face.
	EXPECT_GT(CountPixels(window, WindowRect(plain, label), IsDark), 10);
	// The ring of the default button is dark at its outer edge, where
	// the other button leaves the panel.
	EXPECT_LT(TestDisplay::WindowPixel(window, BPoint(180, 7)).red, 130);
	EXPECT_GT(TestDisplay::WindowPixel(window, BPoint(60, 7)).red, 200);

	// Enter with no focused view presses the default button.
	TestDisplay::TypeKey("\n");
	EXPECT_EQ(window->Log().Count(kPressed), 1);
	EXPECT_EQ(window->Log().Count(kOther), 0);

	// Giving the role to the other button takes it from the first.
	ASSERT_TRUE(window->Lock());
	plain->MakeDefault(true);
	EXPECT_FALSE(ok->IsDefault());
	EXPECT_EQ(ok->Frame(), BRect(130, 10, 230, 35));
	window->Unlock();
	TestDisplay::TypeKey("\n");
	EXPECT_EQ(window->Log().Count(kOther), 1);
	EXPECT_EQ(window->Log().Count(kPressed), 1);
}


TEST(ControlsCheckBox, ClickAndSpaceToggleAndTheMarkShows)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 249, 149));
	BCheckBox* box = new BCheckBox(BRect(10, 10, 150, 30), "box", "Remember",
		new BMessage(kToggled));
	window->AddChild(box);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	BRect mark = WindowRect(box, BRect(4, 4, 9, 9));
	BRect label = WindowRect(box, BRect(18, 0, 140, 20));
	window->Unlock();
	EXPECT_EQ(CountPixels(window, mark, IsDark), 0);
	EXPECT_GT(CountPixels(window, label, IsDark), 10);

	ClickView(box, BPoint(6, 8));
	ASSERT_EQ(window->Log().Count(kToggled), 1);
	int32 value = -1;
	EXPECT_EQ(window->Log().Last(kToggled).FindInt32("be:value", &value),
		B_OK);
	EXPECT_EQ(value, B_CONTROL_ON);
	EXPECT_GT(CountPixels(window, mark, IsDark), 6);

	// A click on the label counts too; it turns the box off again.
	ClickView(box, BPoint(60, 8));
	ASSERT_EQ(window->Log().Count(kToggled), 2);
	EXPECT_EQ(window->Log().Last(kToggled).FindInt32("be:value", &value),
		B_OK);
	EXPECT_EQ(value, B_CONTROL_OFF);

	// Focused, it shows the blue mark and Space toggles it.
	EXPECT_EQ(CountPixels(window, label, IsNavigationBlue), 0);
	ASSERT_TRUE(window->Lock());
	box->MakeFocus(true);
	window->Unlock();
	TestDisplay::WaitForIdle();
	EXPECT_GT(CountPixels(window, label, IsNavigationBlue), 10);
	TestDisplay::TypeKey(" ");
	EXPECT_EQ(window->Log().Count(kToggled), 3);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(box->Value(), B_CONTROL_ON);
	window->Unlock();
}


TEST(ControlsRadioButton, SiblingsAreExclusiveAndShortFramesGrow)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 299, 199));
	BView* group = new BView(BRect(0, 0, 249, 149), "group", B_FOLLOW_ALL,
		B_WILL_DRAW);
	group->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	BRadioButton* first = new BRadioButton(BRect(10, 10, 150, 12), "first",
		"First", new BMessage(kChosen));
	BRadioButton* second = new BRadioButton(BRect(10, 40, 150, 60), "second",
		"Second", new BMessage(kChosen));
	BRadioButton* third = new BRadioButton(BRect(10, 70, 150, 90), "third",
		"Third", new BMessage(kChosen));
	// Grown to the minimum height at construction.
	EXPECT_GE(first->Bounds().Height(), 13);
	group->AddChild(first);
	group->AddChild(second);
	group->AddChild(third);
	window->AddChild(group);
	ASSERT_TRUE(window->Lock());
	first->SetValue(B_CONTROL_ON);
	// Its label in the high colour the owner chose.
	second->SetHighColor(200, 0, 0);
	window->Unlock();
	Shown shown(window);

	ClickView(second, BPoint(6, 8));
	ASSERT_EQ(window->Log().Count(kChosen), 1);
	void* source = NULL;
	window->Log().Last(kChosen).FindPointer("source", &source);
	EXPECT_EQ(source, (void*)second);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(first->Value(), B_CONTROL_OFF);
	EXPECT_EQ(second->Value(), B_CONTROL_ON);
	EXPECT_EQ(third->Value(), B_CONTROL_OFF);

	// Code turning one on turns the others off too, without a message.
	third->SetValue(B_CONTROL_ON);
	EXPECT_EQ(second->Value(), B_CONTROL_OFF);
	// A disabled button may still show on.
	third->SetEnabled(false);
	EXPECT_EQ(third->Value(), B_CONTROL_ON);
	BRect dot = WindowRect(second, BRect(5, 5, 8, 8));
	BRect secondLabel = WindowRect(second, BRect(18, 0, 140, 16));
	window->Unlock();
	EXPECT_EQ(window->Log().Count(kChosen), 1);
	TestDisplay::WaitForIdle();
	EXPECT_EQ(CountPixels(window, dot, IsDark), 0);
	EXPECT_GT(CountPixels(window, secondLabel, [](rgb_color c) {
		return c.red > 150 && c.green < 120 && c.blue < 120;
	}), 5);
}


TEST(ControlsNavigation, TabMovesTheFocusOverEnabledControls)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 299, 199));
	BButton* button = new BButton(BRect(10, 10, 110, 35), "button", "Go",
		new BMessage(kPressed));
	BCheckBox* disabled = new BCheckBox(BRect(10, 45, 150, 60), "disabled",
		"Disabled", new BMessage(kToggled));
	BCheckBox* box = new BCheckBox(BRect(10, 70, 150, 85), "box", "Box",
		new BMessage(kToggled));
	BStringView* text = new BStringView(BRect(10, 100, 150, 115), "text",
		"Not navigable");
	window->AddChild(button);
	window->AddChild(disabled);
	window->AddChild(box);
	window->AddChild(text);
	ASSERT_TRUE(window->Lock());
	disabled->SetEnabled(false);
	window->Unlock();
	Shown shown(window);

	TestDisplay::TypeKey("\t");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), button);
	window->Unlock();
	// The focused button shows the blue line under its label.
	EXPECT_GT(CountPixels(window, WindowRect(button), IsNavigationBlue), 5);

	TestDisplay::TypeKey("\t");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), box);
	window->Unlock();
	EXPECT_EQ(CountPixels(window, WindowRect(button), IsNavigationBlue), 0);

	// Space presses the focused control; Enter goes nowhere without a
	// default button.
	TestDisplay::TypeKey(" ");
	EXPECT_EQ(window->Log().Count(kToggled), 1);

	// Around again, and backwards with Shift.
	TestDisplay::TypeKey("\t");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), button);
	window->Unlock();
	TestDisplay::TypeKey("\t", B_SHIFT_KEY);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), box);
	window->Unlock();
	TestDisplay::TypeKey(" ");
	EXPECT_EQ(window->Log().Count(kToggled), 2);
	EXPECT_EQ(window->Log().Count(kPressed), 0);
}


TEST(ControlsButton, SetDefaultButtonMakesEnterPressIt)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 299, 149));
	BButton* cancel = new BButton(BRect(10, 10, 110, 35), "cancel", "Cancel",
		new BMessage(kOther));
	BButton* ok = new BButton(BRect(130, 10, 230, 35), "ok", "OK",
		new BMessage(kPressed));
	window->AddChild(cancel);
	window->AddChild(ok);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->DefaultButton(), (BButton*)NULL);
	window->SetDefaultButton(ok);
	EXPECT_EQ(window->DefaultButton(), ok);
	EXPECT_TRUE(ok->IsDefault());
	// It is drawn (and sized) as the default.
	EXPECT_EQ(ok->Frame(), BRect(127, 7, 233, 38));
	window->Unlock();
	Shown shown(window);

	TestDisplay::TypeKey("\n");
	EXPECT_EQ(window->Log().Count(kPressed), 1);
	EXPECT_EQ(window->Log().Count(kOther), 0);

	// Another button takes the role over.
	ASSERT_TRUE(window->Lock());
	window->SetDefaultButton(cancel);
	EXPECT_EQ(window->DefaultButton(), cancel);
	EXPECT_FALSE(ok->IsDefault());
	EXPECT_EQ(ok->Frame(), BRect(130, 10, 230, 35));
	window->Unlock();
	TestDisplay::TypeKey("\n");
	EXPECT_EQ(window->Log().Count(kOther), 1);
	EXPECT_EQ(window->Log().Count(kPressed), 1);

	// NULL leaves the window without one: Enter presses nothing.
	ASSERT_TRUE(window->Lock());
	window->SetDefaultButton(NULL);
	EXPECT_EQ(window->DefaultButton(), (BButton*)NULL);
	EXPECT_FALSE(cancel->IsDefault());
	EXPECT_EQ(cancel->Frame(), BRect(10, 10, 110, 35));
	window->Unlock();
	TestDisplay::TypeKey("\n");
	EXPECT_EQ(window->Log().Count(kOther), 1);
	EXPECT_EQ(window->Log().Count(kPressed), 1);

	// A button of another window is not taken.
	BWindow* other = new BWindow(BRect(300, 50, 399, 99), "other",
		B_TITLED_WINDOW, 0);
	BButton* foreign = new BButton(BRect(5, 5, 90, 30), "foreign", "Foreign",
		new BMessage(kToggled));
	other->AddChild(foreign);
	ASSERT_TRUE(window->Lock());
	window->SetDefaultButton(foreign);
	EXPECT_EQ(window->DefaultButton(), (BButton*)NULL);
	EXPECT_FALSE(foreign->IsDefault());
	window->Unlock();
	other->Lock();
	other->Quit();
}


TEST(ControlsNavigation, TabVisitsNavigableViewsAndControlTabJumpsGroups)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 349, 249));
	// Two boxes with the platform's default flags (navigation groups)
	// around a control each; a plain button outside them.
	BBox* first = new BBox(BRect(10, 10, 140, 90), "first");
	BBox* second = new BBox(BRect(150, 10, 280, 90), "second");
	EXPECT_NE(first->Flags() & B_NAVIGABLE_JUMP, 0u);
	EXPECT_EQ(first->Flags() & B_NAVIGABLE, 0u);
	BCheckBox* one = new BCheckBox(BRect(10, 20, 120, 35), "one", "One",
		new BMessage(kToggled));
	BCheckBox* two = new BCheckBox(BRect(10, 45, 120, 60), "two", "Two",
		new BMessage(kToggled));
	BCheckBox* three = new BCheckBox(BRect(10, 20, 120, 35), "three", "Three",
		new BMessage(kToggled));
	BButton* outside = new BButton(BRect(10, 120, 110, 145), "outside", "Go",
		new BMessage(kPressed));
	first->AddChild(one);
	first->AddChild(two);
	second->AddChild(three);
	window->AddChild(first);
	window->AddChild(second);
	window->AddChild(outside);
	Shown shown(window);

	auto focus = [window]() {
		EXPECT_TRUE(window->Lock());
		BView* view = window->CurrentFocus();
		window->Unlock();
		return view;
	};
	// Tab never stops on a box.
	const BView* tabOrder[] = {one, two, three, outside, one};
	for (const BView* expected : tabOrder) {
		TestDisplay::TypeKey("\t");
		EXPECT_EQ(focus(), expected) << expected->Name();
	}

	// Control+Tab goes to the first control of the next group, round
	// again, and back with Shift.
	struct Jump {
		uint32 modifiers;
		const BView* expected;
	};
	const Jump jumps[] = {
		{B_CONTROL_KEY, three},
		{B_CONTROL_KEY, one},
		{B_CONTROL_KEY | B_SHIFT_KEY, three},
		{B_CONTROL_KEY | B_SHIFT_KEY, one},
	};
	for (const Jump& jump : jumps) {
		TestDisplay::TypeKey("\t", jump.modifiers);
		EXPECT_EQ(focus(), jump.expected) << jump.expected->Name();
	}
	// From inside a group, not only from its first view.
	TestDisplay::TypeKey("\t");
	EXPECT_EQ(focus(), two);
	TestDisplay::TypeKey("\t", B_CONTROL_KEY);
	EXPECT_EQ(focus(), three);
	// Neither key pressed a control.
	EXPECT_EQ(window->Log().Count(kToggled), 0);
}
