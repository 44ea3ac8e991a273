// The player's add-on files started as programs, as a made root installs
// them: from a shell by their run bit, through the roster by their path and
// by load_image. pitchshift, synthrender, miniscope and Aircoder show their
// About alert, headless and on a real X display, and end once it is
// answered; tumixer has the player open the mixer, starting the player when
// none runs. The same files still load as the player's add-ons.
#include <gtest/gtest.h>

#include <Alert.h>
#include <Application.h>
#include <Bitmap.h>
#include <Button.h>
#include <Entry.h>
#include <List.h>
#include <Messenger.h>
#include <Roster.h>
#include <image.h>
#include <private/RemoteTestDisplay.h>
#include <private/TestAlerts.h>
#include <private/TestDisplay.h>

#include <Command.h>
#include <TempRoot.h>
#include <XvfbServer.h>

#include <TunevarPlugins.h>

// After the test framework, whose names the X headers' macros would take.
#include <XSession.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayerAddOnImage.h"
#include "WaitFor.h"

using BPrivate::RemoteTestDisplay;
using BPrivate::TestAlerts;
using BPrivate::TestDisplay;

extern char** environ;

namespace {

const testing::Environment* const sDisplay
	= testing::AddGlobalTestEnvironment(new HeadlessPlayerDisplay);

const char* const kAddOnFolder = "/boot/home/config/add-ons/Tunevar";
const char* const kPlayerPath = "/boot/beos/apps/Tunevar";
const char* const kPlayerSignature = "application/x-vnd.velkan-tunevar";
const bigtime_t kStartTimeout = 60000000;

struct About {
	const char* file;
	const char* title;
	const char* text;
};

const About kAbouts[] = {
	{ "pitchshift", "About", "Pitch change filter plugin for Tunevar.\n"
		"Pitch change by the Vornix developers.\n" },
	{ "synthrender", "About Synthrender", "Synthrender for Tunevar.\n" },
	{ "miniscope", "About miniscope", "miniscope plugin for Tunevar.\n"
		"miniscope by the Vornix developers.\n" },
	{ "Aircoder", "About Aircoder plugin", "Aircoder plugin for Tunevar.\n"
		"Aircoder by the Vornix developers.\n" },
};

enum StartWay { kFromShell, kByRoster, kByLoadImage };

const char*
NameOf(StartWay way)
{
	switch (way) {
		case kFromShell:
			return "from a shell";
		case kByRoster:
			return "by the roster";
		case kByLoadImage:
			return "by load_image";
	}
	return "";
}


std::string
AddOnPath(const char* file)
{
	return std::string(kAddOnFolder) + "/" + file;
}


// Sets variables of this program's environment, which what it starts
// inherits, and puts the previous values back when it goes.
class ScopedVariables {
public:
	explicit ScopedVariables(
		std::initializer_list<std::pair<std::string, std::string>> variables)
	{
		for (const auto& [name, value] : variables) {
			const char* previous = getenv(name.c_str());
			fPrevious.push_back({ name, previous != NULL,
				previous != NULL ? previous : "" });
			setenv(name.c_str(), value.c_str(), 1);
		}
	}

	~ScopedVariables()
	{
		for (const Previous& previous : fPrevious) {
			if (previous.had)
				setenv(previous.name.c_str(), previous.value.c_str(), 1);
			else
				unsetenv(previous.name.c_str());
		}
	}

private:
	struct Previous {
		std::string name;
		bool had;
		std::string value;
	};
	std::vector<Previous> fPrevious;
};


// A program started one of the three ways, ended when the object goes if
// it still runs. Its exit status is known for a start from the shell (the
// shell's) and by load_image, not for one by the roster, which is nobody's
// child here.
class Program {
public:
	explicit Program(const vxtest::TempRoot& root) : fRoot(root) {}
	~Program() { _Kill(); }
	Program(const Program&) = delete;
	Program& operator=(const Program&) = delete;

