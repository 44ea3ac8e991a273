// The login window in the test program, against the real login server in a
// temporary root with three users: the user strip, picture clicks, notes
// sliding in, the progress row and launch log, and the Login button while
// a note slides.
#include "GreeterTestSupport.h"

#include "BootWin.h"
#include "GreeterDefs.h"
#include "LoginView.h"
#include "UserList.h"

#include <ServerProtocol.h>

#include <Bitmap.h>
#include <Messenger.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace greetertest;
using BPrivate::TestDisplay;

namespace {

// Also serves as the colour of "nothing drawn here": the empty fourth place of the strip and the
// unused fifth progress slot are both checked against it.
const rgb_color kPanelColor = { 161, 150, 135, 255 };
const rgb_color kDefaultPictureInk = { 120, 110, 100, 255 };
const rgb_color kBobsColor = { 30, 60, 200, 255 };
const rgb_color kBlack = { 0, 0, 0, 255 };


// The order matters. The first user added takes the active home, so ada owns it when a test
// starts, and a later ActiveOwner() of "bob" proves that a login switched homes. In the strip,
// ada, bob and cy are cells 0, 1 and 2.
void
AddThreeUsers(GreeterRoot& root)
{
	root.AddUser("ada", "ada-pass");
	root.AddUser("bob", "bob-pass");
	root.AddUser("cy", "cy-pass");
}


// Has to return void, because ASSERT_EQ leaves the function with a plain return. A failed save
// therefore ends this helper but not the test that called it.
void
WritePicture(const std::string& hostPath, rgb_color color)
{
	// BRect includes both edges, so 0 to 63 gives 64 by 64 pixels.
	BBitmap picture(BRect(0, 0, 63, 63), B_RGBA32);
	uint8* bits = (uint8*)picture.Bits();
	// B_RGBA32 keeps four bytes a pixel in the order blue, green, red, alpha. Alpha is set to 255
	// so that the picture is opaque.
	for (int32 i = 0; i < picture.BitsLength(); i += 4) {
		bits[i] = color.blue;
		bits[i + 1] = color.green;
		bits[i + 2] = color.red;
		bits[i + 3] = 255;
	}
	// Does nothing when the folder is there already.
	std::filesystem::create_directories(
		std::filesystem::path(hostPath).parent_path());
	ASSERT_EQ(B_OK, TestDisplay::SaveBitmapPNG(&picture, hostPath.c_str()));
}


// Asks the running server itself, waiting up to five seconds for delivery and as long for the
// answer. A failed request gives -1, so a server that does not answer cannot be mistaken for one
// with no connections.
int32
TotalConnections()
{
	BMessage request(P_SERVER_STATUS);
	BMessage reply;
	if (BMessenger(P_SERVER_SIGNATURE).SendMessage(&request, &reply, 5000000,
			5000000) != B_OK) {
		return -1;
	}
	int32 total = -1;
	reply.FindInt32(P_FIELD_TOTAL_CONNECTIONS, &total);
	return total;
}


// Gives NULL when nothing has the focus or the window cannot be locked. The pointer is meant for
// comparing, as the lock is gone by the time it is returned. For a text control, compare with its
// TextView(), since that child is what takes the focus.
BView*
FocusOf(RunningGreeter& greeter)
{
	BView* focus = NULL;
	greeter.Locked([&] { focus = greeter.Window()->CurrentFocus(); });
	return focus;
}

}


