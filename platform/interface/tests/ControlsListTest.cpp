// List and outline list views driven by clicks, double clicks and the
// arrow keys: the selection and invocation messages with their "index",
// rows counted among the visible ones, nesting, scrolling, and items that
// draw themselves.
#include <gtest/gtest.h>

#include <ListView.h>
#include <OutlineListView.h>
#include <ScrollView.h>

#include "ControlsTestSupport.h"

using namespace ctltest;

namespace {

const uint32 kSelected = 'slct';
const uint32 kInvoked = 'invk';


std::vector<int32>
Indexes(const BMessage& message)
{
	std::vector<int32> indexes;
	int32 index;
	for (int32 i = 0; message.FindInt32("index", i, &index) == B_OK; i++)
		indexes.push_back(index);
	return indexes;
}


BPoint
RowPoint(BListView* list, int32 row)
{
	if (!list->Window()->Lock())
		return BPoint();
	BRect frame = list->ItemFrame(row);
	BPoint point = list->ConvertToScreen(BPoint(frame.left + 30,
		floorf((frame.top + frame.bottom) / 2)));
	list->Window()->Unlock();
	return point;
}


bool
IsHighlight(rgb_color color)
{
	return SameColor(color, tint_color(make_color(255, 255, 255),
		B_HIGHLIGHT_BACKGROUND_TINT), 1);
}


// Lists leave their items to their owner; these delete theirs.
class OwningListView : public BListView {
public:
	OwningListView(BRect frame, const char* name,
		list_view_type type = B_SINGLE_SELECTION_LIST)
		:
		BListView(frame, name, type)
	{
	}
	~OwningListView() override
	{
		for (int32 i = 0; BListItem* item = ItemAt(i); i++)
			delete item;
	}
};


class OwningOutlineListView : public BOutlineListView {
public:
	OwningOutlineListView(BRect frame, const char* name)
		:
		BOutlineListView(frame, name)
	{
	}
	~OwningOutlineListView() override
	{
		for (int32 i = 0; BListItem* item = FullListItemAt(i); i++)
			delete item;
	}
};


// An item that paints its row in its own colour.
class ColorItem : public BListItem {
public:
	ColorItem(rgb_color color) : fColor(color) {}
	void DrawItem(BView* owner, BRect frame, bool) override
	{
		owner->SetHighColor(fColor);
		owner->FillRect(frame);
	}
	void Update(BView*, const BFont*) override { SetHeight(19); }

private:
	rgb_color fColor;
};

}


