// The library's controls used as a person uses them: spin buttons stepped
// and typed into, pop-up items chosen (also ones added later), check
// boxes, sliders that stop on their granularity, and buttons; each
// message checked where it arrives.
#include <gtest/gtest.h>

#include <Arrange.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Menu.h>
#include <MenuBar.h>
#include <TextControl.h>

#include "ArrangeTestSupport.h"
#include "TransportMarks.h"

using namespace arrangetest;
using BPrivate::arrange::MarkFrame;

namespace {

// Works real controls with simulated clicks and keys and checks which messages come out, what they
// carry and who gets them. Every test puts its controls in a group inside a RecordingWindow, shows
// it through Shown, sends input through TestDisplay and then reads the log of the handler or of
// the window. Input is handled in the window's own thread, so a test waits for a message count or
// for idle before it compares. Views are read under the window's lock, which is given up before
// input is sent so that the window can act on it.
float
PixelWidth(BRect rect)
{
	return rect.Width() + 1;
}


// BRect edges are inclusive: top 0 and bottom 9 give a Height() of 9 but cover 10 rows.
float
PixelHeight(BRect rect)
{
	return rect.Height() + 1;
}


int32
Int32Of(const BMessage& message, const char* name)
{
	int32 value = -1;
	message.FindInt32(name, &value);
	return value;
}


// The address comes back without its type, so callers compare it with the same base class that was
// stored. An object with several bases can have a different address for each, hence the casts to
// BControl* wherever "source" is checked.
void*
PointerOf(const BMessage& message, const char* name)
{
	void* pointer = NULL;
	message.FindPointer(name, &pointer);
	return pointer;
}


// A window of controls that target a handler of their own, which is not
// the window.
struct HandlerWindow {
	RecordingWindow* window;
	RecordingHandler* handler;

