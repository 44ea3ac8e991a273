// The development-kit panel inside the running control panel: what it shows
// for each stored choice, and what clicking its radio buttons does to the
// link "/boot/develop" and the attribute "WhichDevKit".
#include "ControlPanelTestSupport.h"

#include <Application.h>
#include <Box.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <RadioButton.h>
#include <SymLink.h>
#include <TextView.h>
#include <private/TestAlerts.h>

#include <gtest/gtest.h>

#include <Command.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ControlPanelSettings.h"
#include "DevKits.h"
#include "LSettings.h"
#include "MainView.h"
#include "SideBarLayout.h"

using namespace cptest;
using BPrivate::TestAlerts;

namespace {

class DevKitTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		for (const dev_kit& kit : kDevKits)
			std::filesystem::create_directories(fRoot.HostPath(kit.folder));
		TestAlerts::ClearAnswers();
	}

	void MakeSettingsFile(int32 storedKit)
	{
		// Made anew: a rewrite of the data would keep the old attributes.
		std::filesystem::remove(fRoot.HostPath(kControlPanelSettingsPath));
		BMessage settings;
		settings.AddRect("window_frame", BRect(100, 100, 700, 550));
		WriteSettings(settings);
		if (storedKit != 0) {
			LSettings(kControlPanelSettingsPath).WriteInt32("WhichDevKit",
				storedKit);
		}
	}

	// Presses the first button of the open alert and waits until its window
	// is gone from the application.
	void AnswerAlert()
	{
		EXPECT_EQ(TestAlerts::Press(0), B_OK);
		bigtime_t deadline = system_time() + 5000000;
		while (be_app->CountWindows() > 1 && system_time() < deadline)
			snooze(5000);
		EXPECT_EQ(be_app->CountWindows(), 1);
	}

	int32 StoredKit()
	{
		return LSettings(kControlPanelSettingsPath).ReadInt32("WhichDevKit");
	}

	// The text "/boot/develop" holds; "" when it is no link.
	std::string LinkTarget()
	{
		char target[1024];
		ssize_t length = readlink(fRoot.HostPath(kDevelopLink).c_str(),
			target, sizeof(target));
		return length < 0 ? std::string() : std::string(target, length);
	}

	vxtest::TempRoot fRoot;
};


// The panel's parts, found as a user sees them: radio buttons in the
// "select" box, the text in the "info" box.
struct PanelParts {
	BView* panel = NULL;
	BRadioButton* radios[kDevKitCount] = {};
	BTextView* text = NULL;
};


PanelParts
Parts(ControlPanelRun& run)
{
	PanelParts parts;
	if (!run.Window()->Lock())
		return parts;
	parts.panel = run.MainView()->PanelAt(kDevKitPanel);
	BView* select = parts.panel->FindView("select");
	BView* info = parts.panel->FindView("info");
	for (int32 i = 0; i < kDevKitCount && select != NULL; i++)
		parts.radios[i] = dynamic_cast<BRadioButton*>(select->ChildAt(i));
	if (info != NULL)
		parts.text = dynamic_cast<BTextView*>(info->ChildAt(0));
	run.Window()->Unlock();
	return parts;
}


// The radio buttons' values and the shown text, read under the lock.
struct Shown {
	int32 values[kDevKitCount];
	std::string text;
};


Shown
WhatIsShown(ControlPanelRun& run)
{
	PanelParts parts = Parts(run);
	Shown shown = {};
	EXPECT_TRUE(run.Window()->Lock());
	for (int32 i = 0; i < kDevKitCount; i++)
		shown.values[i] = parts.radios[i]->Value();
	shown.text = parts.text->Text();
	run.Window()->Unlock();
	return shown;
}


void
ExpectOn(const Shown& shown, int32 kit)
{
	for (int32 i = 0; i < kDevKitCount; i++) {
		EXPECT_EQ(shown.values[i], i == kit - 1 ? B_CONTROL_ON : B_CONTROL_OFF)
			<< "radio button " << i + 1;
	}
}


void
ClickKit(ControlPanelRun& run, int32 kit)
{
	PanelParts parts = Parts(run);
	TestDisplay::Click(ScreenCenter(parts.radios[kit - 1]));
	run.Settle();
}


void
SendKitMessage(ControlPanelRun& run, uint32 what)
{
	PanelParts parts = Parts(run);
	BMessage message(what);
	run.Window()->PostMessage(&message, parts.panel);
	run.Settle();
}


