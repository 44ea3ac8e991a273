// The control panel's shell in a root of its own: where its window opens,
// which panel the command line shows, what the side bar does with clicks
// (checked on the drawn pixels too) and what it saves on the way out.
#include "ControlPanelTestSupport.h"

#include <Application.h>
#include <Bitmap.h>
#include <File.h>
#include <Node.h>
#include <Resources.h>
#include <TypeConstants.h>
#include <private/TestAlerts.h>

#include <gtest/gtest.h>

#include <memory>

#include "ControlPanelSettings.h"
#include "ControlPanelWindow.h"
#include "LSettings.h"
#include "MainView.h"
#include "PanelColors.h"
#include "SideBarArt.h"
#include "SideBarLayout.h"

using namespace cptest;
using BPrivate::TestAlerts;

namespace {

// The side bar's outline of the selected button: the strip blended with
// (161, 150, 140).
const rgb_color kOutlineOnStrip = {
	(uint8)((161 + kStripColor.red) / 2),
	(uint8)((150 + kStripColor.green) / 2),
	(uint8)((140 + kStripColor.blue) / 2), 255 };
const rgb_color kMarkerOrange = { 206, 112, 30, 255 };
const rgb_color kPressedFace = { 200, 192, 177, 255 };


class ShellTest : public ::testing::Test {
protected:
	vxtest::TempRoot fRoot;
};


// A point on the left edge of a button, where its outline runs.
BPoint
OutlinePoint(int32 index)
{
	BRect frame = kSideBarButtons[index].frame;
	return BPoint(frame.left, floorf((frame.top + frame.bottom) / 2));
}


// The middle of the arrow in the marker beside a button.
BPoint
MarkerPoint(int32 index)
{
	BRect frame = kSideBarButtons[index].frame;
	return BPoint(frame.right - 2 + 11, floorf((frame.top + frame.bottom) / 2));
}


// In a root without a user database the users panel says so, in two
// alerts (the backup is missing too), when it is made. Answers them, after
// checking what they say; until then the window behind them takes no
// clicks.
void
AnswerMissingUserDataAlerts()
{
	ASSERT_TRUE(WaitFor([] { return TestAlerts::CountOpen() == 2; }));
	EXPECT_NE(std::string(TestAlerts::Text(0).String())
		.find("Unable to read user data"), std::string::npos);
	EXPECT_NE(std::string(TestAlerts::Text(1).String())
		.find("Unable to restore from recent data backup"), std::string::npos);
	EXPECT_EQ(TestAlerts::Press("Double Ouch!", 1), B_OK);
	EXPECT_EQ(TestAlerts::Press("Ouch!", 0), B_OK);
	ASSERT_TRUE(WaitFor([] { return TestAlerts::CountOpen() == 0; }));
}


// Which button the side bar draws as selected, judged by the pixels: -1
// for none, -2 for more than one.
int32
DrawnSelection(ControlPanelRun& run)
{
	int32 drawn = -1;
	for (int32 i = 0; i < kPanelCount; i++) {
		bool outlined = SameColor(run.Pixel(OutlinePoint(i)),
			kOutlineOnStrip, 2);
		bool marked = SameColor(run.Pixel(MarkerPoint(i)), kMarkerOrange, 8);
		EXPECT_EQ(outlined, marked) << "button " << i;
		if (outlined)
			drawn = drawn == -1 ? i : -2;
	}
	return drawn;
}


TEST_F(ShellTest, WithoutSettingsTheWindowOpensAtTheDefaultFrameWithNoPanel)
{
	{
		ControlPanelRun run({});
		BWindow* window = run.Window();
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->Frame(), BRect(100, 100, 700, 550));
		EXPECT_STREQ(window->Title(), "Control Panel");
		EXPECT_EQ(run.MainView()->PanelFrame(), BRect(140, 8, 592, 442));
		EXPECT_EQ(run.MainView()->CountButtons(), kPanelCount);
		EXPECT_EQ(window->Flags() & (B_NOT_RESIZABLE | B_NOT_ZOOMABLE
			| B_QUIT_ON_WINDOW_CLOSE),
			(uint32)(B_NOT_RESIZABLE | B_NOT_ZOOMABLE
				| B_QUIT_ON_WINDOW_CLOSE));
		EXPECT_EQ(window->PulseRate(), 1000000);
		window->Unlock();

		EXPECT_TRUE(run.VisiblePanels().empty());
		EXPECT_EQ(run.CurrentPanel(), -1);
		EXPECT_EQ(run.SelectedButton(), -1);
		EXPECT_EQ(DrawnSelection(run), -1);
		// The frame around the panel area, one pixel outside it.
		EXPECT_TRUE(SameColor(run.Pixel(BPoint(139, 200)),
			make_color(0, 0, 0)));
		EXPECT_TRUE(SameColor(run.Pixel(BPoint(300, 443)),
			make_color(0, 0, 0)));
		// Nothing but the background inside it.
		EXPECT_EQ(CountDifferent(window, BRect(140, 8, 592, 442),
			kPanelColor), 0);
		run.Close();
	}

