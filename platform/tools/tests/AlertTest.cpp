// alert: the real program, started as the system starts it and answered
// through the test link of its headless display.
#include <private/RemoteTestDisplay.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramSupport.h"

using BPrivate::RemoteTestDisplay;

namespace {

// Each test starts the alert program as a process of its own, reads and presses its alert through
// RemoteTestDisplay, and judges it by its exit status. SetUp checks the link and puts the built
// program into the temporary root, so Start finds it there. Start also notes the team in fTeams,
// from which TearDown ends what is still running. A test waits for an alert before it reads or
// presses it, because the program comes up in its own time.
class AlertTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(B_OK, fDisplay.InitCheck());
		// Installed where the system looks for its tools.
		std::string installed = fRoot.HostPath("/boot/beos/bin/alert");
		std::filesystem::copy_file(vxtest::BuildBinDir() + "/alert",
			installed);
		ASSERT_EQ(0, chmod(installed.c_str(), 0755));
	}

	void TearDown() override
	{
		// The list also holds programs a test has already seen end; EndProgram has to return true
		// for those too.
		for (thread_id team : fTeams)
			EXPECT_TRUE(toolstest::EndProgram(team));
	}

	thread_id Start(const std::vector<std::string>& arguments)
	{
		// The bare name, not a path, makes load_image look the program up, so the copy installed
		// by SetUp is found.
		std::vector<std::string> argv = { "alert" };
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		thread_id team = toolstest::StartProgram(argv);
		// A failed start gives a negative error code, which is no team to end later.
		if (team >= 0)
			fTeams.push_back(team);
		return team;
	}

	// Members are built in this order and destroyed in reverse, so the headless setting is in
	// place before the link and the programs, and is put back last.
	toolstest::HeadlessPrograms fHeadless;
	vxtest::TempRoot		fRoot;
	RemoteTestDisplay		fDisplay;
	std::vector<thread_id>	fTeams;
};

}


TEST_F(AlertTest, ShowsItsTextUntilOKIsPressed)
{
	struct Case {
		const char* name;
		std::string text;
		// Chooses between pressing by label and by index, so both ways are used across the cases.
		bool byLabel;
	} cases[] = {
		{ "the login error", "\t\tVornix Multi User\n\nERROR\n\nA problem "
			"occured during login, no user is currently set as logged in!",
			true },
		{ "plain", "Done.", false },
		{ "empty", "", true },
		{ "UTF-8", "Grüße – ☃\n\tindented", false },
		{ "long, wrapped", std::string(3000, 'x') + "\nend", true },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		thread_id team = Start({ test.text });
		ASSERT_GE(team, 0);
		// Times are in microseconds: up to ten seconds here, and 0.2 seconds for the wait below
		// that has to run out.
		ASSERT_TRUE(fDisplay.WaitForAlert(team, 10000000));

		BString title, text;
		std::vector<BString> labels;
		ASSERT_EQ(B_OK, fDisplay.GetAlert(team, 0, &title, &text, &labels));
		EXPECT_EQ(test.text, text.String());
		ASSERT_EQ(1u, labels.size());
		EXPECT_STREQ("OK", labels[0].String());
		EXPECT_EQ(1, fDisplay.CountAlerts(team));

		// Not dismissed, it stays.
		status_t status = B_ERROR;
		EXPECT_FALSE(toolstest::WaitForProgramEnd(team, 200000, &status));

		// A button that is not there presses nothing.
		EXPECT_NE(B_OK, fDisplay.PressAlert(team, "Cancel"));
		EXPECT_NE(B_OK, fDisplay.PressAlert(team, 1));
		EXPECT_NE(B_OK, fDisplay.PressAlert(team, 0, 1));
		EXPECT_FALSE(toolstest::WaitForProgramEnd(team, 50000, &status));

		if (test.byLabel)
			ASSERT_EQ(B_OK, fDisplay.PressAlert(team, "OK"));
		else
			ASSERT_EQ(B_OK, fDisplay.PressAlert(team, 0));
		ASSERT_TRUE(toolstest::WaitForProgramEnd(team, 10000000, &status));
		EXPECT_EQ(0, status);

		// Asking a program that ended fails at once.
		bigtime_t start = system_time();
		EXPECT_FALSE(fDisplay.WaitForAlert(team, 3000000));
		EXPECT_NE(B_OK, fDisplay.GetAlert(team, 0, NULL, NULL, NULL));
		// The limit of two seconds lies under the three seconds given to WaitForAlert, so a wait
		// that used up its timeout fails here.
		EXPECT_LT(system_time() - start, 2000000);
	}
}


TEST_F(AlertTest, TakesExactlyOneText)
{
	// None and two, the counts on either side of the one text that is accepted.
	for (const std::vector<std::string>& arguments :
			std::vector<std::vector<std::string>>{ {}, { "one", "two" } }) {
		SCOPED_TRACE(arguments.size());
		thread_id team = Start(arguments);
		ASSERT_GE(team, 0);
		status_t status = B_ERROR;
		// Nobody presses a button here, so the program has to end by itself.
		ASSERT_TRUE(toolstest::WaitForProgramEnd(team, 10000000, &status));
		EXPECT_EQ(64, status);
	}
}


TEST_F(AlertTest, EachProgramIsAnsweredOnItsOwn)
{
	thread_id first = Start({ "first" });
	thread_id second = Start({ "second" });
	ASSERT_GE(first, 0);
	ASSERT_GE(second, 0);
	ASSERT_TRUE(fDisplay.WaitForAlert(first, 10000000));
	ASSERT_TRUE(fDisplay.WaitForAlert(second, 10000000));

	BString text;
	ASSERT_EQ(B_OK, fDisplay.GetAlert(second, 0, NULL, &text, NULL));
	EXPECT_STREQ("second", text.String());
	// The program started last is answered first, so an answer that went by starting order would
	// reach the wrong one.
	ASSERT_EQ(B_OK, fDisplay.PressAlert(second, "OK"));
	status_t status = B_ERROR;
	ASSERT_TRUE(toolstest::WaitForProgramEnd(second, 10000000, &status));
	EXPECT_EQ(0, status);

	// The other one still waits, with its own text.
	EXPECT_FALSE(toolstest::WaitForProgramEnd(first, 100000, &status));
	ASSERT_EQ(B_OK, fDisplay.GetAlert(first, 0, NULL, &text, NULL));
	EXPECT_STREQ("first", text.String());
	ASSERT_EQ(B_OK, fDisplay.PressAlert(first, 0));
	ASSERT_TRUE(toolstest::WaitForProgramEnd(first, 10000000, &status));
	EXPECT_EQ(0, status);
}


TEST_F(AlertTest, ProgramsStartedWithoutTheLinkAreNotReached)
{
	// A program started before the link existed, or after it went, is not
	// connected; asking about it fails within the timeout.
	thread_id team;
	{
		// While this second link lives, both exist, and the program started now connects to the
		// newer one.
		RemoteTestDisplay other;
		ASSERT_EQ(B_OK, other.InitCheck());
		team = Start({ "to the other link" });
		ASSERT_GE(team, 0);
		// Shows that the program was up and connected before its link goes away at the end of the
		// block.
		ASSERT_TRUE(other.WaitForAlert(team, 10000000));
	}
	bigtime_t start = system_time();
	EXPECT_FALSE(fDisplay.WaitForAlert(team, 500000));
	EXPECT_LT(system_time() - start, 7000000);
	// Ended by the fixture.
}
