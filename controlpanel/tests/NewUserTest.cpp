// New users: the skeleton lists, the archive the build makes from them,
// and a user created in the control panel's "New User" window in a root
// of the test's own, whose home is built by the real unzip through the
// platform's tool, and who then logs in through the real login server.
#include "UserTestSupport.h"

#include <Button.h>
#include <Entry.h>
#include <PasswordHash.h>
#include <Roster.h>
#include <ServerProtocol.h>
#include <StatusBar.h>
#include <TextControl.h>
#include <UserManager.h>
#include <private/AppInstall.h>
#include <private/TestAlerts.h>

#include <Command.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "CreateUser.h"
#include "NewUserSkeleton.h"
#include "PUserList.h"
#include "PUserPrefs.h"

using namespace cptest;
using BPrivate::TestAlerts;
namespace fs = std::filesystem;

namespace {

const char* const kTitle = "\t\tUser Preferences\n\n";
const BPoint kNewUserButton(388, 400);
const char* const kLauncherSignature = "application/x-vnd.wenk-QuickLauncher";
const char* const kDesktopSignature = "application/x-vnd.Be-TRAK";


std::vector<std::string>
ListOf(path_list list)
{
	std::unique_ptr<BString[]> paths(list.paths);
	std::vector<std::string> strings;
	for (int32 i = 0; i < list.count; i++)
		strings.push_back(paths[i].String());
	return strings;
}


std::string
Parent(const std::string& path)
{
	return path.substr(0, path.rfind('/'));
}


// The entries of the archive the build made, as the real unzip lists them.
std::set<std::string>
ArchiveEntries(const char* archive)
{
	std::string output;
	EXPECT_TRUE(vxtest::RunCommand({ "unzip", "-Z1", archive }, {},
		&output));
	std::set<std::string> entries;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line)) {
		if (!line.empty())
			entries.insert(line);
	}
	return entries;
}


// A program started during the test, ended with it.
struct Team {
	~Team()
	{
		if (id > 0 && kill(id, 0) == 0) {
			kill(id, SIGTERM);
			for (int i = 0; i < 500 && kill(id, 0) == 0; i++)
				snooze(10000);
			kill(id, SIGKILL);
		}
	}
	team_id id = -1;
};


// Starts the real login server and asks it to log the user in; *error is
// its first answer.
void
LogIn(const char* name, const char* password, Team* server, int32* error)
{
	ASSERT_EQ(be_roster->Launch(P_SERVER_SIGNATURE, (BMessage*)NULL,
		&server->id), B_OK);
	BMessenger messenger(P_SERVER_SIGNATURE);
	BMessage reply;
	BMessage connect(P_SERVER_CONNECT);
	ASSERT_EQ(messenger.SendMessage(&connect, &reply), B_OK);
	BMessage login(P_SERVER_LOGIN);
	login.AddString(P_FIELD_USER, name);
	login.AddString(P_FIELD_PASSWORD, password);
	ASSERT_EQ(messenger.SendMessage(&login, &reply), B_OK);
	reply.FindInt32(P_FIELD_ERROR, error);
}

}


