// Whole logins against the real login server: typed, remembered and
// automatic, each ending with the user's home in place, the login sound in
// the audio log and the program gone; and the installed program itself.
#include "GreeterTestSupport.h"

#include "BootWin.h"
#include "GreeterDefs.h"
#include "LoginView.h"
#include "UserList.h"

#include <ServerProtocol.h>

#include <Bitmap.h>
#include <Looper.h>
#include <Roster.h>
#include <TextControl.h>
#include <TranslationUtils.h>
#include <private/AppInstall.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <strings.h>

using namespace greetertest;
using BPrivate::TestDisplay;

namespace {

void
AddThreeUsers(GreeterRoot& root)
{
	root.AddUser("ada", "ada-pass");
	root.AddUser("bob", "bob-pass");
	root.AddUser("cy", "cy-pass");
}


// The beep tool plays after the program has gone; its line comes soon.
bool
WaitForLoginSound(const GreeterRoot& root)
{
	bigtime_t end = system_time() + 10000000;
	while (system_time() < end) {
		for (const std::string& line : root.AudioLog()) {
			if (line.find(" play ") != std::string::npos
				&& line.size() > strlen(GreeterRoot::LoginSoundPath())
				&& line.compare(line.size()
					- strlen(GreeterRoot::LoginSoundPath()),
					std::string::npos, GreeterRoot::LoginSoundPath()) == 0) {
				return true;
			}
		}
		snooze(20000);
	}
	return false;
}


// Counts the launches of the login server the roster announces, from
// before the login program runs.
class ServerLaunches : public BLooper {
public:
	ServerLaunches()
		:
		BLooper("server launches"),
		fCount(0)
	{
	}

	// Made once the application exists, before it runs.
	static ServerLaunches* Start()
	{
		ServerLaunches* launches = new ServerLaunches();
		launches->Run();
		EXPECT_EQ(B_OK, be_roster->StartWatching(BMessenger(launches),
			B_REQUEST_LAUNCHED));
		return launches;
	}

	void End()
	{
		be_roster->StopWatching(BMessenger(this));
		Lock();
		Quit();
	}

	void MessageReceived(BMessage* message) override
	{
		const char* signature = "";
		if (message->what == B_SOME_APP_LAUNCHED
			&& message->FindString("be:signature", &signature) == B_OK
			&& strcasecmp(signature, P_SERVER_SIGNATURE) == 0) {
			fCount++;
		}
	}

	int32 Count() const { return fCount; }

private:
	std::atomic<int32> fCount;
};


// The user is logged in: the home is in place, the database says so, and
// the previous user's home went back to its folder.
void
ExpectLoggedIn(const GreeterRoot& root, const std::string& user,
	const std::string& previous)
{
	EXPECT_EQ(user, root.ActiveOwner());
	const char* current = "";
	BMessage database = root.Database();
	database.FindString(L_CURRENT_USER, &current);
	EXPECT_EQ(user, current);
	EXPECT_EQ(previous, ReadText(root.Host("/boot/beos/system/users/"
		+ previous + "/home/who")));
	EXPECT_TRUE(WaitForLoginSound(root));
	EXPECT_TRUE(root.WaitForCommandsToEnd());
}

}


TEST(LoginRoad, AWrongPasswordThenTheRightOneLogsIn)
{
	GreeterRoot root;
	AddThreeUsers(root);
	root.AssignLoginSound("bob");
	// The server starts once the window shows, and only once.
	ServerLaunches* launches = NULL;
	RunningGreeter greeter([&] { launches = ServerLaunches::Start(); });
	ASSERT_TRUE(greeter.WaitUntilShown());
	root.StartDesktopProgram("Tracker");
	PLoginView* view = greeter.LoginView();

	greeter.TypeInto(view->NameField(), "bob");
	greeter.TypeInto(view->PasswordField(), "bob-pas");
	TestDisplay::TypeKey("\n");
	ASSERT_TRUE(greeter.WaitForNote("Check your password!"));

	greeter.Locked([&] { view->PasswordField()->SetText(""); });
	greeter.TypeInto(view->PasswordField(), "bob-pass");
	bigtime_t entered = system_time();
	TestDisplay::TypeKey("\n");
	// The note slides in while the home is switched; on a loaded machine
	// the switch can end the program before the note has come all the
	// way, so what is seen of it is checked while the window is there.
	std::vector<int32> slid;
	bool whole = greeter.WaitForNote("Logging you in...", &slid);
	ASSERT_TRUE(whole || !slid.empty());
	bool enabled = true;
	if (greeter.Locked([&] { enabled = view->NameField()->IsEnabled(); })) {
		EXPECT_FALSE(enabled);
	}
	if (whole) {
		EXPECT_GT(greeter.CountNotePixels(kPlainNoteColor, 30), 20);
		EXPECT_EQ(0, greeter.CountNotePixels(kErrorNoteColor));
	}

	ASSERT_TRUE(greeter.WaitUntilQuit());
	// The home switch takes two seconds.
	EXPECT_GE(system_time() - entered, 2000000);
	ExpectLoggedIn(root, "bob", "ada");
	EXPECT_EQ((std::vector<std::string>{ "system_login\t"
		+ std::string(GreeterRoot::LoginSoundPath()) }),
		Lines(ReadText(root.Host("/boot/var/log/beep"))));
	// One line for the one launch while the window was up.
	EXPECT_EQ((std::vector<std::string>{ "LOGIN LOG",
		"event:application/x-vnd.Be-TRAK" }), root.LaunchLog());
	EXPECT_EQ(1, launches->Count());
	launches->End();
}


