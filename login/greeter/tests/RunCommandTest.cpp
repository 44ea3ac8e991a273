// The README's command on a virtual X display: it makes the root, adds the
// user named by its option (the password read from standard input, stored
// hashed) and shows the login window over the whole screen.
#include "GreeterTestSupport.h"

#include "GreeterDefs.h"

#include <ServerProtocol.h>

#include <Bitmap.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Node.h>
#include <Roster.h>
#include <TranslationUtils.h>
#include <Command.h>
#include <XvfbServer.h>

#include <gtest/gtest.h>

// After the test framework, whose names the X headers' macros would take.
#include <XSession.h>
#include <X11/keysym.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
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
Environment(const std::string& display, bool rootCache = false)
{
	std::vector<std::string> environment;
	for (char** variable = environ; *variable != NULL; variable++) {
		if (strncmp(*variable, "VORNIX_HEADLESS=", 16) == 0
			|| strncmp(*variable, "DISPLAY=", 8) == 0
			|| strncmp(*variable, "VORNIX_ROOT_CACHE=", 18) == 0) {
			continue;
		}
		environment.push_back(*variable);
	}
	environment.push_back("DISPLAY=" + display);
	if (rootCache)
		environment.push_back(vxtest::RootCacheVariable());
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

	// The command makes the root and adds the user first, which on a busy
	// machine takes a good part of the bound.
	bool shown = false;
	bigtime_t end = system_time() + 240000000;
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


TEST(RunCommand, AFreshRootsFirstHomeIsReadyForUse)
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

	// Its first user has what every user added later gets from the
	// new-user archive (listed by the real unzip): the mailbox, the saved
	// queries, the default settings. The launcher's items are its own
	// (above): those of programs not installed are taken away.
	std::string archive
		= root.HostPath("/boot/beos/etc/new_user_config.zip");
	std::string listing;
	ASSERT_TRUE(vxtest::RunCommand({ "unzip", "-Z1", archive }, {},
		&listing)) << listing;
	std::istringstream lines(listing);
	std::string name;
	int32 entries = 0;
	while (std::getline(lines, name)) {
		if (name.empty() || name.rfind("config/QuickLaunch/", 0) == 0)
			continue;
		entries++;
		std::error_code error;
		EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(
			root.HostPath("/boot/home/" + name), error))) << name;
	}
	EXPECT_GT(entries, 100);
	for (const char* folder : { "Downloads", "Logs", "mail/in", "queries" }) {
		EXPECT_TRUE(std::filesystem::is_directory(
			root.HostPath(std::string("/boot/home/") + folder))) << folder;
	}
}


namespace {

// Bounds of the waits, far above what they take (a start of the command
// takes some 10 s, mostly making the root, on a machine with other work):
// a machine with many times more work than cores must still pass.
const bigtime_t kProgramStartTimeout = 240000000;
const bigtime_t kProgramTimeout = 120000000;
const bigtime_t kScreenTimeout = 60000;

const char* const kDesktopSignature = "application/x-vnd.Be-TRAK";
const char* const kLauncherSignature = "application/x-vnd.wenk-QuickLauncher";
const char* const kControlPanelSignature
	= "application/x-vnd.wenk-ControlPanel";


std::string
ScreenshotPath(const char* name)
{
	std::string folder = vxtest::BuildBinDir() + "/../test-output";
	mkdir(folder.c_str(), 0755);
	return folder + "/" + name;
}


// A temporary folder of the host's, removed with the object.
class HostFolder {
public:
	HostFolder()
	{
		const char* base = getenv("TMPDIR");
		std::string pattern = std::string(base != NULL && *base != '\0'
			? base : "/tmp") + "/vornix-output-XXXXXX";
		if (mkdtemp(pattern.data()) != NULL)
			fPath = pattern;
	}

	~HostFolder()
	{
		std::error_code error;
		if (!fPath.empty())
			std::filesystem::remove_all(fPath, error);
	}

