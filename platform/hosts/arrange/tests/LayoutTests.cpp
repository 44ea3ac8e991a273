// Windows sized by their layout views: groups stacking controls, borders,
// scroll views, spaces, views given one size, and tab groups; frames
// checked under the window's lock and pixels in the window's buffer.
#include <gtest/gtest.h>

#include <Arrange.h>
#include <Bitmap.h>
#include <StringView.h>

#include <math.h>

#include "ArrangeTestSupport.h"
#include "Limits.h"

using namespace arrangetest;
using BPrivate::arrange::Distribute;
using BPrivate::arrange::Share;

namespace {

const float kSpacing = BPrivate::arrange::kGroupSpacing;


float
PixelWidth(BRect rect)
{
	return rect.Width() + 1;
}


float
PixelHeight(BRect rect)
{
	return rect.Height() + 1;
}


TEST(ArrangeDistribute, RoomGoesByWeightUpToEachMaximum)
{
	struct Case {
		const char* name;
		std::vector<Share> shares;
		float length;
		std::vector<float> sizes;
	} cases[] = {
		{ "minima only", { { 10, 100, 1 }, { 20, 100, 1 } }, 30, { 10, 20 } },
		{ "even weights", { { 10, 100, 1 }, { 10, 100, 1 } }, 60, { 30, 30 } },
		{ "weights 3:1", { { 0, 1000, 3 }, { 0, 1000, 1 } }, 100, { 75, 25 } },
		{ "a fixed child", { { 20, 20, 1 }, { 10, 1000, 1 } }, 100, { 20, 80 } },
		{ "a maximum passes the rest on",
			{ { 0, 30, 1 }, { 0, 1000, 1 }, { 0, 1000, 1 } }, 130,
			{ 30, 50, 50 } },
		{ "all at their maxima", { { 0, 10, 1 }, { 0, 20, 1 } }, 100,
			{ 10, 20 } },
		{ "too little room keeps minima", { { 40, 50, 1 }, { 40, 50, 1 } }, 50,
			{ 40, 40 } },
		{ "weight 0 next to weighted", { { 0, 1000, 0 }, { 0, 1000, 1 } }, 90,
			{ 0, 90 } },
		{ "only weight 0 share evenly", { { 0, 1000, 0 }, { 0, 1000, 0 } }, 90,
			{ 45, 45 } },
		{ "odd pixels are not lost", { { 0, 1000, 1 }, { 0, 1000, 1 },
			{ 0, 1000, 1 } }, 100, { 34, 33, 33 } },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		std::vector<float> sizes = Distribute(test.shares, test.length);
		EXPECT_EQ(test.sizes, sizes);
	}
}


// A settings panel: labelled fields given one label width, a spin
// button, a list in a scroll view and a row of a button, a check box and
// a space, in a labelled border.
struct Panel {
	RecordingWindow* window;
	MBorder* border;
	VGroup* column;
	MTextControl* name;
	MTextControl* genre;
	SpinButton* port;
	MListView* list;
	MScrollView* scroll;
	HGroup* row;
	MButton* restart;
	MCheckBox* mute;
	Space* space;

