/*
 * Runs the real greeter inside the test process, on a headless display and over a file tree of the
 * test's own, and lets tests look at it and operate it. A test first prepares a GreeterRoot with
 * users and settings, then creates a RunningGreeter, which runs the application on a thread of its
 * own. WaitUntilShown() has to succeed before anything that touches the window, as it is what
 * stores the window. From then on window access goes through Locked(), while pixels are read from
 * a ScreenShot of the whole screen.
 */
#include "GreeterTestSupport.h"

#include <Command.h>

#include "BootWin.h"
#include "GreeterApp.h"
#include "LoginView.h"

#include <ServerProtocol.h>

#include <AppDefs.h>
#include <Bitmap.h>
#include <Roster.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>
#include <private/AppInstall.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;
using BPrivate::TestDisplay;

namespace greetertest {

namespace {

// Set up by the test framework before the first test runs, so that the display is chosen before
// any application object exists. The environment variables are inherited by the programs that
// tests start.
class HeadlessEnvironment : public testing::Environment {
public:
	void SetUp() override
	{
		TestDisplay::UseHeadless(1024, 768, 1);
		// Programs started from here stay off any real display and sound
		// card.
		setenv("VORNIX_HEADLESS", "1", 1);
		setenv("VORNIX_AUDIO_OUTPUT", "log", 1);
	}
};

// The initializer does the registering while the program loads. The framework owns the object and
// deletes it.
testing::Environment* const sEnvironment
	= testing::AddGlobalTestEnvironment(new HeadlessEnvironment);


// A mono 16-bit wave file of a tenth of a second.
std::string
WaveFile()
{
	const uint32_t rate = 8000, frames = 800;
	// Two zero bytes for each frame, 1600 in all: silence.
	std::string data(frames * 2, '\0');
	// Wave files store numbers lowest byte first: 1600, or 0x640, becomes 40 06 00 00.
	auto u32 = [](uint32_t v) {
		return std::string{ (char)(v & 0xff), (char)((v >> 8) & 0xff),
			(char)((v >> 16) & 0xff), (char)(v >> 24) };
	};
	auto u16 = [](uint16_t v) {
		return std::string{ (char)(v & 0xff), (char)(v >> 8) };
	};
	// The first size counts everything after itself: 36 bytes of headers and 1600 of samples give
	// 1636, in a file of 1644 bytes.
	return "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1)
		+ u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data"
		+ u32(data.size()) + data;
}

}	// namespace


// A missing file reads as empty text and is not reported, so the log readers below return no lines
// before a log exists.
std::string
ReadText(const std::string& hostPath)
{
	std::ifstream in(hostPath, std::ios::binary);
	std::stringstream content;
	content << in.rdbuf();
	return content.str();
}


void
WriteText(const std::string& hostPath, const std::string& text)
{
	fs::create_directories(fs::path(hostPath).parent_path());
	std::ofstream(hostPath, std::ios::binary) << text;
}


// A line end at the end of the text adds no empty line: "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string>
Lines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}


bool
WaitForExit(team_id team, bigtime_t timeout)
{
	bool ended = vxtest::WaitForProcessEnd(team, timeout);
	// Our own child is collected, so it does not stay a zombie.
	waitpid(team, NULL, WNOHANG);
	return ended;
}


// Alpha is not compared, and a difference equal to the tolerance still counts as near.
bool
Near(rgb_color a, rgb_color b, int tolerance)
{
	return abs(a.red - b.red) <= tolerance
		&& abs(a.green - b.green) <= tolerance
		&& abs(a.blue - b.blue) <= tolerance;
}


// The picture is taken once, after pending drawing is done; later changes on the screen need a new
// object.
ScreenShot::ScreenShot()
	:
	fScreen(NULL)
{
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	fScreen = TestDisplay::ScreenBitmap();
}


ScreenShot::~ScreenShot()
{
	delete fScreen;
}


rgb_color
ScreenShot::Pixel(BPoint where) const
{
	// A point off the screen gives black with alpha 0, which Near() cannot tell from opaque black.
	if (fScreen == NULL || !fScreen->Bounds().Contains(where))
		return { 0, 0, 0, 0 };
	// A pixel takes four bytes, in the order blue, green, red, alpha, hence the swapped indexes
	// below.
	const uint8* bits = (const uint8*)fScreen->Bits()
		+ (int32)where.y * fScreen->BytesPerRow() + (int32)where.x * 4;
	return { bits[2], bits[1], bits[0], bits[3] };
}


