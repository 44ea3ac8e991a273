// The file manager stand-in, launched by signature in a root of its own:
// the desktop background drawn again on 'Tbgr' (its log and its screen),
// and folders opened from refs.
#include <private/AppInstall.h>
#include <private/RemoteTestDisplay.h>
#include <private/TestDisplay.h>

#include <AppDefs.h>
#include <Bitmap.h>
#include <Entry.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Node.h>
#include <Roster.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramSupport.h"

using BPrivate::RemoteTestDisplay;

// The tests launch the installed Tracker in a temporary root and follow it in two ways: by the
// lines it writes to its log and by the pixels of its headless screen. Since it runs as a process
// of its own, a test first waits for the number of log lines it expects, then for the display to
// be idle, and only then reads pixels. The background setting is an attribute of the desktop
// folder; RedrawBackground makes the running program read it again.
extern char** environ;

namespace {

const char* const kSignature = "application/x-vnd.Be-TRAK";
// These are paths of the platform. HostPath turns them into real ones where the test itself opens
// the file with the standard library.
const char* const kLog = "/boot/var/log/Tracker";
const char* const kDesktop = "/boot/home/Desktop";
const char* const kPicture = "/boot/home/red.png";
// The headless screen of the programs.
const BRect kScreen(0, 0, 1023, 767);
const rgb_color kRed = { 220, 20, 30, 255 };
const int32 kPictureWidth = 64;
const int32 kPictureHeight = 48;


bool
SameColor(rgb_color a, rgb_color b)
{
	// Alpha is left out, so only the visible colour counts.
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


std::string
ColorText(rgb_color color)
{
	// The form of the colour field in the log: kRed would be "220,20,30".
	return std::to_string(color.red) + "," + std::to_string(color.green)
		+ "," + std::to_string(color.blue);
}


// Runs an outside tool, each argument apart; its exit status.
int
RunTool(const std::vector<std::string>& arguments)
{
	std::vector<char*> argv;
	std::vector<std::string> copies = arguments;
	for (std::string& argument : copies)
		argv.push_back(argument.data());
	argv.push_back(NULL);
	pid_t pid;
	// Looks the tool up in PATH. A tool that cannot be started gives a result other than 0 here as
	// well.
	if (posix_spawnp(&pid, argv[0], NULL, NULL, argv.data(), environ) != 0)
		return -1;
	int status;
	if (waitpid(pid, &status, 0) != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


class TrackerTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(B_OK, fDisplay.InitCheck());
		ASSERT_EQ(B_OK, BPrivate::InstallApplication(
			(vxtest::BuildBinDir() + "/Tracker").c_str(), "/boot/beos/system",
			kSignature, B_SINGLE_LAUNCH));
		// Taken in the test's own process; the file manager is expected to use the same colour,
		// both in its log and on the screen.
		fDesktopColor = ui_color(B_DESKTOP_COLOR);
	}

	void TearDown() override
	{
		// fTeam is -1 until something was launched, and EndProgram takes a negative team as
		// nothing to end.
		EXPECT_TRUE(toolstest::EndProgram(fTeam));
	}

	void Launch()
	{
		ASSERT_EQ(B_OK, be_roster->Launch(kSignature, (BMessage*)NULL,
			&fTeam));
		// The first line is written at the start, so once it is there the program is running and
		// later lines can be counted from it.
		ASSERT_TRUE(WaitForLogLines(1));
	}

	std::vector<std::string> Log() const
	{
		return toolstest::ReadLines(fRoot.HostPath(kLog));
	}

	bool WaitForLogLines(size_t count) const
	{
		// A thousand looks, 10 milliseconds apart, about ten seconds in all.
		for (int i = 0; i < 1000; i++) {
			if (Log().size() >= count)
				return true;
			snooze(10000);
		}
		return false;
	}

	// Sends 'Tbgr' and gives the line the file manager wrote for it.
	std::string RedrawBackground()
	{
		// Counted before the message is sent, so the count is also the index of the first new
		// line.
		size_t before = Log().size();
		BMessenger tracker(kSignature);
		EXPECT_TRUE(tracker.IsValid());
		// Success means only that the message was delivered; that it was handled shows in the log.
		EXPECT_EQ(B_OK, tracker.SendMessage('Tbgr'));
		if (!WaitForLogLines(before + 1))
			return "";
		// The log line alone does not say that the screen is finished, and callers read pixels
		// next.
		EXPECT_TRUE(fDisplay.WaitForIdle(fTeam, 30000000));
		return Log()[before];
	}

	rgb_color Pixel(BPoint where)
	{
		// Starts as an unlikely colour, so a read that fails is not taken for an expected one.
		rgb_color color = { 1, 2, 3, 4 };
		EXPECT_EQ(B_OK, fDisplay.ScreenPixel(fTeam, where, &color));
		return color;
	}

	void WritePicture()
	{
		// A BRect includes both its edges, so 0 to 63 is 64 pixels wide.
		BBitmap bitmap(BRect(0, 0, kPictureWidth - 1, kPictureHeight - 1),
			B_RGBA32);
		ASSERT_EQ(B_OK, bitmap.InitCheck());
		uint8* bits = (uint8*)bitmap.Bits();
		// B_RGBA32 stores blue, green, red, alpha. A row is 64 times 4 bytes without padding, so
		// one index can run through all the rows.
		for (int32 i = 0; i < kPictureWidth * kPictureHeight; i++) {
			bits[i * 4] = kRed.blue;
			bits[i * 4 + 1] = kRed.green;
			bits[i * 4 + 2] = kRed.red;
			bits[i * 4 + 3] = 255;
		}
		ASSERT_EQ(B_OK, BPrivate::TestDisplay::SaveBitmapPNG(&bitmap,
			fRoot.HostPath(kPicture).c_str()));
	}

	void WriteSettings(const BMessage& settings)
	{
		// Flatten writes into a buffer of the caller, which has to be as large as FlattenedSize
		// says.
		std::vector<char> flat(settings.FlattenedSize());
		ASSERT_EQ(B_OK, settings.Flatten(flat.data(), flat.size()));
		WriteAttribute(B_MESSAGE_TYPE, flat);
	}

	// Kept apart from WriteSettings so that a test can also store bytes that are no message.
	void WriteAttribute(type_code type, const std::vector<char>& data)
	{
		BNode desktop(kDesktop);
		ASSERT_EQ(B_OK, desktop.InitCheck());
		// WriteAttr returns the number of bytes written, so a short write fails here as an error
		// does.
		ASSERT_EQ((ssize_t)data.size(), desktop.WriteAttr("be:bgndimginfo",
			type, 0, data.data(), data.size()));
	}

	// The workspaces are a mask with one bit each. The default -1 has all bits set, while 0x2
	// leaves out the first workspace, the one the log calls 0.
	BMessage Settings(const char* path, int32 mode, BPoint offset = B_ORIGIN,
		int32 workspaces = -1)
	{
		BMessage settings;
		settings.AddString("be:bgndimginfopath", path);
		settings.AddInt32("be:bgndimginfoworkspaces", workspaces);
		settings.AddInt32("be:bgndimginfomode", mode);
		settings.AddPoint("be:bgndimginfooffset", offset);
		return settings;
	}

	// Built first and destroyed last, so the headless setting covers the link and the programs the
	// test launches.
	toolstest::HeadlessPrograms fHeadless;
	vxtest::TempRoot		fRoot;
	RemoteTestDisplay		fDisplay;
	team_id					fTeam = -1;
	rgb_color				fDesktopColor;
};

}


TEST_F(TrackerTest, RedrawsTheBackgroundWhenAsked)
{
	Launch();
	std::string colorField = "\tcolor=" + ColorText(fDesktopColor);
	EXPECT_EQ("background\tstart\tworkspace=0" + colorField + "\timage=none",
		Log()[0]);
	ASSERT_TRUE(fDisplay.WaitForIdle(fTeam, 30000000));
	// The middle of the 1024 x 768 screen, inside the picture when it is centred, scaled or tiled.
	BPoint center(512, 384);
	EXPECT_TRUE(SameColor(fDesktopColor, Pixel(center)));

	// A new setting shows only once the desktop is asked to redraw.
	WritePicture();
	WriteSettings(Settings(kPicture, 1));
	// Gives the program a tenth of a second in which it could react to the attribute; neither log
	// nor screen may change.
	snooze(100000);
	EXPECT_EQ(1u, Log().size());
	EXPECT_TRUE(SameColor(fDesktopColor, Pixel(center)));

	struct Case {
		const char* name;
		int32 mode;
		BPoint offset;
		// Points that must be red, and below them points that must keep the desktop colour. They
		// lie on the picture's edge and one pixel beyond: at offset (10, 20) the last pixel is (10
		// + 63, 20 + 47) = (73, 67), so (74, 67) is outside. Scaled and tiled pictures fill the
		// screen and leave no point for the second list.
		std::vector<BPoint> picture;
		std::vector<BPoint> colour;
	} cases[] = {
		// Centred: 64 x 48 from (480, 360).
		{ "centred", 1, B_ORIGIN,
			{ center, BPoint(480, 360), BPoint(543, 407) },
			{ BPoint(479, 384), BPoint(544, 384), BPoint(512, 359),
				BPoint(512, 408), BPoint(0, 0) } },
		{ "at its offset", 0, BPoint(10, 20),
			{ BPoint(10, 20), BPoint(73, 67) },
			{ BPoint(9, 20), BPoint(10, 19), BPoint(74, 67), center } },
		{ "scaled", 2, B_ORIGIN,
			{ BPoint(0, 0), center, BPoint(1023, 767) }, {} },
		{ "tiled", 3, B_ORIGIN,
			{ BPoint(0, 0), BPoint(64 * 5 + 3, 48 * 7 + 5),
				BPoint(1023, 767) }, {} },
	};
	// The same running program takes each setting in turn, so a picture must also clear away what
	// the one before it drew.
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		WriteSettings(Settings(kPicture, test.mode, test.offset));
		EXPECT_EQ("background\tTbgr\tworkspace=0" + colorField + "\timage="
			+ kPicture + "\tmode=" + std::to_string(test.mode),
			RedrawBackground());
		for (BPoint where : test.picture)
			EXPECT_TRUE(SameColor(kRed, Pixel(where))) << where.x << "," << where.y;
		for (BPoint where : test.colour) {
			EXPECT_TRUE(SameColor(fDesktopColor, Pixel(where)))
				<< where.x << "," << where.y;
		}
	}

