// cli-ksnake run as a program in a root of its own: the state it reads from
// the desktop's interface settings, and the change it asks the desktop for.
#include "ToolRun.h"

#include <File.h>
#include <Message.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

using namespace tooltest;

namespace {

// What follows the state line when no argument is given.
const std::string kOptions = "Options: disable or enable\nToo easy...\n"
	"Exits with 1 when the setting could not be changed (said).\n";

// Both ways to the file use this platform path: BFile takes it as it is, while host calls such as
// stat need it mapped by HostSettings.
const char* const kSettingsFile = "/boot/home/config/settings/UI_settings";


// Google Test builds a new fixture for each test, so each starts with a root of its own and sees
// no settings written by another.
class CliKSnakeTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		// Its window must not need a display.
		setenv("VORNIX_HEADLESS", "1", 1);
	}

	ToolRun Run(const std::vector<std::string>& arguments = {})
	{
		std::vector<std::string> command = { BuiltProgram("cli-ksnake") };
		command.insert(command.end(), arguments.begin(), arguments.end());
		return RunTool(command);
	}

	std::string HostSettings() const { return fRoot.HostPath(kSettingsFile); }

	// A failed ASSERT only returns from this helper, which must therefore be void; the calling
	// test goes on with its next line.
	static void WriteSettings(const BMessage& stored)
	{
		// B_ERASE_FILE empties an existing file first, so no tail of a longer old message can
		// remain behind the new one.
		BFile file(kSettingsFile, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(B_OK, file.InitCheck());
		ASSERT_EQ(B_OK, stored.Flatten(&file));
	}

	// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
	// failure the message is still returned, and the caller's own checks run on it.
	static BMessage ReadSettings()
	{
		BMessage stored;
		BFile file(kSettingsFile, B_READ_ONLY);
		EXPECT_EQ(B_OK, file.InitCheck());
		EXPECT_EQ(B_OK, stored.Unflatten(&file));
		return stored;
	}

	vxtest::TempRoot fRoot;
};


// The values of the snake field in the stored settings.
std::vector<bool>
SnakeValues(const BMessage& stored)
{
	// Collects each value under the name, not just the first, so a comparison with a one-element
	// list checks both the state and that no duplicate is left.
	std::vector<bool> values;
	BMessage settings;
	if (stored.FindMessage("be:settings", &settings) != B_OK)
		return values;
	bool value;
	for (int32 i = 0; settings.FindBool("be:MenKSnake", i, &value) == B_OK; i++)
		values.push_back(value);
	return values;
}

}	// namespace


TEST_F(CliKSnakeTest, WithoutSettingsTheSnakeIsOff)
{
	ToolRun run = Run();
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("KSnake is DISABLED\n" + kOptions,
		run.output);
	// stat must fail here: merely showing the state may not create the settings file.
	struct stat info;
	EXPECT_NE(0, stat(HostSettings().c_str(), &info)) << "nothing is written";
}


TEST_F(CliKSnakeTest, EnableWithoutStoredSettingsStoresOnlyTheSnake)
{
	ToolRun run = Run({ "enable" });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("KSnake is ENABLED\n", run.output);

	BMessage stored = ReadSettings();
	// One name at the top and one inside it: main starts from an empty message when nothing is
	// stored and adds just the snake field.
	EXPECT_EQ(1, stored.CountNames(B_ANY_TYPE));
	BMessage settings;
	ASSERT_EQ(B_OK, stored.FindMessage("be:settings", &settings));
	EXPECT_EQ(1, settings.CountNames(B_ANY_TYPE));
	EXPECT_EQ(std::vector<bool>{ true }, SnakeValues(stored));

	// A second process has only the stored file to go by, so this shows that the change outlives
	// the program that asked for it.
	run = Run();
	EXPECT_EQ("KSnake is ENABLED\n" + kOptions,
		run.output);
}