	const std::string& Path() const { return fPath; }

private:
	std::string fPath;
};


// The run command on a display, in a process group of its own; the group
// is ended when the object goes. Its output is kept outside the root, so
// that a fresh root is one of folders only, which the command makes as a
// copy of the build's cached root.
class RunningCommand {
public:
	RunningCommand(vxtest::TempRoot& root, const std::string& display,
		const char* user, const char* password)
		:
		fOutput(fOutputFolder.Path() + "/run-vornix.out")
	{
		int outputFile = open(fOutput.c_str(),
			O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		int input[2];
		if (outputFile < 0 || pipe2(input, O_CLOEXEC) != 0)
			return;
		std::vector<std::string> arguments = { "bash",
			VORNIX_SOURCE_DIR "/scripts/run-vornix", "--build",
			vxtest::BuildBinDir() + "/..", "--no-build" };
		if (user != NULL) {
			arguments.push_back("--user");
			arguments.push_back(user);
		}
		arguments.push_back(root.Path());
		fPid = Spawn(arguments, Environment(display, true), input[0],
			outputFile, true);
		close(input[0]);
		close(outputFile);
		if (password != NULL) {
			std::string line = std::string(password) + "\n";
			ssize_t written = write(input[1], line.data(), line.size());
			(void)written;
		}
		close(input[1]);
	}

	~RunningCommand()
	{
		if (fPid > 0) {
			kill(-fPid, SIGKILL);
			WaitForChild(fPid, 10000000);
		}
	}

	pid_t Pid() const { return fPid; }
	std::string Output() const { return ReadText(fOutput); }

	bool WaitForOutput(const char* text, bigtime_t timeout = 60000000)
	{
		bigtime_t end = system_time() + timeout;
		while (system_time() < end) {
			if (Output().find(text) != std::string::npos)
				return true;
			snooze(100000);
		}
		return false;
	}

	// Signals the command; true once it and everything in its group ended.
	bool Stop(int signal)
	{
		if (fPid <= 0)
			return false;
		kill(fPid, signal);
		int status;
		bool ended = WaitForChild(fPid, kProgramTimeout, &status);
		bool groupGone = false;
		for (int tries = 0; tries < 1200 && !groupGone; tries++) {
			groupGone = kill(-fPid, 0) != 0 && errno == ESRCH;
			if (!groupGone)
				snooze(50000);
		}
		if (ended && groupGone)
			fPid = -1;
		return ended && groupGone;
	}

private:
	HostFolder fOutputFolder;
	std::string fOutput;
	pid_t fPid = -1;
};


bool
WaitForProgram(const char* signature, bool running,
	bigtime_t timeout = 60000000)
{
	bigtime_t end = system_time() + timeout;
	while (system_time() < end) {
		if (be_roster->IsRunning(signature) == running)
			return true;
		snooze(100000);
	}
	return false;
}

}


TEST(RunCommand, EndsEverythingItStartedOnIntTermAndHup)
{
	vxtest::XvfbServer display("800x600x24");
	ASSERT_EQ(B_OK, display.InitCheck()) << "Xvfb did not start";
	vxtest::XSession x(display.Name());
	ASSERT_NE(nullptr, x.Get());
	// One root: the first run makes it and adds the user, the later ones
	// use it as it is, as a user's second start of the system does.
	vxtest::TempRoot root;
	const int signals[] = { SIGINT, SIGTERM, SIGHUP };
	for (int signal : signals) {
		SCOPED_TRACE(strsignal(signal));
		bool first = signal == signals[0];
		RunningCommand command(root, display.Name(), first ? "tess" : NULL,
			first ? "tess-pass" : NULL);
		ASSERT_GT(command.Pid(), 0);
		ASSERT_TRUE(WaitForProgram(P_GREETER_SIGNATURE, true,
			kProgramStartTimeout)) << command.Output();
		ASSERT_TRUE(vxtest::WaitFor([&] { return x.HasFocusedWindow(); },
			30000));
		// The login window's own shortcut closes it without a login; the
		// command then waits for a signal.
		ASSERT_TRUE(vxtest::WaitFor([&] {
			x.Keys({ XK_Shift_L, XK_Alt_L, XK_Control_L, XK_l });
			return WaitForProgram(P_GREETER_SIGNATURE, false, 1000000);
		}, kScreenTimeout)) << command.Output();
		ASSERT_TRUE(command.WaitForOutput("Press Ctrl-C")) << command.Output();
		EXPECT_TRUE(command.Stop(signal)) << command.Output();
	}
}


TEST(RunCommand, TheWholeRoadFromTheLoginToTheControlPanel)
{
	vxtest::XvfbServer display("1024x768x24");
	ASSERT_EQ(B_OK, display.InitCheck()) << "Xvfb did not start";
	vxtest::XSession x(display.Name());
	ASSERT_NE(nullptr, x.Get());
	vxtest::TempRoot root;
	RunningCommand command(root, display.Name(), "tess", "tess-pass");
	ASSERT_GT(command.Pid(), 0);

	// The login window: the name, then the password.
	ASSERT_TRUE(WaitForProgram(P_GREETER_SIGNATURE, true,
		kProgramStartTimeout)) << command.Output();
	ASSERT_TRUE(vxtest::WaitFor([&] {
		return x.Pixel(211, 264) == 0xa19687ul; }, kScreenTimeout));
	x.SaveScreen(ScreenshotPath("road-1-login.png"));
	// Typed once the login window has the keyboard.
	ASSERT_TRUE(vxtest::WaitFor([&] { return x.HasFocusedWindow(); },
		kScreenTimeout));
	x.Type("tess\n");
	x.Type("tess-pass\n");
	ASSERT_TRUE(WaitForProgram(P_GREETER_SIGNATURE, false, kProgramTimeout))
		<< command.Output();

	// The desktop comes up at once with the workspace colour and the
	// Desktop folder (its trash), and the launch bar over it.
	ASSERT_TRUE(WaitForProgram(kDesktopSignature, true, kProgramTimeout))
		<< command.Output();
	ASSERT_TRUE(WaitForProgram(kLauncherSignature, true, kProgramTimeout))
		<< command.Output();
	rgb_color desktop = ui_color(B_DESKTOP_COLOR);
	unsigned long desktopPixel = ((unsigned long)desktop.red << 16)
		| ((unsigned long)desktop.green << 8) | desktop.blue;
	EXPECT_TRUE(vxtest::WaitFor([&] {
		return x.Pixel(300, 300) == desktopPixel
			&& x.Pixel(1023 - 10 - 72 + 1 + 20 + 16, 10 + 16) == 0xb0b6beul;
	}, kScreenTimeout)) << std::hex << x.Pixel(300, 300);
	Window bar = 0;
	int barX = 0, barY = 0, barWidth = 0, barHeight = 0;
	ASSERT_TRUE(vxtest::WaitFor([&] {
		bar = x.Find("WQL-2");
		return bar != 0 && x.Geometry(bar, &barX, &barY, &barWidth,
			&barHeight) && barWidth > 200 && barY + barHeight >= 767;
	}, kScreenTimeout));
	// The bar slides away when idle; touched, it comes back.
	x.MoveTo(barX + 9, 767);
	ASSERT_TRUE(vxtest::WaitFor([&] {
		return x.Geometry(bar, &barX, &barY, &barWidth, &barHeight)
			&& barY + barHeight == 768 && barHeight > 90;
	}, kScreenTimeout));
	x.SaveScreen(ScreenshotPath("road-2-desktop.png"));
	EXPECT_EQ(x.CountMapped() - 1, x.StackIndex(bar));

	// Its second item (after the home folder) opens the control panel,
	// which greets the new user without an alert.
	x.Click(barX + 9 + 70 + 35, barY + barHeight / 2);
	ASSERT_TRUE(WaitForProgram(kControlPanelSignature, true,
		kProgramTimeout))
		<< command.Output();
	Window panel = 0;
	int left = 0, top = 0, width = 0, height = 0;
	ASSERT_TRUE(vxtest::WaitFor([&] {
		panel = x.Find("Control Panel");
		return panel != 0 && x.Geometry(panel, &left, &top, &width, &height)
			&& x.StackIndex(panel) >= 0;
	}, kScreenTimeout));
	// Active, in its frame, its side bar drawn; the bar stays over it.
	bool framed = vxtest::WaitFor([&] {
		return x.Pixel(left + 2, top + 2) == 0xffcb00ul;
	}, kScreenTimeout);
	vxtest::WaitFor([&] {
		return x.Pixel(left + 20, top + height - 20) != 0xfffffful;
	}, kScreenTimeout);
	x.SaveScreen(ScreenshotPath("road-3-control-panel.png"));
	ASSERT_TRUE(framed) << std::hex << x.Pixel(left + 2, top + 2);
	EXPECT_TRUE(vxtest::WaitFor([&] {
		return x.StackIndex(bar) > x.StackIndex(panel); }, kScreenTimeout));
	EXPECT_EQ(nullptr, strstr(command.Output().c_str(), "lost"));

	// Moved by its tab.
	x.Drag(left + 80, top + 10, left + 80 - 60, top + 10 + 50);
	ASSERT_TRUE(vxtest::WaitFor([&] {
		int movedLeft, movedTop;
		return x.Geometry(panel, &movedLeft, &movedTop, &width, &height)
			&& movedLeft == left - 60 && movedTop == top + 50;
	}, kScreenTimeout));
	left -= 60;
	top += 50;
	x.SaveScreen(ScreenshotPath("road-4-moved.png"));

	// Closed by its close box.
	x.Click(left + 5 + 6, top + 4 + 6);
	EXPECT_TRUE(WaitForProgram(kControlPanelSignature, false,
		kProgramTimeout));
	x.SaveScreen(ScreenshotPath("road-5-closed.png"));

	EXPECT_TRUE(command.Stop(SIGTERM)) << command.Output();
	EXPECT_FALSE(be_roster->IsRunning(kDesktopSignature));
	EXPECT_FALSE(be_roster->IsRunning(kLauncherSignature));
}
