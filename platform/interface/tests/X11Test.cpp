// Real windows under Xvfb: what the X server shows is the headless
// rendering of the same window, shape included; without a window manager
// the display draws the windows' frames, which move, resize, zoom and
// close them; a window manager gets the hints instead; windows keep their
// levels against other programs' windows; shortcuts with Control fire.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/WindowFrame.h"
#include "example/SharedSegment.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <ChildProcess.h>
#include <OS.h>
#include <Window.h>
#include <TempRoot.h>
#include <XSession.h>
#include <XvfbServer.h>

namespace {

using vxtest::ChildProcess;
using vxtest::ProgramDir;

const int kLeft = 40, kTop = 30, kWidth = 300, kHeight = 230;


bool
Exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}


std::string
Example()
{
	return ProgramDir() + "/interface_window_example";
}


std::vector<std::string>
DisplayEnvironment(const std::string& display)
{
	return {"DISPLAY=" + display, "VORNIX_HEADLESS="};
}


BPoint
Middle(BRect rect)
{
	return BPoint(floorf((rect.left + rect.right) / 2),
		floorf((rect.top + rect.bottom) / 2));
}

}


namespace {

// The headless rendering of the example window: its pixels (B, G, R, A),
// then a byte a pixel for its shape.
std::vector<uint8_t>
HeadlessRendering(const vxtest::TempRoot& root, bool recolored)
{
	std::string rawPath = root.Path() + "/headless.raw";
	std::vector<std::string> arguments = {Example(), "--headless", rawPath};
	if (recolored)
		arguments.push_back("--recolored");
	ChildProcess headless;
	if (!headless.Start(arguments, {"VORNIX_HEADLESS=1"}, false))
		return {};
	int status = headless.Stop(30000);
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return {};
	std::vector<uint8_t> raw((size_t)kWidth * kHeight * 5);
	FILE* file = fopen(rawPath.c_str(), "rb");
	if (file == nullptr)
		return {};
	bool read = fread(raw.data(), 1, raw.size(), file) == raw.size();
	fclose(file);
	return read ? raw : std::vector<uint8_t>();
}


// How many pixels of the window's shape on the screen differ from the
// rendering; the first few are described. *outside is the screen's pixel
// at the window's cut corner.
int
Differences(Display* x, const std::vector<uint8_t>& raw, std::string* report,
	unsigned long* outside, int* inside)
{
	XImage* image = XGetImage(x, DefaultRootWindow(x), kLeft, kTop, kWidth,
		kHeight, AllPlanes, ZPixmap);
	if (image == nullptr)
		return -1;
	int differences = 0;
	*inside = 0;
	report->clear();
	const uint8_t* shape = raw.data() + (size_t)kWidth * kHeight * 4;
	for (int y = 0; y < kHeight; y++) {
		for (int x0 = 0; x0 < kWidth; x0++) {
			unsigned long pixel = XGetPixel(image, x0, y) & 0xffffff;
			const uint8_t* p = raw.data() + ((size_t)y * kWidth + x0) * 4;
			unsigned long expected = ((unsigned long)p[2] << 16)
				| ((unsigned long)p[1] << 8) | p[0];
			if (shape[(size_t)y * kWidth + x0] == 0) {
				if (x0 == 0 && y == 0)
					*outside = pixel;
				continue;
			}
			(*inside)++;
			if (pixel != expected && differences++ < 5) {
				char line[96];
				snprintf(line, sizeof(line), "pixel %d,%d: screen %06lx,"
					" headless %06lx\n", x0, y, pixel, expected);
				*report += line;
			}
		}
	}
	XDestroyImage(image);
	return differences;
}

}


