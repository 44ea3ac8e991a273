// Creating a user through the new-user form, driven on the headless display
// as a user would: the folder built from the new-user archive by the
// platform's unzip while the password is typed, the entry with only the
// password's hash, and every way out of the form.
#include "MUSTestSupport.h"

#include <CreateUserView.h>
#include <HelperFunctions.h>
#include <PasswordHash.h>
#include <UserManager.h>

#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>
#include <private/TestAlerts.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace mustest;
using BPrivate::TestAlerts;
using BPrivate::TestDisplay;
namespace fs = std::filesystem;

extern char** environ;

namespace {

const char* const kSignature = "application/x-vnd.Vorn-NewUserTest";
const char* const kFormTitle = "New User Creation";
const rgb_color kRed = { 255, 0, 0, 255 };
const rgb_color kBlack = { 0, 0, 0, 255 };
const rgb_color kGreen = { 0, 100, 0, 255 };


bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue
		&& a.alpha == b.alpha;
}


// Runs a Linux program in the given folder with its output dropped. Gives its exit code, or -1
// when it could not be started or did not exit normally, such as when a signal ended it.
int
RunHost(const std::vector<std::string>& arguments, const std::string& folder)
{
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// The folder changes in the child alone, so the test process and its other threads keep
	// theirs.
	posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	pid_t pid;
	int spawned = posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	int status;
	if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}