int32
ScreenShot::Count(BRect rect, rgb_color color, int tolerance) const
{
	int32 count = 0;
	// Both edges belong to the rectangle: from 0 to 9 is ten pixels.
	for (float y = rect.top; y <= rect.bottom; y++) {
		for (float x = rect.left; x <= rect.right; x++) {
			if (Near(Pixel(BPoint(x, y)), color, tolerance))
				count++;
		}
	}
	return count;
}


// #pragma mark - GreeterRoot


GreeterRoot::GreeterRoot(bool withServer)
	:
	fUsers(0)
{
	std::string bin = vxtest::BuildBinDir();
	// Without this the server's signature stays uninstalled, for tests of a greeter that has no
	// server.
	if (withServer) {
		EXPECT_EQ(B_OK, BPrivate::InstallApplication(
			(bin + "/Vorn-Server").c_str(), "/boot/beos/system/servers",
			P_SERVER_SIGNATURE, B_EXCLUSIVE_LAUNCH));
	}
	// The real boot script and sound tool, as making a root installs them.
	fs::create_directories(Host("/boot/beos/system/boot"));
	fs::copy_file(bin + "/MUSBoot", Host("/boot/beos/system/boot/MUSBoot"));
	fs::copy_file(bin + "/beep", Host("/boot/beos/bin/beep"));
	WriteText(Host(LoginSoundPath()), WaveFile());
}


GreeterRoot::~GreeterRoot()
{
	// fStarted holds the programs from StartDesktopProgram(). The server is not among them and is
	// looked up by its signature.
	for (team_id team : fStarted)
		EndProgram(team);
	EndProgram(be_roster->TeamFor(P_SERVER_SIGNATURE));
}


void
GreeterRoot::AddUser(const std::string& name, const std::string& password)
{
	std::string program = vxtest::BuildBinDir() + "/vornix-adduser";
	int input[2];
	ASSERT_EQ(0, pipe(input));
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, input[0], 0);
	// The child must not keep the writing end open, or it would never see the end of its input.
	posix_spawn_file_actions_addclose(&actions, input[1]);
	std::vector<char*> argv = { program.data(),
		const_cast<char*>(name.c_str()), NULL };
	pid_t pid;
	int spawned = posix_spawn(&pid, program.c_str(), &actions, NULL,
		argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(input[0]);
	std::string line = password + "\n";
	EXPECT_EQ((ssize_t)line.size(), write(input[1], line.data(), line.size()));
	close(input[1]);
	// Checked only now, so that both pipe ends are closed even if the program did not start.
	ASSERT_EQ(0, spawned);
	int status;
	ASSERT_EQ(pid, waitpid(pid, &status, 0));
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;

	// Marks the home with its owner's name. The file moves along when homes are switched, which is
	// how ActiveOwner() can tell whose home is active.
	WriteText(HomeOf(name) + "/who", name);
	fUsers++;
}


BMessage
GreeterRoot::Database() const
{
	std::string bytes = ReadText(Host("/boot/beos/etc/WMUS"));
	BMessage database;
	EXPECT_EQ(B_OK, database.Unflatten(bytes.data(), bytes.size()));
	return database;
}


void
GreeterRoot::_WriteDatabase(const BMessage& database)
{
	ssize_t size = database.FlattenedSize();
	std::string bytes(size, '\0');
	ASSERT_EQ(B_OK, database.Flatten(bytes.data(), size));
	WriteText(Host("/boot/beos/etc/WMUS"), bytes);
}


void
GreeterRoot::SetRemembered(const std::string& name)
{
	BMessage database = Database();
	const char* user;
	// Values with the same index belong to the same user, so the index of the name is also that of
	// the flag. An unknown name changes nothing.
	for (int32 i = 0; database.FindString(L_MUS_USER_NAME, i, &user) == B_OK;
			i++) {
		if (name == user) {
			ASSERT_EQ(B_OK, database.ReplaceBool(L_SAVE_PASS, i, true));
		}
	}
	_WriteDatabase(database);
}


void
GreeterRoot::SetAutoLogin(const std::string& name)
{
	BMessage database = Database();
	// Adding alone would append a second value, and a reader asking for the first would still get
	// the old name.
	database.RemoveName(L_AL_USER);
	database.AddString(L_AL_USER, name.c_str());
	_WriteDatabase(database);
}


std::string
GreeterRoot::HomeOf(const std::string& name) const
{
	// A user has a folder here only while another user's home is active; the active user's files
	// are in /boot/home. An unknown name gets /boot/home as well.
	std::string folder = Host("/boot/beos/system/users/" + name + "/home");
	if (fs::exists(folder))
		return folder;
	return Host("/boot/home");
}


std::string
GreeterRoot::ActiveOwner() const
{
	return ReadText(Host("/boot/home/who"));
}


