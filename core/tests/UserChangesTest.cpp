// Removing and renaming users, their remember-password flag and the
// unfinished password window, against a real user database and real user
// folders; the alerts are answered as a user would.
#include "MUSTestSupport.h"

#include <PasswordHash.h>
#include <UserManager.h>

#include <Application.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>
#include <private/TestAlerts.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace mustest;
using BPrivate::TestAlerts;
using BPrivate::TestDisplay;
namespace fs = std::filesystem;

namespace {

const char* const kSignature = "application/x-vnd.Vorn-UserChangesTest";
const char* const kUsers = "/boot/beos/system/users/";
const char* const kTrash = "/boot/home/Desktop/Trash/";


// Lists the user names in the order of their index, which is also the index of a user's entries in
// the other fields. The strings are copies, so they stay valid after the message is gone.
std::vector<std::string>
Names(const BMessage& database)
{
	std::vector<std::string> names;
	const char* name;
	for (int32 i = 0; database.FindString(L_MUS_USER_NAME, i, &name) == B_OK;
			i++) {
		names.push_back(name);
	}
	return names;
}


std::string
StringField(const BMessage& database, const char* field, int32 index = 0)
{
	const char* value = NULL;
	if (database.FindString(field, index, &value) != B_OK)
		return "<none>";
	return value;
}


// Counts the entries of a field; a field that does not exist has 0. The user fields run in
// parallel, so each must have as many entries as there are users.
int32
CountField(const BMessage& database, const char* field)
{
	type_code type;
	int32 count = 0;
	if (database.GetInfo(field, &type, &count) != B_OK)
		return 0;
	return count;
}


// Runs a real application beside the test, as the manager's alerts and windows need one. Its
// message loop has a thread of its own, which leaves the test's thread free to call the manager
// and answer.
class UserChangesTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		TestDisplay::UseHeadless(800, 600, 4);
		TestAlerts::ClearAnswers();
		// The semaphore is released only after fApplication is set, so the tests never see it as
		// NULL.
		sem_id made = create_sem(0, "application made");
		fRunner = std::thread([this, made]() {
			fApplication = new BApplication(kSignature);
			release_sem(made);
			fApplication->Run();
		});
		acquire_sem(made);
		delete_sem(made);

		// anna is logged in (her home is the active one), bert and carl
		// have their folders, carl logs in by himself.
		BMessage database = fRoot.MakeDatabase({ { "anna", "a1" },
			{ "bert", "b2", false, "Never Logged In", true },
			{ "carl", "c3" } }, "anna");
		database.AddString(L_AL_USER, "carl");
		fRoot.WriteDatabase(database);
		fRoot.MakeActiveHome("anna");
		fRoot.AddUserFolder("bert");
		fRoot.AddUserFolder("carl");
	}

	void TearDown() override
	{
		// Notices nobody read are closed.
		while (TestAlerts::CountOpen() > 0)
			TestAlerts::Press(0);
		TestAlerts::ClearAnswers();
		// The order matters: the quit request ends Run(), the join waits until the thread has left
		// it, and only then may the application be deleted.
		fApplication->PostMessage(B_QUIT_REQUESTED);
		fRunner.join();
		delete fApplication;
	}

	BMessage Database()
	{
		BMessage database;
		EXPECT_TRUE(fRoot.ReadDatabase(&database));
		return database;
	}

	// The text of the notice shown without waiting, which is then closed.
	std::string Notice()
	{
		if (!TestAlerts::WaitForAlert())
			return "<no alert>";
		std::string text = TestAlerts::Text().String();
		EXPECT_STREQ("", TestAlerts::Title().String());
		// The number open before the press is what the loop below measures against: with 1 open it
		// waits for 0. It looks every 5 milliseconds and gives up after 10 seconds, so an alert
		// that stays open cannot hang the test.
		int32 open = TestAlerts::CountOpen();
		TestAlerts::Press(0);
		// Gone before the next one is looked for, which would otherwise
		// find this one again.
		for (bigtime_t end = system_time() + 10000000;
				TestAlerts::CountOpen() >= open && system_time() < end;)
			snooze(5000);
		return text;
	}

	// Finds a window by its exact title, or gives NULL once WindowAt() has run past the last one.
	// The window comes back unlocked; the caller locks it before using it.
	BWindow* FindWindow(const char* title)
	{
		for (int32 i = 0; BWindow* window = fApplication->WindowAt(i); i++) {
			if (strcmp(window->Title(), title) == 0)
				return window;
		}
		return NULL;
	}

	MUSRoot			fRoot;
	BApplication*	fApplication = NULL;
	std::thread		fRunner;
};

}


