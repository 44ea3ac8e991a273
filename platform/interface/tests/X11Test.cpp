// A real window under Xvfb: what the X server shows is the headless
// rendering of the same window, shape included.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <OS.h>
#include <TempRoot.h>
#include <XvfbServer.h>

namespace {

const int kLeft = 40, kTop = 30, kWidth = 200, kHeight = 120;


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
	Child() = default;
	~Child() { Stop(); }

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
			if (pipes) {
				dup2(in[0], STDIN_FILENO);
				dup2(out[1], STDOUT_FILENO);
				close(in[1]);
				close(out[0]);
			} else {
				int null = open("/dev/null", O_RDWR);
				dup2(null, STDIN_FILENO);
				dup2(null, STDOUT_FILENO);
				dup2(null, STDERR_FILENO);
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

	// A line of output, or "" after the timeout.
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

	void CloseInput()
	{
		if (fIn >= 0)
			close(fIn);
		fIn = -1;
	}

	// Waits a little for a clean exit, then ends the process.
	int Stop(int graceMs = 3000)
	{
		CloseInput();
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

private:
	pid_t fPid = -1;
	int fIn = -1;
	int fOut = -1;
};

}


TEST(X11, RealWindowShowsTheHeadlessRendering)
{
	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";
	std::string example = ProgramDir() + "/interface_window_example";
	ASSERT_TRUE(Exists(example)) << example;
	vxtest::TempRoot root;

	// The headless rendering of the window.
	std::string rawPath = root.Path() + "/headless.raw";
	{
		Child headless;
		ASSERT_TRUE(headless.Start({example, "--headless", rawPath},
			{"VORNIX_HEADLESS=1"}, false));
		int status = headless.Stop(30000);
		ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	}
	std::vector<uint8_t> raw;
	{
		FILE* file = fopen(rawPath.c_str(), "rb");
		ASSERT_NE(file, nullptr);
		raw.resize((size_t)kWidth * kHeight * 5);
		ASSERT_EQ(fread(raw.data(), 1, raw.size(), file), raw.size());
		fclose(file);
	}

	vxtest::XvfbServer server("640x480x24");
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
	ASSERT_TRUE(shown.Start({example}, {"DISPLAY=" + display,
		"VORNIX_HEADLESS="}, true));
	EXPECT_EQ(shown.ReadLine(30000), "shown");

	XImage* image = XGetImage(x, DefaultRootWindow(x), kLeft, kTop, kWidth,
		kHeight, AllPlanes, ZPixmap);
	ASSERT_NE(image, nullptr);
	int differences = 0;
	int inside = 0;
	const uint8_t* shape = raw.data() + (size_t)kWidth * kHeight * 4;
	unsigned long outsidePixel = 0;
	for (int y = 0; y < kHeight; y++) {
		for (int x0 = 0; x0 < kWidth; x0++) {
			unsigned long pixel = XGetPixel(image, x0, y);
			const uint8_t* p = raw.data() + ((size_t)y * kWidth + x0) * 4;
			unsigned long expected = ((unsigned long)p[2] << 16)
				| ((unsigned long)p[1] << 8) | p[0];
			if (shape[(size_t)y * kWidth + x0] != 0) {
				inside++;
				if ((pixel & 0xffffff) != expected && differences++ < 5) {
					ADD_FAILURE() << "pixel " << x0 << "," << y << ": screen "
						<< std::hex << pixel << ", headless " << expected;
				}
			} else if (x0 == 0 && y == 0)
				outsidePixel = pixel & 0xffffff;
		}
	}
	EXPECT_EQ(differences, 0);
	EXPECT_GT(inside, kWidth * kHeight * 9 / 10);
	// The cut corner shows what lies behind the window, not the panel.
	EXPECT_NE(outsidePixel, 0xd8d8d8ul);
	XDestroyImage(image);
	XCloseDisplay(x);

	shown.CloseInput();
	int status = shown.Stop(10000);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

	// Keyboard locks are the server's: set exactly, read back by another
	// program, without an application object.
	for (const char* locks : {"0x28", "0x08", "0x10", "0x38", "0"}) {
		Child setter;
		ASSERT_TRUE(setter.Start({example, "--locks", locks},
			{"DISPLAY=" + display, "VORNIX_HEADLESS="}, true));
		EXPECT_EQ(setter.ReadLine(10000),
			std::to_string(strtoul(locks, nullptr, 0))) << locks;
		setter.Stop();
	}
}
