// The platform's file panel as the sound events panel uses it, headless: a
// folder listed, a folder entered, a file chosen and handed to the target,
// a name to save under, the close box cancelling, and an application that
// quits with a panel still there.
#include "ControlPanelTestSupport.h"

#include <Application.h>
#include <Button.h>
#include <FilePanel.h>
#include <ListView.h>
#include <Looper.h>
#include <TextControl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

using namespace cptest;

namespace {

// Differs from the panel's default command, so the open test can tell that its own message came
// back.
const uint32 kChosen = 'chsn';


// Keeps what the panel sends.
class Target : public BLooper {
public:
	Target()
		:
		BLooper("file panel target")
	{
	}

	// Runs in the looper's own thread while the test reads from another, hence the lock. The
	// message is stored as a copy, since the looper deletes the one it was handed.
	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> locker(fLock);
		fMessages.push_back(*message);
	}

	// Hands out a copy, so a caller may index it without the lock; each call is a fresh snapshot.
	std::vector<BMessage> Messages()
	{
		std::lock_guard<std::mutex> locker(fLock);
		return fMessages;
	}

private:
	std::mutex fLock;
	std::vector<BMessage> fMessages;
};


class FilePanelTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::filesystem::create_directories(
			fRoot.HostPath("/boot/home/sounds/sub"));
		// Written b before a, so the order a, b expected in the list can't just be the order of
		// creation.
		std::ofstream(fRoot.HostPath("/boot/home/sounds/b.wav")) << "b";
		std::ofstream(fRoot.HostPath("/boot/home/sounds/a.wav")) << "a";
		std::ofstream(fRoot.HostPath("/boot/home/sounds/sub/c.wav")) << "c";
		fRun.reset(new ControlPanelRun({}));
		// On the heap because a looper that runs deletes itself in Quit().
		fTarget = new Target;
		fTarget->Run();
	}

	void TearDown() override
	{
		// The application goes first, while the target its panels send to still exists.
		fRun.reset();
		// Quit() must be called with the looper locked and deletes it, so no Unlock() follows.
		if (fTarget->Lock())
			fTarget->Quit();
	}

	// Gives an empty list when the window can't be locked; inside WaitFor that is merely a
	// mismatch, and the next try reads again.
	std::vector<std::string> Rows(BFilePanel& panel)
	{
		std::vector<std::string> rows;
		BWindow* window = panel.Window();
		if (!window->Lock())
			return rows;
		BListView* list = dynamic_cast<BListView*>(window->FindView("entries"));
		for (int32 i = 0; BListItem* row = list->ItemAt(i); i++)
			rows.push_back(static_cast<BStringItem*>(row)->Text());
		window->Unlock();
		return rows;
	}

	// Rows count from 0 with ".." included: row 1 is "sub" in the first folder and "c.wav" once
	// inside it. A failed ASSERT leaves only this helper, not the calling test.
	void Select(BFilePanel& panel, int32 row)
	{
		BWindow* window = panel.Window();
		ASSERT_TRUE(window->Lock());
		dynamic_cast<BListView*>(window->FindView("entries"))->Select(row);
		window->Unlock();
	}

	void Press(BFilePanel& panel, const char* button)
	{
		BWindow* window = panel.Window();
		ASSERT_TRUE(window->Lock());
		BView* view = window->FindView(button);
		// Released before the click, because the window's thread needs the lock to handle it.
		window->Unlock();
		TestDisplay::Click(ScreenCenter(view));
		EXPECT_TRUE(TestDisplay::WaitForIdle());
	}

	vxtest::TempRoot fRoot;
	std::unique_ptr<ControlPanelRun> fRun;
	Target* fTarget = NULL;
};

}


