// The sound events panel inside the running control panel, headless, with
// the real installsound and beep and sounds made by sox: events loaded from
// the registry, a sound chosen in the file panel, played and stopped (the
// audio log shows both), a theme saved and applied again, edits, removals,
// and names and files it refuses.
#include "ControlPanelTestSupport.h"

#include <Button.h>
#include <FilePanel.h>
#include <ListView.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <StringView.h>
#include <TextControl.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "FileOperations.h"
#include "MainView.h"
#include "PDynListView.h"
#include "PSoundPrefs.h"
#include "SideBarLayout.h"
#include "SoundThemes.h"

extern char** environ;

using namespace cptest;

namespace {

const char* const kRegistry = "/boot/home/config/settings/Media/SoundEvents";
const char* const kAudioLog = "/boot/var/log/audio";


// Runs a program with separate arguments; its exit status.
int
RunProgram(const std::vector<std::string>& argv)
{
	std::vector<std::string> copies = argv;
	std::vector<char*> arguments;
	for (std::string& argument : copies)
		arguments.push_back(argument.data());
	arguments.push_back(NULL);
	pid_t pid;
	if (posix_spawnp(&pid, arguments[0], NULL, NULL, arguments.data(),
			environ) != 0) {
		return -1;
	}
	int status;
	if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}


// The processes this one started that have not ended yet.
int
ChildProcesses()
{
	std::string parent = std::to_string(getpid());
	int children = 0;
	std::error_code error;
	for (const auto& entry
			: std::filesystem::directory_iterator("/proc", error)) {
		std::ifstream file(entry.path() / "stat");
		std::string stat;
		if (!std::getline(file, stat))
			continue;
		// "pid (name) state parent ...": the name may hold anything.
		size_t end = stat.rfind(')');
		if (end == std::string::npos)
			continue;
		std::istringstream fields(stat.substr(end + 1));
		std::string state;
		std::string parentId;
		fields >> state >> parentId;
		if (parentId == parent && state != "Z")
			children++;
	}
	return children;
}


class SoundPanelTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		const char* output = getenv("VORNIX_AUDIO_OUTPUT");
		fHadOutput = output != NULL;
		if (fHadOutput)
			fOutput = output;
		// Played sounds are recorded in the audio log, card or not.
		setenv("VORNIX_AUDIO_OUTPUT", "log", 1);

		std::filesystem::create_directories(
			fRoot.HostPath("/boot/beos/etc/sounds"));
		// Three seconds of chime leave time to stop it.
		ASSERT_EQ(RunProgram({ "sox", "-n", "-r", "22050", "-c", "1",
			fRoot.HostPath("/boot/beos/etc/sounds/Chime.wav"), "synth", "3",
			"sine", "660" }), 0);
		ASSERT_EQ(RunProgram({ "sox", "-n", "-r", "22050", "-c", "1",
			fRoot.HostPath("/boot/beos/etc/sounds/Beep.wav"), "synth", "0.1",
			"sine", "1000" }), 0);
		for (const char* tool : { "installsound", "beep" }) {
			std::filesystem::copy_file(vxtest::BuildBinDir() + "/" + tool,
				fRoot.HostPath(std::string("/boot/beos/bin/") + tool),
				std::filesystem::copy_options::overwrite_existing);
		}
	}

	void TearDown() override
	{
		if (fHadOutput)
			setenv("VORNIX_AUDIO_OUTPUT", fOutput.c_str(), 1);
		else
			unsetenv("VORNIX_AUDIO_OUTPUT");
	}

	void WriteRegistry(const std::string& text)
	{
		std::string path = fRoot.HostPath(kRegistry);
		std::filesystem::create_directories(
			std::filesystem::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << text;
	}

	std::string Registry()
	{
		return ReadHostFile(fRoot.HostPath(kRegistry));
	}

	bool RegistryHas(const std::string& line)
	{
		return WaitFor([&] { return Registry().find(line) != std::string::npos; });
	}

	std::vector<std::string> AudioLog()
	{
		std::vector<std::string> lines;
		std::istringstream text(ReadHostFile(fRoot.HostPath(kAudioLog)));
		std::string line;
		while (std::getline(text, line))
			lines.push_back(line);
		return lines;
	}

	vxtest::TempRoot fRoot;
	bool fHadOutput = false;
	std::string fOutput;
};