TEST(LoginRoad, ARememberedUserLogsInWithoutTyping)
{
	GreeterRoot root;
	AddThreeUsers(root);
	root.SetRemembered("cy");
	root.AssignLoginSound("cy");
	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());
	PLoginView* view = greeter.LoginView();

	BRect cy = greeter.ScreenRect(view->UserList(), PUserList::PositionFor(2));
	TestDisplay::Click(BPoint(cy.left + 30, cy.top + 30));
	ASSERT_TRUE(greeter.WaitForNote(
		"You may login with this user, or choose another\xe2\x80\xa6"));
	// No stored password reaches the window.
	std::string name, password;
	greeter.Locked([&] {
		name = view->NameField()->Text();
		password = view->PasswordField()->Text();
	});
	EXPECT_EQ("cy", name);
	EXPECT_EQ("", password);

	// The Login button takes presses once the note is in.
	snooze(50000);
	BRect button = greeter.ScreenRect(view, BRect(403, 304, 501, 332));
	TestDisplay::Click(BPoint(button.left + 20, button.top + 10));
	ASSERT_TRUE(greeter.WaitUntilQuit());
	ExpectLoggedIn(root, "cy", "ada");
}


TEST(LoginRoad, TheAutoLoginUserIsLoggedInAtStart)
{
	GreeterRoot root;
	AddThreeUsers(root);
	root.SetAutoLogin("bob");
	root.AssignLoginSound("bob");
	// The login waits for the server, which starts once the window shows.
	ServerLaunches* launches = NULL;
	RunningGreeter greeter([&] { launches = ServerLaunches::Start(); });
	ASSERT_TRUE(greeter.WaitUntilShown());
	ASSERT_TRUE(greeter.WaitUntilQuit());
	ExpectLoggedIn(root, "bob", "ada");
	EXPECT_EQ(1, launches->Count());
	launches->End();
}


TEST(LoginRoad, TheInstalledProgramLogsInAndSavesItsScreen)
{
	GreeterRoot root;
	AddThreeUsers(root);
	root.SetAutoLogin("cy");
	root.AssignLoginSound("cy");
	ASSERT_EQ(B_OK, BPrivate::InstallApplication(
		(vxtest::BuildBinDir() + "/greeter").c_str(),
		"/boot/beos/system/servers", P_GREETER_SIGNATURE,
		B_EXCLUSIVE_LAUNCH));

	team_id team = -1;
	ASSERT_EQ(B_OK, be_roster->Launch(P_GREETER_SIGNATURE, (BMessage*)NULL,
		&team));
	bool ended = WaitForExit(team, 30000000);
	if (!ended)
		EndProgram(team);
	ASSERT_TRUE(ended);
	ExpectLoggedIn(root, "cy", "ada");
	EXPECT_EQ(std::vector<std::string>{ "LOGIN LOG" }, root.LaunchLog());

	// On the headless display the program saved what it showed.
	std::unique_ptr<BBitmap> screen(
		BTranslationUtils::GetBitmapFile("/tmp/greeter-screen.png"));
	ASSERT_NE(nullptr, screen);
	EXPECT_EQ(BRect(0, 0, 1023, 767), screen->Bounds());
	auto pixel = [&](int32 x, int32 y) {
		const uint8* bits = (const uint8*)screen->Bits()
			+ y * screen->BytesPerRow() + x * 4;
		return rgb_color{ bits[2], bits[1], bits[0], bits[3] };
	};
	EXPECT_TRUE(Near(pixel(5, 5), { 0, 0, 0, 255 }, 0));
	EXPECT_TRUE(Near(pixel(211, 264), kLoginViewColor, 0));
}
