// imagemount: the question, the answers, and the command lines it runs,
// seen by recording mkdir and mount placed in the root's command folder
// (they pass each call on to the platform's own tools). The application runs
// in this test for the finer cases; the program itself is answered through
// the test link of its headless display.
#include "ImageMounter.h"
#include "IsoApp.h"

#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>
#include <TempRoot.h>
#include <private/RemoteTestDisplay.h>
#include <private/TestAlerts.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using BPrivate::TestAlerts;

namespace {

const char* const kQuestionTitle = "\t\tBeFS Volume Image Mounter\n";


std::string
ReadHost(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream content;
	content << in.rdbuf();
	return content.str();
}


bool
IsFolder(const std::string& hostPath)
{
	struct stat info;
	return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}


class ImageMountTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		BPrivate::TestDisplay::UseHeadless();
		setenv("VORNIX_HEADLESS", "1", 1);
	}

	void SetUp() override
	{
		fLog = fRoot.HostPath("/boot/var/tools.log");
		InstallRecorder("mkdir");
		InstallRecorder("mount");
		// An alert nobody answers must not hold a test up for long.
		TestAlerts::SetUnansweredTimeout(10000000);
		TestAlerts::ClearAnswers();
	}

	void TearDown() override
	{
		StopApplication();
	}

	// A tool that notes its arguments, each in brackets, and then runs the
	// platform's own tool of that name with them.
	void InstallRecorder(const char* name)
	{
		std::string path = fRoot.HostPath(std::string("/boot/beos/bin/") + name);
		std::ofstream script(path);
		script << "#!/bin/sh\n"
			<< "{ printf '%s' '" << name << "'; for a in \"$@\"; do "
				"printf ' [%s]' \"$a\"; done; printf '\\n'; } >> '" << fLog
			<< "'\n"
			<< "exec '" << vxtest::BuildBinDir() << "/" << name << "' \"$@\"\n";
		script.close();
		ASSERT_EQ(0, chmod(path.c_str(), 0755));
	}

	std::vector<std::string> ToolLines()
	{
		std::vector<std::string> lines;
		std::istringstream in(ReadHost(fLog));
		std::string line;
		while (std::getline(in, line))
			lines.push_back(line);
		return lines;
	}

	void MakeImage(const char* path)
	{
		std::ofstream(fRoot.HostPath(path)) << "not really a file system";
	}

	static entry_ref RefFor(const char* path)
	{
		entry_ref ref;
		EXPECT_EQ(B_OK, get_ref_for_path(path, &ref)) << path;
		return ref;
	}

	// The application in a thread of its own, as main() runs it; its
	// standard output is collected until it ends.
	void StartApplication()
	{
		fflush(stdout);
		testing::internal::CaptureStdout();
		fCapturing = true;
		fStarted = false;
		fThread = std::thread([this] {
			isoApp application;
			fApplication = &application;
			fStarted = true;
			application.Run();
			fApplication = NULL;
		});
		while (!fStarted)
			snooze(1000);
	}

	void Open(const std::vector<entry_ref>& refs)
	{
		BMessage message(B_REFS_RECEIVED);
		for (const entry_ref& ref : refs)
			message.AddRef("refs", &ref);
		ASSERT_EQ(B_OK, BMessenger(fApplication).SendMessage(&message));
	}

	// Asks the application to quit after what it was sent, and gives what
	// it printed.
	std::string StopApplication()
	{
		if (fThread.joinable()) {
			BMessenger(fApplication).SendMessage(B_QUIT_REQUESTED);
			fThread.join();
		}
		if (!fCapturing)
			return fOutput;
		fflush(stdout);
		fOutput = testing::internal::GetCapturedStdout();
		fCapturing = false;
		return fOutput;
	}

	// Waits for the next alert and checks what it shows.
	void ExpectAlert(const std::string& text,
		const std::vector<std::string>& labels)
	{
		// The alert answered before may not have closed yet.
		bigtime_t deadline = system_time() + 5000000;
		while (!(TestAlerts::CountOpen() == 1
				&& text == TestAlerts::Text().String())
			&& system_time() < deadline) {
			snooze(2000);
		}
		ASSERT_EQ(1, TestAlerts::CountOpen());
		EXPECT_STREQ("", TestAlerts::Title().String());
		EXPECT_EQ(text, TestAlerts::Text().String());
		ASSERT_EQ((int32)labels.size(), TestAlerts::CountButtons());
		for (size_t i = 0; i < labels.size(); i++)
			EXPECT_EQ(labels[i], TestAlerts::ButtonLabel(i).String());
	}

	// What the application printed after the message dump.
	static std::string AfterDump(const std::string& output)
	{
		size_t start = output.find(kQuestionTitle);
		return start == std::string::npos ? output : output.substr(start);
	}

	vxtest::TempRoot fRoot;
	std::string fLog;
	std::thread fThread;
	std::atomic<bool> fStarted{false};
	std::atomic<isoApp*> fApplication{NULL};
	bool fCapturing = false;
	std::string fOutput;
};

}	// namespace