namespace {

// Starts a server in a new IPC namespace of its own that holds segments,
// full of grey, by the numbers a program's first segments get in another
// new namespace: a server that took the program's segment numbers as its
// own would show that grey. This thread comes back to its namespace.
std::unique_ptr<vxtest::XvfbServer>
ServerAmongOtherSegments()
{
	int own = open("/proc/self/ns/ipc", O_RDONLY | O_CLOEXEC);
	if (own < 0 || unshare(CLONE_NEWIPC) != 0) {
		if (own >= 0)
			close(own);
		return nullptr;
	}
	const size_t kSize = 1 << 20;
	bool held = true;
	for (int i = 0; i < 16 && held; i++) {
		int id = shmget(IPC_PRIVATE, kSize, IPC_CREAT | 0600);
		void* address = id >= 0 ? shmat(id, NULL, 0) : (void*)-1;
		held = address != (void*)-1;
		if (held) {
			memset(address, 0x5a, kSize);
			shmdt(address);
		}
	}
	// The segments go with the namespace, when the server ends.
	std::unique_ptr<vxtest::XvfbServer> server;
	if (held)
		server.reset(new vxtest::XvfbServer("640x480x24"));
	bool back = setns(own, CLONE_NEWIPC) == 0;
	close(own);
	return back ? std::move(server) : nullptr;
}

}


TEST(X11, RealWindowShowsTheHeadlessRendering)
{
	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";
	ASSERT_TRUE(Exists(Example())) << Example();
	vxtest::TempRoot root;
	// The first frame, and the window after one rectangle was drawn again.
	std::vector<uint8_t> first = HeadlessRendering(root, false);
	std::vector<uint8_t> recolored = HeadlessRendering(root, true);
	ASSERT_FALSE(first.empty());
	ASSERT_FALSE(recolored.empty());
	ASSERT_NE(first, recolored);

	// The pixels go to the server in shared memory; through the socket
	// where the server has no shared memory, or cannot attach the
	// program's (as on another machine: here the program keeps its
	// segments in an IPC namespace of its own), or has segments of its own
	// by the same numbers (the server in another namespace).
	struct Path {
		const char* name;
		std::vector<std::string> options;
		std::vector<std::string> prefix;
		bool shared;
		bool otherSegments;
	};
	const Path paths[] = {
		{"shared memory", {}, {}, true, false},
		{"socket", {"-extension", "MIT-SHM"}, {}, false, false},
		{"segments refused", {}, {"/usr/bin/unshare", "--ipc"}, false, false},
		{"other segments by the same numbers", {},
			{"/usr/bin/unshare", "--ipc"}, false, true},
	};
	for (const Path& path : paths) {
		SCOPED_TRACE(path.name);
		if (!path.prefix.empty() && system("/usr/bin/unshare --ipc true") != 0) {
			ADD_FAILURE() << "no IPC namespace can be made here";
			continue;
		}
		std::unique_ptr<vxtest::XvfbServer> server = path.otherSegments
			? ServerAmongOtherSegments()
			: std::make_unique<vxtest::XvfbServer>("640x480x24",
				path.options);
		ASSERT_NE(server, nullptr);
		ASSERT_EQ(server->InitCheck(), B_OK);
		vxtest::XSession session(server->Name());
		Display* x = session.Get();
		ASSERT_NE(x, nullptr);

		std::vector<std::string> command = path.prefix;
		command.push_back(Example());
		ChildProcess shown;
		ASSERT_TRUE(shown.Start(command, DisplayEnvironment(server->Name()),
			true));
		EXPECT_EQ(shown.ReadLine(30000), "shown");
		// The program says so once Sync() returned: by then the pixels are
		// on the screen, whichever way they went.
		std::string report;
		unsigned long outside = 0;
		int inside = 0;
		EXPECT_EQ(Differences(x, first, &report, &outside, &inside), 0)
			<< report;
		EXPECT_GT(inside, kWidth * kHeight * 9 / 10);
		// The cut corner shows what lies behind the window, not the panel.
		EXPECT_NE(outside, 0xd8d8d8ul);
		// A refused segment stays mapped in the program, sent from there.
		if (path.prefix.empty()) {
			std::string maps = "/proc/" + std::to_string(shown.Pid())
				+ "/maps";
			EXPECT_EQ(MapsSharedSegment(maps.c_str()), path.shared);
		}

		// Only the changed part is sent, into the image kept from the
		// first frame.
		ASSERT_TRUE(shown.Send("recolor\n"));
		EXPECT_TRUE(shown.WaitForLine("recolored"));
		EXPECT_EQ(Differences(x, recolored, &report, &outside, &inside), 0)
			<< report;

		shown.CloseInput();
		int status = shown.Stop(10000);
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	}

	vxtest::XvfbServer server("640x480x24");
	ASSERT_EQ(server.InitCheck(), B_OK);
	std::string display = server.Name();
	// Keyboard locks are the server's: set exactly, read back by another
	// program, without an application object.
	for (const char* locks : {"0x28", "0x08", "0x10", "0x38", "0"}) {
		ChildProcess setter;
		ASSERT_TRUE(setter.Start({Example(), "--locks", locks},
			{"DISPLAY=" + display, "VORNIX_HEADLESS="}, true));
		EXPECT_EQ(setter.ReadLine(10000),
			std::to_string(strtoul(locks, nullptr, 0))) << locks;
		setter.Stop();
	}
}