// Gives each test a root with one user, a headless display and a running application. The
// application's loop has a thread of its own, which leaves the test's thread free to type and
// click.
class NewUserTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		setenv("LC_ALL", "C", 1);
		TestDisplay::UseHeadless(800, 600, 4);
		TestAlerts::ClearAnswers();
		// Starts at 0, so acquire_sem() below holds SetUp() until the application exists. Without
		// it a test could use fApplication while it is still NULL.
		sem_id made = create_sem(0, "application made");
		fRunner = std::thread([this, made]() {
			// Made and run on the same thread, since a BApplication is locked by the thread that
			// constructs it until Run() is under way.
			fApplication = new BApplication(kSignature);
			release_sem(made);
			fApplication->Run();
		});
		acquire_sem(made);
		delete_sem(made);

		// "anna" takes index 0 in the database, so a user created by a test is found at index 1.
		fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "a1" } }, "anna"));
		fs::create_directories(fRoot.Host("/boot/var/log"));
	}

	void TearDown() override
	{
		while (TestAlerts::CountOpen() > 0)
			TestAlerts::Press(0);
		TestAlerts::ClearAnswers();
		fApplication->PostMessage(B_QUIT_REQUESTED);
		// Run() still uses the object on the other thread, so the join has to come before the
		// delete.
		fRunner.join();
		delete fApplication;
	}

	// The new-user archive, made by Linux's zip from a home skeleton.
	void MakeArchive()
	{
		std::string skeleton = fRoot.Host("/boot/var/tmp/skeleton");
		WriteText(skeleton + "/config/settings/Tracker", "tracker settings");
		WriteText(skeleton + "/config/be/Startup/readme", "start-up");
		WriteText(skeleton + "/Desktop/Welcome", "welcome");
		// zip runs inside the skeleton, so the stored names start at "config" and "Desktop".
		// Unpacked into a user's home they become home/config and home/Desktop, without the
		// skeleton's own path.
		ASSERT_EQ(0, RunHost({ "zip", "-q", "-r",
			fRoot.Host("/etc/new_user_config.zip"), "config", "Desktop" },
			skeleton));
	}

	void InstallRealUnzip()
	{
		fs::copy_file(vxtest::BuildBinDir() + "/unzip",
			fRoot.Host("/boot/beos/bin/unzip"),
			fs::copy_options::overwrite_existing);
	}

	// An unzip that notes its arguments, one a line, takes a moment and
	// then notes that it ended.
	void InstallRecordingUnzip()
	{
		std::string log = "\"$VORNIX_ROOT/boot/var/log/";
		// Each argument gets a line of its own, so one with a blank in it still shows as one. The
		// "done" record is written last, after the 0.3 second sleep, and so tells a finished run
		// from one that merely started.
		WriteText(fRoot.Host("/boot/beos/bin/unzip"),
			"#!/bin/sh\n"
			"printf '%s\\n' \"$@\" > " + log + "unzip.args\"\n"
			"sleep 0.3\n"
			"echo some output\n"
			"echo done > " + log + "unzip.done\"\n");
		chmod(fRoot.Host("/boot/beos/bin/unzip").c_str(), 0755);
	}

	BWindow* WaitForForm()
	{
		BWindow* form = TestDisplay::WaitForWindow(kFormTitle);
		if (form != NULL)
			TestDisplay::WaitForIdle();
		return form;
	}

	bool FormIsOpen()
	{
		// Windows that are about to close get the time to do so before the list is walked.
		TestDisplay::WaitForIdle();
		for (int32 j = 0; BWindow* window = fApplication->WindowAt(j); j++) {
			if (strcmp(window->Title(), kFormTitle) == 0)
				return true;
		}
		return false;
	}

	// Finds a view by name; NULL when there is none or it is of another type. The lock is released
	// before returning, so the caller has to lock the window again to use the view, as Locked()
	// does.
	template<typename T>
	T* Control(BWindow* window, const char* name)
	{
		T* control = NULL;
		if (window->Lock()) {
			control = dynamic_cast<T*>(window->FindView(name));
			window->Unlock();
		}
		return control;
	}

	// Runs the action with the window locked, then waits for the display to settle. The wait comes
	// after Unlock() because the window's thread needs the lock to handle its messages; for the
	// same reason an action must not wait for the display itself.
	void Locked(BWindow* window, const std::function<void()>& action)
	{
		ASSERT_TRUE(window->Lock());
		action();
		window->Unlock();
		TestDisplay::WaitForIdle();
	}

	// Types into a field as a user would, Enter at the end when asked.
	void Type(BWindow* window, const char* field, const std::string& text,
		bool enter)
	{
		BTextControl* control = Control<BTextControl>(window, field);
		ASSERT_NE(nullptr, control);
		// Keys go to the focused view, so the focus comes first. With empty text and enter set,
		// just the Enter key is sent, which makes a field check the text it already holds.
		Locked(window, [&] { control->TextView()->MakeFocus(true); });
		for (char c : text) {
			// One key is sent per byte, so the text has to be ASCII.
			char key[2] = { c, '\0' };
			TestDisplay::TypeKey(key);
		}
		if (enter)
			TestDisplay::TypeKey("\n");
		TestDisplay::WaitForIdle();
	}

	void Click(BWindow* window, const char* name)
	{
		BView* view = Control<BView>(window, name);
		ASSERT_NE(nullptr, view);
		BRect frame;
		// The frame is taken in screen coordinates, as the display's click expects them. A button
		// from 10 to 84 across is hit at 47.
		Locked(window, [&] { frame = view->ConvertToScreen(view->Bounds()); });
		TestDisplay::Click(BPoint((frame.left + frame.right) / 2,
			(frame.top + frame.bottom) / 2));
		TestDisplay::WaitForIdle();
	}

	std::string Status(BWindow* window, rgb_color* color = NULL)
	{
		BStringView* status = Control<BStringView>(window, "status");
		std::string text;
		// Text and colour are read under one lock, so they belong to the same message. The text is
		// copied, as the view's own string may change after the unlock.
		Locked(window, [&] {
			text = status->Text();
			if (color != NULL)
				*color = status->HighColor();
		});
		return text;
	}

	// CreateUser() does not return until the form is done with, so it runs on a thread of its own.
	// The manager is captured by reference and has to outlive the future: tests declare it first,
	// so the future, whose destructor waits for the call, goes before it.
	std::future<status_t> StartCreation(LUserManager& manager,
		BPoint where = BPoint(100, 120))
	{
		return std::async(std::launch::async, [&manager, where] {
			return manager.CreateUser(where);
		});
	}

	MUSRoot			fRoot;
	BApplication*	fApplication = NULL;
	std::thread		fRunner;
};

}