TEST_F(ImageMountTest, AsksOnceAndMountsEachImageInTurn)
{
	MakeImage("/boot/home/a.iso");
	MakeImage("/boot/home/b.img");
	StartApplication();
	Open({ RefFor("/boot/home/a.iso"), RefFor("/boot/home/b.img") });

	ExpectAlert("\t\tBeFS Volume Image Mounter\na.iso\nb.img\n",
		{ "Mount!", "Never Mind" });
	EXPECT_TRUE(ToolLines().empty()) << "nothing runs before the answer";
	ASSERT_EQ(B_OK, TestAlerts::Press("Mount!"));
	ExpectAlert("Now mounting!", { "Cool" });
	EXPECT_TRUE(ToolLines().empty());
	ASSERT_EQ(B_OK, TestAlerts::Press("Cool"));

	std::string output = StopApplication();
	// These hold no file system, so mount fails on each: that is said, the
	// folder made for it goes, and the next image is handled all the same.
	EXPECT_EQ((std::vector<std::string>{
		"mkdir [/a.iso]",
		"mount [/boot/home/a.iso] [/a.iso]",
		"mkdir [/b.img]",
		"mount [/boot/home/b.img] [/b.img]" }), ToolLines());
	EXPECT_FALSE(IsFolder(fRoot.Path() + "/a.iso"));
	EXPECT_FALSE(IsFolder(fRoot.Path() + "/b.img"));
	EXPECT_EQ("\t\tBeFS Volume Image Mounter\na.iso\nb.img\n"
		"mkdir \"/a.iso\"\n"
		"mount \"/boot/home/a.iso\" \"/a.iso\"\n"
		"\"a.iso\" was not mounted\n"
		"mkdir \"/b.img\"\n"
		"mount \"/boot/home/b.img\" \"/b.img\"\n"
		"\"b.img\" was not mounted\n", AfterDump(output));
	// The message itself is printed first.
	EXPECT_NE(0u, output.find(kQuestionTitle));
}


TEST_F(ImageMountTest, NeverMindQuitsWithoutMounting)
{
	MakeImage("/boot/home/a.iso");
	StartApplication();
	Open({ RefFor("/boot/home/a.iso") });
	ExpectAlert("\t\tBeFS Volume Image Mounter\na.iso\n",
		{ "Mount!", "Never Mind" });
	ASSERT_EQ(B_OK, TestAlerts::Press("Never Mind"));

	// It ends by itself.
	fThread.join();
	std::string output = StopApplication();
	EXPECT_EQ("\t\tBeFS Volume Image Mounter\na.iso\n", AfterDump(output));
	EXPECT_TRUE(ToolLines().empty());
	EXPECT_FALSE(IsFolder(fRoot.Path() + "/a.iso"));
	EXPECT_EQ(1, TestAlerts::CountShown());
}


