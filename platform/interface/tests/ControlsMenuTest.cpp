// Menus driven as a user drives them: menu bars opened by clicks and by
// pressing and dragging, items chosen by the pointer, the arrow keys and
// Enter, shortcuts, pop-up menus from a window's thread and from others,
// and menu fields showing their marked item.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>

#include "ControlsTestSupport.h"

using namespace ctltest;

namespace {

const uint32 kOpen = 'open';
const uint32 kSave = 'save';
const uint32 kDisabled = 'dsbl';
const uint32 kRecentA = 'rcna';
const uint32 kRecentB = 'rcnb';
const uint32 kCopy = 'copy';
const uint32 kPick = 'pick';


template<typename Condition>
bool
WaitUntil(Condition condition, bigtime_t timeout = 10000000)
{
	bigtime_t deadline = system_time() + timeout;
	while (!condition()) {
		if (system_time() > deadline)
			return false;
		snooze(2000);
	}
	TestDisplay::WaitForIdle();
	return true;
}


bool
IsOpen(BMenu* menu)
{
	return menu->Window() != NULL;
}


// The centre of an item on the screen, from its menu's window.
BPoint
ItemCenter(BMenuItem* item)
{
	BMenu* menu = item->Menu();
	BWindow* window = menu->Window();
	if (window == NULL || !window->Lock())
		return BPoint(-1, -1);
	BRect frame = item->Frame();
	BPoint center = menu->ConvertToScreen(BPoint(
		floorf((frame.left + frame.right) / 2),
		floorf((frame.top + frame.bottom) / 2)));
	window->Unlock();
	return center;
}


bool
IsSelectionGrey(rgb_color color)
{
	return SameColor(color, ui_color(B_MENU_SELECTION_BACKGROUND_COLOR), 2);
}


struct MenuBarWindow {
	RecordingWindow* window;
	BMenuBar* bar;
	BMenu* file;
	BMenu* recent;
	BMenu* edit;
	BMenuItem* open;
	BMenuItem* save;
	BMenuItem* disabled;
	BMenuItem* recentA;
	BMenuItem* copy;

	MenuBarWindow()
	{
		window = new RecordingWindow(BRect(100, 100, 399, 299));
		bar = new BMenuBar(BRect(0, 0, 299, 10), "bar");
		file = new BMenu("File");
		open = new BMenuItem("Open", new BMessage(kOpen), 'O');
		file->AddItem(open);
		save = new BMenuItem("Save", new BMessage(kSave), 'S', B_SHIFT_KEY);
		file->AddItem(save);
		file->AddSeparatorItem();
		disabled = new BMenuItem("Unavailable", new BMessage(kDisabled));
		disabled->SetEnabled(false);
		file->AddItem(disabled);
		recent = new BMenu("Recent");
		recentA = new BMenuItem("First", new BMessage(kRecentA));
		recent->AddItem(recentA);
		recent->AddItem(new BMenuItem("Second", new BMessage(kRecentB)));
		file->AddItem(recent);
		edit = new BMenu("Edit");
		copy = new BMenuItem("Copy", new BMessage(kCopy));
		edit->AddItem(copy);
		bar->AddItem(file);
		bar->AddItem(edit);
		window->AddChild(bar);
	}

	BPoint TitleCenter(int32 index)
	{
		BPoint center;
		if (window->Lock()) {
			BRect frame = bar->ItemAt(index)->Frame();
			center = bar->ConvertToScreen(BPoint(
				floorf((frame.left + frame.right) / 2),
				floorf((frame.top + frame.bottom) / 2)));
			window->Unlock();
		}
		return center;
	}
};


int32
IndexIn(const BMessage& message)
{
	int32 index = -1;
	message.FindInt32("index", &index);
	return index;
}

}


