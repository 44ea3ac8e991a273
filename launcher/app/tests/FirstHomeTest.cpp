// The first home of a new root gets the launcher: its start-up link and a
// first launcher folder, once, without replacing anything.
#include "BarTestSupport.h"

#include <Directory.h>
#include <Entry.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

using namespace bartest;

namespace {

int
RunFirstHome()
{
	std::string program = vxtest::BuildBinDir() + "/wql_first_home";
	char* argv[] = { const_cast<char*>(program.c_str()), NULL };
	pid_t pid;
	if (posix_spawn(&pid, program.c_str(), NULL, NULL, argv, environ) != 0)
		return -1;
	int status = 0;
	if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}


std::vector<std::string>
Sorted(std::vector<std::string> names)
{
	std::sort(names.begin(), names.end());
	return names;
}


class FirstHomeTest : public ::testing::Test {
protected:
	vxtest::TempRoot	fRoot;
};


TEST_F(FirstHomeTest, NewRootsHomeStartsTheLauncher)
{
	ASSERT_EQ(B_OK, create_directory("/boot/beos/preferences", 0755));
	PutFile("/boot/beos/preferences/WenkControlPanel", "");

	ASSERT_EQ(0, RunFirstHome());
	EXPECT_EQ("/boot/beos/apps/WenkQuickLauncher",
		LinkTarget("/boot/home/config/be/Startup/WenkQuickLauncher"));
	// Links to what is installed (no TV viewer here) and to the home.
	EXPECT_EQ((std::vector<std::string>{ "Home", "WenkControlPanel" }),
		Sorted(FolderOrder("/boot/home/config/QuickLaunch")));
	EXPECT_EQ("/boot/beos/preferences/WenkControlPanel",
		LinkTarget("/boot/home/config/QuickLaunch/WenkControlPanel"));
	EXPECT_EQ("/boot/home", LinkTarget("/boot/home/config/QuickLaunch/Home"));

	// Made again (the root is reused): what the user changed stays.
	ASSERT_EQ(B_OK, BEntry("/boot/home/config/QuickLaunch/Home").Remove());
	PutFile("/boot/home/config/be/Startup/Other", "mine");
	ASSERT_EQ(0, RunFirstHome());
	EXPECT_EQ((std::vector<std::string>{ "WenkControlPanel" }),
		FolderOrder("/boot/home/config/QuickLaunch"));
	EXPECT_EQ("mine", GetFile("/boot/home/config/be/Startup/Other"));
}


TEST_F(FirstHomeTest, RootWithUsersIsLeftAlone)
{
	PutFile("/boot/beos/etc/WMUS", "users");
	ASSERT_EQ(0, RunFirstHome());
	EXPECT_FALSE(Exists("/boot/home/config/be/Startup"));
	EXPECT_FALSE(Exists("/boot/home/config/QuickLaunch"));
}

}	// namespace