TEST_F(ImageMountTest, AnUnansweredQuestionMountsNothingAndKeepsRunning)
{
	MakeImage("/boot/home/a.iso");
	MakeImage("/boot/home/later.iso");
	TestAlerts::SetUnansweredTimeout(100000);
	StartApplication();
	Open({ RefFor("/boot/home/a.iso") });
	bigtime_t deadline = system_time() + 5000000;
	while (!(TestAlerts::CountShown() == 1 && TestAlerts::CountOpen() == 0)
		&& system_time() < deadline) {
		snooze(2000);
	}
	ASSERT_EQ(1, TestAlerts::CountShown());
	ASSERT_EQ(0, TestAlerts::CountOpen());
	// Closed unanswered; images opened later are asked about again.
	TestAlerts::SetUnansweredTimeout(10000000);
	TestAlerts::QueueAnswer("Mount!");
	TestAlerts::QueueAnswer("Cool");
	Open({ RefFor("/boot/home/later.iso") });

	StopApplication();
	EXPECT_EQ((std::vector<std::string>{
		"mkdir [/later.iso]",
		"mount [/boot/home/later.iso] [/later.iso]" }), ToolLines());
	EXPECT_FALSE(IsFolder(fRoot.Path() + "/a.iso"));
	EXPECT_EQ(3, TestAlerts::CountShown());
}


TEST_F(ImageMountTest, NamesReachTheToolsUnchanged)
{
	const char* const name = "my \"disk\" 100%s %d.iso";
	std::string path = std::string("/boot/home/") + name;
	MakeImage(path.c_str());
	TestAlerts::QueueAnswer("Mount!");
	TestAlerts::QueueAnswer("Cool");
	StartApplication();
	Open({ RefFor(path.c_str()) });
	std::string output = StopApplication();

	std::string folder = std::string("/") + name;
	EXPECT_EQ((std::vector<std::string>{
		"mkdir [" + folder + "]",
		"mount [" + path + "] [" + folder + "]" }), ToolLines());
	EXPECT_EQ(std::string(kQuestionTitle) + name + "\n"
		+ "mkdir \"" + folder + "\"\n"
		+ "mount \"" + path + "\" \"" + folder + "\"\n"
		+ "\"" + name + "\" was not mounted\n", AfterDump(output));
	EXPECT_FALSE(IsFolder(fRoot.Path() + folder));
}


TEST_F(ImageMountTest, NothingIsMountedOverFoldersThatWereThere)
{
	// Images named like the boot volume or one of the root's aliases, a
	// name leading out of the top folder, an image gone before the answer,
	// and an empty folder left from before, which is not used either.
	ASSERT_EQ(0, mkdir(fRoot.HostPath("/boot/home/images").c_str(), 0755));
	MakeImage("/boot/home/images/boot");
	MakeImage("/boot/home/images/tmp");
	MakeImage("/boot/home/images/gone.iso");
	MakeImage("/boot/home/images/again.iso");
	ASSERT_EQ(0, mkdir((fRoot.Path() + "/again.iso").c_str(), 0755));
	entry_ref dots = RefFor("/boot/home/images/boot");
	dots.set_name("..");
	entry_ref gone = RefFor("/boot/home/images/gone.iso");

	TestAlerts::QueueAnswer("Mount!");
	TestAlerts::QueueAnswer("Cool");
	StartApplication();
	Open({ RefFor("/boot/home/images/boot"), RefFor("/boot/home/images/tmp"),
		dots, gone, RefFor("/boot/home/images/again.iso") });
	ASSERT_EQ(0, unlink(fRoot.HostPath("/boot/home/images/gone.iso").c_str()));
	std::string output = StopApplication();

	EXPECT_EQ((std::vector<std::string>{
		"mkdir [/boot]",
		"mkdir [/tmp]",
		"mkdir [/gone.iso]",
		"mkdir [/again.iso]" }), ToolLines());
	EXPECT_EQ("\t\tBeFS Volume Image Mounter\nboot\ntmp\n..\ngone.iso\n"
		"again.iso\n"
		"mkdir \"/boot\"\n"
		"Not mounting \"boot\": the folder \"/boot\" could not be made\n"
		"mkdir \"/tmp\"\n"
		"Not mounting \"tmp\": the folder \"/tmp\" could not be made\n"
		"Not mounting \"..\": not a file name of its own\n"
		"mkdir \"/gone.iso\"\n"
		"Not mounting \"gone.iso\": the image cannot be found\n"
		"mkdir \"/again.iso\"\n"
		"Not mounting \"again.iso\": the folder \"/again.iso\" could not "
			"be made\n",
		AfterDump(output));
	// The folder made for the image that went is taken away again; the
	// ones that were there stay.
	EXPECT_FALSE(IsFolder(fRoot.Path() + "/gone.iso"));
	EXPECT_TRUE(IsFolder(fRoot.Path() + "/again.iso"));
	EXPECT_TRUE(IsFolder(fRoot.HostPath("/boot/home")));
}


