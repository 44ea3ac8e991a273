// Logging in: result codes, what a login writes, and the home switch that
// follows it two seconds later.
#include "MUSTestSupport.h"

#include <HelperFunctions.h>
#include <PasswordHash.h>
#include <UserManager.h>

#include <String.h>
#include <private/RemoteTestDisplay.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <vector>

using namespace mustest;

extern char** environ;


namespace {

// Programs started meanwhile show their windows headless.
class HeadlessPrograms {
public:
	HeadlessPrograms()
	{
		const char* previous = getenv("VORNIX_HEADLESS");
		fHadPrevious = previous != NULL;
		if (fHadPrevious)
			fPrevious = previous;
		setenv("VORNIX_HEADLESS", "1", 1);
	}

	~HeadlessPrograms()
	{
		if (fHadPrevious)
			setenv("VORNIX_HEADLESS", fPrevious.c_str(), 1);
		else
			unsetenv("VORNIX_HEADLESS");
	}

private:
	std::string	fPrevious;
	bool		fHadPrevious;
};


status_t
WaitForSwitch(thread_id thread)
{
	status_t exitValue = B_ERROR;
	while (wait_for_thread(thread, &exitValue) == B_INTERRUPTED)
		;
	return exitValue;
}


std::string
StoredString(const BMessage& message, const char* field, int32 index = 0)
{
	const char* value = NULL;
	if (message.FindString(field, index, &value) != B_OK)
		return "<none>";
	return value;
}


// The text `date` prints for the time t with the database's date pattern.
std::string
DateText(time_t t)
{
	std::string at = "@" + std::to_string((long long)t);
	std::string format = std::string("+") + L_DATE_FORMAT;
	const char* argv[] = { "date", "-d", at.c_str(), format.c_str(), NULL };

	int pipeFds[2];
	if (pipe(pipeFds) != 0)
		return "";
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
	posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
	pid_t pid;
	int spawned = posix_spawnp(&pid, "date", &actions, NULL, (char**)argv,
		environ);
	posix_spawn_file_actions_destroy(&actions);
	close(pipeFds[1]);
	std::string output;
	char buffer[256];
	ssize_t count;
	while ((count = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		output.append(buffer, count);
	close(pipeFds[0]);
	if (spawned != 0)
		return "";
	waitpid(pid, NULL, 0);
	while (!output.empty() && output.back() == '\n')
		output.pop_back();
	return output;
}


class LoginTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// `date` and the library both speak the platform's English.
		setenv("LC_ALL", "C", 1);
		fRoot.InstallRecordingTools();
	}

	MUSRoot fRoot;
};

}


TEST_F(LoginTest, ResultCodes)
{
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "secret" },
		{ "empty", "" }, { "plain", "typed", true } }));
	LUserManager manager;

	struct Case {
		const char* user;
		const char* password;
		uint32 error;
	} cases[] = {
		{ "", "", P_LOGIN_UNKNOWN_USER },
		{ NULL, NULL, P_LOGIN_UNKNOWN_USER },
		{ "", "x", P_LOGIN_WRONG_PASSWORD },
		{ "nobody", "", P_LOGIN_UNKNOWN_USER },
		{ "nobody", "secret", P_LOGIN_WRONG_PASSWORD },
		{ "anna", "", P_LOGIN_WRONG_PASSWORD },
		{ "anna", "Secret", P_LOGIN_WRONG_PASSWORD },
		{ "anna", "secret ", P_LOGIN_WRONG_PASSWORD },
		{ "Anna", "secret", P_LOGIN_WRONG_PASSWORD },
		{ "empty", "x", P_LOGIN_WRONG_PASSWORD },
		{ "plain", "typo", P_LOGIN_WRONG_PASSWORD },
	};
	std::string before = fRoot.DatabaseBytes();
	for (const Case& c : cases) {
		login_status_type result = manager.Login(c.user, c.password, false);
		EXPECT_EQ(-1, result.status) << c.user << "/" << c.password;
		EXPECT_EQ(c.error, result.error) << c.user << "/" << c.password;
		EXPECT_FALSE(result.silent);
		EXPECT_EQ(c.user == NULL ? "" : c.user, std::string(result.user));
	}
	// Refused logins write nothing.
	EXPECT_EQ(before, fRoot.DatabaseBytes());
	EXPECT_TRUE(fRoot.Recorded("musboot.args").empty());
}