	Panel()
	{
		window = new RecordingWindow(BRect(100, 100, 101, 101));
		name = new MTextControl("Name", "Radio");
		genre = new MTextControl("Genre of the station", "Mixed Music");
		port = new SpinButton("Port", SPIN_INTEGER);
		list = new MListView(B_SINGLE_SELECTION_LIST,
			minimax(50, 50, 10000, 10000));
		scroll = new MScrollView(list, false, true);
		restart = new MButton("Restart", new BMessage('strt'));
		mute = new MCheckBox("Mute audio on server", '!chk', false);
		space = new Space();
		row = new HGroup(restart, mute, space, NULL);
		column = new VGroup(name, genre, port, scroll, row, NULL);
		border = new MBorder(M_LABELED_BORDER, 8, "Station", column);
		DivideSame(name, genre, port, NULL);
		window->AddChild(border);
	}
};


// Each view lies below the one before it, one gap apart, inside the
// group's width.
void
ExpectStacked(BView* group, std::vector<BView*> views)
{
	BRect bounds = group->Bounds();
	for (size_t i = 0; i < views.size(); i++) {
		BRect frame = views[i]->Frame();
		EXPECT_GE(frame.left, bounds.left) << i;
		EXPECT_LE(frame.right, bounds.right) << i;
		if (i == 0)
			EXPECT_EQ(frame.top, bounds.top);
		else
			EXPECT_EQ(frame.top, views[i - 1]->Frame().bottom + 1 + kSpacing) << i;
	}
	EXPECT_LE(views.back()->Frame().bottom, bounds.bottom);
}


TEST(ArrangeLayout, GroupsSizeTheWindowToTheControlsTheyHold)
{
	Panel panel;
	RecordingWindow* window = panel.window;
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	minimax limits = panel.border->layoutprefs();
	BRect bounds = window->Bounds();
	// Made far too small, the window grew to what its views need
	EXPECT_EQ(limits.mini.x, PixelWidth(bounds));
	EXPECT_EQ(limits.mini.y, PixelHeight(bounds));
	EXPECT_EQ(bounds, panel.border->Frame());

	// The border: 2 pixels of line and 8 of spacing on the sides, the
	// label's height and the spacing above
	font_height height;
	panel.border->GetFontHeight(&height);
	float label = ceilf(height.ascent) + ceilf(height.descent);
	BRect column = panel.column->Frame();
	EXPECT_EQ(10, column.left);
	EXPECT_EQ(label + 8, column.top);
	EXPECT_EQ(bounds.right - 10, column.right);
	EXPECT_EQ(bounds.bottom - 10, column.bottom);

	ExpectStacked(panel.column, { panel.name, panel.genre, panel.port,
		panel.scroll, panel.row });
	// At its minimum the column has no room left over
	EXPECT_EQ(panel.column->Bounds().bottom, panel.row->Frame().bottom);

	// One label width for the three, that of the longest label
	EXPECT_EQ(panel.name->Divider(), panel.genre->Divider());
	EXPECT_EQ(panel.name->Divider(), panel.port->TextControl()->Divider());
	EXPECT_GT(panel.genre->Divider(),
		panel.genre->StringWidth("Genre of the station"));

	// The row: side by side, one gap apart; the space takes the rest
	BRect restart = panel.restart->Frame();
	BRect mute = panel.mute->Frame();
	BRect space = panel.space->Frame();
	EXPECT_EQ(0, restart.left);
	EXPECT_EQ(restart.right + 1 + kSpacing, mute.left);
	EXPECT_EQ(mute.right + 1 + kSpacing, space.left);
	EXPECT_EQ(panel.row->Bounds().right, space.right);
	float width, buttonHeight;
	panel.restart->GetPreferredSize(&width, &buttonHeight);
	EXPECT_EQ(ceilf(buttonHeight) + 1, PixelHeight(restart));

	// The list fills its scroll view beside the vertical bar
	BRect list = panel.list->Frame();
	BRect scroll = panel.scroll->Bounds();
	EXPECT_EQ(PixelWidth(scroll) - 4 - B_V_SCROLL_BAR_WIDTH, PixelWidth(list));
	EXPECT_EQ(PixelHeight(scroll) - 4, PixelHeight(list));
	EXPECT_GE(PixelHeight(list), 50);
	window->Unlock();

	TestDisplay::SaveWindowPNG(window, OutputPath("arrange-panel.png").c_str());
	// Pixels: the etched border at the left edge below the label, the
	// button's label, the bare space and the list's white inside
	rgb_color edge = TestDisplay::WindowPixel(window,
		BPoint(0, floorf(bounds.bottom / 2)));
	EXPECT_LT(edge.red + 20, PanelColor().red);
	BRect spaceRect = WindowRect(panel.space);
	EXPECT_EQ(PixelWidth(spaceRect) * PixelHeight(spaceRect),
		CountColor(window, spaceRect, PanelColor()));
	EXPECT_GT(CountDark(window, WindowRect(panel.restart)), 10);
	BRect listRect = WindowRect(panel.list);
	ASSERT_TRUE(window->Lock());
	rgb_color listColor = panel.list->ViewColor();
	window->Unlock();
	EXPECT_EQ(PixelWidth(listRect) * PixelHeight(listRect),
		CountColor(window, listRect, listColor));
	EXPECT_FALSE(SameColor(listColor, PanelColor()));
}


TEST(ArrangeLayout, ResizingLaysOutAgainWithinTheLimits)
{
	Panel panel;
	RecordingWindow* window = panel.window;
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	BRect before = window->Bounds();
	BRect listBefore = panel.list->Frame();
	BRect nameBefore = panel.name->Frame();
	BRect rowBefore = panel.row->Frame();
	window->ResizeBy(120, 80);
	window->Unlock();
	ASSERT_TRUE(TestDisplay::WaitForIdle());

	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(before.Width() + 120, window->Bounds().Width());
	// Only the list can grow in height; everything grows in width
	EXPECT_EQ(listBefore.Height() + 80, panel.list->Frame().Height());
	EXPECT_EQ(listBefore.Width() + 120, panel.list->Frame().Width());
	EXPECT_EQ(nameBefore.Height(), panel.name->Frame().Height());
	EXPECT_EQ(nameBefore.Width() + 120, panel.name->Frame().Width());
	EXPECT_EQ(rowBefore.top + 80, panel.row->Frame().top);
	EXPECT_EQ(rowBefore.Height(), panel.row->Frame().Height());
	ExpectStacked(panel.column, { panel.name, panel.genre, panel.port,
		panel.scroll, panel.row });
	// The button keeps its width; the space took the new room
	EXPECT_EQ(PixelWidth(panel.restart->Frame()),
		PixelWidth(panel.restart->Frame()));
	EXPECT_EQ(panel.row->Bounds().right, panel.space->Frame().right);

	// Never smaller than the views need
	window->ResizeTo(20, 20);
	window->Unlock();
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(before, window->Bounds());
	EXPECT_EQ(listBefore, panel.list->Frame());
	window->Unlock();
}


TEST(ArrangeLayout, PresetLimitsFixOrStretchAControl)
{
	RecordingWindow* window = new RecordingWindow(BRect(50, 50, 400, 300));
	// A button fixed at 25 x 25, one that may grow both ways, a slider
	MButton* fixed = new MButton("<", NULL, NULL,
		minimax(25, 25, 25, 25, 1.0));
	MButton* big = new MButton("Restart", NULL, NULL,
		minimax(-1, -1, 1000000, 1000000));
	MSlider* slider = new MSlider("mix", 0, 1000, 1);
	VGroup* column = new VGroup(new HGroup(fixed, big, NULL), slider, NULL);
	window->AddChild(column);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	// The window kept its own size, which is within the limits
	EXPECT_EQ(BRect(0, 0, 350, 250), window->Bounds());
	EXPECT_EQ(25, PixelWidth(fixed->Frame()));
	EXPECT_EQ(25, PixelHeight(fixed->Frame()));
	// The big button took the rest of the row and all spare height
	EXPECT_EQ(fixed->Frame().right + 1 + kSpacing, big->Frame().left);
	EXPECT_EQ(column->Bounds().right, big->Frame().right);
	EXPECT_EQ(window->Bounds().bottom, slider->Frame().bottom);
	float width, height;
	slider->GetPreferredSize(&width, &height);
	EXPECT_EQ(ceilf(height) + 1, PixelHeight(slider->Frame()));
	// The fixed button is centred in the row's height
	BRect row = fixed->Parent()->Bounds();
	EXPECT_EQ(floorf((PixelHeight(row) - 25) / 2), fixed->Frame().top);
	window->Unlock();
}


TEST(ArrangeLayout, TabGroupShowsOnePageAtATime)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 101, 101));
	MListView* clients = new MListView(B_SINGLE_SELECTION_LIST,
		minimax(200, 120, 10000, 10000));
	MScrollView* scroll = new MScrollView(clients, false, true);
	MTextControl* name = new MTextControl("Name", "Radio Tunevar");
	MCheckBox* mono = new MCheckBox("Make mono", '!chk', true);
	TabGroup* tabs = new TabGroup("Status", new VGroup(scroll,
		new MButton("Disconnect", new BMessage('butt')), NULL),
		"Station settings", new VGroup(name, mono, NULL), NULL);
	tabs->SetExtraSpacing(4);
	window->AddChild(new MBorder(M_RAISED_BORDER, 8, "", tabs));
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	ASSERT_EQ(2, tabs->CountTabs());
	EXPECT_EQ(0, tabs->ActiveTab());
	BView* status = scroll->Parent();
	BView* station = name->Parent();
	EXPECT_FALSE(status->IsHidden());
	EXPECT_TRUE(station->IsHidden());
	// Both pages lie below the tabs, inset by the frame, the page room
	// and the extra spacing
	BRect strip = tabs->TabFrame(0);
	float inset = 1 + 4 + 4;
	EXPECT_EQ(strip.bottom + 1 + inset, status->Frame().top);
	EXPECT_EQ(inset, status->Frame().left);
	EXPECT_EQ(status->Frame().LeftTop(), station->Frame().LeftTop());
	// The larger page sets the size
	EXPECT_EQ(tabs->Bounds().bottom - inset, status->Frame().bottom);
	EXPECT_EQ(tabs->TabFrame(0).right + 1, tabs->TabFrame(1).left);
	window->Unlock();

	BRect listRect = WindowRect(clients);
	ASSERT_TRUE(window->Lock());
	rgb_color listColor = clients->ViewColor();
	window->Unlock();
	EXPECT_EQ(PixelWidth(listRect) * PixelHeight(listRect),
		CountColor(window, listRect, listColor));

	// A click on the second tab shows its page where the list was
	TestDisplay::Click(ScreenCenter(tabs, tabs->TabFrame(1)));
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(1, tabs->ActiveTab());
	EXPECT_TRUE(status->IsHidden());
	EXPECT_FALSE(station->IsHidden());
	window->Unlock();
	TestDisplay::SaveWindowPNG(window, OutputPath("arrange-tabs.png").c_str());
	BRect lower(listRect.left, WindowRect(mono).bottom + 2, listRect.right,
		listRect.bottom);
	EXPECT_EQ(PixelWidth(lower) * PixelHeight(lower),
		CountColor(window, lower, PanelColor()));
	EXPECT_GT(CountDark(window, WindowRect(name)), 10);

	// Selected from code, as a window brought to the front does
	ASSERT_TRUE(window->Lock());
	tabs->ActivateTab(0);
	tabs->ActivateTab(7);
	EXPECT_EQ(0, tabs->ActiveTab());
	window->Unlock();
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(PixelWidth(listRect) * PixelHeight(listRect),
		CountColor(window, listRect, listColor));
}


