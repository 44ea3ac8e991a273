// Clicks launch an item's entry; dropped files become new items, or open
// with the application of the item they are dropped on.
#include "BarTestSupport.h"

#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>

#include <algorithm>

using namespace bartest;

namespace {

const char* const kLauncherFolder = "/boot/home/config/QuickLaunch";


int32
IndexOf(LauncherRun& launcher, const char* targetPath)
{
	int32 found = -1;
	launcher.Locked([&]() {
		for (int32 i = 0; i < launcher.Bar()->CountChildren(); i++) {
			LaunchItem* item = dynamic_cast<LaunchItem*>(
				launcher.Bar()->ChildAt(i));
			if (item != NULL && BPath(item->EntryRef()).Path() != NULL
				&& strcmp(BPath(item->EntryRef()).Path(), targetPath) == 0) {
				found = i;
			}
		}
	});
	return found;
}


BMessage
RefsMessage(const std::vector<const char*>& paths)
{
	BMessage message(B_SIMPLE_DATA);
	for (const char* path : paths) {
		entry_ref ref;
		EXPECT_EQ(B_OK, get_ref_for_path(path, &ref)) << path;
		message.AddRef("refs", &ref);
	}
	return message;
}


TEST_F(BarTest, ClickLaunchesTheItemsEntry)
{
	fLauncher.Start();
	int32 recorder = IndexOf(fLauncher, "/boot/apps/wql_test_recorder");
	ASSERT_GE(recorder, 0);

	BPoint center = fLauncher.ItemCenter(recorder);
	TestDisplay::MoveMouse(center);
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	LaunchItem* item = dynamic_cast<LaunchItem*>(fLauncher.Bar()->ChildAt(
		recorder));
	uint32 mode = 0;
	fLauncher.Locked([&]() { mode = item->Mode(); });
	EXPECT_EQ((uint32)kItemPressed, mode);
	TestDisplay::ReleaseButtons();
	fLauncher.Locked([&]() { mode = item->Mode(); });
	EXPECT_EQ((uint32)kItemNormal, mode);

	std::string record = WaitForRecord();
	EXPECT_EQ(0u, record.find("pid:")) << record;
	// Started as itself, with nothing to open.
	EXPECT_EQ(std::string::npos, record.find("argv:")) << record;
	EXPECT_EQ(std::string::npos, record.find("refs:")) << record;
}


TEST_F(BarTest, PressReleasedOffTheItemLaunchesNothing)
{
	fLauncher.Start();
	int32 recorder = IndexOf(fLauncher, "/boot/apps/wql_test_recorder");
	ASSERT_GE(recorder, 0);
	LaunchItem* item = dynamic_cast<LaunchItem*>(fLauncher.Bar()->ChildAt(
		recorder));

	TestDisplay::MoveMouse(fLauncher.ItemCenter(recorder));
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	TestDisplay::MoveMouse(BPoint(100, 100));
	TestDisplay::ReleaseButtons();
	// The look comes back within one watch period.
	EXPECT_TRUE(WaitFor([&]() {
		uint32 mode = 0;
		fLauncher.Locked([&]() { mode = item->Mode(); });
		return mode == kItemNormal;
	}, 1000000));
	EXPECT_EQ("", WaitForRecord(500000));
}


TEST_F(BarTest, DroppedFilesBecomeItems)
{
	fLauncher.Start();
	PutFile("/boot/home/Picture.png", "png");
	PutFile("/boot/home/Song.ogg", "ogg");
	ASSERT_EQ(B_OK, create_directory("/boot/home/other", 0755));
	PutFile("/boot/home/other/Notes.txt", "other notes");

	// Two files dropped on the bar's background: two links, one rebuild.
	BMessage two = RefsMessage({ "/boot/home/Picture.png",
		"/boot/home/Song.ogg" });
	TestDisplay::DropMessage(&two, fLauncher.BackgroundPoint());
	EXPECT_EQ("/boot/home/Picture.png",
		LinkTarget("/boot/home/config/QuickLaunch/Picture.png"));
	EXPECT_EQ("/boot/home/Song.ogg",
		LinkTarget("/boot/home/config/QuickLaunch/Song.ogg"));
	ASSERT_TRUE(fLauncher.WaitForItems(6));
	TestDisplay::WaitForIdle();
	// The items follow the folder's order.
	std::vector<std::string> order = FolderOrder(kLauncherFolder);
	std::vector<std::string> names = fLauncher.ItemNames();
	for (std::string& name : order) {
		if (name == "Latest report")
			name = "Report.txt";
	}
	EXPECT_EQ(order, names);

	// A name that is taken: the entry stays as it was, no item is added.
	BMessage taken = RefsMessage({ "/boot/home/other/Notes.txt" });
	TestDisplay::DropMessage(&taken, fLauncher.BackgroundPoint());
	EXPECT_EQ("/boot/home/Notes.txt",
		LinkTarget("/boot/home/config/QuickLaunch/Notes.txt"));
	snooze(100000);
	EXPECT_TRUE(fLauncher.WaitForItems(6));

	// A name that is not a plain name makes nothing anywhere.
	entry_ref sneaky;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/Song.ogg", &sneaky));
	ASSERT_EQ(B_OK, sneaky.set_name("../Sneaky"));
	BMessage escape(B_SIMPLE_DATA);
	escape.AddRef("refs", &sneaky);
	TestDisplay::DropMessage(&escape, fLauncher.BackgroundPoint());
	snooze(100000);
	EXPECT_FALSE(Exists("/boot/home/config/Sneaky"));
	EXPECT_EQ(6u, FolderOrder(kLauncherFolder).size());
}


TEST_F(BarTest, DroppedDocumentOpensWithTheItemsApplication)
{
	fLauncher.Start();
	const char* letter = "/boot/home/Letter; rm -rf $HOME.txt";
	PutFile(letter, "Dear launcher,\n");
	WriteTextAttr(letter, "BEOS:TYPE", "text/plain");

	// On the recorder, which opens plain text: opened, nothing linked.
	BMessage drop = RefsMessage({ letter });
	int32 recorder = IndexOf(fLauncher, "/boot/apps/wql_test_recorder");
	ASSERT_GE(recorder, 0);
	TestDisplay::DropMessage(&drop, fLauncher.ItemCenter(recorder));
	std::string record = WaitForRecord();
	EXPECT_NE(std::string::npos,
		record.find(std::string("\nargv:") + letter + "\n")) << record;
	EXPECT_EQ(4u, FolderOrder(kLauncherFolder).size());

	// On a document: handed to the bar, which links it.
	int32 notes = IndexOf(fLauncher, "/boot/home/Notes.txt");
	ASSERT_GE(notes, 0);
	TestDisplay::DropMessage(&drop, fLauncher.ItemCenter(notes));
	EXPECT_TRUE(Exists("/boot/home/config/QuickLaunch/Letter; rm -rf $HOME.txt"));
	EXPECT_TRUE(fLauncher.WaitForItems(5));
	EXPECT_EQ("", WaitForRecord(200000));

	// An application dropped on an application: linked as well.
	PutFile("/boot/apps/Other", "");
	WriteTextAttr("/boot/apps/Other", "BEOS:APP_SIG", "application/x-vnd.other");
	BMessage application = RefsMessage({ "/boot/apps/Other" });
	recorder = IndexOf(fLauncher, "/boot/apps/wql_test_recorder");
	TestDisplay::DropMessage(&application, fLauncher.ItemCenter(recorder));
	EXPECT_TRUE(fLauncher.WaitForItems(6));
	EXPECT_EQ("", WaitForRecord(200000));
}


TEST_F(BarTest, DragOverAnItemShowsWhetherItTakesTheDrop)
{
	fLauncher.Start();
	PutFile("/boot/home/Picture.png", "png");
	WriteTextAttr("/boot/home/Picture.png", "BEOS:TYPE", "image/png");
	int32 recorder = IndexOf(fLauncher, "/boot/apps/wql_test_recorder");
	ASSERT_GE(recorder, 0);
	LaunchItem* item = dynamic_cast<LaunchItem*>(fLauncher.Bar()->ChildAt(
		recorder));

	const struct {
		const char*	path;
		uint32		mode;
	} table[] = {
		{ "/boot/home/Notes.txt", kItemPressed },	// it opens plain text
		{ "/boot/home/Picture.png", kItemOver },	// it does not open this
		{ "/boot/apps/wql_test_recorder", kItemPressed },	// an application
	};
	for (const auto& row : table) {
		BMessage drag = RefsMessage({ row.path });
		// Passing over the item with the message, without dropping it.
		uint32 mode = 99;
		fLauncher.Locked([&]() {
			item->MouseMoved(BPoint(10, 10), B_INSIDE_VIEW, &drag);
			mode = item->Mode();
			item->SetMode(kItemNormal);
		});
		EXPECT_EQ(row.mode, mode) << row.path;
	}
}

}	// namespace
