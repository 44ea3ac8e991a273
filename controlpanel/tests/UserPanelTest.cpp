// The user options panel inside the running control panel, headless, in a
// root whose users were made through the core library: the strip of users,
// selecting, changing passwords and whether they are remembered, the
// auto-login user, removing users, and the backup of the user database.
#include "UserTestSupport.h"

#include <Bitmap.h>
#include <PasswordHash.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <UserManager.h>
#include <private/TestAlerts.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "MainView.h"
#include "PanelColors.h"
#include "PUserList.h"
#include "PUserPrefs.h"
#include "SideBarLayout.h"

using namespace cptest;
using BPrivate::TestAlerts;

namespace {

const char* const kTitle = "\t\tUser Preferences\n\n";
const char* const kBackup = "/boot/beos/system/users/backups/WMUS";
const BPoint kRemoveButton(389, 154);
const BPoint kModifyPassButton(262, 242);
const BPoint kModifyAutoLoginButton(262, 267);
const rgb_color kRed = { 220, 30, 30, 255 };
const rgb_color kGreen = { 30, 200, 40, 255 };


class UserPanelTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		TestAlerts::ClearAnswers();
		fUsers = {
			{ "baron", "root secret" },
			{ "alice", "alice pw", false, kRed },
			{ "bob", "bob pw", true, kGreen },
		};
	}

	void TearDown() override
	{
		TestAlerts::ClearAnswers();
	}

	// Writes the users and starts the control panel on the user options.
	void Start(const char* current = "baron",
		const char* autoLogin = NULL)
	{
		MakeUserFolders(fUsers);
		BMessage database = MakeUserDatabase(fUsers, current);
		if (autoLogin != NULL)
			database.AddString(L_AL_USER, autoLogin);
		WriteUserDatabaseFile(database);
		fRun.reset(new ControlPanelRun({ "2" }));
		fPanel = UserPanel(*fRun);
		ASSERT_NE(fPanel, nullptr);
	}

	std::string Host(const std::string& path)
	{
		return fRoot.HostPath(path);
	}

	std::string Selected()
	{
		EXPECT_TRUE(fRun->Window()->Lock());
		std::string selected = fPanel->SelectedUser().String();
		fRun->Window()->Unlock();
		return selected;
	}

	// Presses a panel button expecting the confirmation window, answering
	// the question before it with answer.
	BWindow* OpenConfirmation(BPoint button, const char* answer,
		const char* title)
	{
		TestAlerts::QueueAnswer(answer);
		ClickInPanel(*fRun, button);
		return WaitForWindow(title);
	}

	// Types into the confirmation window and presses Okay.
	void Confirm(BWindow* window, const char* password,
		const char* newPassword = NULL, const char* confirm = NULL)
	{
		const char* label = "Password: ";
		if (window->Lock()) {
			if (window->ChildAt(0) != NULL
				&& strcmp(window->ChildAt(0)->Name(), "PassCfrm:Rmv") == 0)
				label = "baron Passowrd:";
			window->Unlock();
		}
		SetField(window, label, password);
		if (newPassword != NULL) {
			SetField(window, "New Password: ", newPassword);
			SetField(window, "     Confirm: ", confirm);
		}
		ClickLabelled(window, "Okay");
		fRun->Settle();
	}

	vxtest::TempRoot fRoot;
	std::vector<TestUser> fUsers;
	std::unique_ptr<ControlPanelRun> fRun;
	PUserPrefs* fPanel = NULL;
};


