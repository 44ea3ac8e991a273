// The workspaces' desktop colours are the screen's: what one program sets,
// another program of the same root reads and draws.
#include <InterfaceDefs.h>
#include <Screen.h>
#include <TempRoot.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

using BPrivate::TestDisplay;

namespace {

std::string
ColorText(rgb_color color)
{
	return std::to_string(color.red) + "," + std::to_string(color.green)
		+ "," + std::to_string(color.blue);
}


// Runs the example program's desktop colour mode in a process of its own
// (on its headless display) and gives the colour it printed.
std::string
OtherProgram(const std::vector<std::string>& arguments)
{
	setenv("VORNIX_HEADLESS", "1", 1);
	std::string program = vxtest::BuildBinDir() + "/interface_window_example";
	std::vector<std::string> copies = { program, "--desktop-color" };
	copies.insert(copies.end(), arguments.begin(), arguments.end());
	std::vector<char*> argv;
	for (std::string& argument : copies)
		argv.push_back(argument.data());
	argv.push_back(NULL);

	int pipeEnds[2];
	if (pipe2(pipeEnds, O_CLOEXEC) != 0)
		return "no pipe";
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
	pid_t child;
	int spawned = posix_spawn(&child, program.c_str(), &actions, NULL,
		argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(pipeEnds[1]);
	std::string output;
	if (spawned == 0) {
		char buffer[256];
		ssize_t count;
		while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
			output.append(buffer, count);
	}
	close(pipeEnds[0]);
	if (spawned != 0)
		return "not started";
	int status;
	if (waitpid(child, &status, 0) != child || !WIFEXITED(status)
		|| WEXITSTATUS(status) != 0) {
		return "failed";
	}
	if (!output.empty() && output.back() == '\n')
		output.pop_back();
	return output;
}


std::string
ReadElsewhere(uint32 workspace)
{
	return OtherProgram({ std::to_string(workspace) });
}


std::string
SetElsewhere(uint32 workspace, rgb_color color)
{
	return OtherProgram({ std::to_string(workspace),
		std::to_string(color.red), std::to_string(color.green),
		std::to_string(color.blue) });
}

}	// namespace


TEST(DesktopColors, OtherProgramsSeeTheColoursSet)
{
	TestDisplay::UseHeadless();
	vxtest::TempRoot root;
	BScreen screen;
	rgb_color fallback = ui_color(B_DESKTOP_COLOR);

	// A root where nobody set them has the default everywhere.
	EXPECT_EQ(ColorText(fallback), ColorText(screen.DesktopColor(0)));
	EXPECT_EQ(ColorText(fallback), ReadElsewhere(31));

	struct Case {
		uint32 workspace;
		rgb_color color;
		bool here;
	} cases[] = {
		{ 0, { 10, 20, 30, 255 }, true },
		{ 0, { 200, 0, 255, 255 }, false },
		{ 5, { 1, 2, 3, 255 }, false },
		{ 31, { 255, 255, 255, 255 }, true },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(std::to_string(test.workspace)
			+ (test.here ? " set here" : " set elsewhere"));
		if (test.here) {
			screen.SetDesktopColor(test.color, test.workspace, false);
			EXPECT_EQ(ColorText(test.color), ReadElsewhere(test.workspace));
		} else {
			EXPECT_EQ(ColorText(test.color),
				SetElsewhere(test.workspace, test.color));
		}
		EXPECT_EQ(ColorText(test.color),
			ColorText(screen.DesktopColor(test.workspace)));
	}
	// Setting one workspace kept the others.
	EXPECT_EQ("200,0,255", ReadElsewhere(0));
	EXPECT_EQ("1,2,3", ColorText(screen.DesktopColor(5)));
	EXPECT_EQ(ColorText(fallback), ReadElsewhere(6));

	// The screen this program draws shows the colour set elsewhere.
	ASSERT_EQ(0, current_workspace());
	EXPECT_EQ("9,8,7", SetElsewhere(0, { 9, 8, 7, 255 }));
	EXPECT_EQ("9,8,7", ColorText(TestDisplay::ScreenPixel(BPoint(3, 3))));
}


TEST(DesktopColors, AnUnreadableRecordGivesTheDefaults)
{
	TestDisplay::UseHeadless();
	vxtest::TempRoot root;
	BScreen screen;
	rgb_color fallback = ui_color(B_DESKTOP_COLOR);
	ASSERT_EQ("4,5,6", SetElsewhere(2, { 4, 5, 6, 255 }));
	std::string path = root.Path() + "/.vornix/desktop-colors";
	std::string good;
	{
		std::ifstream file(path, std::ios::binary);
		good.assign(std::istreambuf_iterator<char>(file), {});
	}
	ASSERT_EQ(132u, good.size());

	std::string wrongTag = good;
	wrongTag[0] = 'x';
	std::string badFlag = good;
	badFlag[4 + 2 * 4 + 3] = 7;
	struct Case {
		const char* name;
		std::string content;
	} cases[] = {
		{ "empty", "" },
		{ "cut short", good.substr(0, good.size() - 1) },
		{ "too long", good + "x" },
		{ "another tag", wrongTag },
		{ "a set byte that is neither", badFlag },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		std::ofstream(path, std::ios::binary | std::ios::trunc)
			<< test.content;
		EXPECT_EQ(ColorText(fallback), ColorText(screen.DesktopColor(2)));
		EXPECT_EQ(ColorText(fallback), ReadElsewhere(2));
		// Setting a colour makes the record whole again.
		EXPECT_EQ("4,5,6", SetElsewhere(2, { 4, 5, 6, 255 }));
		EXPECT_EQ("4,5,6", ColorText(screen.DesktopColor(2)));
	}
}


TEST(DesktopColors, EachRootHasItsOwnScreen)
{
	TestDisplay::UseHeadless();
	BScreen screen;
	vxtest::TempRoot first;
	screen.SetDesktopColor({ 40, 50, 60, 255 }, 1, true);
	{
		vxtest::TempRoot second;
		EXPECT_EQ(ColorText(ui_color(B_DESKTOP_COLOR)), ReadElsewhere(1));
		EXPECT_EQ("70,80,90", SetElsewhere(1, { 70, 80, 90, 255 }));
	}
	EXPECT_EQ("40,50,60", ColorText(screen.DesktopColor(1)));
	EXPECT_EQ("40,50,60", ReadElsewhere(1));
}


// Links planted in the root's private folder (by hand here: no platform
// path leads there) are never followed: no lock is made on the host, the
// record is not read through one and no host file is written through one.
TEST(DesktopColors, LinksInThePrivateFolderAreNotFollowed)
{
	TestDisplay::UseHeadless();
	vxtest::TempRoot root;
	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string outside = pattern;
	std::ofstream(outside + "/victim") << "host data";

	const std::string folder = root.Path() + "/.vornix";
	ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
	const std::string record = folder + "/desktop-colors";
	// The name a write of this thread takes aside, and the record itself.
	const std::string aside = record + "." + std::to_string(getpid()) + "."
		+ std::to_string(gettid());
	ASSERT_EQ(0, symlink((outside + "/victim").c_str(), aside.c_str()));
	ASSERT_EQ(0, symlink((outside + "/victim").c_str(), record.c_str()));

	BScreen screen;
	screen.SetDesktopColor({ 11, 22, 33, 255 }, 3, true);
	EXPECT_EQ("11,22,33", ReadElsewhere(3));
	std::ifstream victim(outside + "/victim");
	std::string text((std::istreambuf_iterator<char>(victim)), {});
	EXPECT_EQ("host data", text);

	// A link at the lock's place: the colour is not shared, and nothing is
	// made on the host.
	unlink((record + ".lock").c_str());
	ASSERT_EQ(0, symlink((outside + "/made").c_str(),
		(record + ".lock").c_str()));
	screen.SetDesktopColor({ 44, 55, 66, 255 }, 3, true);
	EXPECT_NE(0, access((outside + "/made").c_str(), F_OK));
	EXPECT_EQ("11,22,33", ReadElsewhere(3));
	std::filesystem::remove_all(outside);
}