TEST(ControlsMenuBar, ClickOpensAndAClickOnAnItemChoosesIt)
{
	MenuBarWindow setup;
	Shown shown(setup.window);

	ASSERT_TRUE(setup.window->Lock());
	// The bar spans the window and takes the height of its font.
	EXPECT_EQ(setup.bar->Bounds().Width(), 299);
	EXPECT_GT(setup.bar->Bounds().Height(), 10);
	BRect fileTitle = setup.bar->ItemAt(0)->Frame();
	setup.window->Unlock();
	EXPECT_GT(CountPixels(setup.window, fileTitle, IsDark), 5);
	// A grey pixel or two of the title's smoothed text is no highlight.
	EXPECT_LT(CountPixels(setup.window, fileTitle, IsSelectionGrey), 5);

	TestDisplay::Click(setup.TitleCenter(0));
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.file); }));
	// The open title is highlighted; the menu lies below the bar.
	EXPECT_GT(CountPixels(setup.window, fileTitle, IsSelectionGrey), 20);
	BPoint openItem = ItemCenter(setup.open);
	EXPECT_GT(openItem.y, setup.window->Frame().top + fileTitle.bottom);

	// A disabled item and a separator do not close the menu.
	TestDisplay::Click(ItemCenter(setup.disabled));
	EXPECT_TRUE(IsOpen(setup.file));

	TestDisplay::Click(openItem);
	ASSERT_TRUE(WaitUntil([&]() {
		return setup.window->Log().Count(kOpen) == 1;
	}));
	EXPECT_TRUE(WaitUntil([&]() { return !IsOpen(setup.file); }));
	BMessage sent = setup.window->Log().Last(kOpen);
	EXPECT_EQ(IndexIn(sent), 0);
	void* source = NULL;
	sent.FindPointer("source", &source);
	EXPECT_EQ(source, (void*)setup.open);
	EXPECT_TRUE(sent.HasInt64("when"));
	EXPECT_EQ(setup.window->Log().Count(kDisabled), 0);
	// A grey pixel or two of the title's smoothed text is no highlight.
	EXPECT_LT(CountPixels(setup.window, fileTitle, IsSelectionGrey), 5);
}


TEST(ControlsMenuBar, PressDragAndReleaseChoosesTheItemUnderThePointer)
{
	MenuBarWindow setup;
	Shown shown(setup.window);

	TestDisplay::MoveMouse(setup.TitleCenter(1));
	TestDisplay::PressButtons();
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.edit); }));
	TestDisplay::MoveMouse(ItemCenter(setup.copy));
	TestDisplay::ReleaseButtons();
	ASSERT_TRUE(WaitUntil([&]() {
		return setup.window->Log().Count(kCopy) == 1;
	}));
	EXPECT_TRUE(WaitUntil([&]() { return !IsOpen(setup.edit); }));

	// Released away from every menu after a drag: nothing is chosen.
	TestDisplay::MoveMouse(setup.TitleCenter(1));
	TestDisplay::PressButtons();
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.edit); }));
	snooze(350000);
	TestDisplay::MoveMouse(BPoint(700, 500));
	ASSERT_TRUE(WaitUntil([&]() {
		BPoint where;
		uint32 buttons;
		get_mouse(&where, &buttons);
		return where == BPoint(700, 500);
	}));
	snooze(30000);
	TestDisplay::ReleaseButtons();
	EXPECT_TRUE(WaitUntil([&]() { return !IsOpen(setup.edit); }));
	EXPECT_EQ(setup.window->Log().Count(kCopy), 1);
}