TEST(LoginWindow, CoversTheScreenAndShowsEveryUserInTheStrip)
{
	GreeterRoot root;
	AddThreeUsers(root);
	WritePicture(root.Host("/boot/beos/system/users/bob/UserIcon"),
		kBobsColor);

	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());
	EXPECT_TRUE(greeter.WaitForNote("Please login..."));

	// Black all around the panel in the middle of the screen.
	PLoginView* view = greeter.LoginView();
	BRect panel = greeter.ScreenRect(view, view->Bounds());
	// The panel is 641 by 479 pixels. The points at x 190 and 832 below lie one pixel outside its
	// left and right edges, so a panel that is shifted or too wide fails there.
	EXPECT_EQ(BRect(191, 144, 831, 622), panel);
	// One picture of the screen, taken before any click, serves the checks of the border, the
	// panel and the strip.
	ScreenShot shown;
	for (BPoint corner : { BPoint(0, 0), BPoint(1023, 0), BPoint(0, 767),
			BPoint(1023, 767), BPoint(190, 400), BPoint(832, 400) }) {
		EXPECT_TRUE(Near(shown.Pixel(corner), kBlack, 0));
	}
	EXPECT_TRUE(Near(shown.Pixel(panel.LeftTop() + BPoint(20, 120)),
		kPanelColor, 0));

	// One picture a user: bob's own, the program's for the others; the
	// fourth place is empty.
	PUserList* strip = view->UserList();
	int32 cells = 0;
	greeter.Locked([&] { cells = strip->CountButtons(); });
	EXPECT_EQ(3, cells);
	struct Case {
		int32 cell;
		rgb_color color;
	} cases[] = {
		{ 0, kDefaultPictureInk },
		{ 1, kBobsColor },
		{ 2, kDefaultPictureInk },
		{ 3, kPanelColor },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.cell);
		// The position is worked out from the index alone, so it can be asked for place 3 too,
		// which has no button.
		BRect cell = PUserList::PositionFor(test.cell);
		// A patch of 11 by 7 pixels, 77 in all, of which at least 60 must match. For cell 3 the
		// same patch must show the bare panel.
		BRect head = greeter.ScreenRect(strip,
			BRect(cell.left + 28, 22, cell.left + 38, 28));
		EXPECT_GE(shown.Count(head, test.color, 12), 60);
	}

	// A click on a picture fills the name and asks for the password.
	BRect cy = greeter.ScreenRect(strip, PUserList::PositionFor(2));
	TestDisplay::Click(BPoint(cy.left + 30, cy.top + 30));
	EXPECT_TRUE(greeter.WaitForNote("Please enter your password..."));
	std::string name, password;
	greeter.Locked([&] {
		name = view->NameField()->Text();
		password = view->PasswordField()->Text();
	});
	EXPECT_EQ("cy", name);
	EXPECT_EQ("", password);
	EXPECT_EQ(view->PasswordField()->TextView(), FocusOf(greeter));

	// Enter without a password sends nothing and keeps asking for it; with
	// both fields empty the password field ends up with the focus.
	TestDisplay::TypeKey("\n");
	greeter.Locked([&] {
		view->NameField()->SetText("");
		// The click on the picture left the focus in the password field. It is moved away here, or
		// the focus check below would pass even if Enter did nothing.
		view->NameField()->MakeFocus(true);
	});
	TestDisplay::TypeKey("\n");
	// There is no visible change to wait for, so the keys must have been handled before the focus
	// and the connection count are read.
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(view->PasswordField()->TextView(), FocusOf(greeter));
	EXPECT_EQ(0, TotalConnections());
}