TEST_F(NewUserTest, CreationBuildsTheFolderAndAddsTheUserWithAHash)
{
	InstallRecordingUnzip();
	LUserManager manager;
	std::future<status_t> result = StartCreation(manager);
	BWindow* form = WaitForForm();
	ASSERT_NE(nullptr, form);
	Locked(form, [&] {
		// The corner is the default point of StartCreation(): 100 + 250 = 350 and 120 + 140 = 260.
		EXPECT_EQ(BRect(100, 120, 350, 260), form->Frame());
		EXPECT_EQ((uint32)(B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE
			| B_NOT_MINIMIZABLE), form->Flags());
	});

	Type(form, "NewUserCon", "dora", true);
	// The folder is being built while the password is typed.
	Type(form, "PassCon1", "pa$$ word", false);
	// Enter in the second field checks the two entries against each other.
	Type(form, "PassCon2", "pa$$ word", true);
	Click(form, "SavePass");
	// Every date the creation may have taken, however long it takes on a
	// busy machine.
	std::set<std::string> dates = { LStringTime(L_DATE_FORMAT).String() };
	// Between the thread's start and join() the clock thread alone touches the dates, so the set
	// needs no lock. The flag is shared by both threads and is atomic for that.
	std::atomic<bool> creating(true);
	std::thread clock([&] {
		while (creating) {
			dates.insert(LStringTime(L_DATE_FORMAT).String());
			snooze(50000);
		}
		// A last sample, for a date that changed during the final 50 ms sleep.
		dates.insert(LStringTime(L_DATE_FORMAT).String());
	});
	Click(form, "apply_button");
	std::future_status status = result.wait_for(std::chrono::seconds(20));
	// The clock is stopped and joined before the ASSERT below. A failing ASSERT returns at once,
	// and destroying a thread that was not joined ends the whole process.
	creating = false;
	clock.join();
	ASSERT_EQ(std::future_status::ready, status);
	EXPECT_EQ(B_OK, result.get());

	// unzip ran with exactly these arguments and had ended.
	EXPECT_EQ("-o\n-qq\n/etc/new_user_config.zip\n-d\n"
		"/boot/beos/system/users/dora/home/\n", fRoot.Recorded("unzip.args"));
	EXPECT_EQ("done\n", fRoot.Recorded("unzip.done"));
	EXPECT_TRUE(fs::is_directory(fRoot.Host("/boot/beos/system/users/dora"
		"/home")));
	EXPECT_FALSE(FormIsOpen());

	BMessage database;
	ASSERT_TRUE(fRoot.ReadDatabase(&database));
	const char* value;
	// The fields are parallel lists: index 1 in each of them belongs to the new user, after "anna"
	// at 0.
	ASSERT_EQ(B_OK, database.FindString(L_MUS_USER_NAME, 1, &value));
	EXPECT_STREQ("dora", value);
	ASSERT_EQ(B_OK, database.FindString(L_MUS_PASS_MD5, 1, &value));
	EXPECT_TRUE(IsPasswordHash(value));
	EXPECT_TRUE(CheckPassword("pa$$ word", value));
	// Searches the raw file, so the password would be found under any field name.
	EXPECT_EQ(std::string::npos, fRoot.DatabaseBytes().find("pa$$ word"));
	ASSERT_EQ(B_OK, database.FindString(L_LAST_LOGIN, 1, &value));
	EXPECT_STREQ("Never Logged In", value);
	ASSERT_EQ(B_OK, database.FindString(L_CREATION_DATE, 1, &value));
	std::string date = value;
	EXPECT_EQ(1u, dates.count(date)) << date;
	// Starts as the opposite of what is expected, so the check cannot pass on the initial value.
	bool saved = false;
	ASSERT_EQ(B_OK, database.FindBool(L_SAVE_PASS, 1, &saved));
	EXPECT_TRUE(saved);
	EXPECT_EQ(1, manager.FindUser("dora"));
}