TEST(ControlsMenuBar, ArrowKeysEnterAndEscape)
{
	MenuBarWindow setup;
	Shown shown(setup.window);

	TestDisplay::Click(setup.TitleCenter(0));
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.file); }));

	// Down, down: Open, then Save (the separator and the disabled item
	// are passed over on the way to Recent later).
	TestDisplay::TypeKey("\x1f");
	TestDisplay::TypeKey("\x1f");
	// The highlighted item is drawn in the selection colour.
	BWindow* menuWindow = setup.file->Window();
	ASSERT_NE(menuWindow, nullptr);
	ASSERT_TRUE(menuWindow->Lock());
	// The left margins, where no text is drawn.
	BRect saveFrame = setup.save->Frame();
	saveFrame.right = saveFrame.left + 3;
	BRect openFrame = setup.open->Frame();
	openFrame.right = openFrame.left + 3;
	menuWindow->Unlock();
	EXPECT_EQ(CountPixels(menuWindow, saveFrame, IsSelectionGrey),
		4 * (saveFrame.IntegerHeight() + 1));
	EXPECT_EQ(CountPixels(menuWindow, openFrame, IsSelectionGrey), 0);

	// Down onto Recent, Right opens it with its first item highlighted.
	TestDisplay::TypeKey("\x1f");
	TestDisplay::TypeKey("\x1d");
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.recent); }));
	// Escape closes only the submenu; Right and Enter choose in it.
	TestDisplay::TypeKey("\x1b");
	ASSERT_TRUE(WaitUntil([&]() { return !IsOpen(setup.recent); }));
	EXPECT_TRUE(IsOpen(setup.file));
	TestDisplay::TypeKey("\x1d");
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.recent); }));
	TestDisplay::TypeKey("\n");
	ASSERT_TRUE(WaitUntil([&]() {
		return setup.window->Log().Count(kRecentA) == 1;
	}));
	EXPECT_EQ(IndexIn(setup.window->Log().Last(kRecentA)), 0);
	EXPECT_TRUE(WaitUntil([&]() { return !IsOpen(setup.file); }));

	// Left from the first menu goes to the title before (around to Edit),
	// and Escape there closes everything.
	TestDisplay::Click(setup.TitleCenter(0));
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.file); }));
	TestDisplay::TypeKey("\x1c");
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.edit); }));
	EXPECT_FALSE(IsOpen(setup.file));
	TestDisplay::TypeKey("\x1b");
	EXPECT_TRUE(WaitUntil([&]() { return !IsOpen(setup.edit); }));
	EXPECT_EQ(setup.window->Log().Count(kCopy), 0);
}


TEST(ControlsMenuBar, ShortcutsInvokeItemsWithoutOpeningMenus)
{
	MenuBarWindow setup;
	Shown shown(setup.window);

	TestDisplay::TypeKey("o", B_COMMAND_KEY);
	EXPECT_EQ(setup.window->Log().Count(kOpen), 1);
	// Save wants Shift as well.
	TestDisplay::TypeKey("s", B_COMMAND_KEY);
	EXPECT_EQ(setup.window->Log().Count(kSave), 0);
	TestDisplay::TypeKey("s", B_COMMAND_KEY | B_SHIFT_KEY);
	EXPECT_EQ(setup.window->Log().Count(kSave), 1);
	EXPECT_FALSE(IsOpen(setup.file));

	// A disabled item's shortcut does nothing; enabled again, it works.
	ASSERT_TRUE(setup.window->Lock());
	setup.open->SetEnabled(false);
	setup.window->Unlock();
	TestDisplay::TypeKey("o", B_COMMAND_KEY);
	EXPECT_EQ(setup.window->Log().Count(kOpen), 1);
	ASSERT_TRUE(setup.window->Lock());
	setup.open->SetEnabled(true);
	setup.window->Unlock();
	TestDisplay::TypeKey("o", B_COMMAND_KEY);
	EXPECT_EQ(setup.window->Log().Count(kOpen), 2);
}


namespace {

// A view that opens a pop-up menu from its window's thread, as a
// right-click menu does.
class PopUpView : public BView {
public:
	PopUpView(BRect frame)
		:
		BView(frame, "popup view", B_FOLLOW_NONE, B_WILL_DRAW),
		fMenu(new BPopUpMenu("actions", false, false)),
		fChosen(NULL),
		fDone(false)
	{
		fMenu->AddItem(new BMenuItem("Rename", new BMessage(kPick)));
		fMenu->AddItem(new BMenuItem("Delete", new BMessage(kPick)));
	}
	~PopUpView() override { delete fMenu; }