// The first note comes from a real refusal by the server. The others come from replies posted
// straight to the application, which takes them as it would the server's.
TEST(LoginWindow, RepliesSlideInAsNotesInTheirColours)
{
	GreeterRoot root;
	AddThreeUsers(root);
	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());
	ASSERT_TRUE(greeter.WaitForNote("Please login..."));
	PLoginView* view = greeter.LoginView();

	// A wrong password, refused by the server.
	greeter.TypeInto(view->NameField(), "bob");
	greeter.TypeInto(view->PasswordField(), "not-bobs");
	TestDisplay::TypeKey("\n");
	// Receives the number of blanks before the note as it slides, so large numbers come first and
	// small ones last.
	std::vector<int32> blanks;
	ASSERT_TRUE(greeter.WaitForNote("Check your password!", &blanks));
	// It came in from the right, step by step.
	EXPECT_GE(blanks.size(), 5u);
	EXPECT_GT(blanks.front(), 100);
	// Read backwards the numbers must not fall, which means the note never moved back to the
	// right. For example 110, 70, 70, 20 passes, and 110, 70, 90 fails.
	EXPECT_TRUE(std::is_sorted(blanks.rbegin(), blanks.rend()));
	EXPECT_GT(greeter.CountNotePixels(kErrorNoteColor), 20);
	// The colour is checked both ways: enough pixels of the wanted colour, and none of the other,
	// so a note drawn partly in the wrong colour fails.
	EXPECT_EQ(0, greeter.CountNotePixels(kBlack, 30));
	// Starts as false so that a window that cannot be locked fails the check.
	bool enabled = false;
	greeter.Locked([&] {
		enabled = view->NameField()->IsEnabled()
			&& view->PasswordField()->IsEnabled();
	});
	EXPECT_TRUE(enabled);

	// Replies the server never sends, and one without "error".
	struct Case {
		// When false, the reply goes out without the field and the number beside it is not used.
		bool hasError;
		int32 error;
		const char* note;
		bool isError;
	} cases[] = {
		{ true, 4, "Long time no see!", false },
		{ true, 42, "I got something! Not sure what, though", true },
		{ false, 0, "Hrm... that a user??", true },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.note);
		BMessage reply(P_SERVER_LOGIN);
		if (test.hasError)
			reply.AddInt32(P_FIELD_ERROR, test.error);
		ASSERT_EQ(B_OK, greeter.PostToApp(&reply));
		ASSERT_TRUE(greeter.WaitForNote(test.note));
		if (test.isError) {
			EXPECT_GT(greeter.CountNotePixels(kErrorNoteColor), 20);
			EXPECT_EQ(0, greeter.CountNotePixels(kBlack, 30));
		} else {
			EXPECT_GT(greeter.CountNotePixels(kBlack, 30), 20);
			EXPECT_EQ(0, greeter.CountNotePixels(kErrorNoteColor));
		}
	}
}


TEST(LoginWindow, ARefusedPasswordIsClearedAndTheFieldKeepsTheKeyboard)
{
	GreeterRoot root;
	AddThreeUsers(root);
	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());
	ASSERT_TRUE(greeter.WaitForNote("Please login..."));
	PLoginView* view = greeter.LoginView();

	greeter.TypeInto(view->NameField(), "bob");
	greeter.TypeInto(view->PasswordField(), "not-bobs");
	TestDisplay::TypeKey("\n");
	ASSERT_TRUE(greeter.WaitForNote("Check your password!"));
	// The window settles with the password field empty and focused.
	bool ready = false;
	// The note's text alone does not tell whether the field is cleared and focused yet, so this
	// looks again every 10 ms, up to 500 times. The three conditions are read under one lock and
	// so hold at the same moment.
	for (int tries = 0; tries < 500 && !ready; tries++) {
		greeter.Locked([&] {
			ready = view->PasswordField()->IsEnabled()
				&& view->PasswordField()->Text()[0] == '\0'
				&& greeter.Window()->CurrentFocus()
					== view->PasswordField()->TextView();
		});
		if (!ready)
			snooze(10000);
	}
	ASSERT_TRUE(ready);

	// Typed straight away, without a click, the right password logs in.
	for (char c : std::string("bob-pass")) {
		// TypeInto() is avoided because it sets the focus itself and would hide a lost one. Text
		// left in the field would show as well: "not-bobsbob-pass" would be sent and refused.
		char key[2] = { c, '\0' };
		TestDisplay::TypeKey(key);
	}
	TestDisplay::TypeKey("\n");
	EXPECT_TRUE(greeter.WaitUntilQuit());
	EXPECT_EQ("bob", root.ActiveOwner());
}