// The panel, its list and its controls, found as a user finds them.
class Panel : public PanelDriver {
public:
	Panel(ControlPanelRun& run)
		:
		PanelDriver(run, kSoundPanel),
		fPanel(dynamic_cast<PSoundPrefs*>(fPanelView))
	{
		EXPECT_NE(fPanel, nullptr);
	}

	bool WaitUntilLoaded()
	{
		return WaitFor([&] { return Locked([&] { return fPanel->IsLoaded(); }); });
	}

	std::vector<std::string> Rows()
	{
		return Locked([&] {
			std::vector<std::string> rows;
			PDynListView* list = fPanel->List();
			for (int32 i = 0; BListItem* row = list->ItemAt(i); i++) {
				rows.push_back(std::string(list->IsGroup(i) ? "" : "  ")
					+ static_cast<BStringItem*>(row)->Text());
			}
			return rows;
		});
	}

	int32 RowOf(const char* text)
	{
		return Locked([&] { return fPanel->List()->FindEvent(text); });
	}

	void ClickRow(const char* text)
	{
		int32 index = RowOf(text);
		ASSERT_GE(index, 0) << text;
		BPoint where = Locked([&] {
			PDynListView* list = fPanel->List();
			BRect frame = list->ItemFrame(index);
			return list->ConvertToScreen(BPoint(frame.left + 30,
				floorf((frame.top + frame.bottom) / 2)));
		});
		TestDisplay::Click(where);
		fRun.Settle();
		EXPECT_EQ(Locked([&] { return fPanel->SelectedIndex(); }), index);
	}

	std::string FileName()
	{
		return Locked([&] {
			BStringView* view = dynamic_cast<BStringView*>(
				fPanel->FindView("sound_file_name"));
			return std::string(view->Text());
		});
	}

	std::vector<std::string> Themes()
	{
		return Locked([&] {
			std::vector<std::string> items;
			BMenu* menu = dynamic_cast<BMenuField*>(
				fPanel->FindView("themes")->ChildAt(0))->Menu();
			for (int32 i = 0; BMenuItem* item = menu->ItemAt(i); i++)
				items.push_back(item->Label() != NULL ? item->Label() : "");
			return items;
		});
	}

	// What the list's right-click menu sends after its question.
	void ListCommand(int32 code, const char* row)
	{
		BMessage command(P_LIST_MENU_MSG);
		command.AddInt32("code", code);
		command.AddInt32("index", RowOf(row));
		fRun.Window()->PostMessage(&command, fPanel);
		fRun.Settle();
	}

	void Post(BMessage* message)
	{
		fRun.Window()->PostMessage(message, fPanel);
		fRun.Settle();
	}

	// Waits for a file panel, picks an entry in its folder and presses
	// its default button, as a user does.
	void ChooseInFilePanel(BFilePanel* filePanel, const char* entry,
		const char* saveName = NULL)
	{
		ASSERT_TRUE(WaitFor([&] { return filePanel->IsShowing(); }));
		BWindow* window = filePanel->Window();
		ASSERT_TRUE(window->Lock());
		if (entry != NULL) {
			BListView* list = dynamic_cast<BListView*>(
				window->FindView("entries"));
			int32 found = -1;
			for (int32 i = 0; BListItem* row = list->ItemAt(i); i++) {
				if (strcmp(static_cast<BStringItem*>(row)->Text(), entry)
						== 0) {
					found = i;
				}
			}
			EXPECT_GE(found, 0) << entry;
			list->Select(found);
		}
		if (saveName != NULL) {
			dynamic_cast<BTextControl*>(window->FindView("name"))
				->SetText(saveName);
		}
		BView* button = window->FindView("default");
		window->Unlock();
		TestDisplay::Click(ScreenCenter(button));
		EXPECT_TRUE(WaitFor([&] { return !filePanel->IsShowing(); }));
		fRun.Settle();
	}