	// Closing made the file, holding the frame alone.
	BMessage settings = ReadSettings();
	EXPECT_EQ(settings.CountNames(B_ANY_TYPE), 1);
	BRect frame;
	ASSERT_EQ(settings.FindRect("window_frame", &frame), B_OK);
	EXPECT_EQ(frame, BRect(100, 100, 700, 550));
}


TEST_F(ShellTest, OpensAtTheSavedFrameAndSavesTheMovedOneKeepingTheRest)
{
	BMessage saved;
	saved.AddRect("window_frame", BRect(50, 60, 650, 510));
	saved.AddRect("cu_win_frame", BRect(10, 20, 30, 40));
	saved.AddRect("cu_win_frame", BRect(11, 21, 31, 41));
	saved.AddString("other", "kept");
	WriteSettings(saved);
	LSettings(kControlPanelSettingsPath).WriteInt32("WhichDevKit", 2);

	{
		ControlPanelRun run({});
		BWindow* window = run.Window();
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->Frame(), BRect(50, 60, 650, 510));
		window->MoveTo(200, 150);
		window->Unlock();
		run.Close();
	}

	BMessage settings = ReadSettings();
	int32 count = 0;
	type_code type;
	ASSERT_EQ(settings.GetInfo("window_frame", &type, &count), B_OK);
	EXPECT_EQ(count, 1);
	BRect frame;
	settings.FindRect("window_frame", &frame);
	EXPECT_EQ(frame, BRect(200, 150, 800, 600));
	BRect newUser;
	EXPECT_EQ(settings.FindRect("cu_win_frame", 1, &newUser), B_OK);
	EXPECT_EQ(newUser, BRect(11, 21, 31, 41));
	const char* other = NULL;
	EXPECT_EQ(settings.FindString("other", &other), B_OK);
	EXPECT_STREQ(other, "kept");
	// The attribute outlives the rewrite of the file's data.
	EXPECT_EQ(LSettings(kControlPanelSettingsPath).ReadInt32("WhichDevKit"),
		2);

	// The next start opens where the last one closed.
	ControlPanelRun again({});
	ASSERT_TRUE(again.Window()->Lock());
	EXPECT_EQ(again.Window()->Frame(), BRect(200, 150, 800, 600));
	again.Window()->Unlock();
}