TEST(X11, WithoutAWindowManagerTheDisplayDrawsFramesThatWork)
{
	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";
	vxtest::XvfbServer server("640x480x24");
	ASSERT_EQ(server.InitCheck(), B_OK);
	vxtest::XSession x(server.Name());
	ASSERT_NE(x.Get(), nullptr);

	ChildProcess program;
	ASSERT_TRUE(program.Start({Example(), "--windows",
		"titled:normal:0:Framed:100,100,299,249"},
		DisplayEnvironment(server.Name()), true));
	ASSERT_TRUE(program.WaitForLine("shown"));

	BRect content(100, 100, 299, 249);
	BPrivate::WindowFrame frame = BPrivate::FrameOf(content,
		B_TITLED_WINDOW_LOOK, 0, "Framed");
	// The tab of the active window, the border, and past the tab's end
	// what lies behind the window.
	BPoint grip((frame.close.right + frame.zoom.left) / 2,
		Middle(frame.tab).y);
	EXPECT_TRUE(vxtest::WaitFor([&] { return x.Pixel(grip.x, frame.tab.top + 2)
		== 0xffcb00ul; }));
	EXPECT_EQ(x.Pixel(content.left - 3, 150), 0xd8d8d8ul);
	unsigned long behind = x.Pixel(content.right - 5, frame.tab.top + 3);
	EXPECT_NE(behind, 0xffcb00ul);
	EXPECT_NE(behind, 0xd8d8d8ul);
	EXPECT_EQ(x.Pixel(150, 150), 0x0a78c8ul);

	// Shortcuts with Control and with Command (Alt) alone.
	x.Keys({XK_Shift_L, XK_Control_L, XK_Alt_L, XK_l});
	EXPECT_TRUE(program.WaitForLine("shortcut control-l"));
	x.Keys({XK_Alt_L, XK_f});
	EXPECT_TRUE(program.WaitForLine("shortcut command-f"));

	// The tab moves the window.
	x.Drag(grip.x, grip.y, grip.x + 60, grip.y + 40);
	EXPECT_TRUE(program.WaitForLine("moved 160 140"));
	content.OffsetBy(60, 40);
	EXPECT_TRUE(vxtest::WaitFor([&] { return x.Pixel(grip.x + 60, frame.tab.top + 42)
		== 0xffcb00ul && x.Pixel(content.left + 5, content.top + 5)
		== 0x0a78c8ul; }));

	// The corner resizes it.
	x.Drag(content.right + 3, content.bottom + 3, content.right + 53,
		content.bottom + 33);
	EXPECT_TRUE(program.WaitForLine("resized 249 179"));
	content.right += 50;
	content.bottom += 30;
	EXPECT_TRUE(vxtest::WaitFor([&] { return x.Pixel(content.right - 2,
		content.bottom - 2) == 0x0a78c8ul; }));

	// The zoom box zooms it, the close box asks it to quit.
	frame = BPrivate::FrameOf(content, B_TITLED_WINDOW_LOOK, 0, "Framed");
	BPoint zoom = Middle(frame.zoom);
	x.Click(zoom.x, zoom.y);
	EXPECT_TRUE(program.WaitForLine("zoom"));
	EXPECT_TRUE(program.WaitForLine("resized 629 448"));
	BPoint close = Middle(BPrivate::FrameOf(BRect(5, 26, 634, 474),
		B_TITLED_WINDOW_LOOK, 0, "Framed").close);
	x.Click(close.x, close.y);
	EXPECT_TRUE(program.WaitForLine("quit requested"));

	program.CloseInput();
	int status = program.Stop(10000);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}


