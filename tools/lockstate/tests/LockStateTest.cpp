// lockstate run as a program in a root of its own: the lock keys it sets
// and reads are the headless keyboard's, shared by the programs of a root.
#include "ToolRun.h"

#include <InterfaceDefs.h>
#include <Node.h>
#include <TempRoot.h>
#include <TypeConstants.h>
#include <fs_attr.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tooltest;

namespace {

const char* const kSettingsFile = "/boot/home/config/settings/WenkUserKeyLocks";
const uint32 kLocks = B_CAPS_LOCK | B_SCROLL_LOCK | B_NUM_LOCK;


class LockStateTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		// This program and lockstate both use the headless keyboard.
		setenv("VORNIX_HEADLESS", "1", 1);
		BPrivate::TestDisplay::UseHeadless();
	}

	ToolRun Run(const std::vector<std::string>& arguments = {})
	{
		std::vector<std::string> command = { BuiltProgram("lockstate") };
		command.insert(command.end(), arguments.begin(), arguments.end());
		return RunTool(command);
	}

	static uint32 Locks() { return modifiers() & kLocks; }

	// The stored key: its type and its int32 value (-1 when it is not one).
	static void ReadKey(const char* name, type_code* type, int32* value)
	{
		BNode node(kSettingsFile);
		attr_info info;
		*type = 0;
		*value = -1;
		if (node.GetAttrInfo(name, &info) != B_OK)
			return;
		*type = info.type;
		if (info.size == sizeof(int32))
			node.ReadAttr(name, info.type, 0, value, sizeof(int32));
	}

	static void ExpectKeys(int32 numLock, int32 capsLock, int32 scrollLock)
	{
		const struct {
			const char* name;
			int32 expected;
		} keys[] = {
			{ "NumLock", numLock },
			{ "CapsLock", capsLock },
			{ "ScrollLock", scrollLock },
		};
		for (const auto& key : keys) {
			type_code type;
			int32 value;
			ReadKey(key.name, &type, &value);
			EXPECT_EQ(B_INT32_TYPE, type) << key.name;
			EXPECT_EQ(key.expected, value) << key.name;
		}
	}

	vxtest::TempRoot fRoot;
};


std::string
SaveOutput(uint32 locks)
{
	std::string output = "Saving...\n";
	output += (locks & B_NUM_LOCK) != 0 ? "Num Lock ON\n" : "Num Lock OFF\n";
	output += (locks & B_CAPS_LOCK) != 0 ? "Caps Lock ON\n" : "Caps Lock OFF\n";
	output += (locks & B_SCROLL_LOCK) != 0
		? "Scroll Lock ON\n" : "Scroll Lock OFF\n";
	return output;
}

}	// namespace


TEST_F(LockStateTest, FirstRestoreWritesDefaultsAndTurnsOnlyNumLockOn)
{
	set_keyboard_locks(B_CAPS_LOCK | B_SCROLL_LOCK);

	ToolRun run = Run();
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("Creating settings file...\nLoading...\n", run.output);
	EXPECT_EQ(B_NUM_LOCK, Locks());
	ExpectKeys(1, 0, 0);

	// The file stays empty: the settings are its attributes.
	struct stat info;
	ASSERT_EQ(0, stat(fRoot.HostPath(kSettingsFile).c_str(), &info));
	EXPECT_EQ(0, info.st_size);
}


TEST_F(LockStateTest, SavedLocksComeBackAfterTheyChanged)
{
	// Every combination of the three locks survives a save and a restore.
	for (uint32 locks = 0; locks <= kLocks; locks += B_CAPS_LOCK) {
		SCOPED_TRACE(locks);
		set_keyboard_locks(locks);
		ToolRun save = Run({ "--save" });
		EXPECT_EQ(0, save.status);
		std::string expected = SaveOutput(locks);
		if (locks == 0)
			expected = "Creating settings file...\n" + expected;
		EXPECT_EQ(expected, save.output);
		ExpectKeys((locks & B_NUM_LOCK) != 0, (locks & B_CAPS_LOCK) != 0,
			(locks & B_SCROLL_LOCK) != 0);

		set_keyboard_locks(~locks & kLocks);
		ToolRun restore = Run();
		EXPECT_EQ(0, restore.status);
		EXPECT_EQ("Loading...\n", restore.output);
		EXPECT_EQ(locks, Locks());
	}
}


