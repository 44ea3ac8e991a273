// The real launcher on a real X server (Xvfb): its window is shaped with
// the Shape extension, slides away and comes back when the pointer
// touches it; a screenshot of the bar over the desktop goes to the test
// output.
#include "BarTestSupport.h"

#include "SystemIcons.h"
#include "WQLSettings.h"

#include <ChildProcess.h>
#include <Command.h>
#include <Directory.h>
#include <Messenger.h>
#include <XSession.h>
#include <XvfbServer.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace bartest;

namespace {

const char* const kXwininfo = "/usr/bin/xwininfo";
const rgb_color kDesktop = { 51, 102, 152, 255 };


bool
HostExists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}


struct Geometry {
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
	bool viewable = false;
};


Geometry
WindowGeometry(vxtest::XSession& session, Window window)
{
	Geometry geometry;
	geometry.viewable = session.Geometry(window, &geometry.x, &geometry.y,
		&geometry.width, &geometry.height) && session.StackIndex(window) >= 0;
	return geometry;
}


rgb_color
ScreenPixel(vxtest::XSession& session, int x, int y)
{
	unsigned long pixel = session.Pixel(x, y);
	return rgb_color{ (uint8)(pixel >> 16), (uint8)(pixel >> 8), (uint8)pixel,
		255 };
}


bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


