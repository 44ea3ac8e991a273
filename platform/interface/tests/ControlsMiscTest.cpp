// Sliders, status bars, boxes, string views, tab views, shelves and tool
// tip answers: what the user does to them and what they draw.
#include <gtest/gtest.h>

#include <Archivable.h>
#include <Box.h>
#include <Shelf.h>
#include <Slider.h>
#include <StatusBar.h>
#include <StringView.h>
#include <TabView.h>
#include <ToolTip.h>

#include "ControlsTestSupport.h"

using namespace ctltest;

namespace {

// Two codes let the log tell the invocation message from the modification messages sent while the
// value is still moving.
const uint32 kSlid = 'slid';
const uint32 kSliding = 'sldg';
// The status bar test counts this colour before SetBarColor and expects none of it afterwards.
const rgb_color kBarBlue = {50, 150, 255, 255};

}


// Drives one slider by pointer, keys and code in turn. The message counts add up across these
// steps, so inserting an action changes the totals expected later.
TEST(ControlsSlider, DragAndKeysMoveTheValue)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 249));
	BSlider* slider = new BSlider(BRect(10, 10, 210, 60), "volume", "Volume",
		new BMessage(kSlid), 0, 100);
	slider->SetModificationMessage(new BMessage(kSliding));
	slider->SetHashMarks(B_HASH_MARKS_BOTTOM);
	slider->SetHashMarkCount(5);
	slider->SetLimitLabels("Quiet", "Loud");
	window->AddChild(slider);
	// Shown ends the window when it leaves scope, which is why the raw pointers here have no
	// delete.
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(slider->Value(), 0);
	// BarFrame is in the slider's own coordinates, while the drag works on screen points, so both
	// ends are converted under the window's lock.
	BRect bar = slider->BarFrame();
	BPoint start = slider->ConvertToScreen(BPoint(bar.left,
		(bar.top + bar.bottom) / 2));
	BPoint threeQuarters = slider->ConvertToScreen(BPoint(bar.left
		+ bar.Width() * 3 / 4, (bar.top + bar.bottom) / 2));
	// With limits 0 and 100, three quarters of the bar's width is 75. Checking this before the
	// drag separates a geometry error from a tracking error.
	EXPECT_EQ(slider->ValueForPoint(slider->ConvertFromScreen(
		threeQuarters)), 75);
	BRect label = WindowRect(slider, BRect(0, 0, 60, 12));
	window->Unlock();
	// Label and limit labels are drawn.
	EXPECT_GT(CountPixels(window, label, IsDark), 10);

	// Dragging reports each change, and invokes once on release.
	TestDisplay::Drag(start, threeQuarters, 5);
	// Only a lower bound is asked of the modification messages, but the invocation must come
	// exactly once.
	EXPECT_GE(window->Log().Count(kSliding), 3);
	ASSERT_EQ(window->Log().Count(kSlid), 1);
	// -1 lies outside the slider's range, so a message without "be:value" fails the comparison.
	int32 value = -1;
	window->Log().Last(kSlid).FindInt32("be:value", &value);
	EXPECT_EQ(value, 75);

	// Focused, the arrow keys step it, held within the limits.
	ASSERT_TRUE(window->Lock());
	slider->MakeFocus(true);
	slider->SetKeyIncrementValue(10);
	window->Unlock();
	// From 75 in steps of 10 the keys give 85, 95, then 100 instead of 105. The fourth press
	// changes nothing and must send nothing.
	TestDisplay::TypeKey("\x1d");
	TestDisplay::TypeKey("\x1d");
	TestDisplay::TypeKey("\x1d");
	TestDisplay::TypeKey("\x1d");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(slider->Value(), 100);
	// A value below the minimum is raised to 0. Setting it from code adds no invocation, so the
	// count below stays at 4.
	slider->SetValue(-5);
	EXPECT_EQ(slider->Value(), 0);
	window->Unlock();
	// One for the drag, one for each key that moved it.
	EXPECT_EQ(window->Log().Count(kSlid), 4);
}