// The program itself, its output in a file of the root; ended at the end
// of the scope if it is still there.
class ImageMountProgram {
public:
	explicit ImageMountProgram(const std::string& outputPath)
		:
		fPid(-1),
		fStatus(-1)
	{
		std::string program = vxtest::BuildBinDir() + "/imagemount";
		char* argv[] = { program.data(), NULL };
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
			O_WRONLY | O_CREAT | O_TRUNC, 0644);
		if (posix_spawn(&fPid, program.c_str(), &actions, NULL, argv,
				environ) != 0)
			fPid = -1;
		posix_spawn_file_actions_destroy(&actions);
	}

	~ImageMountProgram()
	{
		if (fPid > 0 && !WaitForEnd(0)) {
			kill(fPid, SIGKILL);
			waitpid(fPid, NULL, 0);
		}
	}

	team_id Team() const { return fPid; }

	bool WaitUntilRunning()
	{
		for (int i = 0; i < 500; i++) {
			if (be_roster->IsRunning(kImageMountSignature))
				return true;
			snooze(10000);
		}
		return false;
	}

	// True once it ended (its exit status kept).
	bool WaitForEnd(bigtime_t timeout)
	{
		if (fPid <= 0)
			return true;
		bigtime_t deadline = system_time() + timeout;
		do {
			int status;
			if (waitpid(fPid, &status, WNOHANG) == fPid) {
				fStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
				fPid = -1;
				return true;
			}
			snooze(5000);
		} while (system_time() < deadline);
		return false;
	}

	int ExitStatus() const { return fStatus; }

private:
	pid_t	fPid;
	int		fStatus;
};


// Waits until the program shows one alert with that text.
bool
WaitForAlertText(BPrivate::RemoteTestDisplay& display, team_id team,
	const char* expected, std::vector<BString>* labels)
{
	bigtime_t deadline = system_time() + 10000000;
	while (system_time() < deadline) {
		BString title, text;
		if (display.CountAlerts(team) == 1
			&& display.GetAlert(team, 0, &title, &text, labels) == B_OK
			&& text == expected && title == "")
			return true;
		snooze(5000);
	}
	return false;
}