TEST(NewUserSkeletonTest, ListsKeepTheirCountsOrderAndParents)
{
	std::vector<std::string> folders = ListOf(Folders());
	path_list fileList = Files();
	// The array holds one more string, empty and never used.
	EXPECT_EQ(fileList.paths[575], "");
	std::vector<std::string> files = ListOf(fileList);

	ASSERT_EQ(folders.size(), 58u);
	ASSERT_EQ(files.size(), 575u);
	EXPECT_EQ(folders.front(), "home");
	EXPECT_EQ(folders.back(), "home/queries");
	EXPECT_EQ(files.front(), "home/config/QuickLaunch/BeShare.x86");
	EXPECT_EQ(files.back(), "home/config/be/Startup/WenkQuickLauncher");
	EXPECT_TRUE(std::is_sorted(folders.begin(), folders.end()));
	EXPECT_TRUE(std::is_sorted(files.begin(), files.end() - 1));

	std::set<std::string> folderSet(folders.begin(), folders.end());
	for (const std::vector<std::string>* list : { &folders, &files }) {
		for (size_t i = 0; i < list->size(); i++) {
			const std::string& path = (*list)[i];
			EXPECT_EQ(path.compare(0, 4, "home"), 0) << path;
			EXPECT_NE(path.front(), '/') << path;
			EXPECT_NE(path.back(), '/') << path;
			if (path == "home")
				continue;
			EXPECT_EQ(folderSet.count(Parent(path)), 1u) << path;
			if (list == &folders) {
				auto parent = std::find(folders.begin(), folders.end(),
					Parent(path));
				EXPECT_LT(parent - folders.begin(), (long)i) << path;
			}
		}
	}

	int mimeEntries = 0;
	for (const std::string& file : files)
		mimeEntries += file.find("/beos_mime/") != std::string::npos;
	EXPECT_EQ(mimeEntries, 504);
	for (const char* named : {
			"home/config/settings/beos_mime/application/"
				"x-vnd.wenk-quicklauncher",
			"home/config/settings/beos_mime/application/"
				"x-vnd.wenk-quicklancher",
			"home/config/settings/beos_mime/image/png",
			"home/config/settings/WQLSettings",
			"home/config/settings/WenkUserKeyLocks" }) {
		EXPECT_NE(std::find(files.begin(), files.end(), named), files.end())
			<< named;
	}
}


TEST(NewUserSkeletonTest, ArchiveHoldsEveryListedFileAndTheLauncherLink)
{
	std::set<std::string> entries = ArchiveEntries(NEW_USER_ARCHIVE);
	// The core library's archive is the same home, named from inside it.
	std::set<std::string> homeEntries = ArchiveEntries(HOME_ARCHIVE);
	for (const std::string& file : ListOf(Files())) {
		EXPECT_EQ(entries.count(file), 1u) << file;
		EXPECT_EQ(homeEntries.count(file.substr(5)), 1u) << file;
	}
	EXPECT_EQ(entries.size(), homeEntries.size() + 1);
	// The desktop's folder comes with a whole home too.
	EXPECT_EQ(entries.count("home/Desktop/"), 1u);

	fs::path link = fs::path(NEW_USER_HOME)
		/ "home/config/be/Startup/WenkQuickLauncher";
	ASSERT_TRUE(fs::is_symlink(link));
	EXPECT_EQ(fs::read_symlink(link), "/boot/beos/apps/WenkQuickLauncher");
}


class NewUserTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		TestAlerts::ClearAnswers();
		// The archive and the tool where the system has them.
		fs::create_directories(Host("/boot/beos/etc/vornix"));
		fs::copy_file(NEW_USER_ARCHIVE,
			Host("/boot/beos/etc/vornix/new_user_config.zip"));
		fs::copy_file(vxtest::BuildBinDir() + "/unzip",
			Host("/boot/beos/bin/unzip"));

		// baron is logged in: the active home is his.
		fs::create_directories(Host("/boot/beos/system/users/baron"));
		std::vector<TestUser> others = { { "alice", "alice pw" } };
		MakeUserFolders(others);
		WriteUserDatabaseFile(MakeUserDatabase(
			{ { "baron", "root secret" }, others[0] }, "baron"));

		fRun.reset(new ControlPanelRun({ "2" }));
		fPanel = UserPanel(*fRun);
		ASSERT_NE(fPanel, nullptr);
	}

	void TearDown() override
	{
		TestAlerts::ClearAnswers();
		CloseAlerts();
	}

	std::string Host(const std::string& path)
	{
		return fRoot.HostPath(path);
	}

	// The form of the open New User window.
	CUView* Form(BWindow* window)
	{
		if (!window->Lock())
			return NULL;
		CUView* form = dynamic_cast<CUView*>(window->ChildAt(0));
		window->Unlock();
		return form;
	}

	std::string BarText(BWindow* window)
	{
		if (!window->Lock())
			return "";
		std::string text = Form(window)->ProgressBar()->Text();
		window->Unlock();
		return text;
	}

	vxtest::TempRoot fRoot;
	std::unique_ptr<ControlPanelRun> fRun;
	PUserPrefs* fPanel = NULL;
};