TEST_F(LoginTest, LoginRecordsTheDateAndTheCurrentUser)
{
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "pw" },
		{ "bert", "pw2" } }));
	fRoot.AddUserFolder("anna");
	fRoot.AddUserFolder("bert");

	// The real alert, shown headless and answered here.
	std::filesystem::copy_file(vxtest::BuildBinDir() + "/alert",
		fRoot.Host("/boot/beos/bin/alert"),
		std::filesystem::copy_options::overwrite_existing);
	HeadlessPrograms headless;
	BPrivate::RemoteTestDisplay display;
	ASSERT_EQ(B_OK, display.InitCheck());

	LUserManager manager;
	// A test that fails before answering does not leave the switch waiting
	// (ended before the manager, which waits for the switch).
	team_id alert = -1;
	std::unique_ptr<team_id, void (*)(team_id*)> alertGuard(&alert,
		[](team_id* team) { if (*team >= 0) kill_thread(*team); });

	time_t before = time(NULL);
	login_status_type result = manager.Login("bert", "pw2", true);
	time_t after = time(NULL);
	ASSERT_EQ(0, result.status);
	EXPECT_EQ(P_LOGIN_OK, result.error);
	EXPECT_TRUE(result.silent);
	EXPECT_STREQ("bert", result.user);
	EXPECT_GE(result.thread, 0);

	BMessage database;
	ASSERT_TRUE(fRoot.ReadDatabase(&database));
	EXPECT_EQ("bert", StoredString(database, L_CURRENT_USER));
	EXPECT_EQ("Never Logged In", StoredString(database, L_LAST_LOGIN, 0));
	std::set<std::string> dates;
	for (time_t t = before; t <= after; t++)
		dates.insert(DateText(t));
	EXPECT_EQ(1u, dates.count(StoredString(database, L_LAST_LOGIN, 1)))
		<< StoredString(database, L_LAST_LOGIN, 1) << " vs " << *dates.begin();
	EXPECT_EQ(StoredString(database, L_LAST_LOGIN, 1),
		manager.UserInfo("bert").last_login);

	// The first login knows nobody before it: the alert tells so, the
	// switch waits until it is dismissed and the boot script still runs.
	ASSERT_TRUE(display.WaitForTeams(1, 10000000));
	alert = display.Teams()[0];
	ASSERT_TRUE(display.WaitForAlert(alert, 10000000));
	BString text;
	std::vector<BString> labels;
	ASSERT_EQ(B_OK, display.GetAlert(alert, 0, NULL, &text, &labels));
	EXPECT_EQ("\t\tVornix Multi User\n\nERROR\n\nA problem occured during "
		"login, no user is currently set as logged in!",
		std::string(text.String()));
	ASSERT_EQ(1u, labels.size());
	EXPECT_STREQ("OK", labels[0].String());
	snooze(100000);
	EXPECT_TRUE(fRoot.Recorded("musboot.args").empty());
	ASSERT_EQ(B_OK, display.PressAlert(alert, "OK"));
	EXPECT_EQ(0, WaitForSwitch(result.thread));
	status_t alertStatus = B_ERROR;
	EXPECT_EQ(B_OK, wait_for_thread(alert, &alertStatus));
	EXPECT_EQ(0, alertStatus);
	alert = -1;
	EXPECT_EQ("done\n", fRoot.Recorded("musboot.done"));
	EXPECT_EQ("0\n", fRoot.Recorded("musboot.args"));
	// Bert's home is the active one, so that the next login files it in
	// his folder; the home that was active, nobody's, is in its Trash.
	EXPECT_EQ("bert", fRoot.Recorded("musboot.home"));
	EXPECT_FALSE(std::filesystem::exists(
		fRoot.Host("/boot/beos/system/users/bert/home")));
	EXPECT_TRUE(std::filesystem::is_directory(
		fRoot.Host("/boot/home/Desktop/Trash/home/config")));
}


