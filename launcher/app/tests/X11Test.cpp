// The real launcher on a real X server (Xvfb): its window is shaped with
// the Shape extension, slides away and comes back when the pointer
// touches it; a screenshot of the bar over the desktop goes to the test
// output.
#include "BarTestSupport.h"

#include "SystemIcons.h"
#include "WQLSettings.h"

#include <Bitmap.h>
#include <Directory.h>
#include <Messenger.h>
#include <XvfbServer.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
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


// A child process, ended and reaped when the object goes.
class Child {
public:
	~Child() { Stop(); }

	bool Start(const std::vector<std::string>& args,
		const std::vector<std::string>& environment, bool capture = false)
	{
		int out[2] = { -1, -1 };
		if (capture && pipe(out) != 0)
			return false;
		std::vector<char*> argv;
		for (const std::string& arg : args)
			argv.push_back(const_cast<char*>(arg.c_str()));
		argv.push_back(nullptr);
		fPid = fork();
		if (fPid < 0)
			return false;
		if (fPid == 0) {
			int null = open("/dev/null", O_RDWR);
			dup2(null, STDIN_FILENO);
			dup2(capture ? out[1] : null, STDOUT_FILENO);
			dup2(null, STDERR_FILENO);
			for (const std::string& entry : environment)
				putenv(const_cast<char*>(entry.c_str()));
			execv(argv[0], argv.data());
			_exit(127);
		}
		if (capture) {
			close(out[1]);
			fOut = out[0];
		}
		return true;
	}

	// Everything the child writes until it ends.
	std::string ReadAll()
	{
		std::string text;
		char buffer[512];
		ssize_t length;
		while (fOut >= 0 && (length = read(fOut, buffer, sizeof(buffer))) > 0)
			text.append(buffer, length);
		return text;
	}

	// Waits for the end; after the grace time the child is ended.
	int Stop(int graceMs = 3000)
	{
		if (fOut >= 0)
			close(fOut);
		fOut = -1;
		if (fPid <= 0)
			return -1;
		int status = -1;
		for (int waited = 0; waited < graceMs; waited += 10) {
			if (waitpid(fPid, &status, WNOHANG) == fPid) {
				fPid = -1;
				return status;
			}
			usleep(10000);
		}
		kill(fPid, SIGTERM);
		waitpid(fPid, &status, 0);
		fPid = -1;
		return -1;
	}

	bool Running()
	{
		return fPid > 0 && waitpid(fPid, NULL, WNOHANG) == 0;
	}

private:
	pid_t	fPid = -1;
	int		fOut = -1;
};


std::string
RunCommand(const std::vector<std::string>& args,
	const std::vector<std::string>& environment)
{
	Child child;
	if (!child.Start(args, environment, true))
		return "";
	std::string output = child.ReadAll();
	child.Stop();
	return output;
}


// The launcher's top-level X window, found by its title.
Window
FindWindow(Display* display, Window parent, const char* title)
{
	Window root, up, *children = NULL;
	unsigned int count = 0;
	Window found = 0;
	if (!XQueryTree(display, parent, &root, &up, &children, &count))
		return 0;
	for (unsigned int i = 0; i < count && found == 0; i++) {
		char* name = NULL;
		if (XFetchName(display, children[i], &name) && name != NULL) {
			if (strcmp(name, title) == 0)
				found = children[i];
			XFree(name);
		}
		if (found == 0)
			found = FindWindow(display, children[i], title);
	}
	if (children != NULL)
		XFree(children);
	return found;
}


// The connection closes whatever way the test ends.
struct DisplayCloser {
	void operator()(Display* display) const { XCloseDisplay(display); }
};


struct Geometry {
	int x = 0;
	int y = 0;
	unsigned width = 0;
	unsigned height = 0;
	bool viewable = false;
};


Geometry
WindowGeometry(Display* display, Window window)
{
	Geometry geometry;
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(display, window, &attributes))
		return geometry;
	Window child;
	XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0,
		&geometry.x, &geometry.y, &child);
	geometry.width = attributes.width;
	geometry.height = attributes.height;
	geometry.viewable = attributes.map_state == IsViewable;
	return geometry;
}


rgb_color
ScreenPixel(Display* display, int x, int y)
{
	XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1,
		AllPlanes, ZPixmap);
	if (image == NULL)
		return rgb_color{ 0, 0, 0, 0 };
	unsigned long pixel = XGetPixel(image, 0, 0);
	XDestroyImage(image);
	return rgb_color{ (uint8)(pixel >> 16), (uint8)(pixel >> 8), (uint8)pixel,
		255 };
}


bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