TEST_F(NewUserTest, RefusesNamesThatCannotBeUsers)
{
	fs::create_directories(Host("/boot/beos/system/users/ghost"));
	ClickInPanel(*fRun, kNewUserButton);
	BWindow* window = WaitForWindow("New User");
	ASSERT_NE(window, nullptr);

	int32 shown = TestAlerts::CountShown();
	ClickLabelled(window, "Create");
	ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() > shown; }));
	EXPECT_EQ(AlertsSince(shown).back(),
		std::string(kTitle) + "You need to enter a new user name!");
	CloseAlerts();

	struct {
		const char* name;
		const char* status;
	} refused[] = {
		{ "a/b", "\"a/b\" cannot be a user name." },
		{ "..", "\"..\" cannot be a user name." },
		// Kept by the system among the users' folders, though not made
		// yet: the database's backup would go into that user's folder.
		{ "backups", "\"backups\" cannot be a user name." },
		{ "alice", "\"alice\" is a user already." },
		{ "ghost", "A folder named \"ghost\" is there already." },
	};
	for (const auto& name : refused) {
		SetField(window, "User Name:", name.name);
		ClickLabelled(window, "Create");
		EXPECT_EQ(BarText(window), name.status);
		CUView* form = Form(window);
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(form->Name(), "");
		EXPECT_LT(form->CreationThread(), 0);
		window->Unlock();
	}
	EXPECT_FALSE(fs::exists(Host("/boot/beos/system/users/a")));
	EXPECT_FALSE(fs::exists(Host("/boot/beos/system/users/backups")));

	// Cancel asks first; "No" keeps the form, "Yes" closes it and nothing
	// was made.
	TestAlerts::QueueAnswer("No");
	shown = TestAlerts::CountShown();
	ClickLabelled(window, "Cancel");
	EXPECT_EQ(AlertsSince(shown).back(), std::string(kTitle)
		+ "Are you sure you wish to cancel the creation process?\n\n"
		"Take Note:  You will need to do file clean up yourself!");
	EXPECT_NE(WaitForWindow("New User", 0), nullptr);
	TestAlerts::QueueAnswer("Yes");
	ClickLabelled(window, "Cancel");
	EXPECT_TRUE(WaitForWindowGone(window));
	EXPECT_EQ(UserNames(ReadUserDatabaseFile()),
		std::vector<std::string>({ "baron", "alice" }));
	// Its place is kept for the next one.
	BRect frame;
	EXPECT_EQ(ReadSettings().FindRect("cu_win_frame", &frame), B_OK);
}


// The bar counts the home's files in a colour that shows against its empty
// part (the form's colour lightened): once the home is built it is full.
TEST_F(NewUserTest, ProgressBarShowsTheHomeBeingBuilt)
{
	ClickInPanel(*fRun, kNewUserButton);
	BWindow* window = WaitForWindow("New User");
	ASSERT_NE(window, nullptr);
	SetField(window, "User Name:", "carol");
	ClickLabelled(window, "Create");
	CUView* form = Form(window);
	ASSERT_NE(form, nullptr);
	ASSERT_TRUE(WaitFor([&] { return form->CreationDone(); }, 250000000));

	ASSERT_TRUE(window->Lock());
	BRect bar = form->ProgressBar()->Frame();
	rgb_color empty = tint_color(form->ViewColor(), B_LIGHTEN_1_TINT);
	window->Unlock();
	// A row of the bar below its text.
	BRect row(bar.left + 5, bar.bottom - 3, bar.right - 5, bar.bottom - 3);
	int32 filled = 0;
	EXPECT_TRUE(WaitFor([&] {
		filled = CountDifferent(window, row, empty, 8);
		return filled > row.Width() * 0.9;
	})) << filled << " of " << row.Width() + 1;

	TestAlerts::QueueAnswer("Yes");
	ClickLabelled(window, "Cancel");
	EXPECT_TRUE(WaitForWindowGone(window));
}