TEST_F(LoginTest, LoginWithoutLastLoginEntryWritesOnlyTheCurrentUser)
{
	BMessage database;
	BString hash;
	ASSERT_EQ(B_OK, MakePasswordHash("pw", &hash));
	database.AddString(L_MUS_USER_NAME, "anna");
	database.AddString(L_MUS_PASS_MD5, hash.String());
	fRoot.WriteDatabase(database);

	LUserManager manager;
	login_status_type result = manager.Login("anna", "pw", true);
	ASSERT_EQ(0, result.status);
	BMessage read;
	ASSERT_TRUE(fRoot.ReadDatabase(&read));
	EXPECT_FALSE(read.HasString(L_LAST_LOGIN));
	EXPECT_EQ("anna", StoredString(read, L_CURRENT_USER));
	EXPECT_EQ(0, WaitForSwitch(result.thread));
}


TEST_F(LoginTest, SwitchBetweenTwoUsersAfterTwoSeconds)
{
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "pw" },
		{ "bert", "" } }, "anna"));
	fRoot.MakeActiveHome("anna", true);
	fRoot.AddUserFolder("bert");
	// Bert's home has a "bin" of its own: it stays, anna's stays with her.
	WriteText(fRoot.Host("/boot/beos/system/users/bert/home/config/bin/own"),
		"bert");

	LUserManager manager;
	// The previous user comes from the database's current user.
	login_status_type first = manager.Login("bert", "", true);
	ASSERT_EQ(0, first.status);
	struct timespec returned;
	clock_gettime(CLOCK_REALTIME, &returned);

	// Nothing moves before the delay.
	EXPECT_EQ("anna", ReadText(fRoot.Host("/boot/home/owner")));

	EXPECT_EQ(0, WaitForSwitch(first.thread));
	long long started = std::stoll(fRoot.Recorded("musboot.started"));
	long long returnedAt = returned.tv_sec * 1000000000LL + returned.tv_nsec;
	EXPECT_GE(started - returnedAt, 1990000000LL);
	EXPECT_LT(started - returnedAt, 5000000000LL);

	// The boot script ran after the switch and was waited for.
	EXPECT_EQ("bert", fRoot.Recorded("musboot.home"));
	EXPECT_EQ("done\n", fRoot.Recorded("musboot.done"));
	EXPECT_TRUE(fRoot.Recorded("alert.count").empty());

	auto homes = fRoot.HomeLocations();
	ASSERT_EQ(1u, homes["bert"].size());
	ASSERT_EQ(1u, homes["anna"].size());
	EXPECT_EQ("/boot/home", homes["bert"][0]);
	EXPECT_EQ("/boot/beos/system/users/anna/home", homes["anna"][0]);
	EXPECT_FALSE(std::filesystem::exists(
		fRoot.Host("/boot/beos/system/users/bert/home")));

	// Three shared folders came over from anna; bert kept his own "bin".
	for (const char* name : { "add-ons", "etc", "lib" }) {
		EXPECT_EQ("anna", ReadText(fRoot.Host(
			std::string("/boot/home/config/") + name + "/from"))) << name;
		EXPECT_FALSE(std::filesystem::exists(fRoot.Host(
			std::string("/boot/beos/system/users/anna/home/config/") + name)))
			<< name;
	}
	EXPECT_EQ("bert", ReadText(fRoot.Host("/boot/home/config/bin/own")));
	EXPECT_EQ("anna", ReadText(fRoot.Host(
		"/boot/beos/system/users/anna/home/config/bin/from")));

	// And back: bert was the current user, anna's home returns.
	std::filesystem::remove(fRoot.Host("/boot/var/log/musboot.home"));
	login_status_type second = manager.Login("anna", "pw", true);
	ASSERT_EQ(0, second.status);
	EXPECT_EQ(0, WaitForSwitch(second.thread));
	EXPECT_EQ("anna", fRoot.Recorded("musboot.home"));
	homes = fRoot.HomeLocations();
	EXPECT_EQ(std::vector<std::string>{ "/boot/home" }, homes["anna"]);
	EXPECT_EQ(std::vector<std::string>{ "/boot/beos/system/users/bert/home" },
		homes["bert"]);
}