// The whole screen as a PNG for people to look at.
void
SaveScreen(Display* display, const std::string& path)
{
	int width = DisplayWidth(display, DefaultScreen(display));
	int height = DisplayHeight(display, DefaultScreen(display));
	XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0,
		width, height, AllPlanes, ZPixmap);
	ASSERT_NE(nullptr, image);
	BBitmap bitmap(BRect(0, 0, width - 1, height - 1), B_RGBA32);
	for (int y = 0; y < height; y++) {
		uint8* row = (uint8*)bitmap.Bits() + y * bitmap.BytesPerRow();
		for (int x = 0; x < width; x++) {
			unsigned long pixel = XGetPixel(image, x, y);
			row[x * 4] = pixel & 0xff;
			row[x * 4 + 1] = (pixel >> 8) & 0xff;
			row[x * 4 + 2] = (pixel >> 16) & 0xff;
			row[x * 4 + 3] = 255;
		}
	}
	XDestroyImage(image);
	EXPECT_EQ(B_OK, TestDisplay::SaveBitmapPNG(&bitmap, path.c_str()));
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
	std::unique_ptr<Display, DisplayCloser> connection;
	for (int tries = 0; tries < 100 && connection == nullptr; tries++) {
		connection.reset(XOpenDisplay(name.c_str()));
		if (connection == nullptr)
			usleep(50000);
	}
	ASSERT_NE(nullptr, connection);
	Display* display = connection.get();

	// A plain desktop behind the bar.
	Window desktop = DefaultRootWindow(display);
	XSetWindowBackground(display, desktop, ((unsigned long)kDesktop.red << 16)
		| ((unsigned long)kDesktop.green << 8) | kDesktop.blue);
	XClearWindow(display, desktop);
	XWarpPointer(display, None, desktop, 0, 0, 0, 0, 100, 100);
	XSync(display, False);

	std::vector<std::string> environment = { "DISPLAY=" + name,
		"VORNIX_HEADLESS=", "VORNIX_ROOT=" + root.Path() };
	Child program;
	ASSERT_TRUE(program.Start({ launcher }, environment));

	// The bar docks at the bottom, centred: 3 items of 70, 251 by 107
	// pixels.
	Window bar = 0;
	Geometry geometry;
	ASSERT_TRUE(WaitFor([&]() {
		if (bar == 0)
			bar = FindWindow(display, desktop, kLauncherWindowTitle);
		if (bar != 0)
			geometry = WindowGeometry(display, bar);
		return geometry.viewable && geometry.width == 251
			&& geometry.y == 661;
	}, 20000000));
	EXPECT_EQ(107u, geometry.height);
	EXPECT_NEAR((1023 - 250) / 2.0, geometry.x, 1);

	// Idle, away from the pointer, it slides down: 16 rows stay.
	ASSERT_TRUE(WaitFor([&]() {
		geometry = WindowGeometry(display, bar);
		return geometry.y == 752;
	}, 10000000)) << geometry.y;

	// The window has a real shape.
	char id[32];
	snprintf(id, sizeof(id), "0x%lx", (unsigned long)bar);
	std::string info = RunCommand({ kXwininfo, "-display", name, "-shape", "-id", id },
		{});
	EXPECT_NE(std::string::npos, info.find("Window shape extents")) << info;
	EXPECT_EQ(std::string::npos, info.find("No window shape defined")) << info;

	// Touched, it comes back.
	XWarpPointer(display, None, desktop, 0, 0, 0, 0, geometry.x + 9, 760);
	XSync(display, False);
	ASSERT_TRUE(WaitFor([&]() {
		geometry = WindowGeometry(display, bar);
		return geometry.y == 661;
	}, 5000000)) << geometry.y;
	usleep(300000);
	XSync(display, False);

	// The rounded corners show the desktop; the bar's middle shows the
	// skin.
	EXPECT_TRUE(SameColor(kDesktop, ScreenPixel(display, geometry.x,
		geometry.y)));
	EXPECT_TRUE(SameColor(kDesktop, ScreenPixel(display,
		geometry.x + geometry.width - 1, geometry.y)));
	rgb_color middle = ScreenPixel(display, geometry.x + 9,
		geometry.y + geometry.height / 2);
	EXPECT_FALSE(SameColor(kDesktop, middle));
	EXPECT_FALSE(SameColor(rgb_color{ 255, 0, 255, 255 }, middle));
	SaveScreen(display, OutputPath("launcher-xvfb.png"));

	// Asked to quit, it writes its settings and ends.
	EXPECT_EQ(B_OK, BMessenger(kLauncherSignature).SendMessage(
		B_QUIT_REQUESTED));
	int status = program.Stop(10000);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	EXPECT_EQ(kBottom, WQLSettings(NULL).Position());

	connection.reset();
}

}	// namespace