	PSoundPrefs* View() const { return fPanel; }

private:
	PSoundPrefs* fPanel;
};

}


TEST_F(SoundPanelTest, ASoundIsChosenPlayedStoppedAndKeptInAThemeAppliedAgain)
{
	WriteRegistry("Beep\t/boot/beos/etc/sounds/Beep.wav\nsystem_login\t\n"
		"Startup\t/boot/beos/etc/sounds/Beep.wav\nMy Tool Event\t\n");

	ControlPanelRun run({ "5" });
	Panel panel(run);
	ASSERT_TRUE(panel.WaitUntilLoaded());
	EXPECT_EQ(panel.Rows(), (std::vector<std::string>{ "System", "  Startup",
		"  Login", "  System Beep", "Other", "  My Tool Event" }));
	EXPECT_EQ(panel.FileName(), "Please select");
	EXPECT_FALSE(panel.Enabled("Choose\xE2\x80\xA6"));
	EXPECT_FALSE(panel.Enabled("Rename"));
	EXPECT_TRUE(panel.Enabled("Save Theme"));
	EXPECT_EQ(panel.Themes(), (std::vector<std::string>{
		"Load Theme\xE2\x80\xA6", "" }));

	// A group: its name, nothing to change.
	panel.Locked([&] { panel.View()->List()->Select(0); return 0; });
	run.Settle();
	EXPECT_EQ(panel.FileName(), "System");
	EXPECT_FALSE(panel.Enabled("Sound Name: "));

	// An event without a sound.
	panel.ClickRow("Login");
	EXPECT_EQ(panel.FileName(), "Sound: ");
	EXPECT_EQ(panel.TextOf("Sound Name: "), "Login");
	EXPECT_EQ(panel.TextOf("System: "), "system_login");
	EXPECT_EQ(panel.TextOf("Group: "), "System");
	EXPECT_TRUE(panel.Enabled("Choose\xE2\x80\xA6"));
	EXPECT_TRUE(panel.Enabled("Save"));
	EXPECT_FALSE(panel.Enabled("Play"));
	EXPECT_FALSE(panel.Enabled("Stop"));

	// Choose a sound for it in the file panel.
	panel.Click("Choose\xE2\x80\xA6");
	ASSERT_NE(panel.View()->OpenPanel(), nullptr);
	entry_ref folder;
	panel.View()->OpenPanel()->GetPanelDirectory(&folder);
	EXPECT_STREQ(folder.name, "sounds");
	panel.ChooseInFilePanel(panel.View()->OpenPanel(), "Chime.wav");
	EXPECT_TRUE(RegistryHas(
		"system_login\t/boot/beos/etc/sounds/Chime.wav\n"));
	EXPECT_EQ(panel.FileName(), "Sound: Chime.wav");
	EXPECT_TRUE(panel.Enabled("Play"));
	TestDisplay::SaveWindowPNG(run.Window(),
		OutputPath("controlpanel-sound-events.png").c_str());

	// Play and stop it.
	panel.Click("Play");
	ASSERT_TRUE(WaitFor([&] { return AudioLog().size() == 1; }));
	std::string played = AudioLog()[0];
	EXPECT_NE(played.find(" play "), std::string::npos) << played;
	EXPECT_NE(played.find("/boot/beos/etc/sounds/Chime.wav"),
		std::string::npos) << played;
	sound_handle handle = panel.Locked([&] {
		return panel.View()->PlayingSound();
	});
	panel.Click("Stop");
	ASSERT_TRUE(WaitFor([&] { return AudioLog().size() == 2; }));
	EXPECT_NE(AudioLog()[1].find(" stop " + std::to_string(handle)),
		std::string::npos) << AudioLog()[1];

	// Save the events as a theme.
	panel.Click("Save Theme");
	ASSERT_NE(panel.View()->SavePanel(), nullptr);
	panel.ChooseInFilePanel(panel.View()->SavePanel(), NULL, "Evening");
	ASSERT_TRUE(WaitFor([&] {
		return std::filesystem::exists(
			fRoot.HostPath("/boot/beos/system/users/Evening"));
	}));
	std::unique_ptr<BMessage> themes(UnflattenMessage(kThemesListPath));
	const char* listed = NULL;
	EXPECT_EQ(themes->FindString("theme_name", &listed), B_OK);
	EXPECT_STREQ(listed, "Evening");

	// Clear the login sound; its row stays.
	panel.ListCommand(2, "Login");
	EXPECT_TRUE(RegistryHas("system_login\t\n"));
	EXPECT_GE(panel.RowOf("Login"), 0);
	EXPECT_EQ(panel.FileName(), "Sound: ");

	// Load the theme: the login sound comes back.
	panel.Click("Find\xE2\x80\xA6");
	panel.ChooseInFilePanel(panel.View()->OpenPanel(), "Evening");
	EXPECT_TRUE(RegistryHas(
		"system_login\t/boot/beos/etc/sounds/Chime.wav\n"));
	EXPECT_EQ(panel.Themes(), (std::vector<std::string>{
		"Load Theme\xE2\x80\xA6", "", "Evening" }));

	// The login window's beep plays it.
	size_t before = AudioLog().size();
	EXPECT_EQ(RunProgram({ vxtest::BuildBinDir() + "/beep", "system_login" }), 0);
	ASSERT_EQ(AudioLog().size(), before + 1);
	EXPECT_NE(AudioLog().back().find("/boot/beos/etc/sounds/Chime.wav"),
		std::string::npos);

	// The theme's menu item applies it again.
	panel.ListCommand(2, "Login");
	EXPECT_TRUE(RegistryHas("system_login\t\n"));
	BMessage themeItem(P_THEME_MSG);
	themeItem.AddInt32("index", 2);
	panel.Post(&themeItem);
	EXPECT_TRUE(RegistryHas(
		"system_login\t/boot/beos/etc/sounds/Chime.wav\n"));
	EXPECT_TRUE(panel.Enabled("Rename"));
	// An item past the known themes does nothing.
	themeItem.ReplaceInt32("index", 7);
	panel.Post(&themeItem);
	EXPECT_EQ(panel.Locked([&] { return panel.View()->Themes().size(); }),
		1u);
}