TEST_F(UserChangesTest, RemovalAsksFirstAndMovesTheFolderToTheTrash)
{
	LUserManager manager;
	std::string before = fRoot.DatabaseBytes();

	// The answer is queued before the call, because RemoveUser() asks its question and waits for
	// the reply before it returns.
	TestAlerts::QueueAnswer("No Way!");
	EXPECT_EQ(B_INTERRUPTED, manager.RemoveUser("bert"));
	ASSERT_EQ(1, TestAlerts::CountShown());
	EXPECT_EQ("\t\tVornix Multi User\n\n"
		"Are you sure you want to remove bert?\n\n"
		"Data will be moved to the Trash, but not deleted.\n"
		"Contact help@vornix.example for instructions on recovering from "
		"accidental user removals.", std::string(TestAlerts::ShownText(0).String()));
	EXPECT_EQ(before, fRoot.DatabaseBytes());
	EXPECT_TRUE(fs::exists(fRoot.Host(std::string(kUsers) + "bert/home")));

	// carl is the auto-login user: removed all the same, and the auto-login
	// entry still names him.
	TestAlerts::QueueAnswer("Yes");
	EXPECT_EQ(B_OK, manager.RemoveUser("carl"));
	BMessage database = Database();
	EXPECT_EQ((std::vector<std::string>{ "anna", "bert" }), Names(database));
	// Three users became two, so every parallel field must have lost exactly one entry. A field
	// left at 3 would hand later users the entries of somebody else.
	for (const char* field : { L_MUS_PASS_MD5, L_CREATION_DATE, L_LAST_LOGIN,
			L_SAVE_PASS }) {
		EXPECT_EQ(2, CountField(database, field)) << field;
	}
	// bert's own entries moved up to his new index.
	bool saved = false;
	// Index 1 is bert's, carl having been at 2. Had the wrong entry been cut from a field, carl's
	// unset flag or his password "c3" would be found here.
	EXPECT_EQ(B_OK, database.FindBool(L_SAVE_PASS, 1, &saved));
	EXPECT_TRUE(saved);
	EXPECT_TRUE(CheckPassword("b2", StringField(database, L_MUS_PASS_MD5, 1)
		.c_str()));
	EXPECT_EQ("carl", StringField(database, L_AL_USER));
	EXPECT_EQ("anna", StringField(database, L_CURRENT_USER));
	EXPECT_FALSE(fs::exists(fRoot.Host(std::string(kUsers) + "carl")));
	// The owner file names the user the folder was made for, which proves that it was carl's home
	// that arrived and not just a folder of his name.
	EXPECT_EQ("carl", ReadText(fRoot.Host(std::string(kTrash)
		+ "carl/home/owner")));
	// The manager's own copy went with the file.
	EXPECT_EQ(-1, manager.FindUser("carl"));
}


TEST_F(UserChangesTest, RemovalRefusals)
{
	LUserManager manager;
	std::string before = fRoot.DatabaseBytes();

	// The logged-in user.
	TestAlerts::QueueAnswer("Yes");
	// The question comes first even for a removal that is then refused, hence the queued "Yes".
	// The status is the same as for a "No Way!"; only the notice tells the two apart.
	EXPECT_EQ(B_INTERRUPTED, manager.RemoveUser("anna"));
	EXPECT_EQ("\t\tVornix Multi User\n\nSorry, you cannot remove yourself!\n\n"
		"Login as another user first!", Notice());

	// Names are compared byte for byte.
	TestAlerts::QueueAnswer("Yes");
	EXPECT_EQ(B_NAME_NOT_FOUND, manager.RemoveUser("Bert"));
	EXPECT_EQ("\t\tVornix Multi User\n\n"
		"ERROR!\n\nThe user could not be found to remove!", Notice());
	EXPECT_EQ(before, fRoot.DatabaseBytes());
	EXPECT_TRUE(fs::exists(fRoot.Host(std::string(kUsers) + "bert/home")));

	// A database without users.
	fRoot.WriteDatabase(fRoot.MakeDatabase({}));
	// A new manager, made after the database was rewritten, so that it starts from the empty one.
	LUserManager empty;
	TestAlerts::QueueAnswer("Yes");
	EXPECT_EQ(B_NAME_NOT_FOUND, empty.RemoveUser("bert"));
	EXPECT_EQ("\t\tVornix Multi User\n\n"
		"ERROR!\n\nThe user could not be found to remove!", Notice());
	// bert still has a folder but no entry any more. Without an entry there is no user to remove,
	// so the folder must stay where it is.
	EXPECT_TRUE(fs::exists(fRoot.Host(std::string(kUsers) + "bert/home")));
	EXPECT_TRUE(fs::is_empty(fRoot.Host(kTrash)));
}