	// The add-on file, a platform path, with this program's environment.
	status_t Start(StartWay way, const std::string& path)
	{
		fWay = way;
		switch (way) {
			case kFromShell:
				return _StartFromShell(path);
			case kByRoster:
			{
				entry_ref ref;
				status_t status = get_ref_for_path(path.c_str(), &ref);
				if (status != B_OK)
					return status;
				team_id team = -1;
				status = be_roster->Launch(&ref, (BMessage*)NULL, &team);
				fProcess = team;
				return status;
			}
			case kByLoadImage:
			{
				const char* argv[] = { path.c_str(), NULL };
				thread_id team = load_image(1, argv, (const char**)environ);
				if (team < 0)
					return team;
				fProcess = team;
				return resume_thread(team);
			}
		}
		return B_BAD_VALUE;
	}

	// Whether it ended within the timeout; status is its exit status when
	// that is known, else left as it is.
	bool WaitForEnd(bigtime_t timeout, int* status)
	{
		if (fProcess < 0)
			return true;
		if (!vxtest::WaitForProcessEnd(fProcess, timeout))
			return false;
		if (fWay == kFromShell) {
			int result = 0;
			if (waitpid(fProcess, &result, 0) == fProcess && WIFEXITED(result))
				*status = WEXITSTATUS(result);
		} else if (fWay == kByLoadImage) {
			status_t exitValue = B_ERROR;
			if (wait_for_thread(fProcess, &exitValue) == B_OK)
				*status = exitValue;
		}
		fProcess = -1;
		return true;
	}

private:
	status_t _StartFromShell(const std::string& path)
	{
		// The folder of the file in the root, and the file by its name
		// there, as a user types it
		std::string folder = fRoot.HostPath(path.substr(0, path.rfind('/')));
		std::string command = "./" + path.substr(path.rfind('/') + 1);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
		// A group of its own, which the shell's child joins
		posix_spawnattr_t attributes;
		posix_spawnattr_init(&attributes);
		posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
		posix_spawnattr_setpgroup(&attributes, 0);
		const char* argv[] = { "sh", "-c", command.c_str(), NULL };
		pid_t shell;
		int error = posix_spawn(&shell, "/bin/sh", &actions, &attributes,
			(char* const*)argv, environ);
		posix_spawnattr_destroy(&attributes);
		posix_spawn_file_actions_destroy(&actions);
		if (error != 0)
			return __vx_status_from_errno(error);
		fProcess = shell;
		return B_OK;
	}

	void _Kill()
	{
		if (fProcess < 0)
			return;
		if (fWay == kFromShell) {
			// The shell and its child
			kill(-fProcess, SIGKILL);
			int ignored;
			waitpid(fProcess, &ignored, 0);
		} else if (fWay == kByLoadImage) {
			kill_thread(fProcess);
			status_t ignored;
			wait_for_thread(fProcess, &ignored);
		} else {
			kill(fProcess, SIGKILL);
			vxtest::WaitForProcessEnd(fProcess, 5000000);
		}
		fProcess = -1;
	}

	const vxtest::TempRoot& fRoot;
	StartWay fWay = kFromShell;
	pid_t fProcess = -1;
};


class AddOnProgramTest : public testing::Test {
protected:
	void SetUp() override
	{
		std::string output;
		ASSERT_TRUE(vxtest::MakeRoot(fRoot.Path(), &output)) << output;
	}

	vxtest::TempRoot fRoot;
};


// The program that connected to the display after the first "before".
team_id
NextTeam(RemoteTestDisplay& display, size_t before)
{
	if (!display.WaitForTeams((int32)before + 1, kStartTimeout))
		return -1;
	std::vector<team_id> teams = display.Teams();
	return teams.size() > before ? teams[before] : -1;
}


// A virtual X display with the screen of this program's headless display,
// which the programs started while the object lives show on.
class RealDisplay {
public:
	RealDisplay()
		:
		fServer("1024x768x24"),
		fSession(fServer.Name()),
		fVariables({ { "DISPLAY", fServer.Name() },
			{ "VORNIX_HEADLESS", "0" } })
	{
	}

	bool IsReady() const
		{ return fServer.InitCheck() == B_OK && fSession.Get() != NULL; }
	vxtest::XSession& Session() { return fSession; }

private:
	vxtest::XvfbServer fServer;
	vxtest::XSession fSession;
	ScopedVariables fVariables;
};


// The player, started from the root, running until the object goes.
class Player {
public:
	Player() = default;
	~Player() { End(); }