// Cancel while the home is being built: the question, then the window
// closes, the thread ends by itself, what was made stays and nobody is
// added. A window closed by its close box meanwhile asks nothing; its
// thread never touches the form that has gone and ends as well.
TEST_F(NewUserTest, CancelOrCloseWhileTheHomeIsBuilt)
{
	for (const char* how : { "Cancel", "close box" }) {
		SCOPED_TRACE(how);
		ClickInPanel(*fRun, kNewUserButton);
		BWindow* window = WaitForWindow("New User");
		ASSERT_NE(window, nullptr);
		std::string name = std::string("left by ") + how;
		SetField(window, "User Name:", name.c_str());
		ClickLabelled(window, "Create");
		CUView* form = Form(window);
		ASSERT_TRUE(window->Lock());
		thread_id thread = form->CreationThread();
		window->Unlock();
		ASSERT_GE(thread, 0);

		int32 shown = TestAlerts::CountShown();
		if (strcmp(how, "Cancel") == 0) {
			TestAlerts::QueueAnswer("Yes");
			ClickLabelled(window, "Cancel");
			EXPECT_EQ(TestAlerts::CountShown(), shown + 1);
		} else {
			window->PostMessage(B_QUIT_REQUESTED);
		}
		EXPECT_TRUE(WaitForWindowGone(window));
		if (strcmp(how, "close box") == 0) {
			EXPECT_EQ(TestAlerts::CountShown(), shown);
		}

		thread_info info;
		EXPECT_TRUE(WaitFor([&] {
			return get_thread_info(thread, &info) != B_OK; }, 250000000));
		EXPECT_TRUE(fs::is_directory(
			Host("/boot/beos/system/users/" + name)));
		EXPECT_EQ(UserNames(ReadUserDatabaseFile()),
			std::vector<std::string>({ "baron", "alice" }));
	}
	// The panel goes on as before.
	ASSERT_TRUE(fRun->Window()->Lock());
	EXPECT_EQ(fPanel->Strip()->CountUsers(), 2);
	fRun->Window()->Unlock();
}