TEST_F(DevKitTest, ShowsTheStoredKitWhenOpened)
{
	struct Case {
		bool settingsFile;
		int32 stored;
		int32 on;
		const char* text;
	};
	const Case cases[] = {
		{ true, 1, 1, kDevKits[0].currentText },
		{ true, 2, 2, kDevKits[1].currentText },
		// The disabled kit can still be shown as the stored one.
		{ true, 3, 3, kDevKits[2].currentText },
		{ true, 0, 0, kLostSettingsText },
		{ true, 7, 0, kLostSettingsText },
		{ false, 0, 0, kLostSettingsText },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "stored " << c.stored);
		if (c.settingsFile)
			MakeSettingsFile(c.stored);
		else
			std::filesystem::remove(fRoot.HostPath(kControlPanelSettingsPath));
		ControlPanelRun run({ "1" });
		Shown shown = WhatIsShown(run);
		ExpectOn(shown, c.on);
		EXPECT_EQ(shown.text, c.text);

		PanelParts parts = Parts(run);
		ASSERT_TRUE(run.Window()->Lock());
		EXPECT_TRUE(parts.radios[0]->IsEnabled());
		EXPECT_TRUE(parts.radios[1]->IsEnabled());
		EXPECT_FALSE(parts.radios[2]->IsEnabled());
		EXPECT_STREQ(parts.radios[2]->Label(), "BONE R5");
		run.Window()->Unlock();
	}
}


TEST_F(DevKitTest, ChoosingAKitSwitchesTheLinkAndStoresItsNumber)
{
	MakeSettingsFile(0);
	// Whatever file is in the link's place is replaced.
	std::ofstream(fRoot.HostPath(kDevelopLink)) << "not a link";

	ControlPanelRun run({ "1" });
	ClickKit(run, 1);
	EXPECT_EQ(LinkTarget(), "/boot/beos/Development/vorn");
	EXPECT_EQ(StoredKit(), 1);
	Shown shown = WhatIsShown(run);
	ExpectOn(shown, 1);
	EXPECT_EQ(shown.text, kDevKits[0].chosenText);
	// The link leads into the kit's folder through the platform.
	BEntry followed(kDevelopLink, true);
	EXPECT_TRUE(followed.IsDirectory());
	EXPECT_EQ(TestDisplay::SaveWindowPNG(run.Window(),
		OutputPath("controlpanel-devkit-chosen.png").c_str()), B_OK);

	ClickKit(run, 2);
	EXPECT_EQ(LinkTarget(), "/boot/beos/Development/beos");
	EXPECT_EQ(StoredKit(), 2);
	ExpectOn(WhatIsShown(run), 2);
	EXPECT_EQ(WhatIsShown(run).text, kDevKits[1].chosenText);

	// The kit already on: the attribute and the link are written again.
	LSettings(kControlPanelSettingsPath).WriteInt32("WhichDevKit", 9);
	BEntry(kDevelopLink, false).Remove();
	ClickKit(run, 2);
	EXPECT_EQ(LinkTarget(), "/boot/beos/Development/beos");
	EXPECT_EQ(StoredKit(), 2);

	// The disabled button takes no click, but its message still works.
	ClickKit(run, 3);
	EXPECT_EQ(StoredKit(), 2);
	SendKitMessage(run, 'dvBO');
	EXPECT_EQ(LinkTarget(), "/boot/beos/Development/bone");
	EXPECT_EQ(StoredKit(), 3);
	EXPECT_EQ(WhatIsShown(run).text, kDevKits[2].chosenText);

	// Other messages are dropped.
	SendKitMessage(run, 'zzzz');
	EXPECT_EQ(StoredKit(), 3);
	EXPECT_EQ(TestAlerts::CountShown(), 0);

	// No link made on the way is left behind.
	int32 entries = 0;
	for (auto& entry : std::filesystem::directory_iterator(
			fRoot.HostPath("/boot"))) {
		if (entry.path().filename().string().rfind("develop", 0) == 0)
			entries++;
	}
	EXPECT_EQ(entries, 1);
}


TEST_F(DevKitTest, AChoiceOnAFirstRunMakesTheSettingsFile)
{
	ASSERT_FALSE(std::filesystem::exists(
		fRoot.HostPath(kControlPanelSettingsPath)));
	{
		ControlPanelRun run({ "1" });
		ClickKit(run, 1);
		EXPECT_EQ(StoredKit(), 1);
		run.Close();
	}
	// Closing wrote the frame into the same file; the choice stays.
	EXPECT_EQ(StoredKit(), 1);
	BRect frame;
	EXPECT_EQ(ReadSettings().FindRect("window_frame", &frame), B_OK);

	ControlPanelRun again({ "1" });
	ExpectOn(WhatIsShown(again), 1);
	EXPECT_EQ(WhatIsShown(again).text, kDevKits[0].currentText);
}