// A second user of a removed user's name goes to the Trash beside the
// first; a name that is no folder name moves no folder.
TEST_F(UserChangesTest, RemovalNeverLeavesAFolderBehindOrLeavesTheUsers)
{
	// Both "bert" and "bert 1" are taken in the Trash, so the folder has to arrive there as "bert
	// 2".
	fs::create_directories(fRoot.Host(std::string(kTrash) + "bert"));
	fs::create_directories(fRoot.Host(std::string(kTrash) + "bert 1"));
	BMessage database = fRoot.MakeDatabase({ { "anna", "a1" }, { "bert", "" },
		{ "../system", "x" } }, "anna");
	fRoot.WriteDatabase(database);
	LUserManager manager;

	TestAlerts::QueueAnswer("Yes");
	EXPECT_EQ(B_OK, manager.RemoveUser("bert"));
	EXPECT_FALSE(fs::exists(fRoot.Host(std::string(kUsers) + "bert")));
	EXPECT_EQ("bert", ReadText(fRoot.Host(std::string(kTrash)
		+ "bert 2/home/owner")));

	// Joined to the users folder, this name would lead to /boot/beos/system. The entry is removed,
	// but the path must not be followed: the two folders checked below would go with it.
	TestAlerts::QueueAnswer("Yes");
	EXPECT_EQ(B_OK, manager.RemoveUser("../system"));
	EXPECT_EQ(std::vector<std::string>{ "anna" }, Names(Database()));
	EXPECT_TRUE(fs::exists(fRoot.Host("/boot/beos/system/users")));
	EXPECT_TRUE(fs::exists(fRoot.Host("/boot/beos/system/boot")));
}


// The Trash is made where the active home has none; a user whose folder
// cannot go there stays a user, folder and all.
TEST_F(UserChangesTest, RemovalMakesTheTrashOrKeepsTheUser)
{
	// The prepare step spoils the Trash in one way per case; removed tells whether RemoveUser()
	// can still make a place for the folder.
	struct Case {
		const char* what;
		std::function<void(const MUSRoot&)> prepare;
		bool removed;
	} cases[] = {
		{ "no Desktop", [](const MUSRoot& root) {
			fs::remove_all(root.Host("/boot/home/Desktop"));
		}, true },
		{ "no Trash", [](const MUSRoot& root) {
			fs::remove_all(root.Host(kTrash));
		}, true },
		{ "a file where the Desktop should be", [](const MUSRoot& root) {
			fs::remove_all(root.Host("/boot/home/Desktop"));
			WriteText(root.Host("/boot/home/Desktop"), "not a folder");
		}, false },
	};
	for (const Case& c : cases) {
		// Every case starts from the same state, since a case that succeeds takes bert out of the
		// database and leaves his folder in the Trash.
		fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "a1" },
			{ "bert", "b2" } }, "anna"));
		fs::remove_all(fRoot.Host("/boot/home/Desktop"));
		fs::create_directories(fRoot.Host(kTrash));
		fRoot.AddUserFolder("bert");
		c.prepare(fRoot);
		// Read after the preparation and before the manager exists, so the comparison covers all
		// that the manager does.
		std::string before = fRoot.DatabaseBytes();

		LUserManager manager;
		TestAlerts::QueueAnswer("Yes");
		status_t status = manager.RemoveUser("bert");
		if (c.removed) {
			EXPECT_EQ(B_OK, status) << c.what;
			EXPECT_EQ(std::vector<std::string>{ "anna" }, Names(Database()))
				<< c.what;
			EXPECT_EQ("bert", ReadText(fRoot.Host(std::string(kTrash)
				+ "bert/home/owner"))) << c.what;
			EXPECT_FALSE(fs::exists(fRoot.Host(std::string(kUsers) + "bert")))
				<< c.what;
		} else {
			EXPECT_NE(B_OK, status) << c.what;
			EXPECT_EQ(before, fRoot.DatabaseBytes()) << c.what;
			// The manager's own list must agree with the file: after the failed move bert is still
			// at index 1.
			EXPECT_EQ(1, manager.FindUser("bert")) << c.what;
			EXPECT_EQ("bert", ReadText(fRoot.Host(std::string(kUsers)
				+ "bert/home/owner"))) << c.what;
		}
	}
}