	status_t Start()
	{
		const char* argv[] = { kPlayerPath, NULL };
		fTeam = load_image(1, argv, (const char**)environ);
		if (fTeam < 0)
			return fTeam;
		status_t status = resume_thread(fTeam);
		if (status != B_OK)
			return status;
		return WaitFor([this] { return be_roster->IsRunning(kPlayerSignature);
			}, kStartTimeout) ? B_OK : B_TIMED_OUT;
	}

	// Takes over a player started by somebody else.
	bool Adopt()
	{
		app_info info;
		if (!WaitFor([&] {
				return be_roster->GetAppInfo(kPlayerSignature, &info) == B_OK;
			}, kStartTimeout)) {
			return false;
		}
		fTeam = info.team;
		fAdopted = true;
		return true;
	}

	team_id Team() const { return fTeam; }

	void End()
	{
		if (fTeam < 0)
			return;
		BMessenger(kPlayerSignature, fTeam).SendMessage(B_QUIT_REQUESTED);
		if (!vxtest::WaitForProcessEnd(fTeam, 20000000))
			kill(fTeam, SIGKILL);
		vxtest::WaitForProcessEnd(fTeam, 5000000);
		if (!fAdopted) {
			status_t ignored;
			wait_for_thread(fTeam, &ignored);
		}
		fTeam = -1;
	}

private:
	team_id fTeam = -1;
	bool fAdopted = false;
};


// A point of the mixer window's background, as the window opens the first
// time
const BPoint kInMixer(200, 175);


// Whether the player shows the mixer within the timeout.
bool
WaitForMixer(RemoteTestDisplay& display, team_id player)
{
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	return WaitFor([&] {
		rgb_color now;
		return display.WaitForIdle(player, 1000000)
			&& display.ScreenPixel(player, kInMixer, &now) == B_OK
			&& now.red == panel.red && now.green == panel.green
			&& now.blue == panel.blue;
	}, kStartTimeout);
}


// The alert as this program's headless display draws it: its frame on the
// screen, its pixels, and the middle of its button.
struct Rendering {
	BRect frame;
	std::unique_ptr<BBitmap> pixels;
	BPoint button;
};


Rendering
RenderAlert(const About& about)
{
	Rendering rendering;
	BAlert* alert = new BAlert(about.title, about.text, "OK", NULL, NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->SetFeel(B_NORMAL_WINDOW_FEEL);
	alert->Go(NULL);
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	if (alert->Lock()) {
		rendering.frame = alert->Frame();
		BButton* button = alert->ButtonAt(0);
		BRect bounds = button->Bounds();
		rendering.button = button->ConvertToScreen(BPoint(
			floorf((bounds.left + bounds.right) / 2),
			floorf((bounds.top + bounds.bottom) / 2)));
		alert->Unlock();
	}
	rendering.pixels.reset(TestDisplay::WindowBitmap(alert));
	EXPECT_EQ(B_OK, TestAlerts::Press("OK"));
	EXPECT_TRUE(WaitFor([] { return TestAlerts::CountOpen() == 0; }));
	return rendering;
}


// How many pixels of the X screen differ from the rendering, where it
// stands.
int32
CountDifferences(vxtest::XSession& session, const Rendering& rendering)
{
	int32 width = rendering.frame.IntegerWidth() + 1;
	int32 height = rendering.frame.IntegerHeight() + 1;
	XImage* image = XGetImage(session.Get(),
		DefaultRootWindow(session.Get()), (int)rendering.frame.left,
		(int)rendering.frame.top, width, height, AllPlanes, ZPixmap);
	if (image == NULL)
		return width * height;
	const BBitmap* pixels = rendering.pixels.get();
	const uint8* bits = (const uint8*)pixels->Bits();
	int32 differences = 0;
	for (int32 y = 0; y < height; y++) {
		for (int32 x = 0; x < width; x++) {
			const uint8* p = bits + y * pixels->BytesPerRow() + x * 4;
			unsigned long expected = ((unsigned long)p[2] << 16)
				| ((unsigned long)p[1] << 8) | p[0];
			if ((XGetPixel(image, x, y) & 0xffffff) != expected)
				differences++;
		}
	}
	XDestroyImage(image);
	return differences;
}

}	// namespace


TEST_F(AddOnProgramTest, AboutAlertsShowHeadlessAndEndWhenAnswered)
{
	ScopedVariables headless({ { "VORNIX_HEADLESS", "1" } });
	RemoteTestDisplay display;
	ASSERT_EQ(B_OK, display.InitCheck());

	for (const About& about : kAbouts) {
		for (StartWay way : { kFromShell, kByRoster, kByLoadImage }) {
			SCOPED_TRACE(std::string(about.file) + " " + NameOf(way));
			size_t before = display.Teams().size();
			Program program(fRoot);
			ASSERT_EQ(B_OK, program.Start(way, AddOnPath(about.file)));
			team_id team = NextTeam(display, before);
			ASSERT_GE(team, 0);
			ASSERT_TRUE(display.WaitForAlert(team, kStartTimeout));

			BString title, text;
			std::vector<BString> labels;
			ASSERT_EQ(B_OK, display.GetAlert(team, 0, &title, &text,
				&labels));
			EXPECT_STREQ(about.title, title.String());
			EXPECT_STREQ(about.text, text.String());
			ASSERT_EQ(1u, labels.size());
			EXPECT_STREQ("OK", labels[0].String());
			EXPECT_EQ(1, display.CountAlerts(team));

			// Until it is answered, the program waits.
			int status = -1;
			EXPECT_FALSE(program.WaitForEnd(100000, &status));
			ASSERT_EQ(B_OK, display.PressAlert(team, "OK"));
			ASSERT_TRUE(program.WaitForEnd(kStartTimeout, &status));
			if (way != kByRoster) {
				EXPECT_EQ(0, status);
			}
			EXPECT_TRUE(vxtest::WaitForProcessEnd(team, kStartTimeout));
		}
	}
}


TEST_F(AddOnProgramTest, AboutAlertsShowOnARealDisplay)
{
	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";
	RealDisplay display;
	ASSERT_TRUE(display.IsReady());
	vxtest::XSession& session = display.Session();

	for (const About& about : kAbouts) {
		Rendering rendering = RenderAlert(about);
		ASSERT_NE(nullptr, rendering.pixels);
		for (StartWay way : { kFromShell, kByRoster }) {
			SCOPED_TRACE(std::string(about.file) + " " + NameOf(way));
			Program program(fRoot);
			ASSERT_EQ(B_OK, program.Start(way, AddOnPath(about.file)));

			// The title is the X window's name; the text and the button
			// are drawn as this program draws the same alert.
			ASSERT_TRUE(vxtest::WaitFor([&] {
				return session.Find(about.title) != 0;
			}, (int)(kStartTimeout / 1000)));
			int32 differences = -1;
			EXPECT_TRUE(vxtest::WaitFor([&] {
				differences = CountDifferences(session, rendering);
				return differences == 0;
			}, 30000)) << differences << " pixels differ";

			int status = -1;
			EXPECT_FALSE(program.WaitForEnd(100000, &status));
			session.Click((int)rendering.button.x, (int)rendering.button.y);
			ASSERT_TRUE(program.WaitForEnd(kStartTimeout, &status));
			if (way == kFromShell) {
				EXPECT_EQ(0, status);
			}
			EXPECT_TRUE(vxtest::WaitFor([&] {
				return session.Find(about.title) == 0;
			}));
		}
	}
}


TEST_F(AddOnProgramTest, MixerOpensInTheRunningPlayer)
{
	ScopedVariables headless({ { "VORNIX_HEADLESS", "1" } });
	RemoteTestDisplay display;
	ASSERT_EQ(B_OK, display.InitCheck());

	for (StartWay way : { kFromShell, kByRoster }) {
		SCOPED_TRACE(NameOf(way));
		Player player;
		ASSERT_EQ(B_OK, player.Start());
		ASSERT_TRUE(display.WaitForTeam(player.Team(), kStartTimeout));
		// No window there before
		rgb_color before;
		ASSERT_TRUE(display.WaitForIdle(player.Team(), kStartTimeout));
		ASSERT_EQ(B_OK, display.ScreenPixel(player.Team(), kInMixer,
			&before));
		rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
		EXPECT_FALSE(before.red == panel.red && before.green == panel.green
			&& before.blue == panel.blue);

		Program mixer(fRoot);
		ASSERT_EQ(B_OK, mixer.Start(way, AddOnPath("tumixer")));
		int status = -1;
		ASSERT_TRUE(mixer.WaitForEnd(kStartTimeout, &status));
		if (way == kFromShell) {
			EXPECT_EQ(0, status);
		}
		EXPECT_TRUE(WaitForMixer(display, player.Team()));

		// It was the one player: no other started.
		BList teams;
		be_roster->GetAppList(kPlayerSignature, &teams);
		EXPECT_EQ(1, teams.CountItems());
	}
}


TEST_F(AddOnProgramTest, MixerStartsThePlayerWhenNoneRuns)
{
	ScopedVariables headless({ { "VORNIX_HEADLESS", "1" } });
	RemoteTestDisplay display;
	ASSERT_EQ(B_OK, display.InitCheck());
	ASSERT_FALSE(be_roster->IsRunning(kPlayerSignature));

	Program mixer(fRoot);
	ASSERT_EQ(B_OK, mixer.Start(kFromShell, AddOnPath("tumixer")));
	int status = -1;
	ASSERT_TRUE(mixer.WaitForEnd(kStartTimeout, &status));
	EXPECT_EQ(0, status);

	Player player;
	ASSERT_TRUE(player.Adopt());
	ASSERT_TRUE(display.WaitForTeam(player.Team(), kStartTimeout));
	EXPECT_TRUE(WaitForMixer(display, player.Team()));
}


TEST_F(AddOnProgramTest, MixerWithoutAPlayerToStartSaysSoAndFails)
{
	ASSERT_EQ(0, unlink(fRoot.HostPath(kPlayerPath).c_str()));
	std::string output;
	std::string folder = fRoot.HostPath(kAddOnFolder);
	EXPECT_FALSE(vxtest::RunCommand({ "/bin/sh", "-c",
		"cd \"$1\" && ./tumixer", "sh", folder }, { "VORNIX_HEADLESS=1" },
		&output, kStartTimeout));
	EXPECT_NE(std::string::npos,
		output.find("tumixer: cannot start the player")) << output;
	EXPECT_FALSE(be_roster->IsRunning(kPlayerSignature));
}


TEST_F(AddOnProgramTest, MixerOpensOnARealDisplay)
{
	if (!vxtest::XvfbServer::IsInstalled())
		GTEST_SKIP() << "Xvfb is not installed";
	RealDisplay display;
	ASSERT_TRUE(display.IsReady());
	vxtest::XSession& session = display.Session();

	Player player;
	ASSERT_EQ(B_OK, player.Start());
	EXPECT_EQ(0ul, session.Find("Mixer"));
	Program mixer(fRoot);
	ASSERT_EQ(B_OK, mixer.Start(kFromShell, AddOnPath("tumixer")));
	int status = -1;
	ASSERT_TRUE(mixer.WaitForEnd(kStartTimeout, &status));
	EXPECT_EQ(0, status);
	EXPECT_TRUE(vxtest::WaitFor([&] { return session.Find("Mixer") != 0; },
		(int)(kStartTimeout / 1000)));
}


TEST_F(AddOnProgramTest, TheInstalledFilesStillLoadAsAddOns)
{
	const char* const ids[][2] = {
		{ "pitchshift", "tu-voxpitcher" },
		{ "synthrender", "tu-synthrender" },
		{ "miniscope", "tu-miniscope" },
		{ "Aircoder", "tu-netencoder" },
		{ "tumixer", "tu-mixer" },
	};
	for (const auto& [file, id] : ids) {
		SCOPED_TRACE(file);
		image_id image = load_add_on(AddOnPath(file).c_str());
		ASSERT_GE(image, 0);
		plugin_descriptor** (*list)() = NULL;
		ASSERT_EQ(B_OK, get_image_symbol(image, "get_plugin_list",
			B_SYMBOL_TYPE_TEXT, (void**)&list));
		ASSERT_NE(nullptr, list()[0]);
		EXPECT_STREQ(id, list()[0]->id);
		// Its main stays its own.
		void* main = NULL;
		EXPECT_NE(B_OK, get_image_symbol(image, "main", B_SYMBOL_TYPE_TEXT,
			&main));
		EXPECT_EQ(B_OK, unload_add_on(image));
	}
}