TEST_F(NewUserTest, HomeComesFromTheNewUserArchive)
{
	MakeArchive();
	InstallRealUnzip();
	LUserManager manager;
	std::future<status_t> result = StartCreation(manager);
	BWindow* form = WaitForForm();
	ASSERT_NE(nullptr, form);
	Type(form, "NewUserCon", "emil", true);
	Type(form, "PassCon1", "e", false);
	// Without Enter here, nothing has compared the two entries when Apply is clicked.
	Type(form, "PassCon2", "e", false);
	// Apply checks the password itself.
	Click(form, "apply_button");
	ASSERT_EQ(std::future_status::ready,
		result.wait_for(std::chrono::seconds(20)));
	EXPECT_EQ(B_OK, result.get());

	std::string home = fRoot.Host("/boot/beos/system/users/emil/home");
	EXPECT_EQ("tracker settings", ReadText(home + "/config/settings/Tracker"));
	EXPECT_EQ("start-up", ReadText(home + "/config/be/Startup/readme"));
	EXPECT_EQ("welcome", ReadText(home + "/Desktop/Welcome"));
	BMessage database;
	ASSERT_TRUE(fRoot.ReadDatabase(&database));
	// Starts true because the box was left alone and false is expected.
	bool saved = true;
	ASSERT_EQ(B_OK, database.FindBool(L_SAVE_PASS, 1, &saved));
	EXPECT_FALSE(saved);
}


TEST_F(NewUserTest, CancelledAtTheNameStepCreatesNothing)
{
	InstallRecordingUnzip();
	std::string before = fRoot.DatabaseBytes();
	LUserManager manager;
	std::future<status_t> result = StartCreation(manager);
	BWindow* form = WaitForForm();
	ASSERT_NE(nullptr, form);

	// "No" keeps the form as it was.
	TestAlerts::QueueAnswer("No");
	Click(form, "cancel_button");
	// A timeout is the wanted result: the creation is still waiting on the open form.
	EXPECT_EQ(std::future_status::timeout,
		result.wait_for(std::chrono::milliseconds(100)));
	EXPECT_EQ("\t\tVornix Multi User\n\nAre you sure you wish to cancel?",
		std::string(TestAlerts::ShownText(0).String()));

	// Without Enter the name is not confirmed, so no folder is begun for it.
	Type(form, "NewUserCon", "fred", false);
	TestAlerts::QueueAnswer("Yes");
	Click(form, "cancel_button");
	ASSERT_EQ(std::future_status::ready,
		result.wait_for(std::chrono::seconds(10)));
	EXPECT_EQ(B_INTERRUPTED, result.get());
	EXPECT_FALSE(FormIsOpen());
	EXPECT_FALSE(fs::exists(fRoot.Host("/boot/beos/system/users/fred")));
	EXPECT_EQ(before, fRoot.DatabaseBytes());
}


// The folder being built stays; the database does not change.
TEST_F(NewUserTest, CancelledAtThePasswordStepLeavesTheFolderOnly)
{
	InstallRecordingUnzip();
	std::string before = fRoot.DatabaseBytes();
	{
		// The inner scope matters: the creation may return while unzip still sleeps, and the
		// manager's destructor waits for it. The checks on the folder therefore follow the closing
		// brace.
		LUserManager manager;
		std::future<status_t> result = StartCreation(manager);
		BWindow* form = WaitForForm();
		ASSERT_NE(nullptr, form);
		Type(form, "NewUserCon", "gina", true);
		Type(form, "PassCon1", "g", false);
		TestAlerts::QueueAnswer("Yes");
		Click(form, "cancel_button");
		ASSERT_EQ(std::future_status::ready,
			result.wait_for(std::chrono::seconds(10)));
		EXPECT_EQ(B_INTERRUPTED, result.get());
		// The manager goes only once the folder is built.
	}
	EXPECT_EQ("done\n", fRoot.Recorded("unzip.done"));
	EXPECT_TRUE(fs::is_directory(fRoot.Host("/boot/beos/system/users/gina"
		"/home")));
	EXPECT_EQ(before, fRoot.DatabaseBytes());
}


