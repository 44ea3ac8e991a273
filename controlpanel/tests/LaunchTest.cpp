// The installed program started by its signature with a panel number, as
// the login server starts it, and asked to quit.
#include "ControlPanelTestSupport.h"

#include <Command.h>
#include <AppDefs.h>
#include <Messenger.h>
#include <Roster.h>
#include <private/AppInstall.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ControlPanelSettings.h"
#include "LSettings.h"

using namespace cptest;

namespace {

// Ends a started program whatever happens to the test.
class Program {
public:
	~Program()
	{
		if (fTeam > 0 && kill(fTeam, 0) == 0) {
			kill(fTeam, SIGKILL);
			vxtest::WaitForProcessEnd(fTeam, 5000000);
		}
	}

	team_id fTeam = -1;
};


class LaunchTest : public ::testing::Test {
protected:
	vxtest::TempRoot fRoot;
};


TEST_F(LaunchTest, StartsBySignatureWithAPanelNumberAndSavesOnQuit)
{
	std::string installed;
	ASSERT_EQ(BPrivate::InstallApplication(
		(vxtest::BuildBinDir() + "/WenkControlPanel").c_str(),
		"/boot/beos/preferences", kControlPanelSignature, B_MULTIPLE_LAUNCH,
		&installed), B_OK);
	EXPECT_EQ(installed, "/boot/beos/preferences/WenkControlPanel");

	BMessage settings;
	settings.AddRect("window_frame", BRect(30, 40, 630, 490));
	settings.AddRect("cu_win_frame", BRect(1, 2, 3, 4));
	WriteSettings(settings);
	LSettings(kControlPanelSettingsPath).WriteInt32("WhichDevKit", 1);

	Program program;
	char panel[] = "3";
	char* argv[] = { panel };
	ASSERT_EQ(be_roster->Launch(kControlPanelSignature, 1, argv,
		&program.fTeam), B_OK);
	EXPECT_TRUE(be_roster->IsRunning(kControlPanelSignature));

	// As the window's close box would: the application asks its window to
	// quit, which saves the frame it opened at.
	ASSERT_EQ(BMessenger(kControlPanelSignature, program.fTeam)
		.SendMessage(B_QUIT_REQUESTED), B_OK);
	ASSERT_TRUE(vxtest::WaitForProcessEnd(program.fTeam, 20000000));
	EXPECT_FALSE(be_roster->IsRunning(kControlPanelSignature));

	BMessage saved = ReadSettings();
	BRect frame;
	ASSERT_EQ(saved.FindRect("window_frame", &frame), B_OK);
	EXPECT_EQ(frame, BRect(30, 40, 630, 490));
	BRect newUser;
	EXPECT_EQ(saved.FindRect("cu_win_frame", &newUser), B_OK);
	EXPECT_EQ(newUser, BRect(1, 2, 3, 4));
	EXPECT_EQ(LSettings(kControlPanelSettingsPath).ReadInt32("WhichDevKit"),
		1);
}

}
