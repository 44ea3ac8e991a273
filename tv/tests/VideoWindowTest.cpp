// The video window and its view, driven as a user drives them: sizes from
// the pop-up menu, full screen and back, always on top, all workspaces,
// background mode with the desktop's colours and image setting, closing,
// and what the view forwards or names.
#include <gtest/gtest.h>

#include <Menu.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <PropertyInfo.h>
#include <Screen.h>
#include <private/TestDisplay.h>

#include <TempRoot.h>

#include <math.h>

#include "DesktopTestSupport.h"
#include "HTVView.h"
#include "HTVWindow.h"
#include "KUtility.h"
#include "TVTestSupport.h"
#include "constants.h"

using namespace tvtest;
using BPrivate::TestDisplay;

namespace {

const rgb_color kKey = { 255, 0, 255, 255 };
const BRect kStartFrame(200, 200, 519, 439);


class VideoWindowTest : public testing::Test {
protected:
	void SetUp() override
	{
		TestDisplay::UseHeadless(1024, 768, 4);
		ASSERT_EQ(B_OK, fApp.InitCheck());
		Open(kStartFrame);
	}

	void TearDown() override
	{
		if (fMessenger.LockTarget())
			fWindow->Quit();
	}

	void Open(BRect frame)
	{
		fWindow = new HTVWindow(NULL, frame, "HTV", 0);
		fView = fWindow->View();
		fView->SetViewColor(kKey);
		fMessenger = BMessenger(fWindow);
		fWindow->Show();
		TestDisplay::WaitForIdle();
	}

	BRect Frame()
	{
		BRect frame;
		if (fMessenger.LockTarget()) {
			frame = fWindow->Frame();
			fWindow->Unlock();
		}
		return frame;
	}

	bool WaitForFrame(BRect frame)
	{
		bool reached = WaitUntil([&] { return Frame() == frame; });
		TestDisplay::WaitForIdle();
		return reached;
	}

	BPoint ViewPoint(BPoint where)
	{
		BPoint screen;
		if (fMessenger.LockTarget()) {
			screen = fView->ConvertToScreen(where);
			fWindow->Unlock();
		}
		return screen;
	}