	// The default frame is only 2 by 2 pixels, which leaves it to the layout to grow the window
	// around its controls.
	explicit HandlerWindow(BRect frame = BRect(100, 100, 101, 101))
	{
		window = new RecordingWindow(frame);
		handler = new RecordingHandler;
		// A handler gets messages only through a looper it belongs to, and AddHandler needs that
		// looper locked.
		window->Lock();
		window->AddHandler(handler);
		window->Unlock();
	}
};


TEST(ArrangeControls, SpinButtonStepsAndTakesTypedNumbersWithinItsLimits)
{
	HandlerWindow setup;
	RecordingWindow* window = setup.window;
	RecordingHandler* handler = setup.handler;
	SpinButton* limit = new SpinButton("Max. number of clients", SPIN_INTEGER,
		handler);
	limit->SetMinimum(1);
	limit->SetMaximum(500);
	// 0 lies below the minimum just set, so the value becomes 1.
	limit->SetValue(0);
	EXPECT_EQ(1, limit->Value());
	// One step below the maximum: the first click reaches 500 and the second has nowhere to go.
	// The log's count of 1 after the first click also shows that SetValue itself sent nothing.
	limit->SetValue(499);
	window->AddChild(new VGroup(limit, NULL));
	Shown shown(window);
	MessageLog& log = handler->Log();

	// Up to the maximum and no further
	TestDisplay::Click(ScreenCenter(limit, limit->UpArrowFrame()));
	ASSERT_TRUE(WaitUntil([&] { return log.Count(M_SPIN_CHANGED) == 1; }));
	BMessage changed = log.Last(M_SPIN_CHANGED);
	EXPECT_EQ(500, Int32Of(changed, "be:value"));
	EXPECT_EQ(static_cast<BControl*>(limit), PointerOf(changed, "source"));
	TestDisplay::Click(ScreenCenter(limit, limit->UpArrowFrame()));
	// No message is expected here, so there is no count to wait for; the click must be fully
	// handled before an unchanged count means anything.
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(1, log.Count(M_SPIN_CHANGED));
	TestDisplay::Click(ScreenCenter(limit, limit->DownArrowFrame()));
	ASSERT_TRUE(WaitUntil([&] { return log.Count(M_SPIN_CHANGED) == 2; }));
	EXPECT_EQ(499, Int32Of(log.Last(M_SPIN_CHANGED), "be:value"));
	EXPECT_EQ(0, window->Log().Count(M_SPIN_CHANGED));

	// Typed: the value follows at once, Enter sends it, held in the limits
	ASSERT_TRUE(window->Lock());
	// Emptied first so that the typed digits are the whole number, 7 and 0 giving 70.
	limit->TextControl()->SetText("");
	limit->TextControl()->MakeFocus(true);
	window->Unlock();
	TestDisplay::TypeKey("7");
	TestDisplay::TypeKey("0");
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(70, limit->Value());
	window->Unlock();
	// Typing changes the value without sending it; the count is still that of the two arrow
	// clicks.
	EXPECT_EQ(2, log.Count(M_SPIN_CHANGED));
	// Two more zeros make 7000, which Enter brings down to the maximum of 500 in the message, the
	// value and the text.
	for (const char* key : { "0", "0", "\n" })
		TestDisplay::TypeKey(key);
	ASSERT_TRUE(WaitUntil([&] { return log.Count(M_SPIN_CHANGED) == 3; }));
	EXPECT_EQ(500, Int32Of(log.Last(M_SPIN_CHANGED), "be:value"));
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(500, limit->Value());
	EXPECT_STREQ("500", limit->TextControl()->Text());
	// Something that is no number leaves the value as it was
	limit->TextControl()->SetText("many");
	window->Unlock();
	// Enter sends a message even when the text is refused, with the old value, and puts the old
	// number back in the field.
	TestDisplay::TypeKey("\n");
	ASSERT_TRUE(WaitUntil([&] { return log.Count(M_SPIN_CHANGED) == 4; }));
	EXPECT_EQ(500, Int32Of(log.Last(M_SPIN_CHANGED), "be:value"));
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ("500", limit->TextControl()->Text());
	window->Unlock();
}


TEST(ArrangeControls, PopupItemsSendTheirIndexToTheHandler)
{
	HandlerWindow setup;
	RecordingWindow* window = setup.window;
	RecordingHandler* handler = setup.handler;
	// The labels are a variable argument list, so the closing NULL is what ends them.
	MPopup* format = new MPopup("Stream format:", new BMessage('pset'),
		handler, "128 kbit, 44.1 kHz, stereo", "64 kbit, 44.1 kHz, stereo",
		"16 kbit, 22.05 kHz, mono", NULL);
	// Marked from code: nothing is sent
	format->SetActive(1, true);
	EXPECT_EQ(1, format->ActiveIndex());
	window->AddChild(new VGroup(format, NULL));
	Shown shown(window);
	MessageLog& log = handler->Log();

	BMenuField* field = format->Menu();
	BMenu* menu = field->Menu();
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ("64 kbit, 44.1 kHz, stereo", field->MenuItem()->Label());
	// The pop-up is wide enough for its widest item
	EXPECT_GE(field->Bounds().Width(), field->Divider()
		+ field->StringWidth("128 kbit, 44.1 kHz, stereo"));
	window->Unlock();
	EXPECT_EQ(0, log.Count('pset'));

	// Opens the pop-up and clicks one item. The menu has a window only while it is open, so the
	// item's place can be asked for only after the wait. A failed ASSERT leaves just this lambda,
	// not the test; the wait after each call then fails in turn.
	auto choose = [&](int32 index) {
		TestDisplay::Click(ScreenCenter(field->MenuBar()));
		ASSERT_TRUE(WaitUntil([&] { return menu->Window() != NULL; }));
		BMenuItem* item = menu->ItemAt(index);
		BWindow* menuWindow = menu->Window();
		ASSERT_TRUE(menuWindow->Lock());
		// The frame is in the menu's coordinates and the click needs the screen's; the menu's
		// window is unlocked again before the click so that it can track the mouse.
		BRect frame = item->Frame();
		BPoint where = menu->ConvertToScreen(BPoint(
			floorf((frame.left + frame.right) / 2),
			floorf((frame.top + frame.bottom) / 2)));
		menuWindow->Unlock();
		TestDisplay::Click(where);
	};

	choose(2);
	ASSERT_TRUE(WaitUntil([&] { return log.Count('pset') == 1; }));
	EXPECT_EQ(2, Int32Of(log.Last('pset'), "index"));
	EXPECT_EQ(2, format->ActiveIndex());
	EXPECT_EQ(0, window->Log().Count('pset'));

	// An item the caller adds later reaches the same handler
	ASSERT_TRUE(window->Lock());
	// The new item is given no target here and becomes index 3, after the three labels.
	menu->AddItem(new BMenuItem("Custom", new BMessage('cust')));
	window->Unlock();
	choose(3);
	ASSERT_TRUE(WaitUntil([&] { return log.Count('cust') == 1; }));
	EXPECT_EQ(3, Int32Of(log.Last('cust'), "index"));
	EXPECT_EQ(0, window->Log().Count('cust'));
}


TEST(ArrangeControls, PopupsOfLabelsAloneAndEmptyOnes)
{
	// Items without messages; one marked from code
	MPopup* size = new MPopup("Display size:", "20x2", "20x4", "40x2", "40x4",
		NULL);
	// Marking works before the pop-up is in any window.
	size->SetActive(3, true);
	EXPECT_EQ(4, size->Menu()->Menu()->CountItems());
	EXPECT_EQ(3, size->ActiveIndex());
	EXPECT_EQ(nullptr, size->Menu()->Menu()->ItemAt(0)->Message());
	size->SetActive(3, false);
	// With its only mark taken away, the pop-up reports -1 for no active item.
	EXPECT_EQ(-1, size->ActiveIndex());

	// Filled by its owner later; those items go to the window
	MPopup* synth = new MPopup("Synth:", NULL);
	// A NULL straight after the title makes a pop-up with no items.
	EXPECT_EQ(0, synth->Menu()->Menu()->CountItems());
	synth->Menu()->Menu()->AddItem(new BMenuItem("Patches.hsb",
		new BMessage('synt')));
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 101, 101));
	window->AddChild(new VGroup(size, synth, NULL));
	Shown shown(window);
	ASSERT_TRUE(window->Lock());
	// Labels beside each other line up only with DivideSame; both fit
	EXPECT_GE(synth->Menu()->Divider(),
		synth->Menu()->StringWidth("Synth:"));
	window->Unlock();

	BMenu* menu = synth->Menu()->Menu();
	TestDisplay::Click(ScreenCenter(synth->Menu()->MenuBar()));
	ASSERT_TRUE(WaitUntil([&] { return menu->Window() != NULL; }));
	BWindow* menuWindow = menu->Window();
	ASSERT_TRUE(menuWindow->Lock());
	BRect frame = menu->ItemAt(0)->Frame();
	BPoint where = menu->ConvertToScreen(BPoint(
		floorf((frame.left + frame.right) / 2),
		floorf((frame.top + frame.bottom) / 2)));
	menuWindow->Unlock();
	TestDisplay::Click(where);
	ASSERT_TRUE(WaitUntil([&] { return window->Log().Count('synt') == 1; }));
	EXPECT_EQ(0, Int32Of(window->Log().Last('synt'), "index"));
}


