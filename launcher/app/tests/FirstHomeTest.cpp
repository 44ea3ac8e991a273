// A home before its first login gets the launcher: its start-up link and
// links to the installed programs in the launcher folder, without replacing
// anything; links there to programs that are not installed go.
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
	ASSERT_EQ(B_OK, create_directory("/boot/beos/apps", 0755));
	PutFile("/boot/beos/apps/WenkQuickLauncher", "");

	ASSERT_EQ(0, RunFirstHome());
	EXPECT_EQ("/boot/beos/apps/WenkQuickLauncher",
		LinkTarget("/boot/home/config/be/Startup/WenkQuickLauncher"));
	// Links to what is installed (no TV viewer here) and to the home.
	EXPECT_EQ((std::vector<std::string>{ "Home", "WenkControlPanel" }),
		Sorted(FolderOrder("/boot/home/config/QuickLaunch")));
	EXPECT_EQ("/boot/beos/preferences/WenkControlPanel",
		LinkTarget("/boot/home/config/QuickLaunch/WenkControlPanel"));
	EXPECT_EQ("/boot/home", LinkTarget("/boot/home/config/QuickLaunch/Home"));

	// Run again: what is there stays as it is.
	ASSERT_EQ(B_OK, BEntry("/boot/home/config/QuickLaunch/WenkControlPanel")
		.Remove());
	PutFile("/boot/home/config/QuickLaunch/WenkControlPanel", "mine");
	PutFile("/boot/home/config/be/Startup/Other", "mine");
	ASSERT_EQ(0, RunFirstHome());
	EXPECT_EQ("mine", GetFile("/boot/home/config/QuickLaunch/WenkControlPanel"));
	EXPECT_EQ("mine", GetFile("/boot/home/config/be/Startup/Other"));
}


// A new user's home comes with links to programs of its own: those that
// this system does not install are taken out, the others and the user's
// own files stay.
TEST_F(FirstHomeTest, LinksToProgramsNotInstalledGo)
{
	ASSERT_EQ(B_OK, create_directory("/boot/beos/apps", 0755));
	PutFile("/boot/beos/apps/htv", "");
	ASSERT_EQ(B_OK, create_directory("/boot/home/config/QuickLaunch", 0755));
	ASSERT_EQ(B_OK, create_directory("/boot/home/config/be/Startup", 0755));
	BDirectory launcher("/boot/home/config/QuickLaunch");
	for (const char* missing : { "Terminal", "StyledEdit" }) {
		ASSERT_EQ(B_OK, launcher.CreateSymLink(missing,
			(std::string("/boot/beos/apps/") + missing).c_str(), NULL));
	}
	ASSERT_EQ(B_OK, launcher.CreateSymLink("TV", "/boot/beos/apps/htv",
		NULL));
	PutFile("/boot/home/config/QuickLaunch/notes", "mine");
	// The launcher itself is not installed here either.
	ASSERT_EQ(B_OK, BDirectory("/boot/home/config/be/Startup").CreateSymLink(
		"WenkQuickLauncher", "/boot/beos/apps/WenkQuickLauncher", NULL));

	ASSERT_EQ(0, RunFirstHome());
	EXPECT_EQ((std::vector<std::string>{ "Home", "TV", "htv", "notes" }),
		Sorted(FolderOrder("/boot/home/config/QuickLaunch")));
	EXPECT_EQ(std::vector<std::string>(),
		FolderOrder("/boot/home/config/be/Startup"));
}

}	// namespace