void
GreeterRoot::AssignLoginSound(const std::string& user)
{
	// Goes into whichever folder is the user's home at the time of the call, and replaces the
	// settings file as a whole.
	WriteText(HomeOf(user) + "/config/settings/Media/SoundEvents",
		std::string("system_login\t") + LoginSoundPath() + "\n");
}


team_id
GreeterRoot::StartDesktopProgram(const std::string& name)
{
	// Installed under its own name, which gives it its signature.
	std::string copy = Host("/boot/var/tmp/" + name);
	fs::copy_file(vxtest::BuildBinDir() + "/greeter_test_desktop", copy,
		fs::copy_options::overwrite_existing);
	// The three known names get the signatures of the real programs; another one, such as "Foo",
	// becomes application/x-vnd.vornix-test-Foo.
	std::string signature = name == "Tracker" ? "application/x-vnd.Be-TRAK"
		: name == "Deskbar" ? "application/x-vnd.Be-TSKB"
		: name == "BeMail" ? "application/x-vnd.Be-POST"
		: "application/x-vnd.vornix-test-" + name;
	EXPECT_EQ(B_OK, BPrivate::InstallApplication(copy.c_str(),
		"/boot/beos/apps", signature.c_str(), B_SINGLE_LAUNCH));
	team_id team = -1;
	EXPECT_EQ(B_OK, be_roster->Launch(signature.c_str(), (BMessage*)NULL,
		&team));
	fStarted.push_back(team);
	return team;
}


bool
GreeterRoot::WaitForCommandsToEnd(bigtime_t timeout) const
{
	// The links in /proc name resolved paths, so this one is resolved too. The slash at the end
	// keeps a folder such as "bin2" from matching.
	std::string folder = fs::canonical(Host("/boot/beos/bin")).string() + "/";
	std::vector<team_id> running;
	for (const auto& process : fs::directory_iterator("/proc")) {
		std::string name = process.path().filename().string();
		if (name.find_first_not_of("0123456789") != std::string::npos)
			continue;
		// A process may end during the scan, or its link may be unreadable; the error code makes
		// the loop pass over it instead of throwing.
		std::error_code error;
		std::string program = fs::read_symlink(process.path() / "exe", error);
		if (!error && program.compare(0, folder.size(), folder) == 0)
			running.push_back(std::stoi(name));
	}
	bool ended = true;
	// WaitForExit() stands first so that each process is waited for, even after one has timed out.
	// The timeout applies to each process separately, and commands started after the scan are not
	// covered.
	for (team_id team : running)
		ended = WaitForExit(team, timeout) && ended;
	return ended;
}


std::vector<std::string>
GreeterRoot::AudioLog() const
{
	return Lines(ReadText(Host("/boot/var/log/audio")));
}


std::vector<std::string>
GreeterRoot::LaunchLog() const
{
	return Lines(ReadText(Host("/tmp/login_log")));
}


// #pragma mark - RunningGreeter


RunningGreeter::RunningGreeter(std::function<void()> beforeRun)
	:
	fBeforeRun(std::move(beforeRun)),
	fApp(NULL),
	fWindow(NULL),
	fRunning(false),
	fQuit(false)
{
	fThread = std::thread([this] { _Run(); });
	std::unique_lock<std::mutex> locker(fLock);
	// Returns once the application has passed or failed its InitCheck(); a failure shows as
	// HasQuit().
	fChanged.wait(locker, [this] { return fRunning || fQuit; });
}


RunningGreeter::~RunningGreeter()
{
	{
		// The lock keeps _Run() from deleting the application during the post. It must be released
		// before the join, because _Run() takes it once more on its way out.
		std::lock_guard<std::mutex> locker(fLock);
		if (!fQuit && fApp != NULL)
			fApp->PostMessage(B_QUIT_REQUESTED);
	}
	fThread.join();
}


void
RunningGreeter::_Run()
{
	GreeterApp* app = new GreeterApp();
	{
		std::lock_guard<std::mutex> locker(fLock);
		fApp = app;
		fRunning = app->InitCheck() == B_OK;
		fQuit = !fRunning;
	}
	if (fRunning && fBeforeRun)
		fBeforeRun();
	fChanged.notify_all();
	// Handles the application's messages on this thread and returns when it has quit.
	if (fRunning)
		app->Run();
	{
		// The pointers are cleared under the lock before the application is deleted, so whoever
		// takes the lock later finds NULL and not a dead object. fQuit therefore means that the
		// message loop has ended; the deletion may still be going on.
		std::lock_guard<std::mutex> locker(fLock);
		fQuit = true;
		fApp = NULL;
		fWindow = NULL;
	}
	// Closes the window, whose views end their threads.
	delete app;
	fChanged.notify_all();
}