	// A picture without transparency (B_RGB32) is drawn as it is.
	std::string opaque = fRoot.HostPath("/boot/home/opaque.png");
	// PNG24 makes the tool write a file without an alpha channel. No shell is involved, so the
	// parentheses need no quoting.
	ASSERT_EQ(0, RunTool({ "convert", "-size", "64x48",
		"xc:rgb(220,20,30)", "PNG24:" + opaque }));
	WriteSettings(Settings("/boot/home/opaque.png", 1));
	EXPECT_EQ("background\tTbgr\tworkspace=0" + colorField
		+ "\timage=/boot/home/opaque.png\tmode=1", RedrawBackground());
	EXPECT_TRUE(SameColor(kRed, Pixel(center)));
	// One pixel left of the centred picture. The tiled case had covered this point, so the old
	// picture has to be gone.
	EXPECT_TRUE(SameColor(fDesktopColor, Pixel(BPoint(479, 384))));

	// Without the setting, the colour alone.
	BNode(kDesktop).RemoveAttr("be:bgndimginfo");
	// With no picture the line ends after the image field and has no mode.
	EXPECT_EQ("background\tTbgr\tworkspace=0" + colorField + "\timage=none",
		RedrawBackground());
	EXPECT_TRUE(SameColor(fDesktopColor, Pixel(center)));
	EXPECT_TRUE(SameColor(fDesktopColor, Pixel(BPoint(0, 0))));
}