TEST(LoginWindow, KeysTypedAheadOfTheNamesEnterGoToThePasswordField)
{
	GreeterRoot root;
	AddThreeUsers(root);
	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());
	ASSERT_TRUE(greeter.WaitForNote("Please login..."));

	// The whole login is waiting in the window's queue before it handles
	// the name's Enter, as when someone types fast on a busy machine.
	bool posted = false;
	for (int tries = 0; tries < 60 && !posted; tries++) {
		// A window handles its messages with its own lock held, so while the lock is held here
		// none of the 26 messages (13 characters, down and up) is handled before the last is
		// queued. A failed lock posts nothing, so trying again cannot queue the keys twice.
		posted = greeter.Locked([&] {
			for (char c : std::string("bob\nbob-pass\n")) {
				const char bytes[2] = { c, '\0' };
				for (uint32 what : { B_KEY_DOWN, B_KEY_UP }) {
					BMessage key(what);
					key.AddInt64("when", system_time());
					key.AddInt32("modifiers", 0);
					key.AddInt32("key", 0);
					key.AddInt32("raw_char", (uchar)c);
					key.AddInt8("byte", (int8)c);
					key.AddString("bytes", bytes);
					// PostMessage() queues a copy, so the local message may go at the end of the
					// loop.
					greeter.Window()->PostMessage(&key);
				}
			}
		});
	}
	ASSERT_TRUE(posted);
	// Had the password's keys gone into the name field, the login would not go through and this
	// wait would run out.
	EXPECT_TRUE(greeter.WaitUntilQuit());
	EXPECT_EQ("bob", root.ActiveOwner());
}


TEST(LoginWindow, NotesPostedTogetherEachSlideInFull)
{
	GreeterRoot root;
	AddThreeUsers(root);
	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());
	ASSERT_TRUE(greeter.WaitForNote("Please login..."));
	PLoginView* view = greeter.LoginView();

	// Three at once: none waits for another, and each comes in turn from
	// the right to the left edge.
	greeter.Locked([&] {
		view->SetNote("one", false);
		view->SetNote("two", true);
		view->SetNote("three", false);
	});
	// One entry for each stretch in which the same note was seen, with the largest and smallest
	// number of blanks before it. Sightings at 120, 60 and 3 give most 120 and least 3.
	struct Seen {
		std::string note;
		int32 most;
		int32 least;
	};
	std::vector<Seen> seen;
	bigtime_t end = system_time() + 60000000;
	// Looks again without a pause, so as to catch as many positions of the moving note as
	// possible.
	while (system_time() < end) {
		std::string shown = greeter.NoteText();
		size_t first = shown.find_first_not_of(' ');
		// The line is empty or all blanks, so there is no note to cut out.
		if (first == std::string::npos)
			continue;
		std::string note = shown.substr(first);
		// The note before them may still show.
		if (seen.empty() && note != "one")
			continue;
		if (seen.empty() || seen.back().note != note)
			seen.push_back({ note, (int32)first, (int32)first });
		// Widens the range of the latest entry. A note that came back after another would have got
		// a new entry, and the count of three below would fail.
		seen.back().most = std::max(seen.back().most, (int32)first);
		seen.back().least = std::min(seen.back().least, (int32)first);
		if (note == "three" && first == 0)
			break;
	}
	ASSERT_EQ(3u, seen.size());
	const char* const kNotes[] = { "one", "two", "three" };
	for (size_t i = 0; i < 3; i++) {
		EXPECT_EQ(kNotes[i], seen[i].note);
		EXPECT_GT(seen[i].most, 100) << kNotes[i];
		// The next note may replace this one between two looks, so its last steps can be missed
		// and a few blanks are allowed. The third has none after it and must be seen at 0.
		EXPECT_LE(seen[i].least, 5) << kNotes[i];
	}
	EXPECT_EQ(0, seen[2].least);
}