TEST_F(FilePanelTest, OpenHandsOutTheChosenFile)
{
	BMessenger target(fTarget);
	BMessage chosen(kChosen);
	BFilePanel panel(B_OPEN_PANEL, &target, NULL, 0, false, &chosen);
	EXPECT_FALSE(panel.IsShowing());
	panel.SetPanelDirectory("/boot/home/sounds");
	panel.Show();
	ASSERT_TRUE(WaitFor([&] { return panel.IsShowing(); }));
	// Up, folders, then files, each by name.
	EXPECT_EQ(Rows(panel),
		(std::vector<std::string>{ "..", "sub", "a.wav", "b.wav" }));

	// A folder chosen alone is entered.
	Select(panel, 1);
	Press(panel, "default");
	// The click is handled in the window's thread, so the new listing is waited for.
	ASSERT_TRUE(WaitFor([&] {
		return Rows(panel) == std::vector<std::string>{ "..", "c.wav" };
	}));
	entry_ref folder;
	panel.GetPanelDirectory(&folder);
	EXPECT_STREQ(folder.name, "sub");
	EXPECT_TRUE(panel.IsShowing());

	Select(panel, 1);
	Press(panel, "default");
	ASSERT_TRUE(WaitFor([&] { return fTarget->Messages().size() == 1; }));
	BMessage answer = fTarget->Messages()[0];
	EXPECT_EQ(answer.what, kChosen);
	entry_ref ref;
	ASSERT_EQ(answer.FindRef("refs", &ref), B_OK);
	BEntry expected("/boot/home/sounds/sub/c.wav");
	entry_ref expectedRef;
	expected.GetRef(&expectedRef);
	EXPECT_TRUE(ref == expectedRef);
	EXPECT_TRUE(WaitFor([&] { return !panel.IsShowing(); }));

	// The close box cancels; the panel keeps its window.
	panel.Show();
	ASSERT_TRUE(WaitFor([&] { return panel.IsShowing(); }));
	// Cancelling adds a second message after the chosen file's, hence index 1 below.
	panel.Window()->PostMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(WaitFor([&] { return fTarget->Messages().size() == 2; }));
	EXPECT_EQ(fTarget->Messages()[1].what, (uint32)B_CANCEL);
	EXPECT_TRUE(WaitFor([&] { return !panel.IsShowing(); }));
	panel.Show();
	EXPECT_TRUE(WaitFor([&] { return panel.IsShowing(); }));
}


TEST_F(FilePanelTest, SaveHandsOutTheFolderAndName)
{
	BMessenger target(fTarget);
	entry_ref sounds;
	ASSERT_EQ(BEntry("/boot/home/sounds").GetRef(&sounds), B_OK);
	BFilePanel panel(B_SAVE_PANEL, &target, &sounds);
	panel.Show();
	ASSERT_TRUE(WaitFor([&] { return panel.IsShowing(); }));

	// No name: nothing happens.
	Press(panel, "default");
	// Had the empty name been sent, that message would be first in the list and the one examined
	// below.
	EXPECT_TRUE(panel.IsShowing());
	panel.SetSaveText("Evening");
	Press(panel, "default");
	ASSERT_TRUE(WaitFor([&] { return fTarget->Messages().size() == 1; }));
	BMessage answer = fTarget->Messages()[0];
	EXPECT_EQ(answer.what, (uint32)B_SAVE_REQUESTED);
	entry_ref folder;
	ASSERT_EQ(answer.FindRef("directory", &folder), B_OK);
	EXPECT_TRUE(folder == sounds);
	const char* name = NULL;
	ASSERT_EQ(answer.FindString("name", &name), B_OK);
	EXPECT_STREQ(name, "Evening");
}


TEST_F(FilePanelTest, AnApplicationQuitsWithAPanelStillThere)
{
	BMessenger target(fTarget);
	// On the heap so the test can pick the moment of deletion, after the application has closed.
	std::unique_ptr<BFilePanel> panel(new BFilePanel(B_OPEN_PANEL, &target));
	panel->Show();
	ASSERT_TRUE(WaitFor([&] { return panel->IsShowing(); }));
	// Quitting the application asks every window, the panel's included.
	be_app->PostMessage(B_QUIT_REQUESTED);
	fRun->Close();
	// The panel goes after its window.
	EXPECT_FALSE(panel->IsShowing());
	panel.reset();
}