TEST(ArrangeControls, CheckBoxesCarryThemselvesAndTheirValue)
{
	HandlerWindow setup;
	RecordingWindow* window = setup.window;
	RecordingHandler* handler = setup.handler;
	// Made with a code alone: its message goes to the window
	MCheckBox* mute = new MCheckBox("Mute audio on server", '!chk', true);
	MCheckBox* lock = new MCheckBox("lock pitch", new BMessage('lok!'),
		handler, false);
	EXPECT_EQ(B_CONTROL_ON, mute->Value());
	EXPECT_EQ(B_CONTROL_OFF, lock->Value());
	window->AddChild(new VGroup(mute, lock, NULL));
	Shown shown(window);

	TestDisplay::Click(ScreenCenter(mute));
	ASSERT_TRUE(WaitUntil([&] {
		return window->Log().Count(M_CHECKBOX_CHANGED) == 1; }));
	BMessage changed = window->Log().Last(M_CHECKBOX_CHANGED);
	// The message holds the check box twice: as an MCheckBox under M_CHECKBOX_POINTER and as a
	// BControl under "source".
	EXPECT_EQ(mute, PointerOf(changed, M_CHECKBOX_POINTER));
	EXPECT_EQ(static_cast<BControl*>(mute), PointerOf(changed, "source"));
	// The box started checked, so one click turns it off.
	EXPECT_EQ(B_CONTROL_OFF, Int32Of(changed, "be:value"));

	TestDisplay::Click(ScreenCenter(lock));
	ASSERT_TRUE(WaitUntil([&] { return handler->Log().Count('lok!') == 1; }));
	changed = handler->Log().Last('lok!');
	EXPECT_EQ(lock, PointerOf(changed, M_CHECKBOX_POINTER));
	EXPECT_EQ(B_CONTROL_ON, Int32Of(changed, "be:value"));
	EXPECT_EQ(0, window->Log().Count('lok!'));
}