bool
RunningGreeter::WaitUntilShown()
{
	// Tries for up to 30 seconds, as the window appears some time after the application starts to
	// run.
	bigtime_t end = system_time() + 30000000;
	while (system_time() < end) {
		PBootWin* window = NULL;
		{
			// A looper that has ended may stay locked: never wait for it
			// for long while holding our lock, which its thread wants.
			std::lock_guard<std::mutex> locker(fLock);
			if (fQuit)
				return false;
			if (fApp->LockWithTimeout(10000) == B_OK) {
				window = fApp->Window();
				fApp->Unlock();
			}
			if (window != NULL) {
				fWindow = window;
				// Unlike the bare pointer, the messenger notices when the window is gone; Locked()
				// depends on that.
				fWindowMessenger = BMessenger(window);
			}
		}
		// Waits outside our lock, so that the program's thread can go on meanwhile.
		if (window != NULL)
			return TestDisplay::WaitForIdle();
		snooze(5000);
	}
	return false;
}


bool
RunningGreeter::WaitUntilQuit(bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	// True at once if the program has quit already, false when the time runs out.
	return fChanged.wait_for(locker, std::chrono::microseconds(timeout),
		[this] { return fQuit; });
}


bool
RunningGreeter::HasQuit()
{
	std::lock_guard<std::mutex> locker(fLock);
	return fQuit;
}


PLoginView*
RunningGreeter::LoginView() const
{
	return fWindow != NULL ? fWindow->LoginView() : NULL;
}


// Once the program has quit its window is gone: the check and the lock are
// made under our lock, which the program's thread takes before it deletes
// the window. The window's own thread may delete it earlier (when it is
// closed): the messenger finds no window then.
bool
RunningGreeter::Locked(const std::function<void()>& action)
{
	std::lock_guard<std::mutex> locker(fLock);
	if (fQuit || fWindow == NULL
		|| fWindowMessenger.LockTargetWithTimeout(1000000) != B_OK) {
		return false;
	}
	// Runs with fLock held, which cannot be taken twice: the action must not call HasQuit(),
	// NoteText(), PostToApp() or Locked() itself. LoginView() takes no lock and may be used.
	action();
	fWindow->Unlock();
	return true;
}


std::string
RunningGreeter::NoteText()
{
	std::string text;
	Locked([&] { text = LoginView()->NoteLine()->Text(); });
	return text;
}


// A note slides in behind leading blanks, and it has arrived when none are left. The blank counts
// seen on the way are added to blanks, a repeated one once, for example 3, 2, 1, 0. The text is
// only sampled, so a quick step can be missed.
bool
RunningGreeter::WaitForNote(const std::string& text,
	std::vector<int32>* blanks, bigtime_t timeout)
{
	bigtime_t end = system_time() + timeout;
	while (system_time() < end && !HasQuit()) {
		std::string shown = NoteText();
		size_t first = shown.find_first_not_of(' ');
		if (first != std::string::npos && shown.substr(first) == text) {
			if (blanks != NULL
				&& (blanks->empty() || blanks->back() != (int32)first)) {
				blanks->push_back((int32)first);
			}
			if (first == 0)
				return true;
		}
		snooze(1000);
	}
	return false;
}


int32
RunningGreeter::CountNotePixels(rgb_color color, int tolerance)
{
	BRect line;
	Locked([&] {
		BStringView* note = LoginView()->NoteLine();
		line = note->ConvertToScreen(note->Bounds());
	});
	// Taken after the window is unlocked, since the window may need its lock to finish drawing. If
	// there was no window, the rectangle is still empty and the count is 0.
	return ScreenShot().Count(line, color, tolerance);
}


BRect
RunningGreeter::ScreenRect(BView* view, BRect rect)
{
	BRect result;
	Locked([&] { result = view->ConvertToScreen(rect); });
	return result;
}


void
RunningGreeter::TypeInto(BView* view, const std::string& text)
{
	// The focus decides where the keys go. The window is unlocked again before typing, so that it
	// can handle them.
	Locked([&] { view->MakeFocus(true); });
	for (char c : text) {
		// One byte makes one key, so the text has to be plain ASCII.
		char key[2] = { c, '\0' };
		TestDisplay::TypeKey(key);
	}
}


status_t
RunningGreeter::PostToApp(BMessage* message)
{
	std::lock_guard<std::mutex> locker(fLock);
	if (fApp == NULL)
		return B_BAD_VALUE;
	return fApp->PostMessage(message);
}

}
