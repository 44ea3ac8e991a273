// The boot script: starts the desktop, then every program of the start-up
// folder, and ends without waiting for them.
#include <List.h>
#include <Roster.h>
#include <TempRoot.h>
#include <private/AppInstall.h>

#include "ProgramSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// The tests run the MUSBoot script in a temporary root and look at what it started. The script
// ends before those programs do, so their effects are polled for: files written by small shell
// scripts, and the desktop's entry in the roster. A FIFO holds one program back, which makes it
// visible that the script did not wait.
extern char** environ;

static const char* const kDesktopSignature = "application/x-vnd.Be-TRAK";


static void
WriteScript(const std::string& path, const std::string& body)
{
	// The stream is closed at the end of this statement; starting a script that is still open for
	// writing can fail.
	std::ofstream(path) << "#!/bin/sh\n" << body;
	chmod(path.c_str(), 0755);
}


static bool
WaitForFile(const std::string& path)
{
	// Looks every 10 milliseconds, 500 times, so it gives up after about five seconds.
	for (int i = 0; i < 500; i++) {
		if (access(path.c_str(), F_OK) == 0)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return false;
}


static int
RunMUSBoot()
{
	std::string program = vxtest::BuildBinDir() + "/MUSBoot";
	char* argv[] = { program.data(), NULL };
	pid_t pid;
	if (posix_spawn(&pid, program.c_str(), NULL, NULL, argv, environ) != 0)
		return -1;
	int status;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


TEST(MUSBoot, StartsStartupProgramsWithoutWaiting)
{
	vxtest::TempRoot root;
	std::string startup = root.HostPath("/boot/home/config/be/Startup");
	std::string programs = root.HostPath("/boot/apps");
	std::filesystem::create_directories(startup);
	std::filesystem::create_directories(programs);

	// The first program stays until the test lets it go, so MUSBoot ending
	// first shows that it did not wait.
	std::string gate = root.HostPath("/gate");
	// Opening a FIFO to read blocks until someone opens it to write, which keeps the waiting
	// program in its second line.
	ASSERT_EQ(0, mkfifo(gate.c_str(), 0600));
	WriteScript(programs + "/Waiter",
		"echo started > \"$VORNIX_ROOT/waiter-started\"\n"
		"read line < \"$VORNIX_ROOT/gate\"\n"
		"echo done > \"$VORNIX_ROOT/waiter-done\"\n");
	// The target is a path of the platform, not of the host, so the link leads to the script only
	// when it is resolved inside the root.
	ASSERT_EQ(0, symlink("/boot/apps/Waiter", (startup + "/Waiter").c_str()));
	// Writes the number of its arguments, which shows below that it was started with none.
	WriteScript(startup + "/Direct",
		"echo \"$#\" > \"$VORNIX_ROOT/direct-started\"\n");
	// Neither a folder nor a broken link is started, and they stop nothing.
	ASSERT_EQ(0, mkdir((startup + "/AFolder").c_str(), 0755));
	ASSERT_EQ(0, symlink("/boot/apps/Missing", (startup + "/Broken").c_str()));

	EXPECT_EQ(0, RunMUSBoot());

	bool started = WaitForFile(root.HostPath("/waiter-started"));
	EXPECT_TRUE(started);
	EXPECT_TRUE(WaitForFile(root.HostPath("/direct-started")));
	// Nobody has written to the FIFO yet, so the waiting program cannot have got this far.
	EXPECT_NE(0, access(root.HostPath("/waiter-done").c_str(), F_OK));
	std::string arguments;
	std::ifstream(root.HostPath("/direct-started")) >> arguments;
	EXPECT_EQ("0", arguments);

	// Let the waiting program end.
	if (!started)
		return;
	// Opening to write blocks in turn until there is a reader, so this is reached only when the
	// waiting program is known to have started.
	int fd = open(gate.c_str(), O_WRONLY);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(3, write(fd, "go\n", 3));
	close(fd);
	EXPECT_TRUE(WaitForFile(root.HostPath("/waiter-done")));
}


TEST(MUSBoot, EndsWhenThereIsNoStartupFolder)
{
	vxtest::TempRoot root;
	// Nothing was put into the root, and the script still has to end with status 0.
	EXPECT_EQ(0, RunMUSBoot());
}


TEST(MUSBoot, StartsTheDesktopOnceWithTheStartupPrograms)
{
	vxtest::TempRoot root;
	toolstest::HeadlessPrograms headless;
	// The roster finds the desktop by its signature, so it has to be installed before the script
	// runs.
	ASSERT_EQ(B_OK, BPrivate::InstallApplication(
		(vxtest::BuildBinDir() + "/Tracker").c_str(), "/boot/beos/system",
		kDesktopSignature, B_SINGLE_LAUNCH));
	std::string startup = root.HostPath("/boot/home/config/be/Startup");
	std::filesystem::create_directories(startup);
	WriteScript(startup + "/Direct",
		"echo started > \"$VORNIX_ROOT/direct-started\"\n");

	EXPECT_EQ(0, RunMUSBoot());
	EXPECT_TRUE(WaitForFile(root.HostPath("/direct-started")));
	team_id desktop = -1;
	// The script does not wait for the desktop either, so the roster is asked for up to about 30
	// seconds.
	for (int i = 0; i < 3000 && desktop < 0; i++) {
		desktop = be_roster->TeamFor(kDesktopSignature);
		if (desktop < 0)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	ASSERT_GE(desktop, 0);

	// A second login's boot script leaves the running desktop alone.
	EXPECT_EQ(0, RunMUSBoot());
	// The same team shows that the first desktop was not replaced, the count below that no second
	// one runs beside it.
	EXPECT_EQ(desktop, be_roster->TeamFor(kDesktopSignature));
	BList teams;
	be_roster->GetAppList(kDesktopSignature, &teams);
	EXPECT_EQ(1, teams.CountItems());
	// The desktop outlives the script, so the test has to end it.
	EXPECT_TRUE(toolstest::EndProgram(desktop));
}
