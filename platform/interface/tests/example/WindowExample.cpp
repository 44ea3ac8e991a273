// Shows one shaped window with a view that draws a little of everything.
//   interface_window_example            on the display this program gets;
//                                       prints "shown" once it is on screen,
//                                       recolours its first rectangle and
//                                       prints "recolored" when it reads a
//                                       line "recolor", and quits when its
//                                       input ends.
//   interface_window_example --headless <file> [--recolored]
//                                       renders off screen (with the first
//                                       rectangle recoloured) and writes the
//                                       window's pixels (B, G, R, A rows) and
//                                       then one byte a pixel for its shape.
//   interface_window_example --locks <bits>
//                                       sets the keyboard locks and prints
//                                       the lock bits modifiers() then gives.
//   interface_window_example --desktop-color <workspace> [<r> <g> <b>]
//                                       sets the workspace's desktop colour
//                                       when given one, and prints "r,g,b"
//                                       of the colour the screen then gives.
//   interface_window_example --windows <window>...
//                                       shows windows described as
//                                       "look:feel:flags:title:l,t,r,b"
//                                       (looks titled, document, floating,
//                                       modal, bordered, none; feels normal,
//                                       modal-app, modal-all, floating-app,
//                                       floating-all; flags as a number),
//                                       prints "shown", then a line for each
//                                       move, resize, zoom, quit request and
//                                       shortcut (Shift+Control+Command+L,
//                                       Command+F) of the first one, and
//                                       quits when its input ends.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <Bitmap.h>
#include <Message.h>
#include <Picture.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include "SharedSegment.h"

#include <string>
#include <vector>

using BPrivate::TestDisplay;

namespace {

const BRect kFrame(40, 30, 339, 259);


class DemoView : public BView {
public:
	DemoView(BRect frame)
		:
		BView(frame, "demo", B_FOLLOW_ALL, B_WILL_DRAW)
	{
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	}

	// Only the first rectangle is drawn again.
	void Recolor()
	{
		fRecolored = true;
		Invalidate(kFirstRect);
	}