	// Opens the menu with a click into the picture.
	BPopUpMenu* OpenMenu(uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
	{
		BPopUpMenu* menu = fView->PopUpMenu();
		TestDisplay::Click(ViewPoint(BPoint(30, 30)), buttons);
		if (!WaitUntil([&] { return menu->Window() != NULL; }))
			return NULL;
		TestDisplay::WaitForIdle();
		return menu;
	}

	// Chooses an item of the view's menu: press in the picture, move to
	// the item, release there.
	void Choose(const char* label)
	{
		BPopUpMenu* menu = fView->PopUpMenu();
		TestDisplay::MoveMouse(ViewPoint(BPoint(30, 30)));
		TestDisplay::PressButtons();
		ASSERT_TRUE(WaitUntil([&] { return menu->Window() != NULL; }));
		TestDisplay::WaitForIdle();
		BMenuItem* item = menu->FindItem(label);
		ASSERT_NE(nullptr, item) << label;
		BWindow* menuWindow = menu->Window();
		ASSERT_TRUE(menuWindow != NULL && menuWindow->Lock());
		BRect frame = item->Frame();
		BPoint center = menu->ConvertToScreen(BPoint(
			floorf((frame.left + frame.right) / 2),
			floorf((frame.top + frame.bottom) / 2)));
		menuWindow->Unlock();
		TestDisplay::MoveMouse(center);
		TestDisplay::ReleaseButtons();
		ASSERT_TRUE(WaitUntil([&] { return menu->Window() == NULL; }))
			<< label;
		TestDisplay::WaitForIdle();
	}

	// The state of an item as the menu shows it after a click.
	void ItemState(const char* label, bool* marked, bool* enabled)
	{
		BPopUpMenu* menu = OpenMenu();
		ASSERT_NE(nullptr, menu);
		BMenuItem* item = menu->FindItem(label);
		ASSERT_NE(nullptr, item);
		*marked = item->IsMarked();
		*enabled = item->IsEnabled();
		TestDisplay::TypeKey("\x1b");
		ASSERT_TRUE(WaitUntil([&] { return menu->Window() == NULL; }));
	}

	template<typename Result>
	Result Ask(Result (HTVWindow::*question)())
	{
		Result result = Result();
		if (fMessenger.LockTarget()) {
			result = (fWindow->*question)();
			fWindow->Unlock();
		}
		return result;
	}

	bool IsFullscreen() { return Ask(&HTVWindow::IsFullscreen); }

	bool Is(bool (HTVWindow::*question)() const)
	{
		bool result = false;
		if (fMessenger.LockTarget()) {
			result = (fWindow->*question)();
			fWindow->Unlock();
		}
		return result;
	}

	uint32 Workspaces()
	{
		uint32 workspaces = 0;
		if (fMessenger.LockTarget()) {
			workspaces = fWindow->Workspaces();
			fWindow->Unlock();
		}
		return workspaces;
	}

	vxtest::TempRoot fRoot;
	RunningApp<RecordingApp> fApp;
	HTVWindow* fWindow = NULL;
	HTVView* fView = NULL;
	BMessenger fMessenger;
};


// The frame of size w x h about the centre of the start frame.
BRect
AboutStartCentre(float width, float height)
{
	BRect frame(0, 0, width, height);
	frame.OffsetTo(kStartFrame.left + kStartFrame.Width() / 2 - width / 2,
		kStartFrame.top + kStartFrame.Height() / 2 - height / 2);
	return frame;
}

}	// namespace


TEST_F(VideoWindowTest, TheMenuOffersThePresentationsSizesAndCommands)
{
	BPopUpMenu* menu = fView->PopUpMenu();
	const char* labels[] = { "Full Screen", "Always on top",
		"On all workspaces", "Background TV", NULL, "640 x 480", "320 x 240",
		"160 x 120", NULL, "720 x 480", "352 x 240", "176 x 120", NULL,
		"Video Controls", NULL, "About HTV\xE2\x80\xA6", "Quit" };
	ASSERT_EQ((int32)(sizeof(labels) / sizeof(labels[0])), menu->CountItems());
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		if (labels[i] == NULL)
			EXPECT_EQ(NULL, item->Message()) << i;
		else
			EXPECT_STREQ(labels[i], item->Label()) << i;
	}
	// Presentations and sizes go to the window, About and Quit to the
	// application.
	EXPECT_EQ(fWindow, menu->FindItem("320 x 240")->Target());
	EXPECT_EQ(fWindow, menu->FindItem("Video Controls")->Target());
	EXPECT_EQ(be_app, menu->FindItem("Quit")->Target());
	EXPECT_EQ(be_app, menu->FindItem(B_ABOUT_REQUESTED)->Target());

	// Any button opens it.
	for (uint32 buttons : { B_PRIMARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON,
			B_TERTIARY_MOUSE_BUTTON }) {
		ASSERT_NE(nullptr, OpenMenu(buttons)) << buttons;
		TestDisplay::TypeKey("\x1b");
		ASSERT_TRUE(WaitUntil([&] { return menu->Window() == NULL; }));
	}
}


TEST_F(VideoWindowTest, SizesFromTheMenuAboutTheCentre)
{
	struct Case {
		const char* label;
		float width;
		float height;
	} cases[] = {
		{ "640 x 480", 639, 479 },
		{ "160 x 120", 159, 119 },
		{ "720 x 480", 719, 479 },
		{ "352 x 240", 351, 239 },
		{ "176 x 120", 175, 119 },
		{ "320 x 240", 319, 239 },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.label);
		Choose(test.label);
		EXPECT_TRUE(WaitForFrame(AboutStartCentre(test.width, test.height)))
			<< "frame " << Frame().left << "," << Frame().top << " "
			<< Frame().Width() << "x" << Frame().Height();
	}

	// The size it has already: the window stays as it is.
	Choose("320 x 240");
	EXPECT_EQ(kStartFrame, Frame());
}


TEST_F(VideoWindowTest, SizesThatLeaveTheScreenAreBroughtBack)
{
	// Crossing the right edge: moved left, size and height kept.
	fMessenger.LockTarget();
	fWindow->MoveTo(800, 300);
	fWindow->Unlock();
	Choose("640 x 480");
	EXPECT_TRUE(WaitForFrame(BRect(384, 180, 1023, 659)));

	// Larger than the screen: at the standard place, title tab on screen.
	BMessage huge(kMsgSize);
	huge.AddFloat("width", 1500);
	huge.AddFloat("height", 900);
	fMessenger.SendMessage(&huge);
	BRect expected(0, 0, 1500, 900);
	expected.OffsetTo(KUtility::StandardWindowLocation());
	EXPECT_TRUE(WaitForFrame(expected));

	// Missing fields count as 640 and 480.
	fMessenger.LockTarget();
	fWindow->MoveTo(300, 300);
	fWindow->ResizeTo(319, 239);
	fWindow->Unlock();
	BMessage bare(kMsgSize);
	fMessenger.SendMessage(&bare);
	EXPECT_TRUE(WaitForFrame(BRect(139.5, 179.5, 779.5, 659.5)));
}


