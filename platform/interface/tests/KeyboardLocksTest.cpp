// The headless keyboard's lock keys are the machine's: what one program
// sets, another program of the same root reads.
#include <InterfaceDefs.h>
#include <TempRoot.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern char** environ;

namespace {

const uint32 kLocks = B_CAPS_LOCK | B_SCROLL_LOCK | B_NUM_LOCK;


// Sets the locks from another program of the root (the example program's
// lock mode, on its headless display).
void
SetLocksElsewhere(uint32 locks)
{
	setenv("VORNIX_HEADLESS", "1", 1);
	std::string program = vxtest::BuildBinDir() + "/interface_window_example";
	std::string value = std::to_string(locks);
	char* argv[] = { program.data(), (char*)"--locks", value.data(), NULL };
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	pid_t child;
	int spawned = posix_spawn(&child, program.c_str(), &actions, NULL, argv,
		environ);
	posix_spawn_file_actions_destroy(&actions);
	ASSERT_EQ(0, spawned);
	int status;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	ASSERT_TRUE(WIFEXITED(status));
	ASSERT_EQ(0, WEXITSTATUS(status));
}

}	// namespace


TEST(KeyboardLocks, OtherProgramsSeeTheLocksSet)
{
	BPrivate::TestDisplay::UseHeadless();
	vxtest::TempRoot root;

	// A root where nobody set them has them all off.
	EXPECT_EQ(0u, modifiers() & kLocks);

	const uint32 cases[] = { B_NUM_LOCK, B_CAPS_LOCK | B_SCROLL_LOCK, kLocks,
		0 };
	for (uint32 locks : cases) {
		SetLocksElsewhere(locks);
		EXPECT_EQ(locks, modifiers() & kLocks);
	}

	// Exactly the given lock bits; nothing else is taken.
	set_keyboard_locks(0xffffffff);
	EXPECT_EQ(kLocks, modifiers());
	key_info info;
	ASSERT_EQ(B_OK, get_key_info(&info));
	EXPECT_EQ(kLocks, info.modifiers);
}


TEST(KeyboardLocks, EachRootHasItsOwnKeyboard)
{
	BPrivate::TestDisplay::UseHeadless();
	{
		vxtest::TempRoot first;
		set_keyboard_locks(B_NUM_LOCK);
		{
			vxtest::TempRoot second;
			SetLocksElsewhere(B_CAPS_LOCK);
			EXPECT_EQ(B_CAPS_LOCK, modifiers() & kLocks);
		}
		EXPECT_EQ(B_NUM_LOCK, modifiers() & kLocks);
	}
}


// Links planted in the root's private folder (by hand here: no platform
// path leads there) are never followed: the record is not read through one
// and a write never goes through one to the host.
TEST(KeyboardLocks, LinksInThePrivateFolderAreNotFollowed)
{
	BPrivate::TestDisplay::UseHeadless();
	vxtest::TempRoot root;
	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string outside = pattern;
	std::ofstream(outside + "/record") << "7\n";
	std::ofstream(outside + "/victim") << "host data";

	const std::string folder = root.Path() + "/.vornix";
	ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
	const std::string record = folder + "/keyboard-locks";
	ASSERT_EQ(0, symlink((outside + "/record").c_str(), record.c_str()));
	// The names a write of this thread takes aside.
	const std::string aside = record + "." + std::to_string(getpid()) + "."
		+ std::to_string(gettid());
	ASSERT_EQ(0, symlink((outside + "/victim").c_str(), aside.c_str()));

	EXPECT_EQ(0u, modifiers() & kLocks);
	set_keyboard_locks(B_NUM_LOCK);
	EXPECT_EQ(B_NUM_LOCK, modifiers() & kLocks);

	std::ifstream victim(outside + "/victim");
	std::string text((std::istreambuf_iterator<char>(victim)), {});
	EXPECT_EQ("host data", text);
	std::filesystem::remove_all(outside);
}