TEST_F(UserPanelTest, StripShowsEveryUserWithTheirPicture)
{
	// More users than the strip's width shows at once.
	for (int i = 1; i <= 5; i++)
		fUsers.push_back({ "user" + std::to_string(i), "pw" });
	Start();

	ASSERT_TRUE(fRun->Window()->Lock());
	PUserList* strip = fPanel->Strip();
	EXPECT_EQ(strip->CountUsers(), 8);
	EXPECT_EQ(fPanel->UserCount(), 8);
	BScrollBar* bar = dynamic_cast<BScrollView*>(strip->Parent())
		->ScrollBar(B_HORIZONTAL);
	float min, max;
	bar->GetRange(&min, &max);
	// The last cell can be scrolled into view.
	EXPECT_GE(max + strip->Bounds().Width(),
		PUserList::PositionFor(7).right);
	BPoint aliceCell = strip->ConvertToScreen(
		PUserList::PositionFor(1).LeftTop() + BPoint(30, 20));
	BPoint bobCell = strip->ConvertToScreen(
		PUserList::PositionFor(2).LeftTop() + BPoint(30, 20));
	// baron has no picture of his own: the program's picture.
	BPoint baronCell = strip->ConvertToScreen(
		PUserList::PositionFor(0).LeftTop() + BPoint(32, 40));
	fRun->Window()->Unlock();

	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(aliceCell), kRed, 8));
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(bobCell), kGreen, 8));
	rgb_color baron = TestDisplay::ScreenPixel(baronCell);
	EXPECT_FALSE(SameColor(baron, kRed, 60));
	EXPECT_FALSE(SameColor(baron, kPanelColor, 10));

	// The first selection is "baron"; a click selects the user it shows,
	// the last one too once scrolled to.
	EXPECT_EQ(Selected(), "baron");
	ClickUserCell(*fRun, "alice");
	EXPECT_EQ(Selected(), "alice");
	ClickUserCell(*fRun, "user5");
	EXPECT_EQ(Selected(), "user5");

	// Scrolled, the strip shows the cells scrolled to, also after the
	// panel was shown again (which selects "baron" again).
	auto lastCell = [&] {
		EXPECT_TRUE(fRun->Window()->Lock());
		BPoint point = fPanel->Strip()->ConvertToScreen(
			PUserList::PositionFor(7).LeftTop() + BPoint(32, 40));
		fRun->Window()->Unlock();
		return TestDisplay::ScreenPixel(point);
	};
	EXPECT_TRUE(SameColor(lastCell(), baron, 8));
	TestDisplay::Click(fRun->ButtonCenter(kDevKitPanel));
	TestDisplay::Click(fRun->ButtonCenter(kUserPanel));
	fRun->Settle();
	EXPECT_EQ(Selected(), "baron");
	EXPECT_TRUE(SameColor(lastCell(), baron, 8));

	TestDisplay::SaveScreenPNG(OutputPath("user-options-strip.png").c_str());
}


