// Logging in without a password: only users whose password is remembered
// and the auto-login user are let in.
#include "MUSTestSupport.h"

#include <UserManager.h>

#include <gtest/gtest.h>

using namespace mustest;


namespace {

// Each user stands for one case: anna is logged in, bert has his password remembered, dora is the
// auto-login user, and cleo is none of these.
class RememberedLoginTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fRoot.InstallRecordingTools();
		BMessage database = fRoot.MakeDatabase({ { "anna", "pw" },
			{ "bert", "pw", false, "Never Logged In", true },
			{ "cleo", "pw" }, { "dora", "pw" } }, "anna");
		database.AddString(L_AL_USER, "dora");
		fRoot.WriteDatabase(database);
		fRoot.MakeActiveHome("anna");
		for (const char* name : { "bert", "cleo", "dora" })
			fRoot.AddUserFolder(name);
	}

	MUSRoot fRoot;
};


// Waits for the thread that switches the homes and gives its exit value. A wait broken off by a
// signal is started again, as the switch may still be running then.
status_t
WaitForSwitch(thread_id thread)
{
	status_t exitValue = B_ERROR;
	while (wait_for_thread(thread, &exitValue) == B_INTERRUPTED)
		;
	return exitValue;
}

}


TEST_F(RememberedLoginTest, RefusedWithoutWritingAnything)
{
	// "Bert" is unknown because names are compared with their case. anna is refused although she
	// is logged in: that alone does not replace a password.
	struct Case {
		const char* user;
		uint32 error;
	} cases[] = {
		{ NULL, P_LOGIN_UNKNOWN_USER },
		{ "", P_LOGIN_UNKNOWN_USER },
		{ "nobody", P_LOGIN_UNKNOWN_USER },
		{ "Bert", P_LOGIN_UNKNOWN_USER },
		// Neither remembered nor the auto-login user.
		{ "cleo", P_LOGIN_WRONG_PASSWORD },
		{ "anna", P_LOGIN_WRONG_PASSWORD },
	};
	// Taken before the first attempt, so that a change made by any of the refusals shows up in the
	// comparison below.
	std::string before = fRoot.DatabaseBytes();
	LUserManager manager;
	for (const Case& c : cases) {
		login_status_type result = manager.LoginRemembered(c.user, true);
		EXPECT_EQ(-1, result.status) << (c.user ? c.user : "NULL");
		EXPECT_EQ(c.error, result.error) << (c.user ? c.user : "NULL");
		EXPECT_EQ(-1, result.thread);
	}
	EXPECT_EQ(before, fRoot.DatabaseBytes());
	// No recorded arguments means that none of the refusals got as far as starting musboot.
	EXPECT_TRUE(fRoot.Recorded("musboot.args").empty());
}


TEST_F(RememberedLoginTest, RememberedAndAutoLoginUsersSwitchHomes)
{
	LUserManager manager;
	// The second login builds on the first: bert's sends anna's home back to her folder, then
	// dora's does the same with bert's.
	for (const char* user : { "bert", "dora" }) {
		login_status_type result = manager.LoginRemembered(user, true);
		ASSERT_EQ(0, result.status) << user;
		EXPECT_EQ(P_LOGIN_OK, result.error);
		EXPECT_STREQ(user, result.user);
		EXPECT_EQ(0, WaitForSwitch(result.thread));
		// The owner file travels with its home, so it tells whose home is now the active one.
		EXPECT_EQ(user, ReadText(fRoot.Host("/boot/home/owner")));
		EXPECT_STREQ(user, manager.CurrentUser().user_name);
	}

	auto homes = fRoot.HomeLocations();
	EXPECT_EQ("/boot/beos/system/users/anna/home", homes["anna"].at(0));
	EXPECT_EQ("/boot/beos/system/users/bert/home", homes["bert"].at(0));
	EXPECT_EQ("/boot/home", homes["dora"].at(0));
}