TEST(X11, AWindowManagerGetsTheHintsAndDrawsTheFrames)
{
	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";
	vxtest::XvfbServer server("640x480x24");
	ASSERT_EQ(server.InitCheck(), B_OK);
	vxtest::XSession x(server.Name());
	ASSERT_NE(x.Get(), nullptr);
	// The test announces a window manager as one does: it owns the
	// screen's manager selection.
	Window manager = XCreateSimpleWindow(x.Get(), DefaultRootWindow(x.Get()),
		0, 0, 1, 1, 0, 0, 0);
	XSetSelectionOwner(x.Get(), x.Intern("WM_S0"), manager, CurrentTime);
	XSync(x.Get(), False);
	ASSERT_EQ(XGetSelectionOwner(x.Get(), x.Intern("WM_S0")), manager);

	ChildProcess program;
	ASSERT_TRUE(program.Start({Example(), "--windows",
		"titled:normal:0:Main:100,100,299,249",
		"modal:modal-app:0:Ask:150,150,349,249",
		"floating:floating-all:0:Tools:400,100,499,199"},
		DisplayEnvironment(server.Name()), true));
	ASSERT_TRUE(program.WaitForLine("shown"));

	Window main = x.Find("Main");
	Window ask = x.Find("Ask");
	Window tools = x.Find("Tools");
	ASSERT_NE(main, 0u);
	ASSERT_NE(ask, 0u);
	ASSERT_NE(tools, 0u);
	// No frame of the display's own: the X window is the window.
	XWindowAttributes attributes;
	ASSERT_TRUE(XGetWindowAttributes(x.Get(), main, &attributes));
	EXPECT_EQ(attributes.width, 200);
	EXPECT_EQ(attributes.height, 150);
	EXPECT_FALSE(attributes.override_redirect);

	struct Case {
		Window window;
		const char* type;
		const char* state;
	} cases[] = {
		{ main, "_NET_WM_WINDOW_TYPE_NORMAL", nullptr },
		{ ask, "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE_MODAL" },
		{ tools, "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_STATE_ABOVE" },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.type);
		std::vector<Atom> type = x.Atoms(test.window, "_NET_WM_WINDOW_TYPE");
		ASSERT_EQ(type.size(), 1u);
		EXPECT_EQ(type[0], x.Intern(test.type));
		std::vector<Atom> state = x.Atoms(test.window, "_NET_WM_STATE");
		if (test.state == nullptr)
			EXPECT_TRUE(state.empty());
		else {
			EXPECT_NE(std::find(state.begin(), state.end(),
				x.Intern(test.state)), state.end());
		}
	}
	// The modal window belongs to the program's normal window.
	Window parent = 0;
	EXPECT_TRUE(XGetTransientForHint(x.Get(), ask, &parent));
	EXPECT_EQ(parent, main);
	EXPECT_FALSE(XGetTransientForHint(x.Get(), main, &parent));

	// The window manager's close asks the window to quit.
	std::vector<Atom> protocols = x.Atoms(main, "WM_PROTOCOLS");
	Atom deleteWindow = x.Intern("WM_DELETE_WINDOW");
	EXPECT_NE(std::find(protocols.begin(), protocols.end(), deleteWindow),
		protocols.end());
	XEvent close = {};
	close.xclient.type = ClientMessage;
	close.xclient.window = main;
	close.xclient.message_type = x.Intern("WM_PROTOCOLS");
	close.xclient.format = 32;
	close.xclient.data.l[0] = (long)deleteWindow;
	close.xclient.data.l[1] = CurrentTime;
	XSendEvent(x.Get(), main, False, NoEventMask, &close);
	XFlush(x.Get());
	EXPECT_TRUE(program.WaitForLine("quit requested"));

	program.CloseInput();
	int status = program.Stop(10000);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}