TEST(ArrangeControls, SliderStopsOnMultiplesOfItsGranularity)
{
	// 300 pixels wide, to give the bar clicks further down enough room to tell stops apart.
	HandlerWindow setup(BRect(100, 100, 399, 199));
	RecordingWindow* window = setup.window;
	RecordingHandler* handler = setup.handler;
	MSlider* pitch = new MSlider("Pitch", 0, 24000, 1000,
		new BMessage('chg!'), handler);
	struct {
		int32 set;
		int32 expected;
	} cases[] = {
		{ 12345, 12000 }, { 12500, 13000 }, { 23999, 24000 }, { -400, 0 },
		{ 30000, 24000 }, { 1000, 1000 },
	};
	// Values round to the nearest stop, halves upward (12500 becomes 13000), and stay in the
	// limits (-400 becomes 0, 30000 becomes 24000).
	for (const auto& test : cases) {
		pitch->SetValue(test.set);
		EXPECT_EQ(test.expected, pitch->Value()) << test.set;
	}
	pitch->SetGranularity(1);
	pitch->SetValue(12345);
	EXPECT_EQ(12345, pitch->Value());
	pitch->SetGranularity(1000);
	// Setting the granularity moves the current value to a stop at once: 12345 becomes 12000.
	EXPECT_EQ(12000, pitch->Value());

	// A stop that is no multiple: the thumb stays inside the limits
	MSlider* odd = new MSlider("mix", 5, 95, 40);
	// 95 is nearest to stop 80. 0 is nearest to stop 0, but that lies under the minimum of 5, so
	// the value is the first stop inside, 40.
	odd->SetValue(95);
	EXPECT_EQ(80, odd->Value());
	odd->SetValue(0);
	EXPECT_EQ(40, odd->Value());
	// Never added to a window, so the test still owns it.
	delete odd;

	window->AddChild(new VGroup(pitch, NULL));
	Shown shown(window);
	MessageLog& log = handler->Log();

	// The arrow key moves one stop; the message carries the new value
	ASSERT_TRUE(window->Lock());
	pitch->MakeFocus(true);
	window->Unlock();
	TestDisplay::TypeKey("\x1d");
	ASSERT_TRUE(WaitUntil([&] { return log.Count('chg!') == 1; }));
	EXPECT_EQ(13000, Int32Of(log.Last('chg!'), "be:value"));
	EXPECT_EQ(static_cast<BControl*>(pitch),
		PointerOf(log.Last('chg!'), "source"));

	// Wherever the bar is clicked, the value is a stop
	for (float part : { 0.23f, 0.61f, 0.87f }) {
		ASSERT_TRUE(window->Lock());
		BRect bar = pitch->BarFrame();
		BPoint where = pitch->ConvertToScreen(BPoint(
			bar.left + floorf(bar.Width() * part),
			floorf((bar.top + bar.bottom) / 2)));
		window->Unlock();
		TestDisplay::Click(where);
		ASSERT_TRUE(TestDisplay::WaitForIdle());
		ASSERT_TRUE(window->Lock());
		int32 value = pitch->Value();
		window->Unlock();
		EXPECT_EQ(0, value % 1000) << value;
		EXPECT_NEAR(24000 * part, value, 1500) << part;
	}
}


