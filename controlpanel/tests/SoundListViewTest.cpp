// The sound event list in a window of its own, headless: events filed under
// their groups, found, removed and counted, collapsed groups, and the
// right-click menu with its questions and the commands it sends the list's
// parent.
#include "ControlPanelTestSupport.h"

#include <Application.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <ScrollView.h>
#include <private/TestAlerts.h>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "PDynListView.h"

using namespace cptest;
using BPrivate::TestAlerts;

namespace {

const uint32 kCommand = 0x4f;


// The list's parent's parent, which the scroll view hands commands on to.
class Recorder : public BView {
public:
	Recorder(BRect frame)
		:
		BView(frame, "recorder", B_FOLLOW_ALL, B_WILL_DRAW)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kCommand) {
			BView::MessageReceived(message);
			return;
		}
		std::lock_guard<std::mutex> locker(fLock);
		fCommands.push_back(*message);
	}

	std::vector<BMessage> Commands()
	{
		std::lock_guard<std::mutex> locker(fLock);
		return fCommands;
	}

private:
	std::mutex fLock;
	std::vector<BMessage> fCommands;
};


int32
Int32(const BMessage& message, const char* name)
{
	int32 value = -100;
	message.FindInt32(name, &value);
	return value;
}


sound_event
Event(const char* name, const char* event, const char* group)
{
	sound_event made;
	made.name = name;
	made.event = event;
	made.group = group;
	return made;
}


class SoundListViewTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		TestAlerts::ClearAnswers();
		fRun.reset(new ControlPanelRun({}));
		fWindow = new BWindow(BRect(600, 100, 899, 499), "list",
			B_TITLED_WINDOW, 0);
		fRecorder = new Recorder(fWindow->Bounds());
		fList = new PDynListView(BRect(10, 10, 200, 380), "",
			new BMessage(kCommand));
		fRecorder->AddChild(new BScrollView("scrollerView", fList,
			B_FOLLOW_NONE, 0, false, true));
		fWindow->AddChild(fRecorder);
		fWindow->Show();
		EXPECT_TRUE(TestDisplay::WaitForIdle());
	}

	void TearDown() override
	{
		if (fWindow->Lock())
			fWindow->Quit();
		fRun.reset();
	}

	template<typename F>
	auto Locked(F f)
	{
		EXPECT_TRUE(fWindow->Lock());
		auto result = f();
		fWindow->Unlock();
		return result;
	}

	std::vector<std::string> Rows()
	{
		return Locked([&] {
			std::vector<std::string> rows;
			for (int32 i = 0; BListItem* row = fList->ItemAt(i); i++) {
				rows.push_back(std::string(fList->IsGroup(i) ? "" : "  ")
					+ static_cast<BStringItem*>(row)->Text());
			}
			return rows;
		});
	}

	BPoint RowCenter(int32 index)
	{
		return Locked([&] {
			BRect frame = fList->ItemFrame(index);
			return fList->ConvertToScreen(BPoint(frame.left + 30,
				floorf((frame.top + frame.bottom) / 2)));
		});
	}

	// Opens the right-click menu on a row and releases over the item;
	// false when no menu opened within the time given.
	bool RightClick(int32 row, const char* item,
		bigtime_t openTimeout = 10000000, bool chosenCloses = true)
	{
		TestDisplay::MoveMouse(RowCenter(row));
		TestDisplay::PressButtons(B_SECONDARY_MOUSE_BUTTON);
		BPopUpMenu* menu = fList->RightClickMenu();
		bool opened = WaitFor([&] { return menu->Window() != NULL; },
			openTimeout);
		if (opened) {
			BMenuItem* chosen = menu->FindItem(item);
			BWindow* menuWindow = menu->Window();
			BPoint where;
			if (menuWindow->Lock()) {
				BRect frame = chosen->Frame();
				where = menu->ConvertToScreen(BPoint(frame.left + 10,
					floorf((frame.top + frame.bottom) / 2)));
				menuWindow->Unlock();
			}
			TestDisplay::MoveMouse(where);
		}
		TestDisplay::ReleaseButtons();
		if (opened && !chosenCloses) {
			// Released over an item that cannot be chosen: still open.
			EXPECT_TRUE(TestDisplay::WaitForIdle());
			EXPECT_NE(menu->Window(), nullptr);
			TestDisplay::TypeKey("\x1b");
		}
		EXPECT_TRUE(WaitFor([&] { return menu->Window() == NULL; }));
		EXPECT_TRUE(TestDisplay::WaitForIdle());
		return opened;
	}

	vxtest::TempRoot fRoot;
	std::unique_ptr<ControlPanelRun> fRun;
	BWindow* fWindow = NULL;
	Recorder* fRecorder = NULL;
	PDynListView* fList = NULL;
};

}


