// The controls' gallery drawn headless and on a real X server (Xvfb): both
// pictures are written to the build's test-output folder for people to
// look at; they are not compared with each other.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <Bitmap.h>
#include <ChildProcess.h>
#include <TempRoot.h>
#include <XSession.h>
#include <XvfbServer.h>

#include "ControlsTestSupport.h"

using namespace ctltest;

namespace {

using vxtest::ChildProcess;
using vxtest::ProgramDir;

// The gallery's window frame on the screen.
const int kLeft = 40, kTop = 40, kWidth = 640, kHeight = 480;


bool
Exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}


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
		ChildProcess headless;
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
	vxtest::XSession session(display);
	Display* x = session.Get();
	ASSERT_NE(x, nullptr);

	ChildProcess shown;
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