TEST_F(SoundPanelTest, EditsAndRemovalsReachTheRegistryAndNothingElse)
{
	WriteRegistry("Beep\t/boot/beos/etc/sounds/Beep.wav\nsystem_login\t\n"
		"Startup\t/boot/beos/etc/sounds/Beep.wav\n");

	ControlPanelRun run({ "5" });
	Panel panel(run);
	ASSERT_TRUE(panel.WaitUntilLoaded());

	// Nothing edited: nothing happens.
	panel.ClickRow("System Beep");
	panel.Click("Save");
	EXPECT_EQ(panel.Themes().size(), 2u);

	// A new display name: the list is rebuilt, the sound list written,
	// one more theme "temp", the event chosen again.
	panel.SetText("Sound Name: ", "Ding");
	panel.Click("Save");
	EXPECT_GE(panel.RowOf("Ding"), 0);
	EXPECT_EQ(panel.RowOf("System Beep"), -1);
	EXPECT_EQ(panel.Locked([&] { return panel.View()->SelectedIndex(); }),
		panel.RowOf("Ding"));
	std::unique_ptr<BMessage> list(UnflattenMessage(kSoundListPath));
	EXPECT_EQ(NameForEvent(*list, "Beep"), "Ding");
	EXPECT_EQ(panel.Themes().back(), "temp");

	// A system name installsound would take for an option: refused.
	std::string registry = Registry();
	panel.SetText("System: ", "-x");
	panel.Click("Save");
	EXPECT_EQ(panel.FileName(),
		"The system name cannot be empty or begin with \"-\"");
	EXPECT_EQ(panel.Themes().size(), 3u);

	// Removing an event takes it out of the registry and the list; later
	// applications of the events never name it.
	panel.ListCommand(1, "Startup");
	EXPECT_TRUE(WaitFor([&] {
		return Registry().find("Startup") == std::string::npos;
	}));
	EXPECT_EQ(panel.RowOf("Startup"), -1);
	panel.ClickRow("Ding");
	panel.SetText("Sound Name: ", "Dong");
	panel.Click("Save");
	EXPECT_TRUE(RegistryHas("Beep\t/boot/beos/etc/sounds/Beep.wav\n"));
	EXPECT_GE(panel.RowOf("Dong"), 0);
	EXPECT_EQ(Registry().find("REMOVED"), std::string::npos);
	EXPECT_EQ(Registry().find("Startup"), std::string::npos);
	for (const sound_event& event : panel.Locked([&] {
			return panel.View()->Events(); })) {
		EXPECT_NE(event.event, "Startup");
	}

	// A theme file whose event names look like options: the other events
	// are applied, those are handed to installsound never.
	sound_event_table hostile(2);
	hostile[0].name = "Evil";
	hostile[0].event = "--remove";
	hostile[1].name = "Login";
	hostile[1].event = "system_login";
	hostile[1].file = "/boot/beos/etc/sounds/Chime.wav";
	BEntry(hostile[1].file.String()).GetRef(&hostile[1].ref);
	entry_ref users;
	ASSERT_EQ(BEntry("/boot/beos/system/users").GetRef(&users), B_OK);
	ASSERT_EQ(WriteThemeFile(&users, "Hostile", hostile), B_OK);
	BMessage opened(P_OPEN_PANEL_MSG);
	entry_ref hostileRef;
	BEntry("/boot/beos/system/users/Hostile").GetRef(&hostileRef);
	opened.AddRef("refs", &hostileRef);
	panel.Post(&opened);
	EXPECT_TRUE(RegistryHas(
		"system_login\t/boot/beos/etc/sounds/Chime.wav\n"));
	EXPECT_TRUE(RegistryHas("Beep\t/boot/beos/etc/sounds/Beep.wav\n"));

	EXPECT_GE(panel.RowOf("Evil"), 0);

	// A file that is neither a theme nor a sound changes nothing.
	std::ofstream(fRoot.HostPath("/boot/beos/etc/sounds/notes.txt"))
		<< "not a sound";
	panel.ClickRow("Login");
	BMessage notSound(P_OPEN_PANEL_MSG);
	entry_ref notes;
	BEntry("/boot/beos/etc/sounds/notes.txt").GetRef(&notes);
	notSound.AddRef("refs", &notes);
	panel.Post(&notSound);
	EXPECT_EQ(panel.FileName(), "Sound: Chime.wav");
	EXPECT_TRUE(RegistryHas(
		"system_login\t/boot/beos/etc/sounds/Chime.wav\n"));
}


