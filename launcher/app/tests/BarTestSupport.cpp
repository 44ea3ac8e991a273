/*
 * Runs the launcher inside the test program and lets tests read its bar from outside.
 * BarTest::SetUp fills a temporary root with links and settings, then a test calls
 * LauncherRun::Start, which runs the application on a thread of its own and returns once the bar
 * has loaded. From then on the test and the launcher share the window and the bar, so the readers
 * here go through Locked. Settings have to be written before Start, and Quit joins the thread
 * before the application is deleted.
 */
#include "BarTestSupport.h"

#include "LauncherWindow.h"
#include "SystemIcons.h"
#include "WQLSettings.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <Path.h>
#include <Roster.h>
#include <SymLink.h>
#include <private/AppInstall.h>

#include <Command.h>
#include <WindowTesting.h>

#include <signal.h>

namespace bartest {

const char* const kRecorderSignature = "application/x-vnd.vornix-test-recorder";
const BRect kScreen(0, 0, 1023, 767);

namespace {

// Initialised for its side effect, before the tests run. BRect edges are inclusive, so Width() is
// 1023 and the display gets 1023 + 1 = 1024 columns, and likewise 768 rows. kScreen is constructed
// at run time too, so it has to stay above this line.
const bool sHeadless = vxtest::UseHeadlessDisplay((int32)kScreen.Width() + 1,
	(int32)kScreen.Height() + 1);

}	// namespace


std::string
LinkTarget(const char* path)
{
	BSymLink link(path);
	char target[B_PATH_NAME_LENGTH];
	if (link.InitCheck() != B_OK || !link.IsSymLink())
		return std::string();
	ssize_t length = link.ReadLink(target, sizeof(target));
	if (length < 0)
		return std::string();
	// Built from the returned length, so no terminating NUL is needed.
	return std::string(target, length);
}


std::vector<std::string>
FolderOrder(const char* path)
{
	std::vector<std::string> names;
	BDirectory folder(path);
	entry_ref ref;
	while (folder.GetNextRef(&ref) == B_OK)
		names.push_back(ref.name);
	return names;
}


void
InstallRecorder()
{
	std::string program = vxtest::BuildBinDir() + "/wql_test_recorder";
	// B_MULTIPLE_LAUNCH gives every launch its own process, so a recorder still running does not
	// swallow the next one.
	ASSERT_EQ(B_OK, BPrivate::InstallApplication(program.c_str(),
		"/boot/apps", kRecorderSignature, B_MULTIPLE_LAUNCH));
	BMimeType type(kRecorderSignature);
	BMessage types;
	types.AddString("types", "text/plain");
	ASSERT_EQ(B_OK, type.SetSupportedTypes(&types));
}


// Polls until the record is not empty, then lets the recorder's process end before returning, so
// that it does not run on into the next step of a test.
std::string
WaitForRecord(bigtime_t timeout)
{
	std::string record;
	WaitFor([&]() {
		record = GetFile("/boot/home/launched");
		return !record.empty();
	}, timeout);
	size_t start = record.find("pid:");
	if (start != std::string::npos) {
		// Skips the four characters of "pid:"; stoi stops at the first non-digit, so "pid:123"
		// followed by a newline gives 123.
		pid_t pid = std::stoi(record.substr(start + 4));
		if (!vxtest::WaitForProcessEnd(pid, 5000000)) {
			kill(pid, SIGKILL);
			vxtest::WaitForProcessEnd(pid, 5000000);
		}
	}
	// Without this the next call would return the old record at once, and a test expecting no
	// launch would see one.
	BEntry("/boot/home/launched").Remove();
	return record;
}


void
WriteSettings(int32 iconSize, int32 position, bool autoHide,
	bool lockPosition)
{
	WQLSettings settings(NULL);
	settings.SetIconSize(iconSize);
	settings.SetPosition(position);
	settings.SetAutoHide(autoHide);
	settings.SetLockPosition(lockPosition);
	settings.SavePrefs();
}


// #pragma mark - LauncherRun


LauncherRun::LauncherRun()
	:
	fApplication(NULL),
	fWindow(NULL),
	fBar(NULL)
{
}


// A std::thread that is still joinable when destroyed ends the program, so this also covers a
// Start that an assertion left halfway.
LauncherRun::~LauncherRun()
{
	Quit();
}


void
LauncherRun::Start()
{
	ASSERT_EQ(NULL, fApplication);
	// The application belongs to the thread that runs it.
	sem_id made = create_sem(0, "application made");
	fRunner = std::thread([this, made]() {
		fApplication = new BApplication(kLauncherSignature);
		release_sem(made);
		fApplication->Run();
	});
	// The semaphore starts at 0, so this blocks until the runner has set fApplication; the lines
	// below would otherwise race with it.
	acquire_sem(made);
	delete_sem(made);
	ASSERT_EQ(B_OK, fApplication->InitCheck());
	fWindow = MakeLauncherWindow();
	fBar = dynamic_cast<PWQLView*>(fWindow->ChildAt(0));
	ASSERT_NE(nullptr, fBar);
	fWindow->Show();

	bool loaded = WaitFor([this]() {
		bool done = false;
		// The lock is taken anew for each poll, which leaves the window's thread free to work in
		// between.
		Locked([&]() { done = fBar->IsLoaded(); });
		return done;
	});
	ASSERT_TRUE(loaded);
	TestDisplay::WaitForIdle();
}


void
LauncherRun::Quit()
{
	if (fApplication == NULL)
		return;
	fApplication->PostMessage(B_QUIT_REQUESTED);
	// The runner may still be inside Run(), so the application is deleted only after the join.
	// This holds as well when the launcher was already quit from its menu.
	if (fRunner.joinable())
		fRunner.join();
	delete fApplication;
	// Makes a second Quit return early, as when a test quits and TearDown follows.
	fApplication = NULL;
	fWindow = NULL;
	fBar = NULL;
}


// If the lock fails, the function does not run and only this method is left. Callers therefore
// preset their result to a value that cannot pass for success.
void
LauncherRun::Locked(const std::function<void()>& function)
{
	ASSERT_TRUE(fWindow->Lock());
	function();
	fWindow->Unlock();
}


BRect
LauncherRun::WindowFrame()
{
	BRect frame;
	Locked([&]() { frame = fWindow->Frame(); });
	return frame;
}


BRect
LauncherRun::DockedFrame()
{
	// The middle of the whole frame may lie off the screen when the bar is hidden. With only rows
	// 752 to 767 showing, the pointer goes to 759.5.
	BRect visible = WindowFrame() & kScreen;
	TestDisplay::MoveMouse(BPoint((visible.left + visible.right) / 2,
		(visible.top + visible.bottom) / 2));
	bool back = WaitFor([this]() {
		bool hidden = true;
		Locked([&]() { hidden = fBar->SlidAway(); });
		return !hidden;
	});
	// The ASSERT macros return without a value, so they cannot be used in a method that returns a
	// frame.
	EXPECT_TRUE(back);
	return WindowFrame();
}


std::vector<BRect>
LauncherRun::ItemFrames()
{
	std::vector<BRect> frames;
	Locked([&]() {
		for (int32 i = 0; i < fBar->CountChildren(); i++)
			frames.push_back(fBar->ChildAt(i)->Frame());
	});
	return frames;
}


std::vector<std::string>
LauncherRun::ItemNames()
{
	std::vector<std::string> names;
	Locked([&]() {
		for (int32 i = 0; i < fBar->CountChildren(); i++)
			names.push_back(fBar->ChildAt(i)->Name());
	});
	return names;
}


LaunchItem*
LauncherRun::ItemNamed(const char* name)
{
	LaunchItem* found = NULL;
	Locked([&]() {
		for (int32 i = 0; i < fBar->CountChildren(); i++) {
			if (strcmp(fBar->ChildAt(i)->Name(), name) == 0)
				found = dynamic_cast<LaunchItem*>(fBar->ChildAt(i));
		}
	});
	return found;
}


BPoint
LauncherRun::ItemCenter(int32 index)
{
	BPoint center;
	Locked([&]() {
		BView* item = fBar->ChildAt(index);
		// Bounds, not Frame, because the item itself converts the point. For bounds from 0 to 63
		// the centre 31.5 becomes 31, a whole pixel.
		BRect bounds = item->Bounds();
		center = item->ConvertToScreen(BPoint(
			floorf((bounds.left + bounds.right) / 2),
			floorf((bounds.top + bounds.bottom) / 2)));
	});
	return center;
}


BPoint
LauncherRun::BackgroundPoint()
{
	// Between the first item and the bar's edge along it: inside the
	// skin, outside every item.
	BPoint point;
	// Needs at least one item, as the point is lined up with the middle of the first. The 9 runs
	// along x in a row and along y in a column.
	Locked([&]() {
		BRect first = fBar->ChildAt(0)->Frame();
		BPoint local;
		if (fBar->Orientation() == kHorizontal)
			local = BPoint(9, floorf((first.top + first.bottom) / 2));
		else
			local = BPoint(floorf((first.left + first.right) / 2), 9);
		point = fBar->ConvertToScreen(local);
	});
	return point;
}


bool
LauncherRun::WaitForItems(int32 count)
{
	return WaitFor([&]() {
		// No real count is -1, so a failed lock is not taken for an empty bar. A count that
		// already matches returns at once, which says nothing about a rebuild still to come.
		int32 items = -1;
		Locked([&]() { items = fBar->CountChildren(); });
		return items == count;
	});
}


// #pragma mark - BarTest


void
BarTest::SetUp()
{
	// The icons a new root gets, so that every item has one.
	ASSERT_EQ(B_OK, InstallSystemIcons(64));
	InstallRecorder();
	ASSERT_EQ(B_OK, create_directory("/boot/home/config/QuickLaunch", 0755));
	PutFile("/boot/home/Notes.txt", "some notes\n");
	WriteTextAttr("/boot/home/Notes.txt", "BEOS:TYPE", "text/plain");
	ASSERT_EQ(B_OK, create_directory("/boot/home/Documents", 0755));
	PutFile("/boot/home/Report.txt", "a report\n");
	WriteTextAttr("/boot/home/Report.txt", "BEOS:TYPE", "text/plain");

	MakeLink("/boot/home/config/QuickLaunch/wql_test_recorder",
		"/boot/apps/wql_test_recorder");
	MakeLink("/boot/home/config/QuickLaunch/Notes.txt", "/boot/home/Notes.txt");
	MakeLink("/boot/home/config/QuickLaunch/Documents", "/boot/home/Documents");
	MakeLink("/boot/home/config/QuickLaunch/Latest report",
		"/boot/home/Report.txt");
	// The bar stays where the tests point at it; the tests of its motion
	// switch auto-hide on.
	WriteSettings(64, kBottom, false);
}


void
BarTest::TearDown()
{
	// Stops the launcher while the temporary root still exists.
	fLauncher.Quit();
}

}	// namespace bartest