// A folder of the name is somebody's: a removed user's that stayed behind,
// or one a cancelled creation built. The new user never gets its files.
TEST_F(NewUserTest, NeverUnpacksIntoAFolderThatIsThere)
{
	MakeArchive();
	InstallRealUnzip();
	// This file is in the archive as well, so unpacking over the folder would replace its text,
	// while Desktop/Welcome, which is in the archive alone, would appear as a new file.
	WriteText(fRoot.Host("/boot/beos/system/users/hans/home/config/settings"
		"/Tracker"), "the old user's settings");
	WriteText(fRoot.Host("/boot/beos/system/users/hans/home/private"),
		"the old user's file");
	std::string before = fRoot.DatabaseBytes();

	LUserManager manager;
	std::future<status_t> result = StartCreation(manager);
	BWindow* form = WaitForForm();
	ASSERT_NE(nullptr, form);
	Type(form, "NewUserCon", "hans", true);
	Type(form, "PassCon1", "h", false);
	Type(form, "PassCon2", "h", false);
	Click(form, "apply_button");
	ASSERT_EQ(std::future_status::ready,
		result.wait_for(std::chrono::seconds(20)));
	// The name itself is accepted, as the database has no "hans"; the clash with the folder is
	// reported as the result of the whole creation, after Apply.
	EXPECT_EQ(B_FILE_EXISTS, result.get());
	EXPECT_FALSE(FormIsOpen());

	std::string home = fRoot.Host("/boot/beos/system/users/hans/home");
	EXPECT_EQ("the old user's settings",
		ReadText(home + "/config/settings/Tracker"));
	EXPECT_FALSE(fs::exists(home + "/Desktop/Welcome"));
	EXPECT_EQ(before, fRoot.DatabaseBytes());
	EXPECT_EQ(-1, manager.FindUser("hans"));
}


TEST_F(NewUserTest, TheAbortNameEndsTheCreation)
{
	InstallRecordingUnzip();
	std::string before = fRoot.DatabaseBytes();
	LUserManager manager;
	std::future<status_t> result = StartCreation(manager);
	BWindow* form = WaitForForm();
	ASSERT_NE(nullptr, form);
	Type(form, "NewUserCon", "L_ABORT_USER_CREATION", true);
	// This ends like a confirmed cancel, with B_INTERRUPTED, but no alert has to be answered.
	ASSERT_EQ(std::future_status::ready,
		result.wait_for(std::chrono::seconds(10)));
	EXPECT_EQ(B_INTERRUPTED, result.get());
	EXPECT_FALSE(FormIsOpen());
	EXPECT_FALSE(fs::exists(fRoot.Host(
		"/boot/beos/system/users/L_ABORT_USER_CREATION")));
	// An empty record means that unzip was not run.
	EXPECT_TRUE(fRoot.Recorded("unzip.args").empty());
	EXPECT_EQ(before, fRoot.DatabaseBytes());
}