TEST_F(LoginTest, SameUserTwiceKeepsTheHome)
{
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "pw" } }, "anna"));
	fRoot.MakeActiveHome("anna", true);

	LUserManager manager;
	login_status_type result = manager.Login("anna", "pw", true);
	ASSERT_EQ(0, result.status);
	EXPECT_EQ(0, WaitForSwitch(result.thread));

	auto homes = fRoot.HomeLocations();
	EXPECT_EQ(std::vector<std::string>{ "/boot/home" }, homes["anna"]);
	EXPECT_EQ("anna", fRoot.Recorded("musboot.home"));
	EXPECT_EQ("anna", ReadText(fRoot.Host("/boot/home/config/bin/from")));
}


struct SwitchFailure {
	const char* what;
	const char* current;
	bool newHomeThere;
};

void
PrintTo(const SwitchFailure& failure, std::ostream* stream)
{
	*stream << failure.what;
}


class SwitchFailureTest : public LoginTest,
	public ::testing::WithParamInterface<SwitchFailure> {
};


TEST_P(SwitchFailureTest, LeavesEveryHomeInPlace)
{
	const SwitchFailure& c = GetParam();
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "pw" },
		{ "bert", "pw" }, { "../anna", "pw" } }, c.current));
	fRoot.MakeActiveHome("anna");
	fRoot.AddUserFolder("bert", c.newHomeThere);

	LUserManager manager;
	login_status_type result = manager.Login("bert", "pw", true);
	ASSERT_EQ(0, result.status);
	EXPECT_EQ(-1, WaitForSwitch(result.thread));

	auto homes = fRoot.HomeLocations();
	EXPECT_EQ(std::vector<std::string>{ "/boot/home" }, homes["anna"]);
	if (c.newHomeThere) {
		EXPECT_EQ(std::vector<std::string>{
			"/boot/beos/system/users/bert/home" }, homes["bert"]);
	}
	// The boot script does not run after a failed switch.
	EXPECT_TRUE(fRoot.Recorded("musboot.done").empty());
}


INSTANTIATE_TEST_SUITE_P(Login, SwitchFailureTest, ::testing::Values(
	// The previous user was removed from the database meanwhile.
	SwitchFailure{ "PreviousUserGone", "ghost", true },
	// The new user's home is missing: the old one must not go.
	SwitchFailure{ "NewHomeMissing", "anna", false },
	// A previous user whose name would lead out of the users' folder.
	SwitchFailure{ "PreviousNameUnsafe", "../anna", true }),
	[](const ::testing::TestParamInfo<SwitchFailure>& info) {
		return std::string(info.param.what);
	});