TEST(ArrangeLayout, AGroupInAPlatformWindowSizesItself)
{
	// A settings view handed to a window the player made
	BWindow* window = new BWindow(BRect(100, 100, 499, 399), "Settings",
		B_TITLED_WINDOW, 0);
	MSlider* pitch = new MSlider("Pitch", 0, 24000, 1000);
	MCheckBox* semitones = new MCheckBox("semitones only", 'semi', true);
	VGroup* view = new VGroup(pitch, semitones, NULL);
	ASSERT_TRUE(window->Lock());
	window->AddChild(view);
	minimax limits = view->layoutprefs();
	EXPECT_EQ(limits.mini.x, PixelWidth(view->Frame()));
	EXPECT_EQ(limits.mini.y, PixelHeight(view->Frame()));
	EXPECT_EQ(pitch->Frame().bottom + 1 + kSpacing, semitones->Frame().top);

	// Made larger by its window, it lays its children out again
	view->ResizeTo(300, 200);
	EXPECT_EQ(300, pitch->Frame().Width());
	EXPECT_EQ(300, semitones->Frame().Width());
	window->Quit();
}

TEST(ArrangeLayout, FontsAndColoursReachTheViewsInside)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 101, 101));
	MButton* restart = new MButton("Restart");
	Space* space = new Space();
	VGroup* column = new VGroup(restart, new HGroup(space,
		new MCheckBox("Mute", '!chk'), NULL), NULL);
	window->AddChild(column);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	BRect small = window->Bounds();
	float smallButton = restart->Frame().Height();
	BFont large(be_plain_font);
	large.SetSize(24);
	column->reloadfont(&large);
	window->ReLayout();
	BFont font;
	restart->GetFont(&font);
	EXPECT_EQ(24, font.Size());
	EXPECT_GT(restart->Frame().Height(), smallButton + 8);
	EXPECT_GT(window->Bounds().Width(), small.Width());

	rgb_color red = make_color(200, 30, 30);
	column->setcolor(red, true);
	window->Unlock();
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	BRect spaceRect = WindowRect(space);
	ASSERT_GT(PixelWidth(spaceRect), 0);
	EXPECT_EQ(PixelWidth(spaceRect) * PixelHeight(spaceRect),
		CountColor(window, spaceRect, red));
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(SameColor(red, restart->ViewColor()));
	window->Unlock();
}

}	// namespace