	void MouseDown(BPoint where) override
	{
		fChosen = fMenu->Go(ConvertToScreen(where));
		fDone = true;
	}

	BPopUpMenu* fMenu;
	BMenuItem* fChosen;
	std::atomic<bool> fDone;
};

}


TEST(ControlsPopUpMenu, SynchronousFromAWindowThread)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	PopUpView* view = new PopUpView(BRect(0, 0, 299, 199));
	window->AddChild(view);
	Shown shown(window);

	// Pressing opens the menu; the window's thread waits in Go() but
	// still answers, so the test display does not stall on it.
	bigtime_t start = system_time();
	TestDisplay::MoveMouse(ScreenPoint(view, BPoint(50, 50)));
	TestDisplay::PressButtons();
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(view->fMenu); }));
	EXPECT_FALSE(view->fDone);
	BMenuItem* remove = view->fMenu->ItemAt(1);
	TestDisplay::MoveMouse(ItemCenter(remove));
	TestDisplay::ReleaseButtons();
	ASSERT_TRUE(WaitUntil([&]() { return view->fDone.load(); }));
	EXPECT_LT(system_time() - start, 3000000);
	EXPECT_EQ(view->fChosen, remove);
	// Not delivered: Go() was asked only for the item.
	EXPECT_EQ(window->Log().Count(kPick), 0);
	// Not in radio mode: nothing marked.
	EXPECT_EQ(view->fMenu->FindMarked(), nullptr);

	// A click leaves it open; Escape dismisses it with no item.
	view->fDone = false;
	TestDisplay::Click(ScreenPoint(view, BPoint(80, 60)));
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(view->fMenu); }));
	TestDisplay::TypeKey("\x1b");
	ASSERT_TRUE(WaitUntil([&]() { return view->fDone.load(); }));
	EXPECT_EQ(view->fChosen, nullptr);
}


TEST(ControlsPopUpMenu, SynchronousFromAnyThreadAndAsynchronous)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	Shown shown(window);
	BPopUpMenu* menu = new BPopUpMenu("sizes");
	BMenuItem* small = new BMenuItem("Small", new BMessage(kPick));
	BMenuItem* large = new BMenuItem("Large", new BMessage(kPick));
	menu->AddItem(small);
	menu->AddItem(large);
	menu->SetTargetForItems(window);

	// From a thread of its own, delivering the message; in radio mode the
	// chosen item is marked.
	BMenuItem* chosen = NULL;
	std::thread goer([&]() { chosen = menu->Go(BPoint(500, 300), true); });
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(menu); }));
	// Chosen by the pointer: it reaches the item whichever window has the
	// keyboard (keys in menus have tests of their own).
	TestDisplay::WaitForIdle();
	TestDisplay::Click(ItemCenter(large));
	goer.join();
	EXPECT_EQ(chosen, large);
	EXPECT_TRUE(large->IsMarked());
	ASSERT_TRUE(WaitUntil([&]() { return window->Log().Count(kPick) == 1; }));
	EXPECT_EQ(IndexIn(window->Log().Last(kPick)), 1);

	// Asynchronous: Go returns at once; the click delivers the message.
	EXPECT_EQ(menu->Go(BPoint(500, 300), true, false, true), nullptr);
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(menu); }));
	TestDisplay::Click(ItemCenter(small));
	ASSERT_TRUE(WaitUntil([&]() { return window->Log().Count(kPick) == 2; }));
	EXPECT_EQ(IndexIn(window->Log().Last(kPick)), 0);
	EXPECT_TRUE(WaitUntil([&]() { return !IsOpen(menu); }));
	EXPECT_TRUE(small->IsMarked());
	EXPECT_FALSE(large->IsMarked());

	// Deleting a menu still open closes it first.
	menu->Go(BPoint(500, 300), true, false, true);
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(menu); }));
	delete menu;
	EXPECT_EQ(window->Log().Count(kPick), 2);
}


