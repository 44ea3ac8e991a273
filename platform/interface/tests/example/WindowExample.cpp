// Shows one shaped window with a view that draws a little of everything.
//   interface_window_example            on the display this program gets;
//                                       prints "shown" once it is on screen
//                                       and quits when its input ends.
//   interface_window_example --headless <file>
//                                       renders off screen and writes the
//                                       window's pixels (B, G, R, A rows) and
//                                       then one byte a pixel for its shape.
//   interface_window_example --locks <bits>
//                                       sets the keyboard locks and prints
//                                       the lock bits modifiers() then gives.
//   interface_window_example --desktop-color <workspace> [<r> <g> <b>]
//                                       sets the workspace's desktop colour
//                                       when given one, and prints "r,g,b"
//                                       of the colour the screen then gives.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <Bitmap.h>
#include <Picture.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

using BPrivate::TestDisplay;

namespace {

const BRect kFrame(40, 30, 239, 149);


class DemoView : public BView {
public:
	DemoView(BRect frame)
		:
		BView(frame, "demo", B_FOLLOW_ALL, B_WILL_DRAW)
	{
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	}

	void Draw(BRect) override
	{
		SetHighColor(200, 0, 0);
		FillRect(BRect(10, 10, 59, 39));
		SetHighColor(0, 0, 200);
		FillEllipse(BRect(70, 10, 129, 49));
		SetHighColor(0, 0, 0);
		StrokeLine(BPoint(10, 50), BPoint(190, 70));
		StrokeRect(BRect(140, 10, 189, 49));
		SetDrawingMode(B_OP_ALPHA);
		SetHighColor(0, 120, 0, 128);
		FillRoundRect(BRect(20, 30, 110, 60), 6, 6);
		SetDrawingMode(B_OP_OVER);
		SetHighColor(0, 0, 0);
		SetLowColor(ViewColor());
		DrawString("Vornix 123", BPoint(20, 100));
		BFont bold(be_bold_font);
		SetFont(&bold);
		DrawString("Bold", BPoint(130, 100));
	}
};


BWindow*
MakeWindow()
{
	BWindow* window = new BWindow(kFrame, "example", B_NO_BORDER_WINDOW_LOOK,
		B_NORMAL_WINDOW_FEEL, 0);
	DemoView* view = new DemoView(window->Bounds());
	window->AddChild(view);
	// Shaped: a round rect leaving the corners out.
	BPicture shape;
	window->Lock();
	view->BeginPicture(&shape);
	view->FillRoundRect(window->Bounds(), 24, 24);
	view->EndPicture();
	window->ClipWindowToPicture(&shape, BPoint(0, 0), 0);
	window->Unlock();
	return window;
}


int
RenderHeadless(const char* path)
{
	TestDisplay::UseHeadless(640, 480, 1);
	BWindow* window = MakeWindow();
	window->Show();
	if (!TestDisplay::WaitForIdle())
		return 1;
	BBitmap* pixels = TestDisplay::WindowBitmap(window);
	FILE* file = fopen(path, "wb");
	if (file == NULL || pixels == NULL)
		return 1;
	int32 width = kFrame.IntegerWidth() + 1;
	int32 height = kFrame.IntegerHeight() + 1;
	bool ok = true;
	for (int32 y = 0; y < height; y++) {
		ok = ok && fwrite((uint8*)pixels->Bits() + y * pixels->BytesPerRow(), 4,
			width, file) == (size_t)width;
	}
	for (int32 y = 0; y < height; y++) {
		for (int32 x = 0; x < width; x++) {
			uint8 in = TestDisplay::WindowShapeContains(window, BPoint(x, y));
			ok = ok && fwrite(&in, 1, 1, file) == 1;
		}
	}
	ok = fclose(file) == 0 && ok;
	delete pixels;
	window->Lock();
	window->Quit();
	return ok ? 0 : 1;
}


int
Show()
{
	BWindow* window = MakeWindow();
	window->Show();
	if (!TestDisplay::WaitForIdle())
		return 1;
	window->Lock();
	window->Sync();
	window->Unlock();
	// The display thread paints within a frame's time.
	usleep(300000);
	printf("shown\n");
	fflush(stdout);
	char buffer[64];
	while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
	}
	window->Lock();
	window->Quit();
	return 0;
}

}


int
main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[1], "--locks") == 0) {
		set_keyboard_locks((uint32)strtoul(argv[2], NULL, 0));
		printf("%u\n", (unsigned)(modifiers()
			& (B_CAPS_LOCK | B_SCROLL_LOCK | B_NUM_LOCK)));
		return 0;
	}
	if ((argc == 3 || argc == 6) && strcmp(argv[1], "--desktop-color") == 0) {
		uint32 workspace = (uint32)strtoul(argv[2], NULL, 0);
		BScreen screen;
		if (argc == 6) {
			rgb_color color = { (uint8)atoi(argv[3]), (uint8)atoi(argv[4]),
				(uint8)atoi(argv[5]), 255 };
			screen.SetDesktopColor(color, workspace, true);
		}
		rgb_color color = screen.DesktopColor(workspace);
		printf("%u,%u,%u\n", color.red, color.green, color.blue);
		return 0;
	}
	if (argc == 3 && strcmp(argv[1], "--headless") == 0)
		return RenderHeadless(argv[2]);
	return Show();
}