TEST_F(NewUserTest, CreatesAUserWhoseHomeComesFromTheArchiveAndWhoCanLogIn)
{
	ClickInPanel(*fRun, kNewUserButton);
	BWindow* window = WaitForWindow("New User");
	ASSERT_NE(window, nullptr);

	// A name with a blank and a quote reaches unzip as one argument.
	const char* name = "new 'user";
	SetField(window, "User Name:", name);
	ClickLabelled(window, "Create");
	CUView* form = Form(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(form->Name(), name);
	EXPECT_GE(form->CreationThread(), 0);
	EXPECT_TRUE(FindLabelled(form, "Save") != NULL);
	window->Unlock();

	int32 shown = TestAlerts::CountShown();
	SetField(window, "Password:", "her secret");
	SetField(window, "Confirm:", "her secrte");
	ClickLabelled(window, "Save");
	ASSERT_TRUE(WaitFor([&] { return TestAlerts::CountShown() > shown; }));
	EXPECT_EQ(AlertsSince(shown).back(),
		std::string(kTitle) + "You may want to try that password again.");
	CloseAlerts();
	EXPECT_EQ(UserNames(ReadUserDatabaseFile()).size(), 2u);

	SetField(window, "Confirm:", "her secret");
	ClickLabelled(window, "Save");
	BMessage database = ReadUserDatabaseFile();
	EXPECT_EQ(UserNames(database),
		std::vector<std::string>({ "baron", "alice", name }));
	std::string stored = UserField(database, name, L_MUS_PASS_MD5);
	EXPECT_TRUE(IsPasswordHash(stored.c_str()));
	EXPECT_TRUE(CheckPassword("her secret", stored.c_str()));
	EXPECT_EQ(UserField(database, name, L_LAST_LOGIN), "Never");
	EXPECT_FALSE(UserSavePass(database, name));
	ASSERT_TRUE(fRun->Window()->Lock());
	EXPECT_EQ(fPanel->Strip()->CountUsers(), 3);
	fRun->Window()->Unlock();

	// The window closes itself once the home is built.
	EXPECT_TRUE(WaitForWindowGone(window, 250000000));

	std::string user = Host(std::string("/boot/beos/system/users/") + name);
	std::set<std::string> expected;
	for (const std::string& folder : ListOf(Folders())) {
		EXPECT_TRUE(fs::is_directory(user + "/" + folder)) << folder;
		expected.insert(folder);
	}
	for (const std::string& file : ListOf(Files())) {
		fs::path made = user + "/" + file;
		fs::path packed = fs::path(NEW_USER_HOME) / file;
		expected.insert(file);
		if (fs::is_symlink(packed)) {
			ASSERT_TRUE(fs::is_symlink(made)) << file;
			EXPECT_EQ(fs::read_symlink(made), fs::read_symlink(packed));
		} else {
			ASSERT_TRUE(fs::is_regular_file(made)) << file;
			EXPECT_EQ(ReadHostFile(made), ReadHostFile(packed)) << file;
		}
	}
	// Nothing beyond the skeleton.
	for (const auto& entry : fs::recursive_directory_iterator(user)) {
		std::string relative = fs::relative(entry.path(), user).string();
		EXPECT_EQ(expected.count(relative), 1u) << relative;
	}

	// The new user logs in through the real login server.
	ASSERT_EQ(BPrivate::InstallApplication(
		(vxtest::BuildBinDir() + "/Vorn-Server").c_str(),
		"/boot/beos/system/servers", P_SERVER_SIGNATURE, B_EXCLUSIVE_LAUNCH),
		B_OK);
	ASSERT_EQ(BPrivate::InstallApplication(
		(vxtest::BuildBinDir() + "/WenkQuickLauncher").c_str(),
		"/boot/beos/apps", kLauncherSignature, B_SINGLE_LAUNCH), B_OK);
	fs::create_directories(Host("/boot/beos/system/boot"));
	fs::copy_file(vxtest::BuildBinDir() + "/MUSBoot",
		Host("/boot/beos/system/boot/MUSBoot"));
	Team server;
	Team launcher;
	int32 error = -1;
	ASSERT_NO_FATAL_FAILURE(LogIn(name, "her secret", &server, &error));
	EXPECT_EQ(error, P_LOGIN_IN_PROGRESS);

	// Her home becomes the active one, baron's goes back to his folder, and
	// the launcher starts from her start-up folder.
	ASSERT_TRUE(WaitFor([&] {
		return !fs::exists(user + "/home")
			&& fs::exists(Host("/boot/beos/system/users/baron/home"));
	}, 60000000));
	EXPECT_TRUE(fs::is_symlink(
		Host("/boot/home/config/be/Startup/WenkQuickLauncher")));
	EXPECT_EQ(ReadHostFile(Host("/boot/home/config/settings/beos_mime/"
		"image/png")), "type image/png\n");
	EXPECT_EQ(StringField(ReadUserDatabaseFile(), L_CURRENT_USER), name);
	EXPECT_TRUE(WaitFor([&] {
		return be_roster->IsRunning(kLauncherSignature);
	}, 60000000));
	app_info info;
	if (be_roster->GetAppInfo(kLauncherSignature, &info) == B_OK)
		launcher.id = info.team;
}


// On a root made by scripts/make-root, a user made in the New User window
// gets at the first login what the root's first user got: the launcher's
// items, each leading to an installed program (the skeleton's links to
// programs this system does not install are gone), the Desktop with its
// Trash, and the sound events, so the login sound plays.
TEST(NewUserMadeRootTest, ANewUsersFirstLoginFindsAHomeReadyForUse)
{
	vxtest::TempRoot root;
	std::string made = root.Path() + "/made";
	std::string output;
	ASSERT_TRUE(vxtest::MakeRoot(made, &output)) << output;
	ASSERT_EQ(setenv("VORNIX_ROOT", made.c_str(), 1), 0);
	auto host = [&](const std::string& path) { return made + path; };
	TestAlerts::ClearAnswers();

	// baron, logged in, has the root's first home.
	fs::create_directories(host("/boot/beos/system/users/baron"));
	WriteUserDatabaseFile(MakeUserDatabase({ { "baron", "root secret" } },
		"baron"));

	const char* name = "carol";
	ControlPanelRun run({ "2" });
	ClickInPanel(run, kNewUserButton);
	BWindow* window = WaitForWindow("New User");
	ASSERT_NE(window, nullptr);
	SetField(window, "User Name:", name);
	ClickLabelled(window, "Create");
	SetField(window, "Password:", "carol pw");
	SetField(window, "Confirm:", "carol pw");
	ClickLabelled(window, "Save");
	ASSERT_TRUE(WaitForWindowGone(window, 250000000));
	std::string user = host(std::string("/boot/beos/system/users/") + name);
	ASSERT_TRUE(fs::is_directory(user + "/home"));

	Team server;
	int32 error = -1;
	ASSERT_NO_FATAL_FAILURE(LogIn(name, "carol pw", &server, &error));
	EXPECT_EQ(error, P_LOGIN_IN_PROGRESS);
	// Her home becomes the active one, baron's goes back to his folder;
	// the boot script then prepares hers.
	ASSERT_TRUE(WaitFor([&] {
		return !fs::exists(user + "/home")
			&& fs::exists(host("/boot/beos/system/users/baron/home"))
			&& fs::exists(host("/boot/home/config/settings/"
				"first_home_prepared"));
	}, 120000000));
	EXPECT_EQ(StringField(ReadUserDatabaseFile(), L_CURRENT_USER), name);
	// The boot script starts the desktop and the launcher without waiting
	// for either; each registers when it gets going, in either order. Both
	// are ended with the test, or they would outlive it.
	Team desktop;
	Team launcher;
	app_info info;
	EXPECT_TRUE(WaitFor([&] {
		return be_roster->IsRunning(kLauncherSignature)
			&& be_roster->IsRunning(kDesktopSignature);
	}, 60000000));
	if (be_roster->GetAppInfo(kLauncherSignature, &info) == B_OK)
		launcher.id = info.team;
	if (be_roster->GetAppInfo(kDesktopSignature, &info) == B_OK)
		desktop.id = info.team;

	// Her home, now the active one.
	EXPECT_TRUE(fs::is_regular_file(host("/boot/home/config/settings/beos_mime/"
		"image/png")));
	EXPECT_TRUE(fs::is_directory(host("/boot/home/Desktop")));
	EXPECT_TRUE(fs::is_directory(host("/boot/home/Desktop/Trash")));

	std::set<std::string> items;
	for (const auto& entry : fs::directory_iterator(
			host("/boot/home/config/QuickLaunch"))) {
		std::string item = entry.path().filename().string();
		items.insert(item);
		// Every item leads to something installed.
		BEntry target((std::string("/boot/home/config/QuickLaunch/") + item)
			.c_str(), true);
		EXPECT_TRUE(target.Exists()) << item;
	}
	for (const char* item : { "WenkControlPanel", "htv", "Home" })
		EXPECT_EQ(items.count(item), 1u) << item;
	for (const char* item : { "BeShare.x86", "Firefox", "StyledEdit",
			"Terminal" }) {
		EXPECT_EQ(items.count(item), 0u) << item;
	}
	EXPECT_TRUE(be_roster->IsRunning(kLauncherSignature));

	// The login window plays the login sound this way.
	std::string played;
	EXPECT_TRUE(vxtest::RunCommand({ host("/boot/beos/bin/beep"),
		"system_login" }, { "VORNIX_ROOT=" + made,
		"VORNIX_AUDIO_OUTPUT=log" }, &played)) << played;
	std::string audio = ReadHostFile(host("/boot/var/log/audio"));
	EXPECT_NE(audio.find("/boot/beos/etc/sounds/Login.wav"),
		std::string::npos) << audio;
}