TEST_F(DevKitTest, AFailedSwitchIsReportedAndChangesNothing)
{
	MakeSettingsFile(2);
	// A folder in the link's place is not removed.
	std::filesystem::create_directories(fRoot.HostPath("/boot/develop"));
	std::ofstream(fRoot.HostPath("/boot/develop/keep")) << "mine";

	ControlPanelRun run({ "1" });
	ClickKit(run, 1);
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	EXPECT_STREQ(TestAlerts::Title().String(), "");
	// Told in words a person can act on, not as a bare system error.
	EXPECT_STREQ(TestAlerts::Text().String(), "\t\tDevelopment Kit\n\n"
		"The development kit could not be switched.\n\n\"/boot/develop\" is "
		"a folder, where a link to the kit in use belongs. Move what it holds "
		"elsewhere and remove it, then choose the kit again.");
	AnswerAlert();

	EXPECT_TRUE(std::filesystem::is_directory(
		fRoot.HostPath("/boot/develop")));
	EXPECT_TRUE(std::filesystem::exists(fRoot.HostPath("/boot/develop/keep")));
	EXPECT_EQ(StoredKit(), 2);
	// The panel goes back to the kit in effect.
	Shown shown = WhatIsShown(run);
	ExpectOn(shown, 2);
	EXPECT_EQ(shown.text, kDevKits[1].currentText);
}


TEST_F(DevKitTest, AVolumeThatTakesNoChangesKeepsTheOldLink)
{
	MakeSettingsFile(2);
	BDirectory boot("/boot");
	ASSERT_EQ(boot.CreateSymLink("develop", kDevKits[1].folder, NULL), B_OK);

	ControlPanelRun run({ "1" });
	fRoot.SetVolumeReadOnly("boot", true);
	ClickKit(run, 1);
	bool alerted = TestAlerts::WaitForAlert();
	if (alerted)
		AnswerAlert();
	fRoot.SetVolumeReadOnly("boot", false);

	EXPECT_TRUE(alerted);
	EXPECT_EQ(LinkTarget(), "/boot/beos/Development/beos");
	EXPECT_EQ(StoredKit(), 2);
	ExpectOn(WhatIsShown(run), 2);
}

}


// On a root made by scripts/make-root the kits lie side by side and
// "/boot/develop" links to the one in use, so every choice switches it;
// the headers programs are built against are in the chosen kit.
TEST(DevKitMadeRootTest, EveryKitCanBeChosenOnAMadeRoot)
{
	vxtest::TempRoot root;
	std::string made = root.Path() + "/made";
	std::string output;
	ASSERT_TRUE(vxtest::MakeRoot(made, &output)) << output;
	ASSERT_EQ(setenv("VORNIX_ROOT", made.c_str(), 1), 0);
	TestAlerts::ClearAnswers();

	auto target = [&] {
		std::error_code error;
		return std::filesystem::read_symlink(made + "/boot/develop", error)
			.string();
	};
	EXPECT_EQ(target(), kDevKits[0].folder);
	// Links in a root lead to platform paths: looked at through the
	// platform.
	EXPECT_TRUE(BEntry("/boot/develop/headers/qarvick/LSettings.h").Exists());
	EXPECT_TRUE(std::filesystem::exists(
		made + "/boot/beos/Development/beos/headers/be/app/Application.h"));

	ControlPanelRun run({ "1" });
	ExpectOn(WhatIsShown(run), 1);
	for (int32 kit : { 2, 1, 2 }) {
		SCOPED_TRACE(kit);
		ClickKit(run, kit);
		EXPECT_EQ(TestAlerts::CountShown(), 0) << (TestAlerts::CountShown() > 0
			? TestAlerts::ShownText(0).String() : "");
		EXPECT_EQ(target(), kDevKits[kit - 1].folder);
		EXPECT_EQ(LSettings(kControlPanelSettingsPath).ReadInt32(
			"WhichDevKit"), kit);
		ExpectOn(WhatIsShown(run), kit);
	}
	// The R5 kit holds the platform's headers alone.
	EXPECT_TRUE(BEntry("/boot/develop/headers/be/app/Application.h").Exists());
	EXPECT_FALSE(BEntry("/boot/develop/headers/qarvick").Exists());
}


TEST_F(DevKitTest, TheHintUnderTheBoxesEndsInsideThePanel)
{
	MakeSettingsFile(1);
	ControlPanelRun run({ "1" });
	PanelParts parts = Parts(run);
	ASSERT_TRUE(run.Window()->Lock());
	BRect panel = parts.panel->Frame();
	rgb_color background = TestDisplay::WindowPixel(run.Window(),
		BPoint(panel.left + 8, panel.top + 392));
	run.Window()->Unlock();
	// The line's band: text from x = 20 on, none in the panel's last
	// columns, where a cut-off line runs into the edge.
	BRect band(panel.left + 20, panel.top + 388, panel.right,
		panel.top + 402);
	BRect edge(panel.right - 3, band.top, panel.right, band.bottom);
	EXPECT_GT(CountDifferent(run.Window(), band, background, 40), 300);
	EXPECT_EQ(CountDifferent(run.Window(), edge, background, 40), 0);
}