TEST(LoginWindow, LaunchesAreLoggedAndShownInTheProgressRow)
{
	GreeterRoot root;
	AddThreeUsers(root);
	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());
	EXPECT_EQ(std::vector<std::string>{ "LOGIN LOG" }, root.LaunchLog());

	// Tracker, then the desk bar, then mail: Tracker, configuration, desk
	// bar, mail, 70 pixels apart; another program draws nothing.
	for (const char* name : { "Tracker", "Deskbar", "BeMail", "Other" })
		root.StartDesktopProgram(name);
	// The launches reach the log some time after the programs start. Five lines are the heading
	// and four launches; when time runs out, the comparison below shows what is missing.
	bigtime_t end = system_time() + 10000000;
	while (root.LaunchLog().size() < 5 && system_time() < end)
		snooze(10000);
	EXPECT_EQ((std::vector<std::string>{ "LOGIN LOG",
		"event:application/x-vnd.Be-TRAK", "event:application/x-vnd.Be-TSKB",
		"event:application/x-vnd.Be-POST",
		"event:application/x-vnd.vornix-test-Other" }), root.LaunchLog());

	PLoginView* view = greeter.LoginView();
	// The slots do not follow the launches one to one: three of the programs fill four slots, the
	// gear in slot 1 having no program of its own here.
	struct Case {
		int32 slot;
		rgb_color color;
	} cases[] = {
		{ 0, { 255, 215, 100, 255 } },	// the folder
		{ 1, { 190, 195, 205, 255 } },	// the gear
		{ 2, { 90, 110, 160, 255 } },	// the bar
		{ 3, { 250, 250, 245, 255 } },	// the envelope
	};
	// Takes a new picture of the screen on each call, so the second call does not judge the first
	// one's pixels.
	auto check = [&] {
		ScreenShot shown;
		for (const Case& test : cases) {
			SCOPED_TRACE(test.slot);
			// Each slot is 64 pixels wide and high. Slot 3 starts at 215 + 3 * 70 = 425 in the
			// view's coordinates.
			BRect slot = greeter.ScreenRect(view,
				BRect(215, 342, 278, 405).OffsetByCopy(70 * test.slot, 0));
			EXPECT_GT(shown.Count(slot, test.color, 12), 300);
		}
		BRect fifth = greeter.ScreenRect(view,
			BRect(215, 342, 278, 405).OffsetByCopy(70 * 4, 0));
		// Every one of the 4096 pixels must be exactly the panel's colour, so "Other" has left no
		// trace in the row.
		EXPECT_EQ(shown.Count(fifth, kPanelColor, 0), 64 * 64);
	};
	check();
	// The row stays when the view draws itself again.
	greeter.Locked([&] { view->Invalidate(); });
	check();
}


TEST(LoginWindow, TheLoginButtonIgnoresTheMouseWhileANoteSlides)
{
	GreeterRoot root;
	AddThreeUsers(root);
	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());
	ASSERT_TRUE(greeter.WaitForNote("Please login..."));
	PLoginView* view = greeter.LoginView();
	BRect button = greeter.ScreenRect(view, BRect(403, 304, 501, 332));
	// A point 8 pixels in from the button's left edge, whose colour tells the raised picture from
	// the pressed one.
	BPoint face(button.left + 8, button.top + 14);
	const rgb_color kUp = { 216, 208, 196, 255 };
	const rgb_color kDown = { 178, 168, 154, 255 };
	EXPECT_TRUE(Near(ScreenShot().Pixel(face), kUp, 2));

	greeter.Locked([&] { view->SetNote("Sliding along", false); });
	bigtime_t end = system_time() + 2000000;
	// Polls every half millisecond to catch the note early in its slide, since the press below
	// must come before it has arrived.
	while (greeter.NoteText().find("Sliding") == std::string::npos
		&& system_time() < end) {
		snooze(500);
	}
	std::string shown = greeter.NoteText();
	// More than 50 blanks still to go leave time for the press and the picture of the screen.
	ASSERT_GT(shown.find_first_not_of(' '), 50u);
	TestDisplay::MoveMouse(face);
	TestDisplay::PressButtons();
	EXPECT_TRUE(Near(ScreenShot().Pixel(face), kUp, 2));
	// The pointer leaves the button before the release, so that letting go is not a click on
	// Login.
	TestDisplay::MoveMouse(BPoint(10, 10));
	TestDisplay::ReleaseButtons();

	// Once the note is in, the button shows the pressed picture.
	ASSERT_TRUE(greeter.WaitForNote("Sliding along"));
	snooze(50000);
	TestDisplay::MoveMouse(face);
	TestDisplay::PressButtons();
	EXPECT_TRUE(Near(ScreenShot().Pixel(face), kDown, 2));
	TestDisplay::MoveMouse(BPoint(10, 10));
	TestDisplay::ReleaseButtons();
}


