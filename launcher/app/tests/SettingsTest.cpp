// The launcher settings file with its defaults, and the settings window
// editing it.
#include "BarTestSupport.h"

#include "SettingsWindow.h"
#include "WQLSettings.h"

#include <CheckBox.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>

using namespace bartest;

namespace {

// Reads the file afresh on each call instead of asking a WQLSettings object, so a test can tell a
// saved value from one held only in memory. A missing or unreadable file is recorded as a failure
// and the message comes back without the fields.
BMessage
StoredSettings()
{
	BMessage message;
	BFile file(kWQLSettingsPath, B_READ_ONLY);
	EXPECT_EQ(B_OK, file.InitCheck());
	EXPECT_EQ(B_OK, message.Unflatten(&file));
	return message;
}


bool
Bool(const BMessage& message, const char* name)
{
	bool value = false;
	// A missing field fails here under its own name, so the fallback false can't quietly satisfy
	// an EXPECT_FALSE in the caller.
	EXPECT_EQ(B_OK, message.FindBool(name, &value)) << name;
	return value;
}


int32
Int32(const BMessage& message, const char* name)
{
	int32 value = 0;
	EXPECT_EQ(B_OK, message.FindInt32(name, &value)) << name;
	return value;
}


BRect
Rect(const BMessage& message, const char* name)
{
	BRect value;
	EXPECT_EQ(B_OK, message.FindRect(name, &value)) << name;
	return value;
}


void
WriteRaw(const std::string& bytes)
{
	PutFile(kWQLSettingsPath, bytes);
}


std::string
Flattened(const BMessage& message)
{
	// Flatten() needs a buffer of the full size. The string carries its length, so zero bytes
	// inside the message survive until they are written.
	std::string bytes(message.FlattenedSize(), '\0');
	message.Flatten(bytes.data(), bytes.size());
	return bytes;
}


class SettingsFileTest : public ::testing::Test {
protected:
	vxtest::TempRoot	fRoot;
};


TEST_F(SettingsFileTest, DefaultsReplaceWhatCannotBeRead)
{
	BMessage empty;
	BMessage partial;
	// One field only, for the half-filled file checked after the table.
	partial.AddInt32(kPositionField, 3);
	const struct {
		const char*	name;
		bool		exists;
		std::string	bytes;
	} table[] = {
		{ "missing", false, "" },
		{ "empty file", true, "" },
		{ "empty message", true, Flattened(empty) },
		{ "not a message", true, "this is not a flattened message" },
	};
	for (const auto& row : table) {
		SCOPED_TRACE(row.name);
		// The previous row left a file of defaults behind, which would otherwise be what the next
		// row reads.
		BEntry(kWQLSettingsPath).Remove();
		if (row.exists)
			WriteRaw(row.bytes);
		// Only getters follow, so both the reading of the file and the writing of the defaults
		// must have happened in the constructor.
		WQLSettings settings(NULL);
		EXPECT_TRUE(settings.AutoHide());
		EXPECT_EQ(64, settings.IconSize());
		EXPECT_TRUE(settings.ShapeWindow());
		EXPECT_FALSE(settings.LockPosition());
		EXPECT_EQ(2, settings.Position());

		// Written at once, in the order of the defaults.
		BMessage stored = StoredSettings();
		const char* expected[] = { kCreditField, kAutoHideField,
			kIconSizeField, kShapeWindowField, kLockPositionField,
			kPositionField };
		// This has to stop the test on a wrong count, because the loop uses the same index for the
		// stored fields and for expected.
		ASSERT_EQ(6, stored.CountNames(B_ANY_TYPE));
		for (int32 i = 0; i < 6; i++) {
			char* name;
			type_code type;
			ASSERT_EQ(B_OK, stored.GetInfo(B_ANY_TYPE, i, &name, &type));
			EXPECT_STREQ(expected[i], name);
		}
		EXPECT_TRUE(Bool(stored, kAutoHideField));
		EXPECT_EQ(64, Int32(stored, kIconSizeField));
		EXPECT_EQ(2, Int32(stored, kPositionField));
		// The window frame has no default; it enters the file only after a frame has been set and
		// saved.
		EXPECT_FALSE(stored.HasRect(kSetWinFrameField));
	}

	// Fields that are missing are not filled in.
	WriteRaw(Flattened(partial));
	// A single readable field is enough for the file to be accepted as it is. The getters then
	// fall back to -1 and false, not to the defaults 64 and true, and the count of 1 shows that
	// nothing was added to the file.
	WQLSettings settings(NULL);
	EXPECT_EQ(3, settings.Position());
	EXPECT_EQ(-1, settings.IconSize());
	EXPECT_FALSE(settings.AutoHide());
	EXPECT_EQ(1, StoredSettings().CountNames(B_ANY_TYPE));
}


TEST_F(SettingsFileTest, ChangesAreKeptUntilSavedAndReadBack)
{
	WQLSettings settings(NULL);
	settings.SetIconSize(40);
	settings.SetAutoHide(false);
	settings.SetLockPosition(true);
	settings.SetPosition(5);
	settings.SetSetWinFrame(BRect(10, 20, 310, 270));
	// The setters changed the object alone; the file still holds the 64 written by the
	// constructor.
	EXPECT_EQ(64, Int32(StoredSettings(), kIconSizeField));

	settings.SavePrefs();
	// A second object has to get its values from the file, so nothing can leak from the first
	// one's memory.
	WQLSettings again(NULL);
	EXPECT_EQ(40, again.IconSize());
	EXPECT_FALSE(again.AutoHide());
	EXPECT_TRUE(again.LockPosition());
	EXPECT_EQ(5, again.Position());
	BRect frame;
	ASSERT_TRUE(again.GetSetWinFrame(&frame));
	EXPECT_EQ(BRect(10, 20, 310, 270), frame);
	// No half-written file is left beside it.
	EXPECT_FALSE(Exists("/boot/home/config/settings/WQLSettings.new"));
}


TEST_F(BarTest, PositionOutsideTheEdgesPutsTheBarAtTheBottom)
{
	for (int32 position : { 9, -1, 6 }) {
		SCOPED_TRACE(position);
		WriteSettings(64, position);
		// Starting and quitting inside the loop takes each bad value through a whole run,
		// including the save at the end.
		fLauncher.Start();
		uint32 used = 0;
		fLauncher.Locked([&]() { used = fLauncher.Bar()->Position(); });
		EXPECT_EQ((uint32)kBottom, used);
		BRect frame = fLauncher.DockedFrame();
		EXPECT_FLOAT_EQ(kScreen.bottom, frame.bottom);
		// A 64 pixel icon makes an item 70 wide, plus a gap of 5: four items give 4 * 75 + 25 =
		// 325. BRect::Width() is right minus left, one less than the number of pixels.
		EXPECT_FLOAT_EQ(4 * 75 + 25, frame.Width());
		fLauncher.Quit();
		// The corrected edge is what gets saved, not the bad number.
		EXPECT_EQ(kBottom, Int32(StoredSettings(), kPositionField));
	}
}


SetWin*
SettingsWindow()
{
	// WindowAt() returns NULL past the last window, which ends the loop.
	for (int32 i = 0; BWindow* window = be_app->WindowAt(i); i++) {
		if (SetWin* settings = dynamic_cast<SetWin*>(window))
			return settings;
	}
	return NULL;
}


int32
CountSettingsWindows()
{
	int32 count = 0;
	for (int32 i = 0; BWindow* window = be_app->WindowAt(i); i++)
		count += dynamic_cast<SetWin*>(window) != NULL ? 1 : 0;
	return count;
}


// Returns NULL when the window can't be locked or its first child is of another type. The view
// belongs to the window, so the pointer is good only while the window lives.
WQLSetView*
SettingsView(SetWin* window)
{
	WQLSetView* view = NULL;
	if (window->Lock()) {
		view = dynamic_cast<WQLSetView*>(window->ChildAt(0));
		window->Unlock();
	}
	return view;
}


// The point lies 8 pixels in from the left edge and halfway down, rounded down to a whole pixel.
BPoint
ScreenCenter(BView* view)
{
	BPoint center;
	if (view->LockLooper()) {
		BRect bounds = view->Bounds();
		center = view->ConvertToScreen(BPoint(8,
			floorf((bounds.top + bounds.bottom) / 2)));
		view->UnlockLooper();
	}
	return center;
}


SetWin*
OpenSettings(LauncherRun& launcher)
{
	launcher.Locked([&]() { launcher.Bar()->Settings()->Show(); });
	SetWin* window = NULL;
	// Show() may return before the window is complete, so this polls until the window, its view
	// and the slider all exist. Callers check the result for NULL, which means no window turned up
	// in time.
	WaitFor([&]() {
		window = SettingsWindow();
		return window != NULL && SettingsView(window) != NULL
			&& SettingsView(window)->IconSizeSlider() != NULL;
	});
	TestDisplay::WaitForIdle();
	return window;
}


// Waits for the settings object to report the window closed, since posting the message only queues
// it. The window pointer must not be used afterwards.
void
CloseSettings(LauncherRun& launcher, SetWin* window)
{
	window->PostMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(WaitFor([&]() {
		return launcher.Bar()->Settings()->WindowClosed();
	}));
	TestDisplay::WaitForIdle();
}


TEST_F(BarTest, SettingsWindowEditsTheSettings)
{
	// The defaults.
	BEntry(kWQLSettingsPath).Remove();
	fLauncher.Start();
	SetWin* window = OpenSettings(fLauncher);
	ASSERT_NE(nullptr, window);
	WQLSetView* view = SettingsView(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(BRect(100, 100, 400, 350), window->Frame());
	EXPECT_EQ(B_CONTROL_ON, view->AutoHideBox()->Value());
	EXPECT_EQ(B_CONTROL_ON, view->ShapeBox()->Value());
	EXPECT_FALSE(view->ShapeBox()->IsEnabled());
	EXPECT_EQ(B_CONTROL_OFF, view->LockBox()->Value());
	EXPECT_EQ(64, view->IconSizeSlider()->Value());
	EXPECT_STREQ("IconSize: 64", view->IconSizeSlider()->Label());
	window->Unlock();

	// "Settings…" again brings the same window forward.
	OpenSettings(fLauncher);
	EXPECT_EQ(1, CountSettingsWindows());

	// Check boxes: stored at once, the file only when the window closes.
	TestDisplay::Click(ScreenCenter(view->AutoHideBox()));
	TestDisplay::Click(ScreenCenter(view->LockBox()));
	TestDisplay::Click(ScreenCenter(view->ShapeBox()));
	WQLSettings* settings = fLauncher.Bar()->Settings();
	// The clicks are handled in the window's own thread, so the result has to be waited for.
	EXPECT_TRUE(WaitFor([&]() {
		return !settings->AutoHide() && settings->LockPosition();
	}));
	EXPECT_TRUE(settings->ShapeWindow());
	EXPECT_TRUE(Bool(StoredSettings(), kAutoHideField));

	// The slider, dragged from 64 to 40: the label follows while it is
	// held, the bar once it is let go.
	BPoint from, to;
	slidey* slider = view->IconSizeSlider();
	ASSERT_TRUE(window->Lock());
	BRect thumb = slider->ThumbFrame();
	from = slider->ConvertToScreen(BPoint(
		floorf((thumb.left + thumb.right) / 2),
		floorf((thumb.top + thumb.bottom) / 2)));
	// Walks left in whole pixels until the value is 40 or less, then right in quarter pixels if it
	// overshot, so that x ends where the slider first reaches 40.
	float x = thumb.left;
	while (x > 0 && slider->ValueForPoint(BPoint(x, from.y)) > 40)
		x--;
	while (slider->ValueForPoint(BPoint(x, from.y)) < 40)
		x += 0.25f;
	to = slider->ConvertToScreen(BPoint(x, (thumb.top + thumb.bottom) / 2));
	to.y = from.y;
	window->Unlock();

	TestDisplay::MoveMouse(from);
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	TestDisplay::MoveMouse(to);
	// The lock is taken anew for each look; holding it throughout would keep the window from
	// handling the mouse.
	EXPECT_TRUE(WaitFor([&]() {
		std::string label;
		if (window->Lock()) {
			label = slider->Label();
			window->Unlock();
		}
		return label == "IconSize: 40";
	}));
	// Still 64 + 6: the bar keeps its size while the button is down. After the release the item
	// becomes 40 + 6 = 46 wide.
	EXPECT_FLOAT_EQ(70, fLauncher.ItemFrames()[0].Width());
	TestDisplay::ReleaseButtons();
	EXPECT_TRUE(WaitFor([&]() {
		return fLauncher.ItemFrames()[0].Width() == 46;
	}));
	TestDisplay::WaitForIdle();
	BRect bar = fLauncher.WindowFrame();
	EXPECT_FLOAT_EQ(4 * (46 + 5) + 25, bar.Width());
	EXPECT_FLOAT_EQ(kScreen.Width() / 2, (bar.left + bar.right) / 2);
	EXPECT_FLOAT_EQ(kScreen.bottom, bar.bottom);
	EXPECT_EQ(64, Int32(StoredSettings(), kIconSizeField));

	// Closing writes the file, with where the window was.
	ASSERT_TRUE(window->Lock());
	// Moving keeps the size of 300 by 250, hence the frame 200, 150, 500, 400 expected in the
	// file.
	window->MoveTo(200, 150);
	window->Unlock();
	CloseSettings(fLauncher, window);
	BMessage stored = StoredSettings();
	EXPECT_EQ(40, Int32(stored, kIconSizeField));
	EXPECT_FALSE(Bool(stored, kAutoHideField));
	EXPECT_TRUE(Bool(stored, kLockPositionField));
	EXPECT_TRUE(Bool(stored, kShapeWindowField));
	EXPECT_EQ(BRect(200, 150, 500, 400), Rect(stored, kSetWinFrameField));

	// Opened again where it was left.
	window = OpenSettings(fLauncher);
	ASSERT_NE(nullptr, window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(BRect(200, 150, 500, 400), window->Frame());
	window->Unlock();
}


TEST_F(BarTest, DropWaitsForTheSettingsWindowWithoutBlockingIt)
{
	fLauncher.Start();
	SetWin* window = OpenSettings(fLauncher);
	ASSERT_NE(nullptr, window);
	WQLSetView* view = SettingsView(window);

	PutFile("/boot/home/Picture.png", "png");
	BMessage drop(B_SIMPLE_DATA);
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/Picture.png", &ref));
	drop.AddRef("refs", &ref);
	TestDisplay::DropMessage(&drop, fLauncher.BackgroundPoint());

	// Linked at once; the bar and the settings window both still answer.
	EXPECT_EQ("/boot/home/Picture.png",
		LinkTarget("/boot/home/config/QuickLaunch/Picture.png"));
	TestDisplay::Click(ScreenCenter(view->LockBox()));
	EXPECT_TRUE(WaitFor([&]() {
		return fLauncher.Bar()->Settings()->LockPosition();
	}));
	// Gives a rebuild that comes too early 200 ms to show itself; counting at once could miss it.
	snooze(200000);
	EXPECT_EQ(4u, fLauncher.ItemNames().size());

	// Rebuilt once the window has closed.
	CloseSettings(fLauncher, window);
	// The four items from the start and the dropped picture.
	EXPECT_TRUE(fLauncher.WaitForItems(5));
}

}	// namespace