// The window closed while the loader is still at work (here it waits to
// open a theme file, a pipe that this test opens only once the close has
// begun): the close waits for the loader, which has ended with the window;
// nothing is handed to installsound and no stored name is lost.
TEST_F(SoundPanelTest, ClosingWhileTheEventsLoadWaitsForTheLoader)
{
	std::string registry;
	for (int i = 0; i < 150; i++)
		registry += "Event " + std::to_string(i) + "\t\n";
	WriteRegistry(registry);
	// A display name of the user's.
	BMessage names;
	names.AddString("Event 7:name", "Seventh");
	names.AddString("Event 7:group", "Mine");
	ASSERT_TRUE(FlattenMessage(&names, kSoundListPath));
	std::string pipe = fRoot.HostPath("/boot/beos/system/users/Slow");

	for (int round = 0; round < 3; round++) {
		SCOPED_TRACE(round);
		// A theme file that is read last, listed anew each round (the
		// loader takes out a theme that does not load).
		std::filesystem::remove(pipe);
		ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
		entry_ref ref;
		ASSERT_EQ(BEntry("/boot/beos/system/users/Slow").GetRef(&ref), B_OK);
		ASSERT_EQ(AddThemeToSettings("Slow", &ref), B_OK);

		ControlPanelRun run({ "5" });
		Panel panel(run);
		thread_id loader = panel.Locked([&] {
			return panel.View()->LoaderThread(); });
		EXPECT_GE(loader, 0);
		EXPECT_FALSE(panel.Locked([&] { return panel.View()->IsLoaded(); }));
		// Once the close has begun, each opening of the pipe by the loader
		// finds a writer that goes away at once: the theme reads as empty.
		std::atomic<bool> closing(false);
		std::thread opener([&] {
			while (!closing)
				snooze(10000);
			snooze(200000);
			thread_info running;
			bigtime_t end = system_time() + 60000000;
			while (get_thread_info(loader, &running) == B_OK
				&& system_time() < end) {
				int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
				if (writer >= 0) {
					snooze(20000);
					close(writer);
				} else
					snooze(10000);
			}
		});
		closing = true;
		run.Close();
		opener.join();

		thread_info info;
		EXPECT_NE(get_thread_info(loader, &info), B_OK);
		EXPECT_EQ(Registry(), registry);
		std::unique_ptr<BMessage> list(UnflattenMessage(kSoundListPath));
		EXPECT_EQ(NameForEvent(*list, "Event 7"), "Seventh");
		EXPECT_EQ(GroupForEvent(*list, "Event 7"), "Mine");
	}

	// Loaded to the end, every event is listed, one under "Mine", the
	// others under "Other".
	std::filesystem::remove(pipe);
	ControlPanelRun run({ "5" });
	Panel panel(run);
	ASSERT_TRUE(panel.WaitUntilLoaded());
	EXPECT_EQ(panel.Rows().size(), 152u);
	EXPECT_GE(panel.RowOf("Seventh"), 0);
}


