// The real control panel on a virtual X display, showing the user options
// with three users; the screen goes to the test output as a picture.
#include "UserTestSupport.h"

#include <Command.h>
#include <XvfbServer.h>

#include <gtest/gtest.h>

// After the test framework, whose names the X headers' macros would take.
#include <XSession.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

using namespace cptest;

namespace {

// The control panel's window on the X display, ended with the test.
class ControlPanelProcess {
public:
	explicit ControlPanelProcess(const std::string& display)
	{
		vxtest::Environment environment({ "DISPLAY=" + display,
			"VORNIX_HEADLESS=0" });
		std::string program = vxtest::BuildBinDir() + "/WenkControlPanel";
		char panel[] = "2";
		char* argv[] = { const_cast<char*>(program.c_str()), panel, NULL };
		if (posix_spawn(&fPid, program.c_str(), NULL, NULL, argv,
				environment.Variables()) != 0) {
			fPid = -1;
		}
	}

	~ControlPanelProcess()
	{
		if (fPid <= 0)
			return;
		kill(fPid, SIGTERM);
		int status;
		waitpid(fPid, &status, 0);
	}

	bool Started() const { return fPid > 0; }

private:
	pid_t fPid = -1;
};

}


TEST(UserPanelX11Test, ShowsThreeUsersOnARealDisplay)
{
	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";

	vxtest::TempRoot root;
	const rgb_color red = { 220, 30, 30, 255 };
	const rgb_color green = { 30, 200, 40, 255 };
	std::vector<TestUser> users = {
		{ "baron", "root secret" },
		{ "alice", "alice pw", false, red },
		{ "bob", "bob pw", true, green },
	};
	MakeUserFolders(users);
	BMessage database = MakeUserDatabase(users, "alice");
	database.AddString("L_AL_USER", "baron");
	WriteUserDatabaseFile(database);

	vxtest::XvfbServer server;
	ASSERT_EQ(server.InitCheck(), B_OK);
	vxtest::XSession session(server.Name());
	ASSERT_NE(session.Get(), nullptr);

	ControlPanelProcess program(server.Name());
	ASSERT_TRUE(program.Started());
	Window window = 0;
	ASSERT_TRUE(vxtest::WaitFor([&] {
		return (window = session.Find("Control Panel")) != 0;
	}, 120000));

	// alice's picture in the strip tells that the panel is drawn.
	ASSERT_TRUE(vxtest::WaitFor([&] {
		int x, y, width, height;
		if (!session.Geometry(window, &x, &y, &width, &height))
			return false;
		// The panel starts at 140, 8; the strip at 20, 19 in it; alice's
		// cell is the second.
		unsigned long pixel = session.Pixel(x + 140 + 20 + 2 + 88 + 30,
			y + 8 + 19 + 2 + 8 + 30);
		return pixel == 0xdc1e1e;
	}, 60000));
	EXPECT_TRUE(session.SaveScreen(OutputPath("user-options-x11.png")));
}