TEST(X11, WindowsKeepTheirLevelsAgainstOtherProgramsWindows)
{
	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";
	vxtest::XvfbServer server("640x480x24");
	ASSERT_EQ(server.InitCheck(), B_OK);
	vxtest::XSession x(server.Name());
	ASSERT_NE(x.Get(), nullptr);
	std::vector<std::string> environment = DisplayEnvironment(server.Name());

	// A bar floating over all programs, then a desktop behind everything,
	// then another program's ordinary window over both places.
	ChildProcess bar, desktop, other;
	ASSERT_TRUE(bar.Start({Example(), "--windows",
		"none:floating-all:" + std::to_string(B_AVOID_FRONT | B_AVOID_FOCUS) + ":Bar:0,0,199,59"}, environment, true));
	ASSERT_TRUE(bar.WaitForLine("shown"));
	ASSERT_TRUE(desktop.Start({Example(), "--windows",
		"none:normal:" + std::to_string(B_AVOID_FRONT | B_AVOID_FOCUS)
			+ ":Desk:0,0,639,479"}, environment, true));
	ASSERT_TRUE(desktop.WaitForLine("shown"));
	ASSERT_TRUE(other.Start({Example(), "--windows",
		"titled:normal:0:Other:40,40,339,239"}, environment, true));
	ASSERT_TRUE(other.WaitForLine("shown"));

	Window barWindow = x.Find("Bar");
	Window deskWindow = x.Find("Desk");
	Window otherWindow = x.Find("Other");
	ASSERT_NE(barWindow, 0u);
	ASSERT_NE(deskWindow, 0u);
	ASSERT_NE(otherWindow, 0u);
	auto ordered = [&] {
		int bottom = x.StackIndex(deskWindow);
		int middle = x.StackIndex(otherWindow);
		int top = x.StackIndex(barWindow);
		return bottom >= 0 && bottom < middle && middle < top;
	};
	EXPECT_TRUE(vxtest::WaitFor(ordered));

	// A click raises the other window, and the bar comes back over it;
	// the desktop clicked stays behind.
	x.Click(200, 200);
	EXPECT_TRUE(vxtest::WaitFor(ordered));
	x.Click(600, 400);
	EXPECT_TRUE(vxtest::WaitFor(ordered));
	EXPECT_EQ(x.Pixel(20, 20), 0x0a78c8ul);

	for (ChildProcess* child : {&bar, &desktop, &other}) {
		child->CloseInput();
		child->Stop(10000);
	}
}


namespace {

// The input example on a display, with its commands and answers.
class InputProgram {
public:
	bool Start(const std::string& display)
	{
		return fChild.Start({ProgramDir() + "/interface_input_example"},
			DisplayEnvironment(display), true) && fChild.WaitForLine("shown");
	}

	void Send(const std::string& command)
	{
		fChild.Send(command + "\n");
	}