TEST(ControlsListView, ClicksAndKeysSelectAndInvoke)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	BListView* list = new OwningListView(BRect(10, 10, 180, 150), "list");
	const char* names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
	for (const char* name : names)
		list->AddItem(new BStringItem(name));
	list->ItemAt(3)->SetEnabled(false);
	list->SetSelectionMessage(new BMessage(kSelected));
	list->SetInvocationMessage(new BMessage(kInvoked));
	BScrollView* scroll = new BScrollView("scroll", list, B_FOLLOW_NONE, 0,
		false, true);
	window->AddChild(scroll);
	Shown shown(window);

	TestDisplay::Click(RowPoint(list, 2));
	ASSERT_EQ(window->Log().Count(kSelected), 1);
	BMessage selected = window->Log().Last(kSelected);
	EXPECT_EQ(Indexes(selected), std::vector<int32>{2});
	void* source = NULL;
	selected.FindPointer("source", &source);
	EXPECT_EQ(source, (void*)list);
	EXPECT_TRUE(selected.HasInt64("when"));
	// The selected row is shaded; the focused list's scroll view has a
	// blue border.
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(list->CurrentSelection(), 2);
	BRect row2 = WindowRect(list, list->ItemFrame(2));
	BRect row1 = WindowRect(list, list->ItemFrame(1));
	window->Unlock();
	EXPECT_GT(CountPixels(window, row2, IsHighlight), 100);
	EXPECT_EQ(CountPixels(window, row1, IsHighlight), 0);
	EXPECT_GT(CountPixels(window, WindowRect(scroll), IsNavigationBlue), 100);

	// Down skips the disabled row; past the end nothing changes.
	TestDisplay::TypeKey("\x1f");
	EXPECT_EQ(Indexes(window->Log().Last(kSelected)), std::vector<int32>{4});
	TestDisplay::TypeKey("\x1f");
	EXPECT_EQ(window->Log().Count(kSelected), 2);
	TestDisplay::TypeKey("\x1e");
	TestDisplay::TypeKey("\x1e");
	EXPECT_EQ(Indexes(window->Log().Last(kSelected)), std::vector<int32>{1});

	// The disabled row cannot be clicked into the selection.
	TestDisplay::Click(RowPoint(list, 3));
	EXPECT_EQ(window->Log().Count(kSelected), 4);

	// A double click invokes; so does Enter.
	TestDisplay::Click(RowPoint(list, 0));
	TestDisplay::Click(RowPoint(list, 0));
	ASSERT_EQ(window->Log().Count(kInvoked), 1);
	EXPECT_EQ(Indexes(window->Log().Last(kInvoked)), std::vector<int32>{0});
	TestDisplay::TypeKey("\n");
	EXPECT_EQ(window->Log().Count(kInvoked), 2);

	// From code: Select sends the message too; removing the selected
	// row leaves no selection.
	ASSERT_TRUE(window->Lock());
	int32 before = window->Log().Count(kSelected);
	list->Select(4);
	BListItem* removed = list->RemoveItem(4);
	EXPECT_EQ(list->CurrentSelection(), -1);
	EXPECT_EQ(list->CountItems(), 4);
	window->Unlock();
	delete removed;
	TestDisplay::WaitForIdle();
	EXPECT_EQ(window->Log().Count(kSelected), before + 2);
	EXPECT_TRUE(Indexes(window->Log().Last(kSelected)).empty());
}


TEST(ControlsListView, MultipleSelectionWithShiftAndCommand)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	BListView* list = new OwningListView(BRect(10, 10, 180, 150), "list",
		B_MULTIPLE_SELECTION_LIST);
	for (int32 i = 0; i < 6; i++)
		list->AddItem(new BStringItem("row"));
	list->SetSelectionMessage(new BMessage(kSelected));
	window->AddChild(list);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	list->Select(1, 3, false);
	list->Select(5, true);
	window->Unlock();
	TestDisplay::WaitForIdle();
	EXPECT_EQ(Indexes(window->Log().Last(kSelected)),
		(std::vector<int32>{1, 2, 3, 5}));
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(list->CurrentSelection(3), 5);
	EXPECT_EQ(list->CurrentSelection(4), -1);
	window->Unlock();
	// Shift+Down from the last clicked row extends the range.
	TestDisplay::Click(RowPoint(list, 0));
	TestDisplay::TypeKey("\x1f", B_SHIFT_KEY);
	TestDisplay::TypeKey("\x1f", B_SHIFT_KEY);
	EXPECT_EQ(Indexes(window->Log().Last(kSelected)),
		(std::vector<int32>{0, 1, 2}));
}