TEST_F(TrackerTest, ShowsTheColourWhenTheSettingCannotBeUsed)
{
	Launch();
	WritePicture();
	// A setting that cannot be used is logged as no picture, so the cases differ only in what
	// follows this text.
	std::string prefix = "background\tTbgr\tworkspace=0\tcolor="
		+ ColorText(fDesktopColor) + "\timage=none";

	struct Case {
		const char* name;
		// Used by the first case alone; the others leave it empty and take the message with the
		// same index from settings.
		std::vector<char> attribute;
		const char* problem;
	} cases[] = {
		{ "not a message", std::vector<char>(40, 'x'),
			"\tproblem=unreadable be:bgndimginfo" },
		{ "a mode nobody knows", {}, "\tproblem=unreadable be:bgndimginfo" },
		{ "a missing picture", {},
			"\tproblem=cannot read /boot/home/gone.png" },
		{ "another workspace's picture", {}, "" },
		{ "no picture", {}, "" },
	};
	// Must stay in the order of cases, as the two are matched by index. The empty message in front
	// only keeps the indexes equal and is not written.
	std::vector<BMessage> settings = {
		BMessage(),
		Settings(kPicture, 9),
		Settings("/boot/home/gone.png", 1),
		Settings(kPicture, 1, B_ORIGIN, 0x2),
		Settings("", 1),
	};
	for (size_t i = 0; i < std::size(cases); i++) {
		const Case& test = cases[i];
		SCOPED_TRACE(test.name);
		if (i == 0)
			WriteAttribute(B_MESSAGE_TYPE, test.attribute);
		else
			WriteSettings(settings[i]);
		std::string line = RedrawBackground();
		// Position 0 means that the line starts with this text; more may follow the problem.
		EXPECT_EQ(0u, line.find(prefix + test.problem)) << line;
		if (test.problem[0] == '\0') {
			// Without a problem the line has to end there, which the check of its start alone
			// would not show.
			EXPECT_EQ(prefix, line);
		}
		EXPECT_TRUE(SameColor(fDesktopColor, Pixel(BPoint(512, 384))));
	}
}