// installsound runs with the null device as its own standard error: the
// program's stays where it was the whole time, so what other threads write
// there meanwhile is never lost, and installsound's complaints never
// reach it.
TEST_F(SoundPanelTest, InstallsoundLeavesTheProgramsStandardErrorAlone)
{
	std::string registry = "Broken\t/boot/beos/etc/sounds/Missing.wav\n";
	for (int i = 0; i < 12; i++)
		registry += "Event " + std::to_string(i) + "\t\n";
	WriteRegistry(registry);
	ControlPanelRun run({ "5" });
	Panel panel(run);
	ASSERT_TRUE(panel.WaitUntilLoaded());
	panel.ClickRow("Event 0");

	std::string capture = fRoot.HostPath("/boot/var/tmp/stderr");
	int file = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND,
		0600);
	ASSERT_GE(file, 0);
	fflush(stderr);
	int saved = dup(STDERR_FILENO);
	ASSERT_GE(saved, 0);
	dup2(file, STDERR_FILENO);
	close(file);

	std::atomic<bool> stop(false);
	int written = 0;
	std::thread writer([&] {
		while (!stop) {
			const char line[] = "still here\n";
			if (write(STDERR_FILENO, line, sizeof(line) - 1)
					== (ssize_t)sizeof(line) - 1) {
				written++;
			}
			usleep(20);
		}
	});
	// Every save hands every event to installsound again, one run each:
	// 26 runs, each started while the writer writes, and each given the
	// broken event's file to complain about.
	for (const char* name : { "Null", "Zero" }) {
		panel.SetText("Sound Name: ", name);
		panel.Click("Save");
	}
	EXPECT_TRUE(WaitFor([&] {
		std::unique_ptr<BMessage> list(UnflattenMessage(kSoundListPath));
		return NameForEvent(*list, "Event 0") == "Zero";
	}));
	// The window has handled the last save, so every run has been
	// started; the capture stays until each has ended, complaints and all.
	panel.Locked([&] { return 0; });
	EXPECT_TRUE(WaitFor([&] { return ChildProcesses() == 0; }, 120000000));
	stop = true;
	writer.join();
	fflush(stderr);
	dup2(saved, STDERR_FILENO);
	close(saved);

	std::string text = ReadHostFile(capture);
	size_t lines = 0;
	for (size_t at = text.find("still here\n"); at != std::string::npos;
			at = text.find("still here\n", at + 1)) {
		lines++;
	}
	EXPECT_GT(written, 0);
	EXPECT_EQ(lines, (size_t)written);
	EXPECT_EQ(text.find("installsound"), std::string::npos) << text;
}
