// The README's command on a virtual X display: it makes the root, adds the
// user named by its option (the password read from standard input, stored
// hashed) and shows the login window over the whole screen.
#include "GreeterTestSupport.h"

#include "GreeterDefs.h"

#include <ServerProtocol.h>

#include <Bitmap.h>
#include <Message.h>
#include <Node.h>
#include <Roster.h>
#include <TranslationUtils.h>
#include <Command.h>
#include <XvfbServer.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

using namespace greetertest;

namespace {

const char* const kShotPath = "/boot/var/tmp/xvfb-screen.png";


pid_t
Spawn(const std::vector<std::string>& arguments,
	const std::vector<std::string>& environment, int input, int output,
	bool ownGroup)
{
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	std::vector<char*> envp;
	for (const std::string& variable : environment)
		envp.push_back(const_cast<char*>(variable.c_str()));
	envp.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (input >= 0)
		posix_spawn_file_actions_adddup2(&actions, input, 0);
	if (output >= 0) {
		posix_spawn_file_actions_adddup2(&actions, output, 1);
		posix_spawn_file_actions_adddup2(&actions, output, 2);
	}
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	if (ownGroup) {
		posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
		posix_spawnattr_setpgroup(&attributes, 0);
	}
	pid_t pid = -1;
	if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(),
			envp.data()) != 0) {
		pid = -1;
	}
	posix_spawn_file_actions_destroy(&actions);
	posix_spawnattr_destroy(&attributes);
	return pid;
}


std::vector<std::string>
Environment(const std::string& display)
{
	std::vector<std::string> environment;
	for (char** variable = environ; *variable != NULL; variable++) {
		if (strncmp(*variable, "VORNIX_HEADLESS=", 16) == 0
			|| strncmp(*variable, "DISPLAY=", 8) == 0) {
			continue;
		}
		environment.push_back(*variable);
	}
	environment.push_back("DISPLAY=" + display);
	return environment;
}


bool
WaitForChild(pid_t pid, bigtime_t timeout, int* status = NULL)
{
	bigtime_t end = system_time() + timeout;
	while (system_time() < end) {
		int result;
		pid_t ended = waitpid(pid, &result, WNOHANG);
		if (ended == pid) {
			if (status != NULL)
				*status = result;
			return true;
		}
		if (ended < 0)
			return true;
		snooze(20000);
	}
	return false;
}


rgb_color
PixelOf(const BBitmap* bitmap, int32 x, int32 y)
{
	const uint8* bits = (const uint8*)bitmap->Bits()
		+ y * bitmap->BytesPerRow() + x * 4;
	return { bits[2], bits[1], bits[0], 255 };
}


// The whole screen black, but for the login panel in its middle.
bool
ShowsTheLoginWindow(const BBitmap* screen)
{
	if (screen == NULL || screen->Bounds() != BRect(0, 0, 1023, 767))
		return false;
	const rgb_color black = { 0, 0, 0, 255 };
	for (BPoint point : { BPoint(0, 0), BPoint(1023, 0), BPoint(0, 767),
			BPoint(1023, 767), BPoint(190, 400), BPoint(832, 400),
			BPoint(511, 143), BPoint(511, 623) }) {
		if (!Near(PixelOf(screen, point.x, point.y), black, 0))
			return false;
	}
	for (BPoint point : { BPoint(211, 264), BPoint(811, 264),
			BPoint(300, 612) }) {
		if (!Near(PixelOf(screen, point.x, point.y), kLoginViewColor, 0))
			return false;
	}
	return true;
}

}


TEST(RunCommand, ShowsTheLoginWindowFullScreenOnAnXDisplay)
{
	vxtest::TempRoot root;
	vxtest::XvfbServer display("1024x768x24");
	ASSERT_EQ(B_OK, display.InitCheck()) << "Xvfb did not start";

	std::string buildDir = vxtest::BuildBinDir() + "/..";
	std::string output = root.HostPath("/boot/var/tmp/run-vornix.out");
	int outputFile = open(output.c_str(),
		O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	ASSERT_GE(outputFile, 0);
	int input[2];
	ASSERT_EQ(0, pipe2(input, O_CLOEXEC));
	pid_t command = Spawn({ "bash", VORNIX_SOURCE_DIR "/scripts/run-vornix",
		"--user", "tess", "--build", buildDir, "--no-build", root.Path() },
		Environment(display.Name()), input[0], outputFile, true);
	close(input[0]);
	close(outputFile);
	ASSERT_GT(command, 0);
	ASSERT_EQ(10, write(input[1], "tess-pass\n", 10));
	close(input[1]);

	bool shown = false;
	bigtime_t end = system_time() + 60000000;
	while (!shown && system_time() < end) {
		snooze(300000);
		pid_t taker = Spawn({ "import", "-display", display.Name(), "-window",
			"root", root.HostPath(kShotPath) }, Environment(display.Name()),
			-1, -1, false);
		int status = -1;
		if (taker <= 0 || !WaitForChild(taker, 20000000, &status)
			|| status != 0) {
			continue;
		}
		std::unique_ptr<BBitmap> screen(
			BTranslationUtils::GetBitmapFile(kShotPath));
		shown = ShowsTheLoginWindow(screen.get());
	}
	EXPECT_TRUE(shown) << "the screen did not show the login window; "
		"the command said:\n" << ReadText(output);

	// The user was added with a hashed password.
	std::string bytes = ReadText(root.HostPath("/boot/beos/etc/WMUS"));
	BMessage database;
	ASSERT_EQ(B_OK, database.Unflatten(bytes.data(), bytes.size()));
	const char* name = "";
	const char* stored = "";
	database.FindString(L_MUS_USER_NAME, &name);
	database.FindString(L_MUS_PASS_MD5, &stored);
	EXPECT_STREQ("tess", name);
	EXPECT_STRNE("", stored);
	EXPECT_EQ(nullptr, strstr(stored, "tess-pass"));

	// Stopping the command ends what it started.
	kill(command, SIGTERM);
	EXPECT_TRUE(WaitForChild(command, 20000000));
	kill(-command, SIGKILL);
	EXPECT_FALSE(be_roster->IsRunning(P_GREETER_SIGNATURE));
	EndProgram(be_roster->TeamFor(P_GREETER_SIGNATURE));
	EndProgram(be_roster->TeamFor(P_SERVER_SIGNATURE));
}


TEST(RunCommand, AFreshRootHasEveryProgramInItsFirstHome)
{
	vxtest::TempRoot root;
	std::string output;
	ASSERT_TRUE(vxtest::MakeRoot(root.Path(), &output)) << output;

	// The launcher starts with the first login and offers every program,
	// whatever folder of the tree installs it.
	std::filesystem::path quickLaunch
		= root.HostPath("/boot/home/config/QuickLaunch");
	for (const char* item : { "WenkControlPanel", "htv", "Home" }) {
		EXPECT_TRUE(std::filesystem::is_symlink(quickLaunch / item)) << item;
	}
	EXPECT_EQ("/boot/beos/apps/htv",
		std::filesystem::read_symlink(quickLaunch / "htv").string());
	EXPECT_TRUE(std::filesystem::is_symlink(root.HostPath(
		"/boot/home/config/be/Startup/WenkQuickLauncher")));

	// The control panel finds its development kit setting.
	BNode settings("/boot/home/config/settings/WenkControlPanel");
	int32 kit = 0;
	EXPECT_EQ((ssize_t)sizeof(kit), settings.ReadAttr("WhichDevKit",
		B_INT32_TYPE, 0, &kit, sizeof(kit)));
	EXPECT_EQ(1, kit);
}