TEST(ControlsSlider, LimitLabelsStayWholeInAShortSlider)
{
	// The same slider twice: as short as a settings window makes it, and
	// tall enough for everything.
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 249));
	BSlider* sliders[2];
	float heights[2] = { 50, 90 };
	for (int i = 0; i < 2; i++) {
		// Both sliders are 130 wide, the first from x 10 to 140 and the second from 150 to 280, so
		// only the height differs.
		sliders[i] = new BSlider(BRect(10 + i * 140, 10, 140 + i * 140,
			10 + heights[i]), "size", "Icon Size", new BMessage(kSlid), 16,
			128, B_BLOCK_THUMB);
		sliders[i]->SetHashMarks(B_HASH_MARKS_BOTH);
		sliders[i]->SetHashMarkCount(7);
		sliders[i]->SetLimitLabels("16", "128");
		window->AddChild(sliders[i]);
	}
	Shown shown(window);

	int32 ink[2];
	for (int i = 0; i < 2; i++) {
		ASSERT_TRUE(window->Lock());
		BRect bounds = sliders[i]->Bounds();
		// The measured area starts just under the thumb and is as wide as "128" at the right edge,
		// where the upper limit's label is drawn.
		float below = sliders[i]->ThumbFrame().bottom + 1;
		BRect right = WindowRect(sliders[i], BRect(bounds.right
			- sliders[i]->StringWidth("128"), below, bounds.right,
			bounds.bottom));
		window->Unlock();
		ink[i] = CountPixels(window, right, IsDark);
	}
	// The tall slider is the reference. It must show real ink first, or two empty areas would pass
	// the next comparison.
	EXPECT_GT(ink[1], 10);
	// Integer arithmetic allows a tenth less ink: 50 dark pixels in the tall slider require 45 in
	// the short one.
	EXPECT_GE(ink[0], ink[1] * 9 / 10);
}


TEST(ControlsStatusBar, UpdateResetAndTheBar)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 199));
	BStatusBar* status = new BStatusBar(BRect(10, 10, 210, 50), "progress",
		"Copying: ", "files");
	window->AddChild(status);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(status->MaxValue(), 100);
	// Update adds to the current value, so this moves it from 0 to 25.
	status->Update(25, "a.txt", "1 of 4 ");
	EXPECT_EQ(status->CurrentValue(), 25);
	EXPECT_STREQ(status->Text(), "a.txt");
	EXPECT_STREQ(status->TrailingText(), "1 of 4 ");
	BRect whole = WindowRect(status);
	window->Unlock();
	// The redraw caused by Update has to finish before pixels are counted.
	TestDisplay::WaitForIdle();
	// A quarter of the bar's inside is blue.
	int32 blue = CountColor(window, whole, kBarBlue);
	float barHeight = 16 - 4;
	// A quarter of 197 columns by 12 rows is 591 pixels. The tolerance of 24 is two columns of the
	// bar.
	EXPECT_NEAR(blue, (200 - 3) / 4.0 * barHeight, barHeight * 2);

	ASSERT_TRUE(window->Lock());
	// Held at the maximum; Reset empties it and gives new labels.
	status->Update(500);
	// 25 plus 500 would be 525, which is cut to the maximum of 100.
	EXPECT_EQ(status->CurrentValue(), 100);
	// The colour is set before Reset and must survive it, as the last two checks show.
	status->SetBarColor(make_color(0, 180, 0));
	status->Reset("Done", NULL);
	EXPECT_EQ(status->CurrentValue(), 0);
	EXPECT_STREQ(status->Label(), "Done");
	// After Reset the text is an empty string, not NULL.
	EXPECT_STREQ(status->Text(), "");
	status->SetMaxValue(10);
	status->Update(10);
	window->Unlock();
	TestDisplay::WaitForIdle();
	EXPECT_EQ(CountColor(window, whole, kBarBlue), 0);
	// The bar is full at 10 of 10. The bound of 190 columns by 12 rows, 2280 pixels, leaves a
	// little room for the edges.
	EXPECT_GT(CountColor(window, whole, make_color(0, 180, 0)),
		(int32)(190 * barHeight));
}