TEST(X11, LauncherWindowIsShapedAndSlides)
{
	if (!vxtest::XvfbServer::IsInstalled() || !HostExists(kXwininfo))
		GTEST_SKIP() << "Xvfb or xwininfo is not installed";
	std::string launcher = vxtest::BuildBinDir() + "/WenkQuickLauncher";
	ASSERT_TRUE(HostExists(launcher)) << launcher;

	vxtest::TempRoot root;
	ASSERT_EQ(B_OK, InstallSystemIcons(64));
	ASSERT_EQ(B_OK, create_directory("/boot/home/config/QuickLaunch", 0755));
	ASSERT_EQ(B_OK, create_directory("/boot/home/Documents", 0755));
	PutFile("/boot/home/Notes.txt", "notes");
	PutFile("/boot/home/Report.txt", "report");
	MakeLink("/boot/home/config/QuickLaunch/Documents", "/boot/home/Documents");
	MakeLink("/boot/home/config/QuickLaunch/Notes.txt", "/boot/home/Notes.txt");
	MakeLink("/boot/home/config/QuickLaunch/Report.txt",
		"/boot/home/Report.txt");

	vxtest::XvfbServer server("1024x768x24");
	ASSERT_EQ(B_OK, server.InitCheck());
	std::string name = server.Name();
	vxtest::XSession session(name);
	Display* display = session.Get();
	ASSERT_NE(nullptr, display);

	// A plain desktop behind the bar.
	Window desktop = DefaultRootWindow(display);
	XSetWindowBackground(display, desktop, ((unsigned long)kDesktop.red << 16)
		| ((unsigned long)kDesktop.green << 8) | kDesktop.blue);
	XClearWindow(display, desktop);
	XWarpPointer(display, None, desktop, 0, 0, 0, 0, 100, 100);
	XSync(display, False);

	std::vector<std::string> environment = { "DISPLAY=" + name,
		"VORNIX_HEADLESS=", "VORNIX_ROOT=" + root.Path() };
	vxtest::ChildProcess program;
	ASSERT_TRUE(program.Start({ launcher }, environment));

	// The bar docks at the bottom, centred: 3 items of 70, 251 by 107
	// pixels.
	Window bar = 0;
	Geometry geometry;
	ASSERT_TRUE(WaitFor([&]() {
		if (bar == 0)
			bar = session.Find(kLauncherWindowTitle);
		if (bar != 0)
			geometry = WindowGeometry(session, bar);
		return geometry.viewable && geometry.width == 251
			&& geometry.y == 661;
	}, 20000000));
	EXPECT_EQ(107, geometry.height);
	EXPECT_NEAR((1023 - 250) / 2.0, geometry.x, 1);

	// Idle, away from the pointer, it slides down: 16 rows stay.
	ASSERT_TRUE(WaitFor([&]() {
		geometry = WindowGeometry(session, bar);
		return geometry.y == 752;
	}, 10000000)) << geometry.y;

	// The window has a real shape.
	char id[32];
	snprintf(id, sizeof(id), "0x%lx", (unsigned long)bar);
	std::string info;
	vxtest::RunCommand({ kXwininfo, "-display", name, "-shape", "-id", id },
		{}, &info);
	EXPECT_NE(std::string::npos, info.find("Window shape extents")) << info;
	EXPECT_EQ(std::string::npos, info.find("No window shape defined")) << info;

	// Touched, it comes back.
	XWarpPointer(display, None, desktop, 0, 0, 0, 0, geometry.x + 9, 760);
	XSync(display, False);
	ASSERT_TRUE(WaitFor([&]() {
		geometry = WindowGeometry(session, bar);
		return geometry.y == 661;
	}, 5000000)) << geometry.y;
	usleep(300000);
	XSync(display, False);

	// The rounded corners show the desktop; the bar's middle shows the
	// skin.
	EXPECT_TRUE(SameColor(kDesktop, ScreenPixel(session, geometry.x,
		geometry.y)));
	EXPECT_TRUE(SameColor(kDesktop, ScreenPixel(session,
		geometry.x + geometry.width - 1, geometry.y)));
	rgb_color middle = ScreenPixel(session, geometry.x + 9,
		geometry.y + geometry.height / 2);
	EXPECT_FALSE(SameColor(kDesktop, middle));
	EXPECT_FALSE(SameColor(rgb_color{ 255, 0, 255, 255 }, middle));
	EXPECT_TRUE(session.SaveScreen(OutputPath("launcher-xvfb.png")));

	// A right click whose release follows at once, in the same request or
	// a millisecond later, opens the bar's menu on the bar and the item's
	// menu on an item, as holding the button does; Escape closes it. Also
	// when the program is busy while both arrive (stopped here), so that
	// it handles the press only after the release.
	int itemX = geometry.x + 52;
	int itemY = geometry.y + 53;
	const struct {
		bool		onItem;
		bool		busy;
		int			gapMs;
	} clicks[] = {
		{ false, false, 0 }, { false, false, 1 }, { false, false, 0 },
		{ false, false, 1 }, { false, true, 0 }, { false, true, 1 },
		{ true, false, 0 }, { true, false, 1 }, { true, true, 0 },
		{ true, true, 1 },
	};
	for (const auto& click : clicks) {
		SCOPED_TRACE(::testing::Message() << (click.onItem ? "item" : "bar")
			<< (click.busy ? ", busy" : "") << ", " << click.gapMs << " ms");
		const char* menuTitle = click.onItem ? "item_menu"
			: "Mircha acha menu acha!";
		auto menuShown = [&]() {
			Window menu = session.Find(menuTitle);
			return menu != 0 && session.StackIndex(menu) >= 0;
		};
		XWarpPointer(display, None, desktop, 0, 0, 0, 0,
			click.onItem ? itemX : geometry.x + 9,
			click.onItem ? itemY : 760);
		XSync(display, False);
		if (click.busy) {
			ASSERT_EQ(0, kill(program.Pid(), SIGSTOP));
		}
		XTestFakeButtonEvent(display, 3, True, 0);
		XTestFakeButtonEvent(display, 3, False, click.gapMs);
		XSync(display, False);
		if (click.busy) {
			ASSERT_EQ(0, kill(program.Pid(), SIGCONT));
		}
		EXPECT_TRUE(WaitFor(menuShown, 5000000));
		session.Keys({ XK_Escape });
		EXPECT_TRUE(WaitFor([&]() { return !menuShown(); }, 5000000));
	}

	// Asked to quit, it writes its settings and ends.
	EXPECT_EQ(B_OK, BMessenger(kLauncherSignature).SendMessage(
		B_QUIT_REQUESTED));
	int status = program.Stop(10000);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	EXPECT_EQ(kBottom, WQLSettings(NULL).Position());
}

}	// namespace