TEST_F(VideoWindowTest, FullScreenAndBack)
{
	BRect screen = BScreen().Frame();
	Choose("Full Screen");
	ASSERT_TRUE(WaitForFrame(screen));
	EXPECT_TRUE(IsFullscreen());
	bool marked = false;
	bool enabled = false;
	ItemState("Full Screen", &marked, &enabled);
	EXPECT_TRUE(marked);

	// Command-F zooms back to the earlier frame.
	TestDisplay::TypeKey("f", B_COMMAND_KEY);
	ASSERT_TRUE(WaitForFrame(kStartFrame));
	EXPECT_FALSE(IsFullscreen());
	ItemState("Full Screen", &marked, &enabled);
	EXPECT_FALSE(marked);

	// A size while full screen: that size about the screen's centre; the
	// next zoom makes it full screen again, and the one after returns to
	// the sized frame.
	Choose("Full Screen");
	ASSERT_TRUE(WaitForFrame(screen));
	Choose("320 x 240");
	BRect sized(0, 0, 319, 239);
	sized.OffsetTo(screen.Width() / 2 - 319 / 2.0f,
		screen.Height() / 2 - 239 / 2.0f);
	ASSERT_TRUE(WaitForFrame(sized));
	fMessenger.SendMessage(B_ZOOM);
	ASSERT_TRUE(WaitForFrame(screen));
	fMessenger.SendMessage(B_ZOOM);
	EXPECT_TRUE(WaitForFrame(sized));
}


TEST_F(VideoWindowTest, AlwaysOnTopFloatsOnEveryWorkspace)
{
	Choose("Always on top");
	ASSERT_TRUE(WaitUntil([&] { return Is(&HTVWindow::IsAlwaysOnTop); }));
	fMessenger.LockTarget();
	EXPECT_EQ(B_FLOATING_WINDOW_LOOK, fWindow->Look());
	EXPECT_EQ(B_FLOATING_ALL_WINDOW_FEEL, fWindow->Feel());
	fWindow->Unlock();

	bool marked = false;
	bool enabled = true;
	ItemState("Always on top", &marked, &enabled);
	EXPECT_TRUE(marked);
	ItemState("On all workspaces", &marked, &enabled);
	EXPECT_TRUE(marked);
	EXPECT_FALSE(enabled);
	ItemState("Background TV", &marked, &enabled);
	EXPECT_FALSE(enabled);

	Choose("Always on top");
	ASSERT_TRUE(WaitUntil([&] { return !Is(&HTVWindow::IsAlwaysOnTop); }));
	fMessenger.LockTarget();
	EXPECT_EQ(B_TITLED_WINDOW_LOOK, fWindow->Look());
	EXPECT_EQ(B_NORMAL_WINDOW_FEEL, fWindow->Feel());
	fWindow->Unlock();
	ItemState("On all workspaces", &marked, &enabled);
	EXPECT_FALSE(marked);
	EXPECT_TRUE(enabled);
	ItemState("Background TV", &marked, &enabled);
	EXPECT_TRUE(enabled);
}


TEST_F(VideoWindowTest, OnAllWorkspacesAndBackToTheCurrentOne)
{
	Choose("On all workspaces");
	ASSERT_TRUE(WaitUntil([&] { return Workspaces() == B_ALL_WORKSPACES; }));
	bool marked = false;
	bool enabled = false;
	ItemState("On all workspaces", &marked, &enabled);
	EXPECT_TRUE(marked);

	activate_workspace(2);
	Choose("On all workspaces");
	EXPECT_TRUE(WaitUntil([&] { return Workspaces() == 1u << 2; }));
	activate_workspace(0);
}