// A switch that failed leaves the database naming the user whose home is
// the active one, so the next logins file every home in its own folder.
TEST_F(LoginTest, FailedSwitchLeavesTheNextLoginsFilingHomesRight)
{
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "a" }, { "bert", "b" },
		{ "carl", "c" } }, "anna"));
	fRoot.MakeActiveHome("anna");
	// Bert's folder has lost its home.
	fRoot.AddUserFolder("bert", false);
	fRoot.AddUserFolder("carl");

	LUserManager manager;
	login_status_type result = manager.Login("bert", "b", true);
	ASSERT_EQ(0, result.status);
	EXPECT_EQ(-1, WaitForSwitch(result.thread));
	BMessage database;
	ASSERT_TRUE(fRoot.ReadDatabase(&database));
	EXPECT_EQ("anna", StoredString(database, L_CURRENT_USER));
	EXPECT_EQ("Never Logged In", StoredString(database, L_LAST_LOGIN, 1));
	EXPECT_STREQ("anna", manager.CurrentUser().user_name);

	struct Step {
		const char* user;
		const char* password;
		const char* folderHome;	// whose home is in its own folder after
	} steps[] = {
		{ "carl", "c", "anna" },
		{ "anna", "a", "carl" },
		{ "carl", "c", "anna" },
	};
	for (const Step& step : steps) {
		result = manager.Login(step.user, step.password, true);
		ASSERT_EQ(0, result.status) << step.user;
		EXPECT_EQ(0, WaitForSwitch(result.thread)) << step.user;
		auto homes = fRoot.HomeLocations();
		EXPECT_EQ(std::vector<std::string>{ "/boot/home" }, homes[step.user])
			<< step.user;
		EXPECT_EQ(std::vector<std::string>{ std::string(
			"/boot/beos/system/users/") + step.folderHome + "/home" },
			homes[step.folderHome]) << step.user;
		EXPECT_TRUE(homes["bert"].empty()) << step.user;
		EXPECT_FALSE(std::filesystem::exists(
			fRoot.Host("/boot/beos/system/users/bert/home"))) << step.user;
	}
}


// A change made while a failing switch runs waits for it, and both the
// switch's undo and the change reach the file.
TEST_F(LoginTest, ChangesDuringAFailingSwitchWaitForIt)
{
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "a" },
		{ "bert", "b" } }, "anna"));
	fRoot.MakeActiveHome("anna");
	fRoot.AddUserFolder("bert", false);

	LUserManager manager;
	login_status_type result = manager.Login("bert", "b", true);
	ASSERT_EQ(0, result.status);
	std::future<status_t> change = std::async(std::launch::async,
		[&manager]() { return manager.SavePassword("anna", true); });
	ASSERT_EQ(std::future_status::ready,
		change.wait_for(std::chrono::seconds(30)));
	EXPECT_EQ(B_OK, change.get());

	BMessage database;
	ASSERT_TRUE(fRoot.ReadDatabase(&database));
	EXPECT_EQ("anna", StoredString(database, L_CURRENT_USER));
	bool saved = false;
	EXPECT_EQ(B_OK, database.FindBool(L_SAVE_PASS, 0, &saved));
	EXPECT_TRUE(saved);
}


struct NoCurrentUser {
	const char* what;
	bool activeHomeThere;
};

void
PrintTo(const NoCurrentUser& c, std::ostream* stream)
{
	*stream << c.what;
}


class NoCurrentUserTest : public LoginTest,
	public ::testing::WithParamInterface<NoCurrentUser> {
};


// Every user's home in its folder and nobody named as logged in: the first
// login makes its user's home the active one, and later ones switch.
TEST_P(NoCurrentUserTest, FirstLoginLeavesASwitchableState)
{
	const NoCurrentUser& c = GetParam();
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "a" },
		{ "bert", "b" } }));
	fRoot.AddUserFolder("anna");
	fRoot.AddUserFolder("bert");
	std::filesystem::remove_all(fRoot.Host("/boot/home"));
	if (c.activeHomeThere)
		WriteText(fRoot.Host("/boot/home/machine-file"), "kept");

	LUserManager manager;
	const char* order[][2] = { { "anna", "bert" }, { "bert", "anna" },
		{ "anna", "bert" } };
	for (const auto& step : order) {
		const char* user = step[0];
		const char* other = step[1];
		login_status_type result = manager.Login(user,
			strcmp(user, "anna") == 0 ? "a" : "b", true);
		ASSERT_EQ(0, result.status) << user;
		EXPECT_EQ(0, WaitForSwitch(result.thread)) << user;
		auto homes = fRoot.HomeLocations();
		EXPECT_EQ(std::vector<std::string>{ "/boot/home" }, homes[user])
			<< user;
		EXPECT_EQ(std::vector<std::string>{ std::string(
			"/boot/beos/system/users/") + other + "/home" }, homes[other])
			<< user;
	}
	// The first one was told that nobody was logged in.
	EXPECT_EQ("1\n", fRoot.Recorded("alert.count"));
	if (c.activeHomeThere) {
		EXPECT_EQ("kept", ReadText(fRoot.Host("/boot/home/Desktop/Trash/home"
			"/machine-file")));
	}
}