TEST(ControlsBoxAndStringView, LabelsBordersAndText)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	// The panel fills the window from its origin, so the frames of its children can be used
	// directly as window pixels. It also gives the borders a known colour to be compared with.
	BView* panel = new BView(window->Bounds(), "panel", B_FOLLOW_ALL,
		B_WILL_DRAW);
	panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	window->AddChild(panel);
	BBox* fancy = new BBox(BRect(10, 10, 140, 90), "fancy");
	fancy->SetLabel("Settings");
	BBox* plain = new BBox(BRect(150, 10, 280, 90), "plain", B_FOLLOW_NONE,
		B_WILL_DRAW, B_PLAIN_BORDER);
	BBox* none = new BBox(BRect(10, 100, 140, 180), "none", B_FOLLOW_NONE,
		B_WILL_DRAW, B_NO_BORDER);
	BStringView* right = new BStringView(BRect(150, 100, 280, 120), "right",
		"Ready");
	right->SetAlignment(B_ALIGN_RIGHT);
	panel->AddChild(fancy);
	panel->AddChild(plain);
	panel->AddChild(none);
	panel->AddChild(right);
	Shown shown(window);

	rgb_color panelColor = ui_color(B_PANEL_BACKGROUND_COLOR);
	// The label sits in a gap of the top line.
	EXPECT_GT(CountPixels(window, BRect(20, 10, 70, 22), IsDark), 20);
	// Fancy: a dark line with a white one inside; plain: white on the
	// left, dark on the right; none: nothing.
	rgb_color fancyLeft = TestDisplay::WindowPixel(window, BPoint(10, 60));
	rgb_color fancyInner = TestDisplay::WindowPixel(window, BPoint(11, 60));
	EXPECT_LT(fancyLeft.red, panelColor.red);
	EXPECT_EQ(fancyInner.red, 255);
	// x 150 and x 280 are the left and right edges of the plain box.
	EXPECT_EQ(TestDisplay::WindowPixel(window, BPoint(150, 50)).red, 255);
	EXPECT_LT(TestDisplay::WindowPixel(window, BPoint(280, 50)).red,
		panelColor.red);
	// This point is on the left edge of the borderless box, where a border would show.
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, BPoint(10, 140)),
		panelColor));
	// Right-aligned text ends at the right edge.
	EXPECT_GT(CountPixels(window, BRect(240, 100, 280, 120), IsDark), 10);
	// The view spans x 150 to 280, so left-aligned or centred text would put ink in or nearer this
	// first stretch.
	EXPECT_EQ(CountPixels(window, BRect(150, 100, 200, 120), IsDark), 0);

	ASSERT_TRUE(window->Lock());
	right->SetText("Busy");
	EXPECT_STREQ(right->Text(), "Busy");
	// A view as the label.
	BStringView* labelView = new BStringView(BRect(0, 0, 50, 14), "label",
		"View");
	// A label view replaces the text label, so Label() turns NULL. The box becomes its parent and
	// deletes it along with its other children.
	fancy->SetLabel(labelView);
	EXPECT_EQ(fancy->LabelView(), labelView);
	EXPECT_EQ(fancy->Label(), nullptr);
	EXPECT_EQ(labelView->Parent(), fancy);
	window->Unlock();
}