TEST_F(UserPanelTest, ChangesAPasswordAfterCheckingTheOldOne)
{
	Start();
	ClickUserCell(*fRun, "alice");
	std::string before = ReadHostFile(Host("/boot/beos/etc/WMUS"));

	BWindow* window = OpenConfirmation(kModifyPassButton, "Change Password",
		"Change Password");
	ASSERT_NE(window, nullptr);
	int32 shown = TestAlerts::CountShown();

	struct {
		const char* old;
		const char* newPassword;
		const char* confirm;
		const char* alert;
	} refused[] = {
		{ "", "new", "new", "You must enter your password to continue!" },
		{ "wrong", "new", "new", "The password you entered was not correct." },
		{ "alice pw", "new", "other",
			"You must enter and confirm your new password." },
		{ "alice pw", "", "", "You must enter and confirm your new password." },
	};
	for (const auto& attempt : refused) {
		Confirm(window, attempt.old, attempt.newPassword, attempt.confirm);
		ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() > shown; }));
		EXPECT_EQ(AlertsSince(shown).back(),
			std::string(kTitle) + attempt.alert) << attempt.old;
		CloseAlerts();
		shown = TestAlerts::CountShown();
		// Nothing written, the window stays.
		EXPECT_EQ(ReadHostFile(Host("/boot/beos/etc/WMUS")), before);
		EXPECT_NE(WaitForWindow("Change Password", 0), nullptr);
	}

	Confirm(window, "alice pw", "a new one", "a new one");
	EXPECT_TRUE(WaitForWindowGone(window));

	BMessage database = ReadUserDatabaseFile();
	std::string stored = UserField(database, "alice", L_MUS_PASS_MD5);
	EXPECT_TRUE(IsPasswordHash(stored.c_str()));
	EXPECT_TRUE(CheckPassword("a new one", stored.c_str()));
	EXPECT_FALSE(CheckPassword("alice pw", stored.c_str()));
	EXPECT_EQ(stored.find("a new one"), std::string::npos);
	// Other users and fields stay as they were.
	EXPECT_TRUE(CheckPassword("bob pw",
		UserField(database, "bob", L_MUS_PASS_MD5).c_str()));
	EXPECT_EQ(StringField(database, L_CURRENT_USER), std::string("baron"));

	// The backup is the database before the change; both for the owner
	// only.
	EXPECT_EQ(ReadHostFile(Host(kBackup)), before);
	for (const char* path : { "/boot/beos/etc/WMUS", kBackup }) {
		struct stat st;
		ASSERT_EQ(stat(Host(path).c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
	}

	// The login check of the core library takes the new password.
	LUserManager manager;
	mus_user_info info = manager.UserInfo("alice");
	EXPECT_TRUE(CheckPassword("a new one", info.pass_md5));
}


TEST_F(UserPanelTest, SwitchesTheRememberedPassword)
{
	Start();
	ClickUserCell(*fRun, "alice");

	// Already not remembered: "Don't Save" opens nothing.
	TestAlerts::QueueAnswer("Don't Save");
	ClickInPanel(*fRun, kModifyPassButton);
	EXPECT_EQ(WaitForWindow("Confirm", 500000), nullptr);

	BWindow* window = OpenConfirmation(kModifyPassButton, "Save", "Confirm");
	ASSERT_NE(window, nullptr);
	int32 shown = TestAlerts::CountShown();
	Confirm(window, "bob pw");
	ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() > shown; }));
	CloseAlerts();
	EXPECT_FALSE(UserSavePass(ReadUserDatabaseFile(), "alice"));

	Confirm(window, "alice pw");
	EXPECT_TRUE(WaitForWindowGone(window));
	BMessage database = ReadUserDatabaseFile();
	EXPECT_TRUE(UserSavePass(database, "alice"));
	EXPECT_TRUE(CheckPassword("alice pw",
		UserField(database, "alice", L_MUS_PASS_MD5).c_str()));
	ASSERT_TRUE(fRun->Window()->Lock());
	EXPECT_TRUE(fPanel->SavePass());
	fRun->Window()->Unlock();

	// And off again with "Don't Save".
	window = OpenConfirmation(kModifyPassButton, "Don't Save", "Confirm");
	ASSERT_NE(window, nullptr);
	Confirm(window, "alice pw");
	EXPECT_TRUE(WaitForWindowGone(window));
	EXPECT_FALSE(UserSavePass(ReadUserDatabaseFile(), "alice"));
}


TEST_F(UserPanelTest, SetsReplacesAndClearsTheAutoLoginUser)
{
	Start();
	ClickUserCell(*fRun, "alice");
	int32 shown = TestAlerts::CountShown();
	TestAlerts::QueueAnswer("Yes");
	ClickInPanel(*fRun, kModifyAutoLoginButton);
	EXPECT_EQ(AlertsSince(shown).back(), std::string(kTitle)
		+ "Are you sure you want to set alice for auto-login ?");
	EXPECT_EQ(StringField(ReadUserDatabaseFile(), L_AL_USER),
		std::string("alice"));

	// "No" changes nothing.
	ClickUserCell(*fRun, "bob");
	TestAlerts::QueueAnswer("No");
	ClickInPanel(*fRun, kModifyAutoLoginButton);
	EXPECT_EQ(StringField(ReadUserDatabaseFile(), L_AL_USER),
		std::string("alice"));

	shown = TestAlerts::CountShown();
	TestAlerts::QueueAnswer("Yes");
	ClickInPanel(*fRun, kModifyAutoLoginButton);
	EXPECT_EQ(AlertsSince(shown).back(), std::string(kTitle)
		+ "alice is currently set for auto-login, do\n"
		"you wish to replace alice  with bob ?");
	BMessage database = ReadUserDatabaseFile();
	EXPECT_EQ(StringField(database, L_AL_USER), std::string("bob"));
	type_code type;
	int32 count = 0;
	database.GetInfo(L_AL_USER, &type, &count);
	EXPECT_EQ(count, 1);

	shown = TestAlerts::CountShown();
	TestAlerts::QueueAnswer("Yes");
	ClickInPanel(*fRun, kModifyAutoLoginButton);
	EXPECT_EQ(AlertsSince(shown).back(), std::string(kTitle)
		+ "Would you like to disable auto-login?");
	EXPECT_FALSE(ReadUserDatabaseFile().HasString(L_AL_USER));
	ASSERT_TRUE(fRun->Window()->Lock());
	EXPECT_FALSE(fPanel->AutoLogin());
	fRun->Window()->Unlock();
}