INSTANTIATE_TEST_SUITE_P(Login, NoCurrentUserTest, ::testing::Values(
	NoCurrentUser{ "NoActiveHome", false },
	NoCurrentUser{ "ActiveHomeOfNobody", true }),
	[](const ::testing::TestParamInfo<NoCurrentUser>& info) {
		return std::string(info.param.what);
	});


// The answer for a name that is not stored takes as much work as for one
// that is, so that the time taken does not tell which names exist.
TEST_F(LoginTest, UnknownNamesTakeAsLongAsStoredOnes)
{
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "secret" } }, "anna"));
	LUserManager manager;

	// The work is measured as this thread's processor time, which other
	// programs on a busy machine hardly change; the kinds of name take
	// turns and the least of each counts.
	struct Kind {
		const char* prefix;
		bool numbered;
		bigtime_t least;
	} kinds[] = {
		{ "anna", false, B_INFINITE_TIMEOUT },
		{ "nobody", true, B_INFINITE_TIMEOUT },
		{ "", false, B_INFINITE_TIMEOUT },
	};
	for (int round = 0; round < 7; round++) {
		for (Kind& kind : kinds) {
			std::string name = kind.prefix;
			if (kind.numbered)
				name += std::to_string(round);
			struct timespec start;
			struct timespec end;
			clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
			login_status_type result = manager.Login(name.c_str(), "guess",
				true);
			clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
			EXPECT_EQ((uint32)P_LOGIN_WRONG_PASSWORD, result.error) << name;
			bigtime_t took = (end.tv_sec - start.tv_sec) * 1000000LL
				+ (end.tv_nsec - start.tv_nsec) / 1000;
			kind.least = std::min(kind.least, took);
		}
	}
	bigtime_t stored = kinds[0].least;
	for (const Kind& kind : kinds) {
		EXPECT_LT(stored, 4 * kind.least) << stored << " against "
			<< kind.least << " for \"" << kind.prefix << "\"";
		EXPECT_LT(kind.least, 4 * stored) << kind.least << " against "
			<< stored << " for \"" << kind.prefix << "\"";
	}
}


TEST_F(LoginTest, PlainPasswordsBecomeHashesAtTheNextLogin)
{
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "old plain", true },
		{ "bert", "still plain", true }, { "carl", "", true } }));
	fRoot.MakeActiveHome("anna");
	fRoot.AddUserFolder("bert");
	fRoot.AddUserFolder("carl");

	LUserManager manager;
	// A wrong password changes nothing.
	EXPECT_EQ(P_LOGIN_WRONG_PASSWORD, manager.Login("anna", "old", true).error);
	BMessage database;
	ASSERT_TRUE(fRoot.ReadDatabase(&database));
	EXPECT_EQ("old plain", StoredString(database, L_MUS_PASS_MD5, 0));

	login_status_type result = manager.Login("anna", "old plain", true);
	ASSERT_EQ(0, result.status);
	EXPECT_EQ(0, WaitForSwitch(result.thread));
	ASSERT_TRUE(fRoot.ReadDatabase(&database));
	std::string stored = StoredString(database, L_MUS_PASS_MD5, 0);
	EXPECT_TRUE(IsPasswordHash(stored.c_str())) << stored;
	EXPECT_TRUE(CheckPassword("old plain", stored.c_str()));
	EXPECT_EQ(std::string::npos, fRoot.DatabaseBytes().find("old plain"));
	// Other users keep theirs until they log in.
	EXPECT_EQ("still plain", StoredString(database, L_MUS_PASS_MD5, 1));

	// An empty password kept as typed logs in with an empty password.
	result = manager.Login("carl", "", true);
	ASSERT_EQ(0, result.status);
	EXPECT_EQ(0, WaitForSwitch(result.thread));
	ASSERT_TRUE(fRoot.ReadDatabase(&database));
	EXPECT_TRUE(IsPasswordHash(StoredString(database, L_MUS_PASS_MD5, 2)
		.c_str()));

	// The hash still lets anna in.
	result = manager.Login("anna", "old plain", true);
	EXPECT_EQ(0, result.status);
	EXPECT_EQ(0, WaitForSwitch(result.thread));
}