TEST(ControlsTabView, ClicksAndKeysChooseTheShownView)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	BTabView* tabs = new BTabView(BRect(10, 10, 290, 190), "tabs");
	// The tab takes its label from the view's name. The small frame is only a start, since the tab
	// view fits the page to its container.
	BView* first = new BView(BRect(0, 0, 10, 10), "General", B_FOLLOW_ALL,
		B_WILL_DRAW);
	first->SetViewColor(200, 0, 0);
	BView* second = new BView(BRect(0, 0, 10, 10), "Advanced", B_FOLLOW_ALL,
		B_WILL_DRAW);
	second->SetViewColor(0, 0, 200);
	tabs->AddTab(first);
	tabs->AddTab(second);
	window->AddChild(tabs);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(tabs->Selection(), 0);
	EXPECT_STREQ(tabs->TabAt(1)->Label(), "Advanced");
	EXPECT_NE(first->Window(), nullptr);
	// Only the selected page is attached to the window; choosing another tab detaches it.
	EXPECT_EQ(second->Window(), nullptr);
	BRect secondTab = tabs->TabFrame(1);
	// This point is beyond the pages' initial 10 by 10 frames, so it shows a page's colour only if
	// the page was enlarged.
	BPoint inside = WindowRect(tabs->ContainerView()).LeftTop()
		+ BPoint(20, 20);
	window->Unlock();
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, inside),
		make_color(200, 0, 0)));

	ClickView(tabs, BPoint((secondTab.left + secondTab.right) / 2,
		(secondTab.top + secondTab.bottom) / 2));
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(tabs->Selection(), 1);
	EXPECT_EQ(first->Window(), nullptr);
	window->Unlock();
	TestDisplay::WaitForIdle();
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window, inside),
		make_color(0, 0, 200)));
	// The front tab opens into its page in the page's colour; the one
	// behind keeps the panel's.
	ASSERT_TRUE(window->Lock());
	BRect front = WindowRect(tabs, tabs->TabFrame(1));
	BRect back = WindowRect(tabs, tabs->TabFrame(0));
	rgb_color panel = tabs->ViewColor();
	window->Unlock();
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window,
		front.LeftTop() + BPoint(3, 4)), make_color(0, 0, 200)));
	EXPECT_FALSE(SameColor(TestDisplay::WindowPixel(window,
		back.LeftTop() + BPoint(3, 5)), make_color(200, 0, 0)));
	// The tab behind is drawn one tint darker than the panel, not in its page's red.
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window,
		back.LeftTop() + BPoint(3, 5)), tint_color(panel, B_DARKEN_1_TINT),
		2));

	// Focused, Left moves the focus mark and Space selects.
	ASSERT_TRUE(window->Lock());
	tabs->MakeFocus(true);
	window->Unlock();
	TestDisplay::TypeKey("\x1c");
	TestDisplay::TypeKey(" ");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(tabs->Selection(), 0);
	BRect firstTab = WindowRect(tabs, tabs->TabFrame(0));
	window->Unlock();
	EXPECT_GT(CountPixels(window, firstTab, IsNavigationBlue), 5);
}


TEST(ControlsShelf, AddsReplicantsFromArchives)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 299, 199));
	BView* container = new BView(window->Bounds(), "container", B_FOLLOW_ALL,
		B_WILL_DRAW);
	window->AddChild(container);
	BShelf* shelf = new BShelf(container, false, "TestShelf");
	Shown shown(window);

	// A string view archived, made again on the shelf.
	BStringView original(BRect(0, 0, 59, 19), "replicant", "Replica");
	BMessage archive(B_ARCHIVED_OBJECT);
	ASSERT_EQ(original.Archive(&archive), B_OK);
	BMessage unknown(B_ARCHIVED_OBJECT);
	// No class of this name can be instantiated, so adding it must fail and leave both the
	// replicant and child counts at 1.
	unknown.AddString("class", "NoSuchReplicantClass");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(shelf->AddReplicant(&archive, BPoint(10, 20)), B_OK);
	EXPECT_NE(shelf->AddReplicant(&unknown, BPoint(0, 0)), B_OK);
	EXPECT_EQ(shelf->CountReplicants(), 1);
	EXPECT_EQ(container->CountChildren(), 1);
	BView* view = NULL;
	// ReplicantAt returns the archive message the shelf keeps and hands back the live view through
	// its second argument.
	BMessage* kept = shelf->ReplicantAt(0, &view);
	ASSERT_NE(kept, nullptr);
	BStringView* replica = dynamic_cast<BStringView*>(view);
	ASSERT_NE(replica, nullptr);
	EXPECT_STREQ(replica->Text(), "Replica");
	// The archived size of 59 by 19 is kept and moved to the drop point: 10 + 59 is 69 and 20 + 19
	// is 39.
	EXPECT_EQ(view->Frame(), BRect(10, 20, 69, 39));
	window->Unlock();
	TestDisplay::WaitForIdle();
	EXPECT_GT(CountPixels(window, BRect(10, 20, 69, 39), IsDark), 10);

	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(shelf->DeleteReplicant(0), B_OK);
	EXPECT_EQ(container->CountChildren(), 0);
	// The shelf is deleted under the lock while its container still exists.
	delete shelf;
	window->Unlock();

	// A view answering for its tool tip fills the info in.
	BToolTipInfo info;
	// A new info has NULL for its text, which differs from an empty string.
	EXPECT_EQ(info.Text(), nullptr);
	info.SetText("Launch");
	EXPECT_STREQ(info.Text(), "Launch");
}
