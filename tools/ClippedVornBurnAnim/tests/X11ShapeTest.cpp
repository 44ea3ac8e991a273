// The program on a real X server (Xvfb), looked at with xwininfo: its
// window has frame 1's size and an X shape whose extents are those of the
// opaque pixels of the frame on show.
#include "BurnTestSupport.h"

#include "BurnApp.h"

#include <Bitmap.h>
#include <Messenger.h>
#include <TranslationUtils.h>
#include <XvfbServer.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

using namespace burntest;

namespace {

const char* const kXwininfo = "/usr/bin/xwininfo";


// Runs a Linux program with each argument on its own, with the
// environment given added to this one's, its output to the file given.
pid_t
Spawn(const std::vector<std::string>& arguments,
	const std::vector<std::string>& extra, const std::string& output)
{
	std::vector<std::string> environment;
	for (char** variable = environ; *variable != NULL; variable++)
		environment.push_back(*variable);
	environment.insert(environment.end(), extra.begin(), extra.end());
	std::vector<char*> envp;
	for (std::string& variable : environment)
		envp.push_back(variable.data());
	envp.push_back(NULL);
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 1, output.c_str(),
		O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t pid;
	if (posix_spawn(&pid, argv[0], &actions, NULL, argv.data(),
			envp.data()) != 0)
		pid = -1;
	posix_spawn_file_actions_destroy(&actions);
	return pid;
}


std::string
ReadFile(const std::string& path)
{
	std::ifstream in(path);
	std::ostringstream content;
	content << in.rdbuf();
	return content.str();
}


// What xwininfo says of the named window, shape included.
std::string
Xwininfo(const std::string& display, const std::string& scratch)
{
	pid_t pid = Spawn({ kXwininfo, "-display", display, "-shape", "-name",
		"ClippedVornBurnAnim" }, {}, scratch);
	int status;
	if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)
		|| WEXITSTATUS(status) != 0)
		return std::string();
	return ReadFile(scratch);
}


// The value after "label" on its line of xwininfo's output.
std::string
Field(const std::string& info, const std::string& label)
{
	size_t start = info.find(label);
	if (start == std::string::npos)
		return std::string();
	start += label.size();
	while (start < info.size() && info[start] == ' ')
		start++;
	return info.substr(start, info.find('\n', start) - start);
}


// The extents of the pixels that are not the transparent magenta, as
// xwininfo writes them ("WxH+X+Y").
std::string
OpaqueExtents(const BBitmap* frame)
{
	BRect bounds = frame->Bounds();
	int32 left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
	for (int32 y = 0; y <= bounds.IntegerHeight(); y++) {
		const uint8* row = (const uint8*)frame->Bits()
			+ y * frame->BytesPerRow();
		for (int32 x = 0; x <= bounds.IntegerWidth(); x++) {
			const uint8* p = row + x * 4;
			// Magenta, give or take the clipper's slop of 3.
			if (p[2] >= 252 && p[1] <= 3 && p[0] >= 252)
				continue;
			left = std::min(left, x);
			top = std::min(top, y);
			right = std::max(right, x);
			bottom = std::max(bottom, y);
		}
	}
	if (right < 0)
		return "none";
	char text[64];
	snprintf(text, sizeof(text), "%dx%d+%d+%d", (int)(right - left + 1),
		(int)(bottom - top + 1), (int)left, (int)top);
	return text;
}

}	// namespace


TEST(BurnX11, TheWindowIsShapedToTheFrameOnShow)
{
	if (!vxtest::XvfbServer::IsInstalled() || access(kXwininfo, X_OK) != 0)
		GTEST_SKIP() << "Xvfb or xwininfo is not installed";
	// The frames are resources of this program as of the animation.
	std::unique_ptr<BBitmap> frame(BTranslationUtils::GetBitmap("1"));
	ASSERT_NE(nullptr, frame);
	ASSERT_EQ(B_RGBA32, frame->ColorSpace());

	vxtest::TempRoot root;
	vxtest::XvfbServer server("1024x768x24");
	ASSERT_EQ(B_OK, server.InitCheck());
	std::string scratch = root.Path() + "/xwininfo.out";
	pid_t program = Spawn({ vxtest::BuildBinDir() + "/ClippedVornBurnAnim" },
		{ "DISPLAY=" + server.Name(), "VORNIX_HEADLESS=",
			"VORNIX_ROOT=" + root.Path() }, root.Path() + "/program.out");
	ASSERT_GT(program, 0);

	// Shown, with frame 1's size and a shape of its own.
	std::string info;
	bool shown = WaitFor([&]() {
		info = Xwininfo(server.Name(), scratch);
		return Field(info, "Map State:") == "IsViewable"
			&& info.find("Window shape extents:") != std::string::npos;
	}, 30000000);
	EXPECT_TRUE(shown) << info;
	// Resized by frame 1's measures, the window covers its pixels.
	EXPECT_EQ(std::to_string(frame->Bounds().IntegerWidth() + 1),
		Field(info, "Width:")) << info;
	EXPECT_EQ(std::to_string(frame->Bounds().IntegerHeight() + 1),
		Field(info, "Height:")) << info;
	EXPECT_EQ(std::string::npos, info.find("No window shape defined"))
		<< info;

	// The pulses go on meanwhile: the shape is that of the frame on show,
	// whichever it is by now.
	std::vector<std::string> frameExtents;
	for (int32 index = 1; index <= 5; index++) {
		std::string name = std::to_string(index);
		std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmap(
			name.c_str()));
		ASSERT_NE(nullptr, bitmap) << name;
		frameExtents.push_back(OpaqueExtents(bitmap.get()));
	}
	std::string extents = Field(info, "Window shape extents:");
	EXPECT_NE(frameExtents.end(), std::find(frameExtents.begin(),
		frameExtents.end(), extents)) << info << "frame 1: "
		<< frameExtents[0];

	BMessenger(kBurnSignature).SendMessage(B_QUIT_REQUESTED);
	// A sanitized program's leak check at its end takes a while on a
	// busy machine.
	bool ended = false;
	for (int i = 0; i < 6000 && !ended; i++) {
		ended = waitpid(program, NULL, WNOHANG) == program;
		if (!ended)
			usleep(10000);
	}
	if (!ended) {
		kill(program, SIGKILL);
		waitpid(program, NULL, 0);
	}
	EXPECT_TRUE(ended);
}