TEST_F(SoundListViewTest, EventsAreFiledUnderTheirGroups)
{
	Locked([&] {
		EXPECT_TRUE(fList->AddEvent(Event("Login", "system_login", "System")));
		EXPECT_TRUE(fList->AddEvent(Event("Nick Said", "Vision Nick", "Vision")));
		EXPECT_TRUE(fList->AddEvent(Event("System Beep", "Beep", "System")));
		// No display name: the event's name; no group: "Other".
		EXPECT_TRUE(fList->AddEvent(Event("", "Mine", "")));
		EXPECT_TRUE(fList->AddEvent(Event("Login", "second_login", "System")));
		EXPECT_FALSE(fList->AddEvent(Event("Nameless", "", "System")));
		return 0;
	});
	// Groups in the order of their first events; within a group the last
	// added stands first.
	EXPECT_EQ(Rows(), (std::vector<std::string>{ "System", "  Login",
		"  System Beep", "  Login", "Vision", "  Nick Said", "Other",
		"  Mine" }));

	Locked([&] {
		EXPECT_EQ(fList->CountGroups(), 3);
		EXPECT_EQ(fList->CountEvents(-1), 5);
		EXPECT_EQ(fList->FindGroup("Vision"), 4);
		EXPECT_EQ(fList->FindGroup("vision"), -1);
		EXPECT_EQ(fList->FindEvent("System Beep"), 2);
		EXPECT_EQ(fList->FindEvent("System"), -1);
		EXPECT_EQ(fList->FindEvent("Mine"), 7);
		EXPECT_TRUE(fList->IsGroup(0));
		EXPECT_FALSE(fList->IsGroup(1));
		EXPECT_FALSE(fList->IsGroup(99));

		// A collapsed group hides its events and moves the rows after it.
		fList->Collapse(fList->ItemAt(0));
		EXPECT_EQ(fList->FindEvent("System Beep"), -1);
		EXPECT_EQ(fList->FindGroup("Vision"), 1);
		EXPECT_EQ(fList->FindEvent("Mine"), 4);
		EXPECT_EQ(fList->CountEvents(-1), 2);
		fList->Expand(fList->ItemAt(0));

		// The only event of a group takes the group along; one of several
		// leaves it. A group row or a row that is not there: nothing.
		fList->RemoveEvent(5);
		fList->RemoveEvent(2);
		fList->RemoveEvent(0);
		fList->RemoveEvent(40);
		return 0;
	});
	EXPECT_EQ(Rows(), (std::vector<std::string>{ "System", "  Login",
		"  Login", "Other", "  Mine" }));
	TestDisplay::SaveWindowPNG(fWindow,
		OutputPath("controlpanel-sound-list.png").c_str());
}


TEST_F(SoundListViewTest, TheRightClickMenuAsksThenSendsItsCommand)
{
	Locked([&] {
		fList->AddEvent(Event("System Beep", "Beep", "System"));
		fList->AddEvent(Event("Login", "system_login", "System"));
		return 0;
	});
	ASSERT_EQ(Rows(), (std::vector<std::string>{ "System", "  Login",
		"  System Beep" }));
	BMenuItem* newItem = fList->RightClickMenu()->FindItem("New item");
	ASSERT_NE(newItem, nullptr);
	EXPECT_FALSE(newItem->IsEnabled());

	// "Clear Sound" on Login, answered "Oh yeah".
	TestAlerts::QueueAnswer("Oh yeah");
	ASSERT_TRUE(RightClick(1, "Clear Sound"));
	ASSERT_TRUE(WaitFor([&] { return fRecorder->Commands().size() == 1; }));
	BMessage command = fRecorder->Commands()[0];
	EXPECT_EQ(Int32(command, "code"), 2);
	EXPECT_EQ(Int32(command, "index"), 1);
	EXPECT_EQ(command.CountNames(B_ANY_TYPE), 2);
	ASSERT_EQ(TestAlerts::CountShown(), 1);
	EXPECT_EQ(TestAlerts::ShownText(0), "\tSound Event Warning\n\nAre you sure "
		"you wish to CLEAR the sound from \"Login\" ?");
	// The row was selected before the menu opened.
	EXPECT_EQ(Locked([&] { return fList->CurrentSelection(); }), 1);

	// "Remove Sound" answered "No way": nothing is sent.
	TestAlerts::QueueAnswer("No way");
	ASSERT_TRUE(RightClick(2, "Remove Sound"));
	ASSERT_EQ(TestAlerts::CountShown(), 2);
	EXPECT_EQ(TestAlerts::ShownText(1), "\tSound Event Warning\n\nAre you sure "
		"you wish to REMOVE \"System Beep\" ?");
	EXPECT_EQ(Locked([&] { return fList->CurrentSelection(); }), 2);

	// "Remove Sound" answered "Oh yeah".
	TestAlerts::QueueAnswer("Oh yeah");
	ASSERT_TRUE(RightClick(2, "Remove Sound"));
	ASSERT_TRUE(WaitFor([&] { return fRecorder->Commands().size() == 2; }));
	EXPECT_EQ(Int32(fRecorder->Commands()[1], "code"), 1);
	EXPECT_EQ(Int32(fRecorder->Commands()[1], "index"), 2);

	// On a group row or below the last row: no menu, the list's own press.
	EXPECT_FALSE(RightClick(0, "Clear Sound", 1000000));
	EXPECT_FALSE(RightClick(10, "Clear Sound", 1000000));
	// The disabled item cannot be chosen; nothing is sent or asked.
	ASSERT_TRUE(RightClick(1, "New item", 10000000, false));

	// A primary click just selects. Handled after the presses above, it
	// also shows that they sent and asked nothing.
	TestDisplay::Click(RowCenter(2));
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_TRUE(WaitFor([&] {
		return Locked([&] { return fList->CurrentSelection(); }) == 2;
	}));
	EXPECT_EQ(fRecorder->Commands().size(), 2u);
	EXPECT_EQ(TestAlerts::CountShown(), 3);
}