TEST(ControlsOutlineListView, NestingCollapsingAndVisibleRows)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	BOutlineListView* list = new OwningOutlineListView(
		BRect(10, 10, 180, 180), "outline");
	BStringItem* network = new BStringItem("Network");
	BStringItem* sound = new BStringItem("Sound");
	BStringItem* first = new BStringItem("First");
	BStringItem* second = new BStringItem("Second");
	list->AddItem(network);
	list->AddItem(sound);
	// Each AddUnder goes directly after the superitem: sub-lines added in
	// reverse come out in order.
	list->AddUnder(second, network);
	list->AddUnder(first, network);
	list->SetSelectionMessage(new BMessage(kSelected));
	window->AddChild(list);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(list->CountItems(), 4);
	EXPECT_EQ(list->IndexOf(first), 1);
	EXPECT_EQ(list->IndexOf(second), 2);
	EXPECT_EQ(list->IndexOf(sound), 3);
	EXPECT_EQ(first->OutlineLevel(), 1u);
	EXPECT_EQ(list->Superitem(second), network);
	EXPECT_EQ(list->CountItemsUnder(network, true), 2);
	// Indented under their superitem.
	BRect firstRow = WindowRect(list, list->ItemFrame(1));
	window->Unlock();
	EXPECT_EQ(CountPixels(window, BRect(firstRow.left, firstRow.top,
		firstRow.left + 14, firstRow.bottom), IsDark), 0);

	// A click on the latch collapses: the children leave the rows.
	ASSERT_TRUE(window->Lock());
	BRect networkRow = list->ItemFrame(0);
	BPoint latch = list->ConvertToScreen(BPoint(networkRow.left + 5,
		floorf((networkRow.top + networkRow.bottom) / 2)));
	window->Unlock();
	TestDisplay::Click(latch);
	ASSERT_TRUE(window->Lock());
	EXPECT_FALSE(network->IsExpanded());
	EXPECT_EQ(list->CountItems(), 2);
	EXPECT_EQ(list->IndexOf(first), -1);
	EXPECT_EQ(list->FullListCountItems(), 4);
	EXPECT_EQ(list->FullListIndexOf(first), 1);
	window->Unlock();
	EXPECT_EQ(window->Log().Count(kSelected), 0);

	// Rows and "index" count visible rows: Sound is now row 1.
	TestDisplay::Click(RowPoint(list, 1));
	EXPECT_EQ(Indexes(window->Log().Last(kSelected)), std::vector<int32>{1});
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(list->ItemAt(list->CurrentSelection()), sound);
	EXPECT_EQ(list->FullListCurrentSelection(), 3);
	window->Unlock();

	// Up to Network, Right expands it, Down goes into it.
	TestDisplay::TypeKey("\x1e");
	TestDisplay::TypeKey("\x1d");
	TestDisplay::TypeKey("\x1f");
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(network->IsExpanded());
	EXPECT_EQ(list->ItemAt(list->CurrentSelection()), first);

	// A superitem leaves with its subitems; they are the caller's again.
	EXPECT_TRUE(list->RemoveItem(network));
	EXPECT_EQ(list->FullListCountItems(), 1);
	EXPECT_EQ(list->CountItems(), 1);
	window->Unlock();
	delete network;
	delete first;
	delete second;
}


TEST(ControlsListView, ScrollsToTheSelectionAndDrawsCustomItems)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	BListView* list = new OwningListView(BRect(10, 10, 150, 109), "list");
	for (int32 i = 0; i < 30; i++) {
		list->AddItem(new ColorItem(i % 2 == 0 ? make_color(200, 40, 40)
			: make_color(40, 40, 200)));
	}
	BScrollView* scroll = new BScrollView("scroll", list, B_FOLLOW_NONE, 0,
		false, true);
	window->AddChild(scroll);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	BScrollBar* bar = scroll->ScrollBar(B_VERTICAL);
	float min, max;
	bar->GetRange(&min, &max);
	// Thirty rows of twenty pixels in a hundred-pixel view.
	EXPECT_EQ(max, 600 - 100);
	EXPECT_NEAR(bar->Proportion(), 100.0 / 600, 0.01);
	list->MakeFocus(true);
	window->Unlock();
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window,
		WindowRect(list).LeftTop() + BPoint(5, 5)), make_color(200, 40, 40)));

	// End selects the last row and scrolls it into view; the bar follows.
	TestDisplay::TypeKey("\x04");
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(list->CurrentSelection(), 29);
	EXPECT_EQ(list->Bounds().top, 500);
	EXPECT_EQ(bar->Value(), 500);
	// Moving the bar scrolls the list.
	bar->SetValue(20);
	EXPECT_EQ(list->Bounds().top, 20);
	window->Unlock();
	TestDisplay::WaitForIdle();
	// Row 1 (blue) now starts at the top of the view.
	EXPECT_TRUE(SameColor(TestDisplay::WindowPixel(window,
		WindowRect(list).LeftTop() + BPoint(5, 2)), make_color(40, 40, 200)));
}