TEST_F(ImageMountTest, TheProgramMountsWhatItIsSent)
{
	BPrivate::RemoteTestDisplay display;
	ASSERT_EQ(B_OK, display.InitCheck());
	MakeImage("/boot/home/a.iso");
	MakeImage("/boot/home/b.img");
	std::string outputPath = fRoot.HostPath("/boot/var/imagemount.out");
	ImageMountProgram program(outputPath);
	ASSERT_GT(program.Team(), 0);
	ASSERT_TRUE(program.WaitUntilRunning());

	BMessage refs(B_REFS_RECEIVED);
	entry_ref a = RefFor("/boot/home/a.iso");
	entry_ref b = RefFor("/boot/home/b.img");
	refs.AddRef("refs", &a);
	refs.AddRef("refs", &b);
	ASSERT_EQ(B_OK, BMessenger(kImageMountSignature).SendMessage(&refs));

	std::vector<BString> labels;
	ASSERT_TRUE(WaitForAlertText(display, program.Team(),
		"\t\tBeFS Volume Image Mounter\na.iso\nb.img\n", &labels));
	ASSERT_EQ(2u, labels.size());
	EXPECT_STREQ("Mount!", labels[0].String());
	EXPECT_STREQ("Never Mind", labels[1].String());
	ASSERT_EQ(B_OK, display.PressAlert(program.Team(), "Mount!"));
	ASSERT_TRUE(WaitForAlertText(display, program.Team(), "Now mounting!",
		&labels));
	ASSERT_EQ(1u, labels.size());
	EXPECT_STREQ("Cool", labels[0].String());
	ASSERT_EQ(B_OK, display.PressAlert(program.Team(), "Cool"));

	// It keeps running after mounting, until asked to quit.
	bigtime_t deadline = system_time() + 10000000;
	while (ToolLines().size() < 4 && system_time() < deadline)
		snooze(5000);
	EXPECT_FALSE(program.WaitForEnd(100000));
	EXPECT_EQ(B_OK, BMessenger(kImageMountSignature).SendMessage(
		B_QUIT_REQUESTED));
	ASSERT_TRUE(program.WaitForEnd(10000000));
	EXPECT_EQ(0, program.ExitStatus());

	EXPECT_EQ((std::vector<std::string>{
		"mkdir [/a.iso]",
		"mount [/boot/home/a.iso] [/a.iso]",
		"mkdir [/b.img]",
		"mount [/boot/home/b.img] [/b.img]" }), ToolLines());
	EXPECT_EQ("\t\tBeFS Volume Image Mounter\na.iso\nb.img\n"
		"mkdir \"/a.iso\"\n"
		"mount \"/boot/home/a.iso\" \"/a.iso\"\n"
		"\"a.iso\" was not mounted\n"
		"mkdir \"/b.img\"\n"
		"mount \"/boot/home/b.img\" \"/b.img\"\n"
		"\"b.img\" was not mounted\n",
		AfterDump(ReadHost(outputPath)));
}


TEST_F(ImageMountTest, TheProgramQuitsOnNeverMind)
{
	BPrivate::RemoteTestDisplay display;
	ASSERT_EQ(B_OK, display.InitCheck());
	MakeImage("/boot/home/a.iso");
	ImageMountProgram program(fRoot.HostPath("/boot/var/imagemount.out"));
	ASSERT_TRUE(program.WaitUntilRunning());

	BMessage refs(B_REFS_RECEIVED);
	entry_ref a = RefFor("/boot/home/a.iso");
	refs.AddRef("refs", &a);
	ASSERT_EQ(B_OK, BMessenger(kImageMountSignature).SendMessage(&refs));
	ASSERT_TRUE(WaitForAlertText(display, program.Team(),
		"\t\tBeFS Volume Image Mounter\na.iso\n", NULL));
	ASSERT_EQ(B_OK, display.PressAlert(program.Team(), "Never Mind"));
	ASSERT_TRUE(program.WaitForEnd(10000000));
	EXPECT_EQ(0, program.ExitStatus());
	EXPECT_TRUE(ToolLines().empty());
	EXPECT_FALSE(IsFolder(fRoot.Path() + "/a.iso"));
}


TEST_F(ImageMountTest, WithoutImagesTheProgramWaitsUntilAskedToQuit)
{
	std::string outputPath = fRoot.HostPath("/boot/var/imagemount.out");
	ImageMountProgram program(outputPath);
	ASSERT_GT(program.Team(), 0);
	EXPECT_TRUE(program.WaitUntilRunning());
	// Still there a while later, having shown nothing.
	EXPECT_FALSE(program.WaitForEnd(200000));

	EXPECT_EQ(B_OK, BMessenger(kImageMountSignature).SendMessage(
		B_QUIT_REQUESTED));
	ASSERT_TRUE(program.WaitForEnd(10000000));
	EXPECT_EQ(0, program.ExitStatus());
	EXPECT_EQ("", ReadHost(outputPath));
	EXPECT_TRUE(ToolLines().empty());
}