TEST_F(UserPanelTest, RefusesRemovalsItMustNotMake)
{
	fUsers.push_back({ "carol", "carol pw" });
	Start("carol");

	struct {
		const char* user;
		const char* alert;
	} refused[] = {
		{ "baron", "Removal of the \"baron\" account is not permitted.\n\n"
			"If your from the Windows world: 'baron' == 'Administrator'.\n\n"
			"In unix 'baron' == 'root'." },
		{ "carol", "The current user's data cannot be removed.\n"
			"Login with another user to remove this user." },
	};
	for (const auto& removal : refused) {
		ClickUserCell(*fRun, removal.user);
		int32 shown = TestAlerts::CountShown();
		EXPECT_EQ(Selected(), removal.user);
		ClickInPanel(*fRun, kRemoveButton);
		ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() > shown; }))
			<< removal.user;
		EXPECT_EQ(AlertsSince(shown).back(),
			std::string(kTitle) + removal.alert);
		CloseAlerts();
	}

	// Asked, and answered "Never mind".
	ClickUserCell(*fRun, "bob");
	TestAlerts::QueueAnswer("Never mind");
	int32 shown = TestAlerts::CountShown();
	ClickInPanel(*fRun, kRemoveButton);
	EXPECT_EQ(AlertsSince(shown).back(), std::string(kTitle)
		+ "ARE YOU SURE YOU WISH TO REMOVE \"bob\" ?\n\n"
		"Remember, that a user's data can be retrieved from the Trash!");
	EXPECT_EQ(WaitForWindow("Confirm", 500000), nullptr);
	EXPECT_EQ(UserNames(ReadUserDatabaseFile()).size(), 4u);
}