// Nothing is moved for a removal the database does not keep.
TEST_F(UserChangesTest, UnreadableDatabaseChangesNothing)
{
	// Plain text that cannot be read as a flattened message.
	WriteText(fRoot.Host(kDatabase), "not a message");
	LUserManager manager;

	TestAlerts::QueueAnswer("Yes");
	EXPECT_NE(B_OK, manager.RemoveUser("bert"));
	EXPECT_NE(B_OK, manager.ChangeName("bert", "bob"));
	EXPECT_NE(B_OK, manager.SavePassword("bert", true));
	// The bad file keeps its bytes: a failed read must not end in an empty database being written
	// over it.
	EXPECT_EQ("not a message", fRoot.DatabaseBytes());
	EXPECT_TRUE(fs::exists(fRoot.Host(std::string(kUsers) + "bert/home")));
	EXPECT_FALSE(fs::exists(fRoot.Host(std::string(kUsers) + "bob")));
}


TEST_F(UserChangesTest, RenamingTakesTheFolderAlong)
{
	LUserManager manager;
	EXPECT_EQ(B_OK, manager.ChangeName("bert", "bob"));
	BMessage database = Database();
	EXPECT_EQ((std::vector<std::string>{ "anna", "bob", "carl" }),
		Names(database));
	// The password still fits after the renaming, so the hash does not depend on the user's name.
	EXPECT_TRUE(CheckPassword("b2", StringField(database, L_MUS_PASS_MD5, 1)
		.c_str()));
	// Only the folder gets the new name. The owner file inside still says "bert", which shows that
	// this is his old home and not a new one.
	EXPECT_EQ("bert", ReadText(fRoot.Host(std::string(kUsers)
		+ "bob/home/owner")));
	EXPECT_FALSE(fs::exists(fRoot.Host(std::string(kUsers) + "bert")));
	EXPECT_EQ(1, manager.FindUser("bob"));

	// Refused, changing nothing: names that cannot be folder names, a name
	// in use, a folder that stands there, an unknown user.
	fRoot.AddUserFolder("leftover");
	std::string before = fRoot.DatabaseBytes();
	// "carl" is refused because a user has that name, "leftover" because a folder has it though no
	// user does; the two give different errors. The last case uses bob's former name, which must
	// no longer be found.
	struct Case {
		const char*	from;
		const char*	to;
		status_t	result;
	} cases[] = {
		{ "bob", "", B_BAD_VALUE },
		{ "bob", "..", B_BAD_VALUE },
		{ "bob", "../../home", B_BAD_VALUE },
		{ "bob", "tab\there", B_BAD_VALUE },
		{ "bob", "carl", B_NAME_IN_USE },
		{ "bob", "leftover", B_FILE_EXISTS },
		{ "bert", "bertie", B_NAME_NOT_FOUND },
	};
	for (const Case& test : cases) {
		EXPECT_EQ(test.result, manager.ChangeName(test.from, test.to))
			<< test.to;
	}
	EXPECT_EQ(before, fRoot.DatabaseBytes());
	EXPECT_TRUE(fs::exists(fRoot.Host(std::string(kUsers) + "bob/home")));
	EXPECT_EQ("leftover", ReadText(fRoot.Host(std::string(kUsers)
		+ "leftover/home/owner")));
}