TEST(LoginWindow, OnlyShiftCommandControlLQuits)
{
	GreeterRoot root;
	AddThreeUsers(root);
	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());

	TestDisplay::TypeKey("q", B_COMMAND_KEY);
	TestDisplay::TypeKey("w", B_COMMAND_KEY);
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	// Something that should not happen cannot be waited for, so a wrong quit gets a tenth of a
	// second to show itself.
	snooze(100000);
	EXPECT_FALSE(greeter.HasQuit());

	TestDisplay::TypeKey("L", B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY);
	EXPECT_TRUE(greeter.WaitUntilQuit(5000000));
}


// The name and password are right, and ada's home is the active one, so the refusal can come only
// from the missing server.
TEST(LoginWindow, WithoutAServerEveryLoginIsRefused)
{
	GreeterRoot root(false);
	AddThreeUsers(root);
	RunningGreeter greeter;
	ASSERT_TRUE(greeter.WaitUntilShown());
	PLoginView* view = greeter.LoginView();

	greeter.TypeInto(view->NameField(), "ada");
	greeter.TypeInto(view->PasswordField(), "ada-pass");
	TestDisplay::TypeKey("\n");
	EXPECT_TRUE(greeter.WaitForNote("Serious server error: Unable to start"));
	EXPECT_GT(greeter.CountNotePixels(kErrorNoteColor), 20);
}


TEST(LoginWindow, UsersComeFromTheDatabaseOrItsBackup)
{
	// Each case gets a root and a login window of its own. The window is declared after the root
	// and so is gone before the root is taken down.
	struct Case {
		const char* name;
		bool database;
		bool backup;
		int32 cells;
		const char* note;
	} cases[] = {
		{ "database", true, false, 3, "Please login..." },
		{ "backup only", false, true, 3, "Please login..." },
		{ "neither", false, false, 0,
			"Cannot read user list, nor backup user list!" },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		// Without the server, which would make a new database.
		GreeterRoot root(false);
		AddThreeUsers(root);
		std::string database = root.Host("/boot/beos/etc/WMUS");
		std::string backup = root.Host("/boot/beos/system/users/backups/WMUS");
		// The backup is a copy of the database, so it must be made before the database is removed.
		if (test.backup) {
			std::filesystem::create_directories(
				std::filesystem::path(backup).parent_path());
			std::filesystem::copy_file(database, backup);
		}
		if (!test.database)
			std::filesystem::remove(database);

		RunningGreeter greeter;
		ASSERT_TRUE(greeter.WaitUntilShown());
		EXPECT_TRUE(greeter.WaitForNote(test.note));
		// Starts at -1 because 0 is a real answer, expected when neither file exists. A window
		// that cannot be locked then fails that case too.
		int32 cells = -1;
		greeter.Locked([&] {
			cells = greeter.LoginView()->UserList()->CountButtons();
		});
		EXPECT_EQ(test.cells, cells);
	}
}