TEST(ControlsMenuField, ShowsTheMarkedItemAndChangesItByMouseAndKeys)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 249));
	BPopUpMenu* menu = new BPopUpMenu("Choose one");
	menu->AddItem(new BMenuItem("Modem", new BMessage(kPick)));
	menu->AddItem(new BMenuItem("Ethernet", new BMessage(kPick)));
	menu->AddItem(new BMenuItem("Wireless", new BMessage(kPick)));
	BMenuField* field = new BMenuField(BRect(10, 10, 280, 35), "device",
		"Device:", menu);
	window->AddChild(field);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	// Nothing marked: the field shows the menu's name.
	EXPECT_STREQ(field->MenuItem()->Label(), "Choose one");
	BRect bar = WindowRect(field->MenuBar());
	BRect label = WindowRect(field, BRect(0, 0, field->Divider() - 1,
		field->Bounds().bottom));
	window->Unlock();
	EXPECT_GT(CountPixels(window, label, IsDark), 10);
	EXPECT_GT(CountPixels(window, bar, IsDark), 10);

	ClickView(field->MenuBar());
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(menu); }));
	TestDisplay::Click(ItemCenter(menu->ItemAt(1)));
	ASSERT_TRUE(WaitUntil([&]() { return window->Log().Count(kPick) == 1; }));
	EXPECT_EQ(IndexIn(window->Log().Last(kPick)), 1);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(menu->FindMarked(), menu->ItemAt(1));
	EXPECT_STREQ(field->MenuItem()->Label(), "Ethernet");
	window->Unlock();

	// From the keyboard: Tab to the field (its blue mark shows), Space
	// opens on the marked item, Down and Enter choose the next.
	TestDisplay::TypeKey("\t");
	ASSERT_TRUE(window->Lock());
	EXPECT_TRUE(field->IsFocus());
	window->Unlock();
	EXPECT_GT(CountPixels(window, bar, IsNavigationBlue), 5);
	TestDisplay::TypeKey(" ");
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(menu); }));
	TestDisplay::TypeKey("\x1f");
	TestDisplay::TypeKey("\n");
	ASSERT_TRUE(WaitUntil([&]() { return window->Log().Count(kPick) == 2; }));
	ASSERT_TRUE(WaitUntil([&]() { return !IsOpen(menu); }));
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(field->MenuItem()->Label(), "Wireless");
	// Marking from code moves the label as well.
	menu->ItemAt(0)->SetMarked(true);
	EXPECT_STREQ(field->MenuItem()->Label(), "Modem");
	EXPECT_FALSE(menu->ItemAt(2)->IsMarked());
	window->Unlock();
}


TEST(ControlsMenuBar, AClickElsewhereDismissesTheMenus)
{
	MenuBarWindow setup;
	RecordingWindow* other = new RecordingWindow(BRect(500, 100, 699, 299),
		"other");
	Shown shownOther(other);
	Shown shown(setup.window);

	TestDisplay::Click(setup.TitleCenter(0));
	ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.file); }));
	TestDisplay::Click(BPoint(600, 200));
	EXPECT_TRUE(WaitUntil([&]() { return !IsOpen(setup.file); }));
	EXPECT_EQ(setup.window->Log().Count(kOpen), 0);
}


TEST(ControlsMenuBar, AWindowClosedWhileItsMenusAreOpenEndsThem)
{
	// The bar's session ends with the window; nothing is left pointing at
	// it (under the address sanitizer a stale use fails the test).
	MenuBarWindow setup;
	BMessenger window(setup.window);
	{
		Shown shown(setup.window);
		TestDisplay::Click(setup.TitleCenter(0));
		ASSERT_TRUE(WaitUntil([&]() { return IsOpen(setup.file); }));
	}
	EXPECT_TRUE(WaitUntil([&]() { return !window.IsValid(); }));
	EXPECT_TRUE(TestDisplay::WaitForIdle());
}