TEST_F(UserPanelTest, RemovesAUserIntoTheTrashAfterTheBaronPassword)
{
	// bob holds auto-login, and the Trash holds a "bob" already.
	std::filesystem::create_directories(Host("/boot/home/Desktop/Trash/bob"));
	std::ofstream(Host("/boot/home/Desktop/Trash/bob/earlier")) << "kept";
	Start("baron", "bob");
	std::ofstream(Host("/boot/beos/system/users/bob/home/notes")) << "bob's";
	std::string before = ReadHostFile(Host("/boot/beos/etc/WMUS"));

	ClickUserCell(*fRun, "bob");
	BWindow* window = OpenConfirmation(kRemoveButton, "Remove", "Confirm");
	ASSERT_NE(window, nullptr);

	int32 shown = TestAlerts::CountShown();
	Confirm(window, "bob pw");
	ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() > shown; }));
	EXPECT_EQ(AlertsSince(shown).back(),
		std::string(kTitle) + "The password you entered was not correct.");
	CloseAlerts();
	EXPECT_EQ(UserNames(ReadUserDatabaseFile()).size(), 3u);

	Confirm(window, "root secret");
	EXPECT_TRUE(WaitForWindowGone(window));

	BMessage database = ReadUserDatabaseFile();
	EXPECT_EQ(UserNames(database),
		std::vector<std::string>({ "baron", "alice" }));
	EXPECT_FALSE(database.HasString(L_AL_USER));
	type_code type;
	int32 count = 0;
	for (const char* field : { L_MUS_PASS_MD5, L_CREATION_DATE, L_LAST_LOGIN,
			L_SAVE_PASS }) {
		ASSERT_EQ(database.GetInfo(field, &type, &count), B_OK);
		EXPECT_EQ(count, 2) << field;
	}
	EXPECT_TRUE(CheckPassword("alice pw",
		UserField(database, "alice", L_MUS_PASS_MD5).c_str()));
	EXPECT_EQ(ReadHostFile(Host(kBackup)), before);

	// The folder went to the Trash beside the earlier "bob".
	EXPECT_FALSE(std::filesystem::exists(Host("/boot/beos/system/users/bob")));
	EXPECT_EQ(ReadHostFile(Host("/boot/home/Desktop/Trash/bob/earlier")),
		"kept");
	EXPECT_EQ(ReadHostFile(Host("/boot/home/Desktop/Trash/bob 1/home/notes")),
		"bob's");

	// The strip follows: a click on the second cell selects alice, on the
	// third nothing.
	ASSERT_TRUE(fRun->Window()->Lock());
	EXPECT_EQ(fPanel->Strip()->CountUsers(), 2);
	BPoint third = fPanel->Strip()->ConvertToScreen(
		PUserList::PositionFor(2).LeftTop() + BPoint(20, 20));
	fRun->Window()->Unlock();
	ClickUserCell(*fRun, "alice");
	EXPECT_EQ(Selected(), "alice");
	TestDisplay::Click(third);
	fRun->Settle();
	EXPECT_EQ(Selected(), "alice");
}


// The removal asks for the "baron" password the database holds when Okay
// is pressed: changed after "baron" was selected (here, in this panel, and
// then again by another program while the window is open), the old one is
// refused and the new one taken.
TEST_F(UserPanelTest, RemovalChecksTheBaronPasswordAsItIsNow)
{
	Start();
	EXPECT_EQ(Selected(), "baron");
	BWindow* window = OpenConfirmation(kModifyPassButton, "Change Password",
		"Change Password");
	ASSERT_NE(window, nullptr);
	Confirm(window, "root secret", "new root", "new root");
	ASSERT_TRUE(WaitForWindowGone(window));

	ClickUserCell(*fRun, "bob");
	window = OpenConfirmation(kRemoveButton, "Remove", "Confirm");
	ASSERT_NE(window, nullptr);
	int32 shown = TestAlerts::CountShown();
	Confirm(window, "root secret");
	ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() > shown; }));
	EXPECT_EQ(AlertsSince(shown).back(),
		std::string(kTitle) + "The password you entered was not correct.");
	CloseAlerts();
	EXPECT_EQ(UserNames(ReadUserDatabaseFile()).size(), 3u);

	// Changed once more behind the panel's back.
	BMessage database = ReadUserDatabaseFile();
	BMessage changed = MakeUserDatabase({ { "baron", "newest root" } },
		"baron");
	database.ReplaceString(L_MUS_PASS_MD5, 0,
		UserField(changed, "baron", L_MUS_PASS_MD5).c_str());
	WriteUserDatabaseFile(database);
	shown = TestAlerts::CountShown();
	Confirm(window, "new root");
	ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() > shown; }));
	EXPECT_EQ(AlertsSince(shown).back(),
		std::string(kTitle) + "The password you entered was not correct.");
	CloseAlerts();
	EXPECT_EQ(UserNames(ReadUserDatabaseFile()).size(), 3u);

	Confirm(window, "newest root");
	EXPECT_TRUE(WaitForWindowGone(window));
	EXPECT_EQ(UserNames(ReadUserDatabaseFile()),
		std::vector<std::string>({ "baron", "alice" }));
}