// The form's checks and status line, in a window of the test's own.
TEST_F(NewUserTest, FormChecksTheNameAndThePassword)
{
	LUserManager manager;
	BWindow* window = new BWindow(BRect(100, 100, 350, 240), kFormTitle,
		B_TITLED_WINDOW, 0);
	// No CreateUser() runs here, so the test asks the form for its results itself. B_BUSY means
	// that a step is not finished, B_OK comes with the value, and B_INTERRUPTED means that the
	// user cancelled.
	CreateUserView* form = new CreateUserView(window->Bounds(), &manager);
	window->AddChild(form);
	window->Show();
	TestDisplay::WaitForIdle();

	rgb_color color;
	EXPECT_EQ("Please choose a login name...", Status(window));
	BTextControl* name = Control<BTextControl>(window, "NewUserCon");
	BTextControl* password = Control<BTextControl>(window, "PassCon1");
	BTextControl* verify = Control<BTextControl>(window, "PassCon2");
	Locked(window, [&] {
		EXPECT_TRUE(name->IsEnabled());
		EXPECT_FALSE(password->IsEnabled());
		EXPECT_FALSE(verify->IsEnabled());
		EXPECT_TRUE(password->TextView()->IsTypingHidden());
		EXPECT_TRUE(verify->TextView()->IsTypingHidden());
		EXPECT_EQ(password->Divider(), verify->Divider());
	});

	struct NameCase {
		const char*	name;
		const char*	status;
	} refused[] = {
		{ "", "You must supply a user name!" },
		{ "anna", "That user name is in use!" },
		{ "..", "That user name cannot be used!" },
		{ "a/b", "That user name cannot be used!" },
		{ "tab\tname", "That user name cannot be used!" },
	};
	for (const NameCase& test : refused) {
		// The text is set rather than typed, since a typed Tab moves the focus to another control.
		// The Enter that follows starts the check.
		Locked(window, [&] { name->SetText(test.name); });
		Type(window, "NewUserCon", "", true);
		EXPECT_EQ(test.status, Status(window, &color)) << test.name;
		EXPECT_TRUE(SameColor(kRed, color));
		// A refused name leaves the step open, so the next case can use the same form.
		EXPECT_EQ(B_BUSY, form->UserName().status);
	}

	// Apply with different entries and nothing checked before: the name
	// step ends, the password is not handed over.
	Locked(window, [&] { name->SetText("Anna"); });
	// "Anna" passes although "anna" was refused above: names that differ in case are different
	// users.
	Click(window, "apply_button");
	EXPECT_EQ("Please enter and verify your password!", Status(window, &color));
	EXPECT_TRUE(SameColor(kBlack, color));
	l_complex_t accepted = form->UserName();
	EXPECT_EQ(B_OK, accepted.status);
	EXPECT_STREQ("Anna", accepted.value);
	Locked(window, [&] {
		EXPECT_FALSE(name->IsEnabled());
		EXPECT_TRUE(password->IsEnabled());
		EXPECT_TRUE(verify->IsEnabled());
	});

	Type(window, "PassCon1", "one", false);
	Type(window, "PassCon2", "two", false);
	Click(window, "apply_button");
	// Apply leaves the message as it was for entries that differ; the mismatch is reported by the
	// Enter below.
	EXPECT_EQ("Please enter and verify your password!", Status(window));
	EXPECT_EQ(B_BUSY, form->UserPass().status);

	Type(window, "PassCon2", "", true);
	EXPECT_EQ("Passwords do not match!", Status(window, &color));
	EXPECT_TRUE(SameColor(kRed, color));
	// Two empty entries match each other, yet they are refused with a message of their own.
	Locked(window, [&] {
		password->SetText("");
		verify->SetText("");
	});
	Type(window, "PassCon2", "", true);
	EXPECT_EQ("Please enter a valid password!", Status(window, &color));
	EXPECT_TRUE(SameColor(kRed, color));

	// A checked password is the one handed over, even when the entries
	// change before Apply.
	Type(window, "PassCon1", "first", false);
	Type(window, "PassCon2", "first", true);
	EXPECT_EQ("Press 'Apply' to finish up!", Status(window, &color));
	EXPECT_TRUE(SameColor(kBlack, color));
	Locked(window, [&] {
		password->SetText("second");
		verify->SetText("third");
	});
	// The fields now hold "second" and "third", which do not even match, but the check done at
	// Enter still counts.
	Click(window, "apply_button");
	l_complex_t handed = form->UserPass();
	EXPECT_EQ(B_OK, handed.status);
	EXPECT_STREQ("first", handed.value);
	EXPECT_EQ("Please wait, this may take a minute...", Status(window, &color));
	EXPECT_TRUE(SameColor(kGreen, color));
	// Control() locks the window again inside Locked(), which works because a looper's lock nests
	// within one thread. Cancel stays enabled after the password is handed over.
	Locked(window, [&] {
		EXPECT_FALSE(password->IsEnabled());
		EXPECT_FALSE(verify->IsEnabled());
		EXPECT_FALSE(Control<BButton>(window, "apply_button")->IsEnabled());
		EXPECT_TRUE(Control<BButton>(window, "cancel_button")->IsEnabled());
	});
	EXPECT_FALSE(form->SavePassword());

	// Cancel confirmed now: both report it.
	TestAlerts::QueueAnswer("Yes");
	Click(window, "cancel_button");
	// The cancel replaces the B_OK that both calls gave before.
	EXPECT_EQ(B_INTERRUPTED, form->UserName().status);
	EXPECT_EQ(B_INTERRUPTED, form->UserPass().status);

	// Quit() has to be called with the window locked and takes the lock with it, so no Unlock()
	// follows. The form is deleted along with its window and must not be used afterwards.
	ASSERT_TRUE(window->Lock());
	window->Quit();
}