TEST_F(TrackerTest, OpensTheFoldersItIsGiven)
{
	std::string trash = fRoot.HostPath("/boot/home/Desktop/Trash");
	std::ofstream(trash + "/b-letter") << "text";
	std::ofstream(trash + "/C-notes") << "text";
	std::filesystem::create_directory(trash + "/a-folder");
	// The link lies beside the trash and not in it, so the trash still has the three entries
	// counted below.
	ASSERT_EQ(0, symlink("/boot/home/Desktop/Trash",
		fRoot.HostPath("/boot/home/Desktop/Trash link").c_str()));

	// Opening a folder starts the file manager with it.
	entry_ref trashRef;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/Desktop/Trash", &trashRef));
	ASSERT_EQ(B_OK, be_roster->Launch(&trashRef, (BMessage*)NULL, &fTeam));
	// One line for the desktop's first drawing and one for the opened folder.
	ASSERT_TRUE(WaitForLogLines(2));
	// The desktop draws itself on its own thread, in either order.
	std::vector<std::string> log = Log();
	// Sorting puts "background" before "open", so each line has a fixed index whichever was
	// written first.
	std::sort(log.begin(), log.begin() + 2);
	EXPECT_EQ(0u, log[0].find("background\tstart\t"));
	EXPECT_EQ("open\t/boot/home/Desktop/Trash\t3 entries", log[1]);

	// The folder's window stands in front of the desktop.
	ASSERT_TRUE(fDisplay.WaitForIdle(fTeam, 30000000));
	// The first point lies in the folder's window, the second outside it, where the desktop must
	// still show.
	EXPECT_FALSE(SameColor(fDesktopColor, Pixel(BPoint(200, 200))));
	EXPECT_TRUE(SameColor(fDesktopColor, Pixel(BPoint(600, 600))));

	// The running file manager takes the next ones: the same folder (also
	// through a link) is not opened twice; a file is no folder.
	entry_ref linkRef, fileRef, emptyRef;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/Desktop/Trash link",
		&linkRef));
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/Desktop/Trash/b-letter",
		&fileRef));
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/config", &emptyRef));
	BMessage refs(B_REFS_RECEIVED);
	refs.AddRef("refs", &linkRef);
	refs.AddRef("refs", &fileRef);
	refs.AddRef("refs", &emptyRef);
	ASSERT_EQ(B_OK, BMessenger(kSignature).SendMessage(&refs));
	ASSERT_TRUE(WaitForLogLines(5));
	log = Log();
	// The link is logged under the path of the folder it leads to, which is how the open window is
	// recognised.
	EXPECT_EQ("open\t/boot/home/Desktop/Trash\talready open", log[2]);
	EXPECT_EQ("open\t/boot/home/Desktop/Trash/b-letter\tnot a folder",
		log[3]);
	// Only the start is compared, as the test does not set how many entries this folder has.
	EXPECT_EQ(0u, log[4].find("open\t/boot/home/config\t"));
	EXPECT_EQ(5u, log.size());
}