TEST_F(LockStateTest, FirstSaveOverwritesTheDefaults)
{
	set_keyboard_locks(B_CAPS_LOCK | B_SCROLL_LOCK);
	ToolRun run = Run({ "--save", "ignored" });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("Creating settings file...\nSaving...\nNum Lock OFF\n"
		"Caps Lock ON\nScroll Lock ON\n", run.output);
	ExpectKeys(0, 1, 1);

	set_keyboard_locks(0);
	EXPECT_EQ("Loading...\n", Run().output);
	EXPECT_EQ(B_CAPS_LOCK | B_SCROLL_LOCK, Locks());
}


TEST_F(LockStateTest, OtherArgumentsPrintTheUsageAndChangeNothing)
{
	std::string program = BuiltProgram("lockstate");
	std::string usage = "Options not understood!\n\nUSAGE\n\t" + program
		+ " [--save]\n\tUsage without argument loads settings\n"
		"\tUsage with --save saves current keyboard locks\n"
		"\tExits with 1 when the settings file can be neither read nor made\n";

	set_keyboard_locks(B_CAPS_LOCK);
	const char* const arguments[] = { "--SAVE", "save", "--save ", "-s", "" };
	bool first = true;
	for (const char* argument : arguments) {
		SCOPED_TRACE(argument);
		ToolRun run = Run({ argument });
		EXPECT_EQ(0, run.status);
		// The file is made before the arguments are looked at.
		EXPECT_EQ((first ? "Creating settings file...\n" : "") + usage,
			run.output);
		first = false;
		EXPECT_EQ(B_CAPS_LOCK, Locks());
		ExpectKeys(1, 0, 0);
	}
}


TEST_F(LockStateTest, KeysMissingFromTheFileReadAsOff)
{
	// A settings file without keys (or keys of types it does not read)
	// clears the locks.
	ASSERT_TRUE(WriteHostFile(fRoot.HostPath(kSettingsFile), ""));
	{
		BNode node(kSettingsFile);
		double unread = 1.0;
		node.WriteAttr("CapsLock", B_DOUBLE_TYPE, 0, &unread, sizeof(unread));
		// A bool attribute holding 1 does count.
		uint8 on = 1;
		node.WriteAttr("ScrollLock", B_BOOL_TYPE, 0, &on, sizeof(on));
	}
	set_keyboard_locks(kLocks);

	ToolRun run = Run();
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("Loading...\n", run.output);
	EXPECT_EQ(B_SCROLL_LOCK, Locks());
}


// Without a settings file to read, nothing says what the locks should be:
// they are left as they are, and the failure is said.
TEST_F(LockStateTest, AFileThatCannotBeMadeLeavesTheLocks)
{
	std::string settings = fRoot.HostPath("/boot/home/config/settings");
	ASSERT_EQ(0, rmdir(settings.c_str()));
	const char* const arguments[] = { NULL, "--save", "--other" };
	for (const char* argument : arguments) {
		SCOPED_TRACE(argument != NULL ? argument : "(restore)");
		set_keyboard_locks(B_CAPS_LOCK | B_NUM_LOCK);
		ToolRun run = argument != NULL ? Run({ argument }) : Run();
		EXPECT_EQ(1, run.status);
		EXPECT_EQ(std::string("Cannot read or make the settings file ")
			+ kSettingsFile + ": " + strerror(B_ENTRY_NOT_FOUND)
			+ "; the locks are left as they are\n", run.output);
		EXPECT_EQ(B_CAPS_LOCK | B_NUM_LOCK, Locks());
	}
	// The folder came back as a file: the file still cannot be made.
	ASSERT_TRUE(WriteHostFile(settings, ""));
	set_keyboard_locks(B_SCROLL_LOCK);
	ToolRun run = Run();
	EXPECT_EQ(1, run.status);
	EXPECT_EQ(std::string("Cannot read or make the settings file ")
		+ kSettingsFile + ": " + strerror(B_NOT_A_DIRECTORY)
		+ "; the locks are left as they are\n", run.output);
	EXPECT_EQ(B_SCROLL_LOCK, Locks());
}