	// Lines up to the one that is the text; false when it does not come.
	bool ReadUntil(const std::string& text, std::vector<std::string>* before,
		int timeoutMs = 20000)
	{
		bigtime_t end = system_time() + (bigtime_t)timeoutMs * 1000;
		while (system_time() < end) {
			std::string line = fChild.ReadLine(
				std::max(1, (int)((end - system_time()) / 1000)));
			if (line == text)
				return true;
			if (!line.empty() && before != nullptr)
				before->push_back(line);
		}
		return false;
	}

	bool WaitForLine(const std::string& text)
	{
		return ReadUntil(text, nullptr);
	}

	// Asks until the answer to the command is the expected one.
	bool WaitForAnswer(const std::string& command, const std::string& answer,
		std::string* last, int timeoutMs = 10000)
	{
		bigtime_t end = system_time() + (bigtime_t)timeoutMs * 1000;
		do {
			Send(command);
			std::string line;
			do {
				line = fChild.ReadLine(5000);
			} while (!line.empty() && line.compare(0, command.size() + 1,
				command + " ") != 0);
			*last = line.size() > command.size()
				? line.substr(command.size() + 1) : "";
			if (*last == answer)
				return true;
			usleep(50000);
		} while (system_time() < end);
		return false;
	}

	int Stop()
	{
		fChild.CloseInput();
		return fChild.Stop(10000);
	}

private:
	ChildProcess fChild;
};


void
PressButton(vxtest::XSession& x, unsigned int button, bool down, bool sync)
{
	XTestFakeButtonEvent(x.Get(), button, down, 0);
	if (sync)
		XSync(x.Get(), False);
	else
		XFlush(x.Get());
}


Window
FocusedWindow(vxtest::XSession& x)
{
	Window focus = None;
	int revert;
	XGetInputFocus(x.Get(), &focus, &revert);
	return focus;
}

}


// A virtual display, a session on it and the input program shown there.
class X11Input : public testing::Test {
protected:
	void SetUp() override
	{
		if (!vxtest::XvfbServer::IsInstalled())
			GTEST_SKIP() << "Xvfb is not installed";
		fServer = std::make_unique<vxtest::XvfbServer>("640x480x24");
		ASSERT_EQ(fServer->InitCheck(), B_OK);
		fSession = std::make_unique<vxtest::XSession>(fServer->Name());
		ASSERT_NE(fSession->Get(), nullptr);
		ASSERT_TRUE(fProgram.Start(fServer->Name()));
	}

	std::unique_ptr<vxtest::XvfbServer> fServer;
	std::unique_ptr<vxtest::XSession> fSession;
	InputProgram fProgram;
};


TEST_F(X11Input, AModalWindowTakesTheInputOfItsProgramsOtherWindows)
{
	vxtest::XSession& x = *fSession;
	InputProgram& program = fProgram;

	program.Send("alert");
	Window alert = 0;
	ASSERT_TRUE(vxtest::WaitFor([&] {
		return (alert = x.Find("Note")) != 0 && x.StackIndex(alert) >= 0;
	}));
	ASSERT_TRUE(vxtest::WaitFor([&] { return FocusedWindow(x) == alert; }));

	// Clicks on the main window and keys typed after them reach nothing
	// behind the alert; the alert keeps the keyboard.
	x.Click(200, 150);
	x.Click(200, 250);
	x.Type("xy");
	EXPECT_TRUE(vxtest::WaitFor([&] { return FocusedWindow(x) == alert; }));
	x.Type("\n");
	std::vector<std::string> before;
	ASSERT_TRUE(program.ReadUntil("alert 0", &before));
	for (const std::string& line : before)
		ADD_FAILURE() << "behind the alert: " << line;
	std::string text;
	EXPECT_TRUE(program.WaitForAnswer("main-text", "", &text)) << text;

	// Once it has gone, the main window takes clicks again.
	ASSERT_TRUE(vxtest::WaitFor([&] { return x.StackIndex(alert) < 0; }));
	x.Click(200, 150);
	EXPECT_TRUE(program.WaitForLine("down 1"));
	EXPECT_TRUE(WIFEXITED(program.Stop()));
}