// The logged-in and the auto-login user keep their roles under their new
// names, so the next login still finds whose home to put back.
TEST_F(UserChangesTest, RenamedLoggedInUserStillLogsOut)
{
	// This is the one test of the class that logs a user in, which is why SetUp() does not install
	// the tools.
	fRoot.InstallRecordingTools();
	LUserManager manager;
	EXPECT_EQ(B_OK, manager.ChangeName("anna", "annie"));
	EXPECT_EQ(B_OK, manager.ChangeName("carl", "karl"));
	BMessage database = Database();
	EXPECT_EQ("annie", StringField(database, L_CURRENT_USER));
	EXPECT_EQ("karl", StringField(database, L_AL_USER));
	// anna's home is the active one while she is logged in, but her folder among the users must be
	// renamed all the same: the login below puts her home back into it.
	EXPECT_TRUE(fs::is_directory(fRoot.Host(std::string(kUsers) + "annie")));

	login_status_type login = manager.Login("bert", "b2", true);
	ASSERT_EQ(B_OK, login.status);
	status_t switched = B_ERROR;
	// A wait broken off by a signal is taken up again; the homes may be looked at only after the
	// switch has ended.
	while (wait_for_thread(login.thread, &switched) == B_INTERRUPTED)
		;
	EXPECT_EQ(0, switched);
	// The homes are listed by their owner files, which the renaming leaves alone. So the home now
	// found in annie's folder is still listed under "anna".
	auto homes = fRoot.HomeLocations();
	EXPECT_EQ(std::vector<std::string>{ "/boot/home" }, homes["bert"]);
	EXPECT_EQ(std::vector<std::string>{ "/boot/beos/system/users/annie/home" },
		homes["anna"]);
}


TEST_F(UserChangesTest, SavePasswordChangesOnlyTheFlag)
{
	LUserManager manager;
	BMessage before = Database();
	// Both directions are tried: carl's flag at index 2 goes from false to true, bert's at index 1
	// from true to false.
	EXPECT_EQ(B_OK, manager.SavePassword("carl", true));
	EXPECT_EQ(B_OK, manager.SavePassword("bert", false));
	EXPECT_EQ(B_NAME_NOT_FOUND, manager.SavePassword("dora", true));

	BMessage after = Database();
	// Before each look-up the variable holds the opposite of what is expected, so a value that was
	// not filled in cannot pass for the right one.
	bool flag = true;
	EXPECT_EQ(B_OK, after.FindBool(L_SAVE_PASS, 1, &flag));
	EXPECT_FALSE(flag);
	EXPECT_EQ(B_OK, after.FindBool(L_SAVE_PASS, 2, &flag));
	EXPECT_TRUE(flag);
	EXPECT_TRUE(manager.UserInfo("carl").save_pass);
	// Everything else is as it was.
	after.ReplaceBool(L_SAVE_PASS, 1, true);
	after.ReplaceBool(L_SAVE_PASS, 2, false);
	ssize_t size = before.FlattenedSize();
	// The test stops here if the sizes differ, because both buffers below are made with this one
	// size.
	ASSERT_EQ(size, after.FlattenedSize());
	std::string a(size, '\0'), b(size, '\0');
	before.Flatten(a.data(), size);
	after.Flatten(b.data(), size);
	EXPECT_EQ(a, b);
}


TEST_F(UserChangesTest, ChangePasswordOpensItsWindowOnly)
{
	LUserManager manager;
	std::string before = fRoot.DatabaseBytes();

	EXPECT_EQ(B_NAME_NOT_FOUND, manager.ChangePassword("dora",
		BPoint(50, 60)));
	EXPECT_EQ("\t\tVornix Multi User\n\nERROR\n\n"
		"User not found to change password!", Notice());

	EXPECT_EQ(B_ERROR, manager.ChangePassword("bert", BPoint(50, 60)));
	// The window belongs to the application and is looked up there by its title, so the display is
	// first given time to settle.
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	BWindow* window = FindWindow("Change Password");
	ASSERT_NE(nullptr, window);
	ASSERT_TRUE(window->Lock());
	// The point passed in is the left top corner, and the window reaches 200 further each way: 50
	// + 200 = 250 and 60 + 200 = 260.
	EXPECT_EQ(BRect(50, 60, 250, 260), window->Frame());
	EXPECT_EQ((uint32)(B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE),
		window->Flags());
	BView* view = window->ChildAt(0);
	ASSERT_NE(nullptr, view);
	BStringView* label = dynamic_cast<BStringView*>(view->ChildAt(0));
	ASSERT_NE(nullptr, label);
	EXPECT_STREQ("Change password for bert", label->Text());
	// Height() is bottom minus top, so 25 stands for 26 rows of pixels.
	EXPECT_EQ(25, label->Frame().Height());
	// Quit() needs the lock taken above and deletes the window along with its views. No Unlock()
	// follows, and window, view and label must not be used after it.
	window->Quit();
	EXPECT_EQ(before, fRoot.DatabaseBytes());
}