TEST_F(UserPanelTest, RemovalOfTheOnlyUserIsRefused)
{
	fUsers = { { "alice", "alice pw" } };
	// Nobody known to be logged in: a warning first.
	Start(NULL);
	ClickUserCell(*fRun, "alice");
	int32 shown = TestAlerts::CountShown();
	ClickInPanel(*fRun, kRemoveButton);
	ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() >= shown + 2; }));
	EXPECT_EQ(AlertsSince(shown), std::vector<std::string>({
		std::string(kTitle) + "ERROR: Unable to determine who is currently "
			"logged in!\n\nACTION: Continue with caution!!!!",
		std::string(kTitle) + "You may not remove the only user!" }));
}


TEST_F(UserPanelTest, RestoresAnUnreadableDatabaseFromTheBackup)
{
	MakeUserFolders(fUsers);
	BMessage database = MakeUserDatabase(fUsers, "baron");
	WriteUserDatabaseFile(database);
	std::filesystem::create_directories(
		Host("/boot/beos/system/users/backups"));
	std::filesystem::copy_file(Host("/boot/beos/etc/WMUS"), Host(kBackup));
	std::ofstream(Host("/boot/beos/etc/WMUS"), std::ios::trunc) << "";

	int32 shown = TestAlerts::CountShown();
	fRun.reset(new ControlPanelRun({ "2" }));
	fPanel = UserPanel(*fRun);
	EXPECT_EQ(AlertsSince(shown), std::vector<std::string>({
		std::string(kTitle) + "Extremely bad error:\n\n\tUnable to read user "
			"data\n\nWill attempt to restore from recent data backup." }));
	EXPECT_EQ(ReadHostFile(Host("/boot/beos/etc/WMUS")),
		ReadHostFile(Host(kBackup)));
	ASSERT_TRUE(fRun->Window()->Lock());
	EXPECT_EQ(fPanel->Strip()->CountUsers(), 3);
	fRun->Window()->Unlock();
	fRun.reset();

	// Without a backup either: the second alert and an empty panel.
	std::filesystem::remove(Host(kBackup));
	std::ofstream(Host("/boot/beos/etc/WMUS"), std::ios::trunc) << "junk";
	shown = TestAlerts::CountShown();
	fRun.reset(new ControlPanelRun({ "2" }));
	fPanel = UserPanel(*fRun);
	std::vector<std::string> alerts = AlertsSince(shown);
	ASSERT_EQ(alerts.size(), 2u);
	EXPECT_EQ(alerts[1], std::string(kTitle) + "Extremely bad error:\n\n"
		"\tUnable to restore from recent data backup.");
	EXPECT_EQ(ReadHostFile(Host("/boot/beos/etc/WMUS")), "junk");
	ASSERT_TRUE(fRun->Window()->Lock());
	EXPECT_EQ(fPanel->Strip()->CountUsers(), 0);
	EXPECT_EQ(fPanel->SelectedUser(), "");
	fRun->Window()->Unlock();
}