namespace {

const char* const kInNamespace = "VX_IMAGEMOUNT_IN_MOUNT_NAMESPACE";


// Runs a Linux program with each argument on its own, its output to the
// file given (or dropped); gives its exit status, -1 when it did not end.
int
RunHost(const std::vector<std::string>& arguments, const char* outputPath,
	char** environment = environ)
{
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	const char* output = outputPath != NULL ? outputPath : "/dev/null";
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, output,
		O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_adddup2(&actions, 1, 2);
	pid_t pid;
	int spawned = posix_spawn(&pid, argv[0], &actions, NULL, argv.data(),
		environment);
	posix_spawn_file_actions_destroy(&actions);
	int status;
	if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

}	// namespace


// A real ext2 image, loop-mounted through the platform's mount. The test
// runs itself again in a mount namespace of its own (as root where it is,
// else in a user namespace), so that no mount outlives it; where Linux
// allows neither, or no loop mount in it, it is skipped and says why.
TEST_F(ImageMountTest, ARealImageIsMountedOnTheFolderMadeForIt)
{
	const char* const mkfs = "/usr/sbin/mkfs.ext2";
	const char* const unshare = "/usr/bin/unshare";
	const char* const umount = "/usr/bin/umount";
	if (access(mkfs, X_OK) != 0 || access(unshare, X_OK) != 0
		|| access(umount, X_OK) != 0) {
		GTEST_SKIP() << "needs mkfs.ext2, unshare and umount";
	}

	if (getenv(kInNamespace) == NULL) {
		char self[PATH_MAX];
		ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
		ASSERT_GT(length, 0);
		self[length] = '\0';
		std::string filter = std::string("--gtest_filter=")
			+ testing::UnitTest::GetInstance()->current_test_suite()->name()
			+ "." + testing::UnitTest::GetInstance()->current_test_info()
				->name();
		std::vector<std::string> environment;
		for (char** variable = environ; *variable != NULL; variable++)
			environment.push_back(*variable);
		environment.push_back(std::string(kInNamespace) + "=1");
		std::vector<char*> envp;
		for (std::string& variable : environment)
			envp.push_back(variable.data());
		envp.push_back(NULL);

		std::string log = fRoot.Path() + "/namespace.log";
		const std::vector<std::vector<std::string>> ways = {
			{ unshare, "--mount", "--propagation", "private", self, filter },
			{ unshare, "--user", "--map-root-user", "--mount",
				"--propagation", "private", self, filter },
		};
		for (const std::vector<std::string>& way : ways) {
			// unshare's own failure (not allowed here) ends it at once,
			// before the test ran.
			int status = RunHost(way, log.c_str(), envp.data());
			std::string output = ReadHost(log);
			if (output.find("[==========]") == std::string::npos)
				continue;
			if (output.find("[  SKIPPED ]") != std::string::npos) {
				size_t reason = output.find("Skipped\n");
				GTEST_SKIP() << (reason != std::string::npos
					? output.substr(reason + 8, output.find('\n', reason + 8)
						- reason - 8)
					: std::string("skipped in the namespace"));
			}
			EXPECT_EQ(0, status) << output;
			return;
		}
		GTEST_SKIP() << "Linux allows this test no mount namespace of its "
			"own (unshare fails), so no real image is mounted";
	}

	// In the namespace: an image holding one file.
	std::string content = fRoot.Path() + "/content";
	ASSERT_EQ(0, mkdir(content.c_str(), 0755));
	std::ofstream(content + "/hello.txt") << "hello from the image";
	std::string image = fRoot.HostPath("/boot/home/disk.img");
	ASSERT_EQ(0, RunHost({ mkfs, "-q", "-d", content, image, "1024" }, NULL));

	testing::internal::CaptureStdout();
	MountImage(RefFor("/boot/home/disk.img"));
	std::string output = testing::internal::GetCapturedStdout();
	std::string folder = fRoot.Path() + "/disk.img";
	if (output.find("was not mounted") != std::string::npos) {
		EXPECT_FALSE(IsFolder(folder));
		GTEST_SKIP() << "Linux allows no loop mount here (it needs "
			"CAP_SYS_ADMIN over the loop devices); the failure was said and "
			"the folder taken away";
	}
	EXPECT_EQ("mkdir \"/disk.img\"\n"
		"mount \"/boot/home/disk.img\" \"/disk.img\"\n", output);
	EXPECT_EQ("hello from the image", ReadHost(folder + "/hello.txt"));
	EXPECT_EQ(0, RunHost({ umount, folder }, NULL));
	// Once unmounted, the folder made for it is an empty one of its own.
	EXPECT_FALSE(IsFolder(folder + "/lost+found"));
}