	void Draw(BRect) override
	{
		if (fRecolored)
			SetHighColor(0, 160, 40);
		else
			SetHighColor(200, 0, 0);
		FillRect(kFirstRect);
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

private:
	static constexpr BRect kFirstRect = BRect(10, 10, 59, 39);
	bool fRecolored = false;
};


void
Recolor(BWindow* window)
{
	window->Lock();
	((DemoView*)window->FindView("demo"))->Recolor();
	window->Unlock();
}


// Waits up to a second for this program to map an image the X server
// reads; whether it did.
bool
WaitForSharedSegment()
{
	for (int i = 0; i < 200; i++) {
		if (MapsSharedSegment("/proc/self/maps"))
			return true;
		usleep(5000);
	}
	return false;
}


BWindow*
MakeWindow(bool onScreen)
{
	// Made small and sized twice before it shows, as a program that fits
	// its window to the screen does: its first frame is whole at the last
	// size, even where the display had readied an image for the size
	// before.
	BWindow* window = new BWindow(BRect(0, 0, 9, 9), "example",
		B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
	window->ResizeTo(kFrame.Width() / 2, kFrame.Height() * 2);
	if (onScreen)
		WaitForSharedSegment();
	window->MoveTo(kFrame.LeftTop());
	window->ResizeTo(kFrame.Width(), kFrame.Height());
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
RenderHeadless(const char* path, bool recolored)
{
	TestDisplay::UseHeadless(640, 480, 1);
	BWindow* window = MakeWindow(false);
	window->Show();
	if (!TestDisplay::WaitForIdle())
		return 1;
	if (recolored) {
		Recolor(window);
		if (!TestDisplay::WaitForIdle())
			return 1;
	}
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
	BWindow* window = MakeWindow(true);
	window->Show();
	if (!TestDisplay::WaitForIdle())
		return 1;
	// On the screen once Sync() returns.
	window->Lock();
	window->Sync();
	window->Unlock();
	printf("shown\n");
	fflush(stdout);
	char line[64];
	while (fgets(line, sizeof(line), stdin) != NULL) {
		if (strcmp(line, "recolor\n") != 0)
			continue;
		Recolor(window);
		if (!TestDisplay::WaitForIdle())
			return 1;
		window->Lock();
		window->Sync();
		window->Unlock();
		printf("recolored\n");
		fflush(stdout);
	}
	window->Lock();
	window->Quit();
	return 0;
}

// A window that says what happened to it, one line each.
class ReportingWindow : public BWindow {
public:
	ReportingWindow(BRect frame, const char* title, window_look look,
		window_feel feel, uint32 flags)
		:
		BWindow(frame, title, look, feel, flags)
	{
		BView* view = new BView(Bounds(), "content", B_FOLLOW_ALL,
			B_WILL_DRAW);
		view->SetViewColor(10, 120, 200);
		AddChild(view);
		BMessage* control = new BMessage('shct');
		control->AddString("name", "control-l");
		AddShortcut('L', B_SHIFT_KEY | B_CONTROL_KEY, control);
		BMessage* command = new BMessage('shct');
		command->AddString("name", "command-f");
		AddShortcut('F', 0, command);
	}

	void FrameMoved(BPoint where) override
	{
		Say("moved %d %d", (int)where.x, (int)where.y);
	}

	void FrameResized(float width, float height) override
	{
		Say("resized %d %d", (int)width, (int)height);
	}

	void Zoom(BPoint origin, float width, float height) override
	{
		Say("zoom");
		BWindow::Zoom(origin, width, height);
	}

	bool QuitRequested() override
	{
		Say("quit requested");
		return false;
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'shct') {
			const char* name = "";
			message->FindString("name", &name);
			Say("shortcut %s", name);
			return;
		}
		BWindow::MessageReceived(message);
	}

private:
	template<typename... Args>
	void Say(const char* format, Args... args)
	{
		printf(format, args...);
		printf("\n");
		fflush(stdout);
	}
};


bool
ParseWindow(const char* spec, BWindow** window)
{
	std::vector<std::string> parts;
	std::string text(spec);
	size_t start = 0;
	for (int i = 0; i < 4; i++) {
		size_t colon = text.find(':', start);
		if (colon == std::string::npos)
			return false;
		parts.push_back(text.substr(start, colon - start));
		start = colon + 1;
	}
	parts.push_back(text.substr(start));
	struct { const char* name; window_look look; } looks[] = {
		{"titled", B_TITLED_WINDOW_LOOK}, {"document", B_DOCUMENT_WINDOW_LOOK},
		{"floating", B_FLOATING_WINDOW_LOOK}, {"modal", B_MODAL_WINDOW_LOOK},
		{"bordered", B_BORDERED_WINDOW_LOOK}, {"none", B_NO_BORDER_WINDOW_LOOK}};
	struct { const char* name; window_feel feel; } feels[] = {
		{"normal", B_NORMAL_WINDOW_FEEL}, {"modal-app", B_MODAL_APP_WINDOW_FEEL},
		{"modal-all", B_MODAL_ALL_WINDOW_FEEL},
		{"floating-app", B_FLOATING_APP_WINDOW_FEEL},
		{"floating-all", B_FLOATING_ALL_WINDOW_FEEL}};
	window_look look = B_TITLED_WINDOW_LOOK;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
	bool lookFound = false, feelFound = false;
	for (const auto& entry : looks) {
		if (parts[0] == entry.name) {
			look = entry.look;
			lookFound = true;
		}
	}
	for (const auto& entry : feels) {
		if (parts[1] == entry.name) {
			feel = entry.feel;
			feelFound = true;
		}
	}
	float l, t, r, b;
	if (!lookFound || !feelFound || sscanf(parts[4].c_str(), "%f,%f,%f,%f", &l, &t, &r, &b) != 4)
		return false;
	*window = new ReportingWindow(BRect(l, t, r, b), parts[3].c_str(), look,
		feel, (uint32)strtoul(parts[2].c_str(), NULL, 0));
	return true;
}


int
ShowWindows(int count, char** specs)
{
	std::vector<BWindow*> windows;
	for (int i = 0; i < count; i++) {
		BWindow* window;
		if (!ParseWindow(specs[i], &window)) {
			fprintf(stderr, "bad window: %s\n", specs[i]);
			return 2;
		}
		windows.push_back(window);
		window->Show();
		if (!TestDisplay::WaitForIdle())
			return 1;
	}
	// The display thread paints within a frame's time.
	usleep(300000);
	printf("shown\n");
	fflush(stdout);
	char buffer[64];
	while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
	}
	for (BWindow* window : windows) {
		window->Lock();
		window->Quit();
	}
	return 0;
}

}


int
main(int argc, char** argv)
{
	if (argc >= 3 && strcmp(argv[1], "--windows") == 0)
		return ShowWindows(argc - 2, argv + 2);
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
	if ((argc == 3 || (argc == 4 && strcmp(argv[3], "--recolored") == 0))
		&& strcmp(argv[1], "--headless") == 0) {
		return RenderHeadless(argv[2], argc == 4);
	}
	return Show();
}