TEST_F(CliKSnakeTest, SwitchingKeepsTheOtherSettings)
{
	BMessage settings;
	// The same name twice gives the field two values. RemoveName in main drops both before
	// AddBool, so the first step must leave { false } and not { true, true, false }.
	settings.AddBool("be:MenKSnake", true);
	settings.AddBool("be:MenKSnake", true);
	settings.AddString("be:MenuFont", "DejaVu Sans");
	settings.AddInt32("be:MenuFontSize", 12);
	BMessage stored;
	stored.AddMessage("be:settings", &settings);
	stored.AddString("be:other", "stays");
	WriteSettings(stored);

	EXPECT_EQ("KSnake is ENABLED\n" + kOptions,
		Run().output);

	// The repeated "disable" checks that asking for the present state also succeeds and adds no
	// second value.
	const struct {
		const char* argument;
		bool		state;
	} steps[] = { { "disable", false }, { "disable", false },
		{ "enable", true }, { "disable", false } };
	for (const auto& step : steps) {
		SCOPED_TRACE(step.argument);
		ToolRun run = Run({ step.argument });
		EXPECT_EQ(0, run.status);
		EXPECT_EQ(std::string("KSnake is ")
			+ (step.state ? "ENABLED" : "DISABLED") + "\n", run.output);

		BMessage result = ReadSettings();
		EXPECT_EQ(std::vector<bool>{ step.state }, SnakeValues(result));
		// These fields survive because main hands back the whole message it read, with only the
		// snake field replaced.
		BMessage merged;
		ASSERT_EQ(B_OK, result.FindMessage("be:settings", &merged));
		const char* font = NULL;
		EXPECT_EQ(B_OK, merged.FindString("be:MenuFont", &font));
		EXPECT_STREQ("DejaVu Sans", font);
		int32 size = 0;
		EXPECT_EQ(B_OK, merged.FindInt32("be:MenuFontSize", &size));
		EXPECT_EQ(12, size);
		// This string lies outside "be:settings", which is all main passes on, so it stays only if
		// the desktop merges the change into the stored file.
		const char* other = NULL;
		EXPECT_EQ(B_OK, result.FindString("be:other", &other));
		EXPECT_STREQ("stays", other);
	}
}


TEST_F(CliKSnakeTest, OtherArgumentsChangeNothing)
{
	BMessage settings;
	settings.AddBool("be:MenKSnake", true);
	BMessage stored;
	stored.AddMessage("be:settings", &settings);
	WriteSettings(stored);
	std::string before = ReadHostFile(HostSettings());

	// The arguments are compared exactly: case, a trailing space and an empty string all count.
	// "100%s" must come out unchanged, which shows that it is printed as data and not used as a
	// format.
	const char* const unknown[] = { "Enable", "DISABLE", "on", "enable ", "",
		"100%s" };
	for (const char* argument : unknown) {
		SCOPED_TRACE(argument);
		ToolRun run = Run({ argument });
		EXPECT_EQ(0, run.status);
		EXPECT_EQ(std::string("Error setting KSnake, uknown argument: ")
			+ argument + "\n", run.output);
	}
	// Two or more arguments: nothing at all.
	ToolRun run = Run({ "disable", "now" });
	// With two arguments argc is 3, and main returns before it compares any of them, so even a
	// valid "disable" in front has no effect.
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("", run.output);

	EXPECT_EQ(before, ReadHostFile(HostSettings()));
}


TEST_F(CliKSnakeTest, SettingsTheDesktopCannotReadAreNotOverwritten)
{
	ASSERT_TRUE(WriteHostFile(HostSettings(), "garbage, not a message"));
	EXPECT_EQ("KSnake is DISABLED\n" + kOptions,
		Run().output);

	ToolRun run = Run({ "enable" });
	// The program could start from empty settings here, so the failure has to come from the
	// desktop's answer to the update, which main turns into exit status 1.
	EXPECT_EQ(1, run.status);
	// rfind with position 0 matches only at the start. The rest of the line is the system's error
	// text, which the test leaves open.
	EXPECT_EQ(0u, run.output.rfind("Error setting KSnake: ", 0)) << run.output;
	EXPECT_EQ(std::string::npos, run.output.find("KSnake is"));
	EXPECT_EQ("garbage, not a message", ReadHostFile(HostSettings()));
}