TEST_F(TrackerTest, ShowsTheDesktopFoldersEntriesAsIcons)
{
	// Both entries are made before the launch, so they are there when the desktop is first drawn.
	// The expected order, notes.txt before Projects, holds only when upper and lower case are
	// compared alike.
	std::filesystem::create_directories(fRoot.HostPath(kDesktop)
		+ "/Projects");
	std::ofstream(fRoot.HostPath(kDesktop) + "/notes.txt") << "to do\n";
	Launch();
	ASSERT_TRUE(fDisplay.WaitForIdle(fTeam, 30000000));

	// Down the right edge by name: the notes' page, the projects' folder,
	// the trash's can; below them nothing but the desktop.
	const float left = kScreen.right - 10 - 72 + 1 + 20;
	// Here left is 1023 - 10 - 72 + 1 + 20 = 962, so the centres lie at x = 978 and, 60 pixels
	// apart, at y = 26, 86, 146 and 206.
	auto iconCentre = [&](int32 index) {
		return BPoint(left + 16, 10 + index * 60 + 16);
	};
	const rgb_color kPage = { 255, 255, 255, 255 };
	const rgb_color kFolder = { 250, 204, 90, 255 };
	const rgb_color kCan = { 176, 182, 190, 255 };
	EXPECT_TRUE(SameColor(kPage, Pixel(iconCentre(0))));
	EXPECT_TRUE(SameColor(kFolder, Pixel(iconCentre(1))));
	EXPECT_TRUE(SameColor(kCan, Pixel(iconCentre(2))));
	// The first free place below the three icons, at (978, 206).
	EXPECT_TRUE(SameColor(fDesktopColor, Pixel(iconCentre(3))));
	// Each has its name under it: a row through the letters crosses ink.
	for (int32 index = 0; index < 3; index++) {
		// Counts the pixels that differ from the desktop colour in a row of 29, from 14 left of
		// the centre to 14 right of it. More than three must differ, which an empty row cannot
		// reach.
		int32 ink = 0;
		BPoint centre = iconCentre(index);
		for (float x = centre.x - 14; x <= centre.x + 14; x++)
			ink += SameColor(fDesktopColor, Pixel(BPoint(x, centre.y + 26))) ? 0 : 1;
		EXPECT_GT(ink, 3) << index;
	}
}
