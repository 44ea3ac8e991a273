// The item and bar menus: removing an item (after the question), the
// about box, the settings window and quitting.
#include "BarTestSupport.h"

#include "WQLSettings.h"

#include <Entry.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <private/TestAlerts.h>

using namespace bartest;
using BPrivate::TestAlerts;

namespace {

const char* const kLauncherFolder = "/boot/home/config/QuickLaunch";


bool
IsOpen(BMenu* menu)
{
	return menu->Window() != NULL;
}


BPoint
MenuItemCenter(BMenu* menu, const char* label)
{
	BWindow* window = menu->Window();
	BPoint center(-1, -1);
	if (window == NULL || !window->Lock())
		return center;
	BMenuItem* item = NULL;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		if (menu->ItemAt(i)->Label() != NULL
			&& strcmp(menu->ItemAt(i)->Label(), label) == 0) {
			item = menu->ItemAt(i);
		}
	}
	if (item != NULL) {
		BRect frame = item->Frame();
		center = menu->ConvertToScreen(BPoint(
			floorf((frame.left + frame.right) / 2),
			floorf((frame.top + frame.bottom) / 2)));
	}
	window->Unlock();
	return center;
}


// Opens a menu with a secondary click and chooses one of its items.
void
Choose(BMenu* menu, BPoint where, const char* label)
{
	TestDisplay::Click(where, B_SECONDARY_MOUSE_BUTTON);
	ASSERT_TRUE(WaitFor([&]() { return IsOpen(menu); }));
	TestDisplay::WaitForIdle();
	BPoint item = MenuItemCenter(menu, label);
	ASSERT_GE(item.x, 0) << label;
	// The menu may go with its item: it is not looked at again.
	TestDisplay::Click(item);
	TestDisplay::WaitForIdle();
}


LaunchItem*
ItemFor(LauncherRun& launcher, const char* targetPath, int32* index)
{
	LaunchItem* found = NULL;
	launcher.Locked([&]() {
		for (int32 i = 0; i < launcher.Bar()->CountChildren(); i++) {
			LaunchItem* item = dynamic_cast<LaunchItem*>(
				launcher.Bar()->ChildAt(i));
			BPath path(item->EntryRef());
			if (path.Path() != NULL && strcmp(path.Path(), targetPath) == 0) {
				found = item;
				*index = i;
			}
		}
	});
	return found;
}


TEST_F(BarTest, RemoveItemTakesOnlyItsOwnLink)
{
	// A plain file of the launcher folder carries the name of another
	// item's target.
	PutFile("/boot/home/config/QuickLaunch/Report.txt", "not the report");
	fLauncher.Start();
	ASSERT_EQ(5u, fLauncher.ItemNames().size());
	int32 index = -1;
	LaunchItem* report = ItemFor(fLauncher, "/boot/home/Report.txt", &index);
	ASSERT_NE(nullptr, report);
	BRect before = fLauncher.WindowFrame();

	// "No" changes nothing.
	TestAlerts::QueueAnswer("No");
	Choose(report->ItemMenu(), fLauncher.ItemCenter(index), "Remove item");
	EXPECT_TRUE(WaitFor([&]() { return TestAlerts::CountShown() == 1; }));
	EXPECT_EQ(REMOVE_ALERT_STR("Report.txt"), TestAlerts::ShownText(0));
	EXPECT_EQ("\tWenkQuickLauncher\n\nAre you sure you wish to remove "
		"\"Report.txt\"?", std::string(TestAlerts::ShownText(0).String()));
	TestDisplay::WaitForIdle();
	EXPECT_EQ(5u, fLauncher.ItemNames().size());
	EXPECT_TRUE(Exists("/boot/home/config/QuickLaunch/Latest report"));

	// "Yes" removes the link that is the item's, not the file of the
	// target's name, and closes the gap.
	TestAlerts::QueueAnswer("Yes");
	Choose(report->ItemMenu(), fLauncher.ItemCenter(index), "Remove item");
	ASSERT_TRUE(fLauncher.WaitForItems(4));
	TestDisplay::WaitForIdle();
	EXPECT_FALSE(Exists("/boot/home/config/QuickLaunch/Latest report"));
	EXPECT_EQ("not the report",
		GetFile("/boot/home/config/QuickLaunch/Report.txt"));
	EXPECT_EQ("a report\n", GetFile("/boot/home/Report.txt"));

	std::vector<BRect> frames = fLauncher.ItemFrames();
	ASSERT_EQ(4u, frames.size());
	for (size_t i = 1; i < frames.size(); i++)
		EXPECT_FLOAT_EQ(frames[i - 1].right + 5, frames[i].left) << i;
	BRect after = fLauncher.WindowFrame();
	EXPECT_FLOAT_EQ(before.Width() - 75, after.Width());
	EXPECT_FLOAT_EQ(kScreen.bottom, after.bottom);
	EXPECT_FLOAT_EQ(kScreen.Width() / 2, (after.left + after.right) / 2);
}


TEST_F(BarTest, BarMenuShowsAboutAndSettingsAndQuits)
{
	fLauncher.Start();
	BPopUpMenu* menu = fLauncher.Bar()->BarMenu();

	Choose(menu, fLauncher.BackgroundPoint(), "About Launcher");
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	EXPECT_EQ(0, TestAlerts::Text(0).FindFirst("\t\tWenkQuickLauncher\n\n"));
	ASSERT_EQ(1, TestAlerts::CountButtons(0));
	EXPECT_EQ(B_OK, TestAlerts::Press(0));

	Choose(menu, fLauncher.BackgroundPoint(), "Settings…");
	ASSERT_TRUE(WaitFor([&]() {
		return !fLauncher.Bar()->Settings()->WindowClosed();
	}));

	// "Quit" ends the program, the settings written on the way out.
	fLauncher.Locked([&]() {
		fLauncher.Bar()->Settings()->SetPosition(kTop);
		fLauncher.Bar()->SetPosture(kHorizontal, kTop);
	});
	BEntry(kWQLSettingsPath).Remove();
	Choose(menu, fLauncher.BackgroundPoint(), "Quit");
	fLauncher.Quit();
	WQLSettings stored(NULL);
	EXPECT_EQ(kTop, stored.Position());
}


TEST_F(BarTest, ItemMenuReachesTheBar)
{
	fLauncher.Start();
	int32 index = -1;
	LaunchItem* notes = ItemFor(fLauncher, "/boot/home/Notes.txt", &index);
	ASSERT_NE(nullptr, notes);
	Choose(notes->ItemMenu(), fLauncher.ItemCenter(index), "Settings…");
	EXPECT_TRUE(WaitFor([&]() {
		return !fLauncher.Bar()->Settings()->WindowClosed();
	}));
}

}	// namespace