// A change that cannot be made is told in an alert and leaves the file as
// it was: a database that no longer reads, a lock that cannot be taken; a
// backup that cannot be made is told too, and the change is kept.
TEST_F(UserPanelTest, FailedChangesAreToldAndWriteNothing)
{
	Start();
	ClickUserCell(*fRun, "alice");
	std::string good = ReadHostFile(Host("/boot/beos/etc/WMUS"));

	struct {
		const char* what;
		std::function<void()> spoil;
		std::function<void()> mend;
		const char* alert;
	} failures[] = {
		{ "unreadable",
			[&] { std::ofstream(Host("/boot/beos/etc/WMUS"),
				std::ios::trunc) << "not a message"; },
			[&] { std::ofstream(Host("/boot/beos/etc/WMUS"),
				std::ios::trunc | std::ios::binary) << good; },
			"Unable to read the user data: " },
		{ "lock",
			[&] { std::filesystem::remove(Host("/boot/beos/etc/WMUS.lock"));
				std::filesystem::create_directory(
					Host("/boot/beos/etc/WMUS.lock")); },
			[&] { std::filesystem::remove(Host("/boot/beos/etc/WMUS.lock")); },
			"Unable to lock the user data: " },
	};
	for (const auto& failure : failures) {
		SCOPED_TRACE(failure.what);
		failure.spoil();
		std::string before = ReadHostFile(Host("/boot/beos/etc/WMUS"));
		int32 shown = TestAlerts::CountShown();
		TestAlerts::QueueAnswer("Yes");
		ClickInPanel(*fRun, kModifyAutoLoginButton);
		ASSERT_TRUE(WaitFor([&] {
			return TestAlerts::CountShown() >= shown + 2; }));
		std::string alert = AlertsSince(shown).back();
		EXPECT_EQ(alert.find(std::string(kTitle) + failure.alert), 0u)
			<< alert;
		EXPECT_NE(alert.find("\n\nACTION: Aborted"), std::string::npos)
			<< alert;
		CloseAlerts();
		EXPECT_EQ(ReadHostFile(Host("/boot/beos/etc/WMUS")), before);
		ASSERT_TRUE(fRun->Window()->Lock());
		EXPECT_FALSE(fPanel->AutoLogin());
		fRun->Window()->Unlock();
		failure.mend();
	}

	// A file where the backups' folder goes: the change is saved all the
	// same, and the user told.
	std::filesystem::remove_all(Host("/boot/beos/system/users/backups"));
	std::ofstream(Host("/boot/beos/system/users/backups")) << "in the way";
	int32 shown = TestAlerts::CountShown();
	TestAlerts::QueueAnswer("Yes");
	ClickInPanel(*fRun, kModifyAutoLoginButton);
	ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() >= shown + 2; }));
	EXPECT_EQ(AlertsSince(shown).back(), std::string(kTitle)
		+ "Unable to make a backup of the user data.\n\n"
		"The change was saved all the same.");
	CloseAlerts();
	EXPECT_EQ(StringField(ReadUserDatabaseFile(), L_AL_USER),
		std::string("alice"));
}


// A removal whose save fails (the disk of the user database is full) puts
// the user's folder back from the Trash: user and folder stay together.
TEST_F(UserPanelTest, AFailedRemovalPutsTheFolderBack)
{
	// A small disk of its own for the database, in a mount namespace of
	// this test's own.
	if (unshare(CLONE_NEWNS) != 0
		|| mount("none", "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0) {
		GTEST_SKIP() << "no mount namespace of the test's own here: "
			<< strerror(errno);
	}
	ASSERT_EQ(mount("tmpfs", Host("/boot/beos/etc").c_str(), "tmpfs", 0,
		"size=256k,mode=0755"), 0) << strerror(errno);
	Start();
	std::string before = ReadHostFile(Host("/boot/beos/etc/WMUS"));
	{
		// Filled to the last byte.
		std::ofstream filler(Host("/boot/beos/etc/filler"),
			std::ios::binary);
		std::string block(4096, 'x');
		while (filler.write(block.data(), block.size()))
			;
	}
	std::ofstream(Host("/boot/beos/system/users/bob/home/notes")) << "bob's";

	ClickUserCell(*fRun, "bob");
	BWindow* window = OpenConfirmation(kRemoveButton, "Remove", "Confirm");
	ASSERT_NE(window, nullptr);
	int32 shown = TestAlerts::CountShown();
	Confirm(window, "root secret");
	ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() > shown; }));
	std::string alert = AlertsSince(shown).back();
	EXPECT_EQ(alert.find(std::string(kTitle)
		+ "Unable to save the user data: "), 0u) << alert;
	CloseAlerts();

	EXPECT_EQ(ReadHostFile(Host("/boot/beos/etc/WMUS")), before);
	EXPECT_EQ(ReadHostFile(Host("/boot/beos/system/users/bob/home/notes")),
		"bob's");
	EXPECT_TRUE(std::filesystem::is_empty(Host("/boot/home/Desktop/Trash")));
	ASSERT_TRUE(fRun->Window()->Lock());
	EXPECT_EQ(fPanel->Strip()->CountUsers(), 3);
	fRun->Window()->Unlock();
	fRun.reset();
	umount2(Host("/boot/beos/etc").c_str(), MNT_DETACH);
}

}