TEST(ArrangeControls, ButtonsAndTransportButtonsReachTheirHandler)
{
	HandlerWindow setup;
	RecordingWindow* window = setup.window;
	RecordingHandler* handler = setup.handler;
	MButton* restart = new MButton("Restart", new BMessage('strt'), handler);
	MStop* stop = new MStop(handler, new BMessage('aaab'));
	MPlayFW* play = new MPlayFW(handler, new BMessage('aaaa'));
	MTextControl* station = new MTextControl("Name", "Radio",
		new BMessage('name'));
	window->AddChild(new VGroup(restart, new HGroup(stop, play, NULL),
		station, NULL));
	Shown shown(window);
	MessageLog& log = handler->Log();

	// The static_cast below goes down from BView to BButton unchecked, so only views derived from
	// BButton may be listed.
	for (auto [button, what] : { std::pair<BView*, uint32>(restart, 'strt'),
			std::pair<BView*, uint32>(stop, 'aaab'),
			std::pair<BView*, uint32>(play, 'aaaa') }) {
		TestDisplay::Click(ScreenCenter(button));
		// The structured binding is copied into a capture of its own, since capturing one by
		// reference is not allowed before C++20.
		ASSERT_TRUE(WaitUntil([&, what = what] { return log.Count(what) == 1; }));
		EXPECT_EQ(static_cast<BControl*>(static_cast<BButton*>(button)),
			PointerOf(log.Last(what), "source"));
	}
	EXPECT_EQ(0, window->Log().Count('strt'));

	// The marks: a square and a triangle pointing right
	TestDisplay::SaveWindowPNG(window,
		OutputPath("arrange-transport.png").c_str());
	BRect stopMark = WindowRect(stop, MarkFrame(stop));
	// A square fills its frame, so the dark pixels must equal its area.
	EXPECT_EQ(PixelWidth(stopMark) * PixelHeight(stopMark),
		CountDark(window, stopMark));
	BRect playMark = WindowRect(play, MarkFrame(play));
	BRect left = playMark;
	// Three columns at each end: the triangle's long side is dark on the left, while the right
	// holds little more than the tip, with its top two rows bare.
	left.right = left.left + 2;
	BRect right = playMark;
	right.left = right.right - 2;
	EXPECT_GE(CountDark(window, left), 20);
	EXPECT_LE(CountDark(window, right), 6);
	EXPECT_EQ(0, CountDark(window, BRect(right.left, right.top, right.right,
		right.top + 1)));

	// A text control with a modification message reports every change
	ASSERT_TRUE(window->Lock());
	station->MakeFocus(true);
	window->Unlock();
	TestDisplay::TypeKey("X");
	// At least one, as a single key may report more than one change.
	ASSERT_TRUE(WaitUntil([&] { return window->Log().Count('name') >= 1; }));
	EXPECT_EQ(static_cast<BControl*>(station),
		PointerOf(window->Log().Last('name'), "source"));
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ("X", station->Text());
	window->Unlock();
}

}	// namespace
