// The controls' gallery drawn headless and on a real X server (Xvfb): both
// pictures are written to the build's test-output folder for people to
// look at; they are not compared with each other.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <Bitmap.h>
#include <TempRoot.h>
#include <XvfbServer.h>

#include "ControlsTestSupport.h"

using namespace ctltest;

namespace {

// The gallery's window frame on the screen.
const int kLeft = 40, kTop = 40, kWidth = 640, kHeight = 480;


std::string
ProgramDir()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return ".";
	path[length] = '\0';
	std::string dir(path);
	return dir.substr(0, dir.rfind('/'));
}


bool
Exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}


// A child process, ended and reaped when the object goes.
class Child {
public:
	~Child() { Stop(0); }

	bool Start(const std::vector<std::string>& args,
		const std::vector<std::string>& environment, bool pipes)
	{
		int in[2] = {-1, -1}, out[2] = {-1, -1};
		if (pipes && (pipe(in) != 0 || pipe(out) != 0))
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
			dup2(pipes ? in[0] : null, STDIN_FILENO);
			dup2(pipes ? out[1] : null, STDOUT_FILENO);
			// The child keeps only its own ends, so its input can end.
			if (pipes) {
				close(in[0]);
				close(in[1]);
				close(out[0]);
				close(out[1]);
			}
			for (const std::string& entry : environment)
				putenv(const_cast<char*>(entry.c_str()));
			execv(argv[0], argv.data());
			_exit(127);
		}
		if (pipes) {
			close(in[0]);
			close(out[1]);
			fIn = in[1];
			fOut = out[0];
		}
		return true;
	}

	std::string ReadLine(int timeoutMs)
	{
		std::string line;
		while (true) {
			struct pollfd fd = {fOut, POLLIN, 0};
			if (poll(&fd, 1, timeoutMs) <= 0)
				return "";
			char c;
			if (read(fOut, &c, 1) != 1)
				return "";
			if (c == '\n')
				return line;
			line += c;
		}
	}

	// Closes the input, waits a while for the exit, then ends it.
	int Stop(int graceMs)
	{
		if (fIn >= 0)
			close(fIn);
		if (fOut >= 0)
			close(fOut);
		fIn = fOut = -1;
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

private:
	pid_t fPid = -1;
	int fIn = -1;
	int fOut = -1;
};


bool
IsPng(const std::string& path)
{
	FILE* file = fopen(path.c_str(), "rb");
	if (file == nullptr)
		return false;
	unsigned char signature[8] = {};
	size_t read = fread(signature, 1, sizeof(signature), file);
	fclose(file);
	const unsigned char expected[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a,
		'\n'};
	return read == 8 && memcmp(signature, expected, 8) == 0;
}

}


TEST(ControlsGallery, HeadlessPictureAndXvfbScreenshot)
{
	std::string gallery = ProgramDir() + "/interface_controls_gallery";
	ASSERT_TRUE(Exists(gallery)) << gallery;
	vxtest::TempRoot root;

	std::string headlessPath = OutputPath("controls-gallery-headless.png");
	unlink(headlessPath.c_str());
	{
		Child headless;
		ASSERT_TRUE(headless.Start({gallery, "--headless", headlessPath},
			{"VORNIX_HEADLESS=1"}, false));
		int status = headless.Stop(120000);
		ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	}
	EXPECT_TRUE(IsPng(headlessPath));
	std::cout << "headless gallery: " << headlessPath << std::endl;
	RecordProperty("headless_png", headlessPath);

	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";
	vxtest::XvfbServer server("800x600x24");
	ASSERT_EQ(server.InitCheck(), B_OK);
	std::string display = server.Name();
	Display* x = nullptr;
	for (int tries = 0; tries < 100 && x == nullptr; tries++) {
		x = XOpenDisplay(display.c_str());
		if (x == nullptr)
			usleep(50000);
	}
	ASSERT_NE(x, nullptr);

	Child shown;
	ASSERT_TRUE(shown.Start({gallery}, {"DISPLAY=" + display,
		"VORNIX_HEADLESS="}, true));
	EXPECT_EQ(shown.ReadLine(120000), "shown");

	// The window's thread paints after "shown" too: the screen is looked at
	// until it shows the gallery or a minute has passed.
	BBitmap screenshot(BRect(0, 0, kWidth - 1, kHeight - 1), B_RGBA32);
	ASSERT_EQ(screenshot.InitCheck(), B_OK);
	int32 panel = 0;
	int32 dark = 0;
	int32 blue = 0;
	rgb_color panelColor = ui_color(B_PANEL_BACKGROUND_COLOR);
	auto drawn = [&]() {
		return panel > kWidth * kHeight / 4 && dark > 2000 && blue > 20;
	};
	for (int tries = 0; tries < 600 && !drawn(); tries++) {
		if (tries > 0)
			usleep(100000);
		XImage* image = XGetImage(x, DefaultRootWindow(x), kLeft, kTop,
			kWidth, kHeight, AllPlanes, ZPixmap);
		ASSERT_NE(image, nullptr);
		panel = dark = blue = 0;
		for (int y = 0; y < kHeight; y++) {
			uint8* row = (uint8*)screenshot.Bits()
				+ y * screenshot.BytesPerRow();
			for (int x0 = 0; x0 < kWidth; x0++) {
				unsigned long pixel = XGetPixel(image, x0, y);
				rgb_color color = {(uint8)(pixel >> 16), (uint8)(pixel >> 8),
					(uint8)pixel, 255};
				row[x0 * 4 + 0] = color.blue;
				row[x0 * 4 + 1] = color.green;
				row[x0 * 4 + 2] = color.red;
				row[x0 * 4 + 3] = 255;
				if (SameColor(color, panelColor))
					panel++;
				if (IsDark(color))
					dark++;
				if (IsNavigationBlue(color))
					blue++;
			}
		}
		XDestroyImage(image);
	}
	XCloseDisplay(x);

	std::string screenshotPath = OutputPath("controls-gallery-xvfb.png");
	EXPECT_EQ(TestDisplay::SaveBitmapPNG(&screenshot,
		screenshotPath.c_str()), B_OK);
	EXPECT_TRUE(IsPng(screenshotPath));
	std::cout << "Xvfb gallery: " << screenshotPath << std::endl;
	RecordProperty("xvfb_png", screenshotPath);

	// The real window shows the grey panel, text, and the focus mark.
	EXPECT_GT(panel, kWidth * kHeight / 4);
	EXPECT_GT(dark, 2000);
	EXPECT_GT(blue, 20);

	int status = shown.Stop(10000);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