TEST_F(ShellTest, UnusableSavedFramesGiveTheDefault)
{
	struct Case {
		const char* what;
		bool asMessage;
		BRect frame;
	};
	const Case cases[] = {
		{ "not a message", false, BRect() },
		{ "no window_frame", true, BRect() },
		{ "upside down", true, BRect(500, 500, 100, 100) },
		{ "larger than any screen", true, BRect(0, 0, 1e7, 1e7) },
	};
	for (const Case& c : cases) {
		if (c.asMessage) {
			BMessage settings;
			if (c.frame.IsValid() || c.frame != BRect())
				settings.AddRect("window_frame", c.frame);
			else
				settings.AddInt32("unrelated", 1);
			WriteSettings(settings);
		} else {
			BFile file(kControlPanelSettingsPath,
				B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
			file.Write("garbage", 7);
		}
		EXPECT_EQ(GetWindowRect(), BRect(100, 100, 700, 550)) << c.what;
	}
}


TEST_F(ShellTest, ThePanelNumberChoosesThePanelShownAtStart)
{
	struct Case {
		std::vector<std::string> args;
		int32 panel;
	};
	const Case cases[] = {
		{ { "1" }, 0 }, { { "2" }, 1 }, { { "3" }, 2 }, { { "4" }, 3 },
		{ { "5" }, 4 }, { { "3", "1" }, 2 },
		{ { "0" }, -1 }, { { "6" }, -1 }, { { "9" }, -1 }, { { "12" }, -1 },
		{ { "a" }, -1 }, { { "" }, -1 }, { { "-1" }, -1 }, { { " 3" }, -1 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "argument \"" << c.args[0] << "\"");
		ControlPanelRun run(c.args);
		std::vector<int32> visible = run.VisiblePanels();
		if (c.panel < 0) {
			EXPECT_TRUE(visible.empty());
			EXPECT_EQ(run.CurrentPanel(), -1);
		} else {
			EXPECT_EQ(visible, std::vector<int32>{ c.panel });
			EXPECT_EQ(run.CurrentPanel(), c.panel);
		}
		// Before the window is shown every panel counts as hidden, so the
		// start needs no redraw thread.
		EXPECT_EQ(run.RefreshThreadsStarted(), 0);
		EXPECT_EQ(run.SelectedButton(), c.panel);
		EXPECT_EQ(DrawnSelection(run), c.panel);
	}
}


TEST_F(ShellTest, SideBarClicksSwitchPanels)
{
	ControlPanelRun run({});
	const char* const names[] = { "SwitchDevKit", "PUserPrefs",
		"PNetworkPrefs", "PDialUpConfig", "PSoundPrefs" };
	const int32 order[] = { 0, 4, 2, 1, 3, 0 };
	for (int32 index : order) {
		SCOPED_TRACE(testing::Message() << "button " << index);
		TestDisplay::Click(run.ButtonCenter(index));
		run.Settle();
		EXPECT_EQ(run.VisiblePanels(), std::vector<int32>{ index });
		EXPECT_EQ(run.SelectedButton(), index);
		EXPECT_EQ(DrawnSelection(run), index);

		BView* panel = run.MainView()->PanelAt(index);
		ASSERT_TRUE(run.Window()->Lock());
		BString name = panel->Name();
		BRect frame = panel->Frame();
		run.Window()->Unlock();
		// The panels of later parts of the program are other classes; until
		// they exist their place is empty.
		if (name == names[index] && index != 0) {
			EXPECT_EQ(CountDifferent(run.Window(), frame, kPanelColor), 0);
		}
		if (index == 0) {
			EXPECT_STREQ(name.String(), "SwitchDevKit");
			// Boxes, buttons and text.
			EXPECT_GT(CountDifferent(run.Window(), frame, kPanelColor),
				1000);
		}

		BString file;
		file << "controlpanel-panel-" << index + 1 << ".png";
		EXPECT_EQ(TestDisplay::SaveWindowPNG(run.Window(),
			OutputPath(file.String()).c_str()), B_OK);

		if (index == 1) {
			// While the users panel's alerts are up, the side bar behind
			// them does not switch.
			TestDisplay::Click(run.ButtonCenter(3));
			run.Settle();
			EXPECT_EQ(run.VisiblePanels(), std::vector<int32>{ 1 });
			EXPECT_EQ(run.SelectedButton(), 1);
			AnswerMissingUserDataAlerts();
		}
	}

	// The panel already shown: nothing changes, no redraw thread.
	int32 threads = run.RefreshThreadsStarted();
	TestDisplay::Click(run.ButtonCenter(0));
	run.Settle();
	EXPECT_EQ(run.RefreshThreadsStarted(), threads);
	EXPECT_EQ(run.VisiblePanels(), std::vector<int32>{ 0 });

	// A click between the buttons does nothing.
	TestDisplay::Click(run.ScreenPoint(BPoint(60, 92)));
	run.Settle();
	EXPECT_EQ(run.CurrentPanel(), 0);
	EXPECT_EQ(run.SelectedButton(), 0);
	EXPECT_EQ(run.RefreshThreadsStarted(), threads);
}


TEST_F(ShellTest, PressTrackingOnTheSideBar)
{
	ControlPanelRun run({});
	BPoint inside = run.ButtonCenter(1);
	// Left of the picture, inside the button's sunk face.
	BPoint face(kSideBarButtons[1].frame.left + 4,
		kSideBarButtons[1].frame.top + 40);

	rgb_color before = run.Pixel(face);
	EXPECT_TRUE(SameColor(before, kStripColor));
	TestDisplay::MoveMouse(inside);
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_TRUE(SameColor(run.Pixel(face), kPressedFace, 2));

	// Out of the button the pressed picture goes; back in, it returns.
	TestDisplay::MoveMouse(run.ScreenPoint(BPoint(60, 178)));
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_TRUE(SameColor(run.Pixel(face), kStripColor));
	TestDisplay::MoveMouse(inside);
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_TRUE(SameColor(run.Pixel(face), kPressedFace, 2));

	// Released after leaving the button: nothing happens.
	TestDisplay::MoveMouse(run.ScreenPoint(BPoint(60, 178)));
	TestDisplay::ReleaseButtons();
	run.Settle();
	EXPECT_EQ(run.CurrentPanel(), -1);
	EXPECT_EQ(run.SelectedButton(), -1);
	EXPECT_TRUE(SameColor(run.Pixel(face), kStripColor));

	// A release that arrives outside with no move before it (a quick
	// flick): no switch, but the pressed button becomes the selected one.
	TestDisplay::MoveMouse(inside);
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	BMessage release(B_MOUSE_UP);
	release.AddPoint("where", BPoint(60, 178));
	release.AddInt32("buttons", 0);
	run.Window()->PostMessage(&release);
	run.Settle();
	EXPECT_EQ(run.CurrentPanel(), -1);
	EXPECT_TRUE(run.VisiblePanels().empty());
	EXPECT_EQ(run.SelectedButton(), 1);
	EXPECT_EQ(DrawnSelection(run), 1);
	EXPECT_TRUE(SameColor(run.Pixel(face), kStripColor));
	TestDisplay::ReleaseButtons();
	run.Settle();

	// The secondary button changes nothing.
	TestDisplay::Click(run.ButtonCenter(3), B_SECONDARY_MOUSE_BUTTON);
	run.Settle();
	EXPECT_EQ(run.CurrentPanel(), -1);
	EXPECT_EQ(run.SelectedButton(), 1);
}


TEST_F(ShellTest, WithoutPicturesTheSideBarStillSwitches)
{
	ControlPanelRun run({ "2" }, false);
	EXPECT_EQ(run.VisiblePanels(), std::vector<int32>{ 1 });
	AnswerMissingUserDataAlerts();
	TestDisplay::Click(run.ButtonCenter(4));
	run.Settle();
	EXPECT_EQ(run.VisiblePanels(), std::vector<int32>{ 4 });
	EXPECT_EQ(run.SelectedButton(), 4);
	// The outline is there; no marker picture is drawn.
	EXPECT_FALSE(SameColor(run.Pixel(OutlinePoint(4)),
		run.Pixel(BPoint(5, 5))));
	EXPECT_FALSE(SameColor(run.Pixel(MarkerPoint(4)), kMarkerOrange, 8));
}


TEST_F(ShellTest, TheProgramsPicturesAreResources)
{
	BBitmap* background;
	BBitmap* pressed;
	BBitmap* selected;
	LoadSideBarPictures(BApplication::AppResources(), &background, &pressed,
		&selected);
	std::unique_ptr<BBitmap> backgroundOwner(background);
	std::unique_ptr<BBitmap> pressedOwner(pressed);
	std::unique_ptr<BBitmap> selectedOwner(selected);
	ASSERT_NE(background, nullptr);
	ASSERT_NE(pressed, nullptr);
	ASSERT_NE(selected, nullptr);
	EXPECT_EQ(background->Bounds(), kBackgroundBounds);
	EXPECT_EQ(pressed->Bounds(), kBackgroundBounds);
	EXPECT_EQ(selected->Bounds(), kMarkerBounds);

	LoadSideBarPictures(NULL, &background, &pressed, &selected);
	EXPECT_EQ(background, nullptr);
	EXPECT_EQ(pressed, nullptr);
	EXPECT_EQ(selected, nullptr);
}


TEST_F(ShellTest, RedrawThreadsLeaveAClosedWindowAlone)
{
	// Each switch starts a thread that waits, then redraws the panel; the
	// window closes while they wait.
	ControlPanelRun run({ "1" });
	for (int32 index : { 2, 3, 4 })
		TestDisplay::Click(run.ButtonCenter(index));
	run.Close();
	// Past the threads' wait: under the address sanitizer a touch of a
	// deleted view would end the test here.
	snooze(200000);
}

}