TEST_F(LoginTest, KeepsWhatAnotherProgramSavedMeanwhile)
{
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "pw" } }));
	LUserManager manager;

	// The control panel adds a user and an auto-login field after the
	// manager has read the file.
	BMessage changed = fRoot.MakeDatabase({ { "anna", "pw" },
		{ "newbie", "n" } });
	changed.AddString(L_AL_USER, "newbie");
	changed.AddInt32("unknown field", 7);
	fRoot.WriteDatabase(changed);

	login_status_type result = manager.Login("newbie", "n", true);
	ASSERT_EQ(0, result.status);
	EXPECT_EQ(0, WaitForSwitch(result.thread));

	BMessage database;
	ASSERT_TRUE(fRoot.ReadDatabase(&database));
	EXPECT_EQ("newbie", StoredString(database, L_AL_USER));
	int32 unknown = 0;
	EXPECT_EQ(B_OK, database.FindInt32("unknown field", &unknown));
	EXPECT_EQ(7, unknown);
	EXPECT_EQ("newbie", StoredString(database, L_CURRENT_USER));
}


TEST_F(LoginTest, BootScriptStartsTheNewUsersStartupItems)
{
	// The real boot script this time.
	std::filesystem::copy_file(vxtest::BuildBinDir() + "/MUSBoot",
		fRoot.Host("/boot/beos/system/boot/MUSBoot"),
		std::filesystem::copy_options::overwrite_existing);
	fRoot.WriteDatabase(fRoot.MakeDatabase({ { "anna", "pw" },
		{ "bert", "pw" } }, "anna"));
	fRoot.MakeActiveHome("anna");
	fRoot.AddUserFolder("bert");
	std::string startup = "/boot/beos/system/users/bert/home/config/be/Startup";
	WriteText(fRoot.Host(startup + "/Hello"),
		"#!/bin/sh\n"
		"cat \"$VORNIX_ROOT/boot/home/owner\" > \"$VORNIX_ROOT/boot/var/log/hello\"\n");
	chmod(fRoot.Host(startup + "/Hello").c_str(), 0755);
	WriteText(fRoot.Host("/boot/home/config/be/Startup/AnnasItem"),
		"#!/bin/sh\necho anna > \"$VORNIX_ROOT/boot/var/log/annas\"\n");
	chmod(fRoot.Host("/boot/home/config/be/Startup/AnnasItem").c_str(), 0755);

	LUserManager manager;
	login_status_type result = manager.Login("bert", "pw", true);
	ASSERT_EQ(0, result.status);
	EXPECT_EQ(0, WaitForSwitch(result.thread));

	// The item is not waited for: it may still be on its way.
	std::string hello;
	for (int i = 0; i < 500 && hello.empty(); i++) {
		hello = fRoot.Recorded("hello");
		if (hello.empty())
			snooze(10000);
	}
	EXPECT_EQ("bert", hello);
	EXPECT_TRUE(fRoot.Recorded("annas").empty());
}