TEST_F(X11Input, KeysTypedRightAfterShowReachTheNewWindowInOrder)
{
	vxtest::XSession& x = *fSession;
	InputProgram& program = fProgram;

	// As after a question: an alert answered, then the new window.
	program.Send("alert");
	ASSERT_TRUE(vxtest::WaitFor([&] { return x.Find("Note") != 0; }));
	ASSERT_TRUE(vxtest::WaitFor([&] {
		return FocusedWindow(x) == x.Find("Note");
	}));
	x.Type("\n");
	ASSERT_TRUE(program.WaitForLine("alert 0"));
	program.Send("open");
	ASSERT_TRUE(program.WaitForLine("opened"));
	x.Type("abcdefgh");
	std::string text;
	EXPECT_TRUE(program.WaitForAnswer("text", "abcdefgh", &text)) << text;
	EXPECT_TRUE(program.WaitForAnswer("main-text", "", &text)) << text;
	Window typed = x.Find("Typed");
	EXPECT_TRUE(vxtest::WaitFor([&] { return FocusedWindow(x) == typed; }));
	EXPECT_TRUE(WIFEXITED(program.Stop()));
}


TEST_F(X11Input, PopUpMenusOpenAgainAfterAnAlertAnsweredWithReturn)
{
	vxtest::XSession& x = *fSession;
	InputProgram& program = fProgram;

	// The menu's item at a fraction of its height.
	auto item = [&](float fraction, int* itemX, int* itemY) {
		Window menu = x.Find("Pop");
		int left, top, width, height;
		if (menu == 0 || x.StackIndex(menu) < 0
			|| !x.Geometry(menu, &left, &top, &width, &height))
			return false;
		*itemX = left + width / 2;
		*itemY = top + (int)(height * fraction);
		return true;
	};
	auto menuShown = [&] {
		Window menu = x.Find("Pop");
		return menu != 0 && x.StackIndex(menu) >= 0;
	};
	int itemX, itemY;

	// A secondary click held a while opens the menu; "About" asks.
	x.MoveTo(200, 430);
	PressButton(x, 3, true, true);
	usleep(100000);
	PressButton(x, 3, false, true);
	ASSERT_TRUE(program.WaitForLine("down 2"));
	ASSERT_TRUE(vxtest::WaitFor([&] { return item(0.75f, &itemX, &itemY); }));
	x.Click(itemX, itemY);
	ASSERT_TRUE(program.WaitForLine("chose About"));
	ASSERT_TRUE(vxtest::WaitFor([&] {
		return FocusedWindow(x) == x.Find("Note");
	}));
	// Answered from the keyboard.
	x.Type("\n");
	ASSERT_TRUE(vxtest::WaitFor([&] { return x.Find("Note") == 0; }));

	// The menu opens again, for a held click as for a quick one that is
	// released at once; its items work.
	for (bool quick : {false, true}) {
		SCOPED_TRACE(quick ? "quick click" : "held click");
		x.MoveTo(220, 430);
		PressButton(x, 3, true, !quick);
		if (!quick)
			usleep(100000);
		PressButton(x, 3, false, true);
		ASSERT_TRUE(program.WaitForLine("down 2"));
		EXPECT_TRUE(vxtest::WaitFor(menuShown));
		usleep(300000);
		EXPECT_TRUE(menuShown());
		ASSERT_TRUE(vxtest::WaitFor([&] { return item(0.25f, &itemX, &itemY); }));
		x.Click(itemX, itemY);
		EXPECT_TRUE(program.WaitForLine("chose First"));
		EXPECT_TRUE(vxtest::WaitFor([&] { return !menuShown(); }));
	}
	EXPECT_TRUE(WIFEXITED(program.Stop()));
}