TEST_F(VideoWindowTest, BackgroundModePaintsTheDesktopUntilRestored)
{
	std::vector<rgb_color> colors = DistinctDesktopColors();
	SetDesktopColors(colors);
	const std::string image("picture", 7);
	WriteBackgroundAttribute('MSGG', image);

	Choose("Background TV");
	// The colours are set one workspace after the other: wait for the last.
	ASSERT_TRUE(WaitUntil([] { return DesktopColors()[31] == kKey; }));
	for (const rgb_color& color : DesktopColors())
		EXPECT_TRUE(color == kKey);
	EXPECT_FALSE(ReadBackgroundAttribute().exists);
	EXPECT_TRUE(WaitForFrame(BScreen().Frame()));
	fMessenger.LockTarget();
	EXPECT_TRUE(fWindow->IsMinimized());
	fWindow->Unlock();
	// The window's own 'awks' puts it back on the current workspace.
	EXPECT_TRUE(WaitUntil([&] { return Workspaces() == 1u; }));

	// A second time changes nothing more; one restore brings it all back.
	fMessenger.SendMessage(kMsgBackground);
	TestDisplay::WaitForIdle();
	BMessage restore(B_MINIMIZE);
	restore.AddBool("minimize", false);
	fMessenger.SendMessage(&restore);
	ASSERT_TRUE(WaitUntil([&] { return DesktopColors()[31] == colors[31]; }));
	std::vector<rgb_color> restored = DesktopColors();
	for (size_t i = 0; i < restored.size(); i++)
		EXPECT_TRUE(restored[i] == colors[i]) << "workspace " << i;
	Attribute attribute = ReadBackgroundAttribute();
	EXPECT_TRUE(attribute.exists);
	EXPECT_EQ(image, attribute.bytes);
}


TEST_F(VideoWindowTest, ActivatingTheBackgroundWindowBringsItBack)
{
	std::vector<rgb_color> colors = DistinctDesktopColors();
	SetDesktopColors(colors);

	Choose("Background TV");
	ASSERT_TRUE(WaitUntil([] { return DesktopColors()[0] == kKey; }));
	fMessenger.LockTarget();
	fWindow->Activate(true);
	fWindow->Unlock();
	EXPECT_TRUE(WaitUntil([&] { return DesktopColors()[0] == colors[0]; }));
	EXPECT_TRUE(WaitForFrame(kStartFrame));
}


TEST_F(VideoWindowTest, ClosingInBackgroundModeRestoresTheDesktopAndQuits)
{
	std::vector<rgb_color> colors = DistinctDesktopColors();
	SetDesktopColors(colors);
	Choose("Background TV");
	ASSERT_TRUE(WaitUntil([] { return DesktopColors()[31] == kKey; }));

	// The close box: the window goes, and the application with it.
	fMessenger.SendMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(WaitUntil([&] { return !fMessenger.IsValid(); }));
	EXPECT_TRUE(WaitUntil([] { return DesktopColors()[31] != kKey; }));
	EXPECT_TRUE(DesktopColors()[31] == colors[31]);
	EXPECT_TRUE(fApp.WaitForEnd());
}


TEST_F(VideoWindowTest, ControlsRequestsGoToTheApplication)
{
	Choose("Video Controls");
	EXPECT_TRUE(fApp.Get()->WaitFor(kMsgOpenControls));
	fMessenger.SendMessage(kMsgControlsQuit);
	EXPECT_TRUE(fApp.Get()->WaitFor(kMsgControlsQuit));
}


TEST_F(VideoWindowTest, TheViewNamesItsSuiteAndIgnoresTheApplicationsMessages)
{
	BMessage suites;
	fMessenger.LockTarget();
	EXPECT_EQ(B_OK, fView->GetSupportedSuites(&suites));
	fWindow->Unlock();
	const char* suite = NULL;
	ASSERT_EQ(B_OK, suites.FindString("suites", 0, &suite));
	EXPECT_STREQ("suite/vnd.Olvenmark-HTVView", suite);
	EXPECT_EQ(B_OK, suites.FindString("suites", 1, &suite));
	BPropertyInfo info;
	ASSERT_EQ(B_OK, suites.FindFlat("messages", &info));
	ASSERT_EQ(1, info.CountProperties());
	EXPECT_STREQ("PopUpMenu", info.Properties()[0].name);
	EXPECT_EQ((uint32)B_GET_PROPERTY, info.Properties()[0].commands[0]);
	EXPECT_EQ((uint32)B_SET_PROPERTY, info.Properties()[0].commands[1]);

	// Quit and About sent to the view itself do nothing.
	BMessenger view(fView);
	view.SendMessage(B_QUIT_REQUESTED);
	view.SendMessage(B_ABOUT_REQUESTED);
	TestDisplay::WaitForIdle();
	EXPECT_TRUE(fMessenger.IsValid());
	EXPECT_EQ(0, fApp.Get()->Count(B_ABOUT_REQUESTED));
}
