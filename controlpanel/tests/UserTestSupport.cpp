/*
 * Turns a list of TestUser values into user folders and a database message, stores that message at
 * one fixed path and reads it back for checks. In the message a user is a position: the per-user
 * fields are parallel arrays, and lookups go from name to index to value. The other helpers drive
 * the running program, looking up views under the window lock and sending clicks after releasing
 * it, because the window's thread needs that lock to handle them. A failed ASSERT in a helper ends
 * only that helper, not the calling test.
 */
#include "UserTestSupport.h"

#include <Application.h>
#include <Bitmap.h>
#include <Control.h>
#include <Directory.h>
#include <File.h>
#include <FileOperations.h>
#include <HelperFunctions.h>
#include <PasswordHash.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <TextControl.h>
#include <UserManager.h>
#include <View.h>
#include <private/TestAlerts.h>

#include <string.h>

#include <memory>

#include "MainView.h"
#include "PUserList.h"
#include "PUserPrefs.h"
#include "SideBarLayout.h"
#include "UserDatabase.h"

namespace cptest {

static const char* const kDatabase = "/boot/beos/etc/WMUS";


BMessage
MakeUserDatabase(const std::vector<TestUser>& users, const char* currentUser)
{
	// Each user must add exactly one value to every per-user field, or the later users' indexes no
	// longer line up.
	BMessage database;
	for (const TestUser& user : users) {
		BString hash;
		// EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
		EXPECT_EQ(MakePasswordHash(user.password.c_str(), &hash), B_OK);
		database.AddString(L_MUS_USER_NAME, user.name.c_str());
		database.AddString(L_MUS_PASS_MD5, hash.String());
		database.AddString(L_CREATION_DATE, "Mon, Jan 05, 2026 ( 10:00:00 )");
		database.AddString(L_LAST_LOGIN, "Never Logged In");
		database.AddBool(L_SAVE_PASS, user.savePass);
	}
	if (currentUser != NULL)
		database.AddString(L_CURRENT_USER, currentUser);
	return database;
}


void
WriteUserDatabaseFile(const BMessage& database)
{
	// Held until the function returns, so the write happens entirely under the lock.
	UserDatabaseLock lock(kDatabase);
	ASSERT_EQ(lock.InitCheck(), B_OK);
	ASSERT_EQ(WriteUserDatabase(database, kDatabase), B_OK);
}


BMessage
ReadUserDatabaseFile()
{
	BMessage database;
	ReadUserDatabase(kDatabase, &database);
	return database;
}


void
WritePicture(const char* path, BRect bounds, rgb_color color)
{
	BBitmap picture(bounds, B_RGBA32);
	uint8* bits = (uint8*)picture.Bits();
	// Four bytes a pixel, in the order blue, green, red, alpha. An 80 by 80 picture has 25600
	// bytes, so 6400 rounds.
	for (int32 i = 0; i < picture.BitsLength() / 4; i++) {
		bits[i * 4] = color.blue;
		bits[i * 4 + 1] = color.green;
		bits[i * 4 + 2] = color.red;
		bits[i * 4 + 3] = 255;
	}
	BFile file(path, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK) << path;
	ASSERT_TRUE(SaveAsPNG(&file, &picture));
}


void
MakeUserFolders(const std::vector<TestUser>& users)
{
	for (const TestUser& user : users) {
		std::string folder = "/boot/beos/system/users/" + user.name;
		ASSERT_EQ(create_directory((folder + "/home").c_str(), 0755), B_OK);
		if (user.picture.alpha != 0) {
			// BRect edges are inclusive: 0 to 79 gives 80 pixels a side.
			WritePicture((folder + "/UserIcon").c_str(), BRect(0, 0, 79, 79),
				user.picture);
		}
	}
}


std::vector<std::string>
UserNames(const BMessage& database)
{
	std::vector<std::string> names;
	const char* name;
	for (int32 i = 0; database.FindString(L_MUS_USER_NAME, i, &name) == B_OK;
			i++) {
		names.push_back(name);
	}
	return names;
}


// The first match wins when a name occurs twice; -1 means the name is absent.
static int32
IndexOf(const BMessage& database, const char* user)
{
	std::vector<std::string> names = UserNames(database);
	for (size_t i = 0; i < names.size(); i++) {
		if (names[i] == user)
			return (int32)i;
	}
	return -1;
}


std::string
UserField(const BMessage& database, const char* user, const char* field)
{
	const char* value;
	int32 index = IndexOf(database, user);
	if (index < 0 || database.FindString(field, index, &value) != B_OK)
		return "";
	return value;
}


std::string
StringField(const BMessage& database, const char* field)
{
	const char* value;
	if (database.FindString(field, &value) != B_OK)
		return "";
	return value;
}


bool
UserSavePass(const BMessage& database, const char* user)
{
	bool value = false;
	int32 index = IndexOf(database, user);
	return index >= 0 && database.FindBool(L_SAVE_PASS, index, &value) == B_OK
		&& value;
}


// NULL when the window cannot be locked or the panel at that place is not a PUserPrefs.
PUserPrefs*
UserPanel(ControlPanelRun& run)
{
	if (!run.Window()->Lock())
		return NULL;
	PUserPrefs* panel = dynamic_cast<PUserPrefs*>(
		run.MainView()->PanelAt(kUserPanel));
	run.Window()->Unlock();
	return panel;
}


void
ClickInPanel(ControlPanelRun& run, BPoint where)
{
	PUserPrefs* panel = UserPanel(run);
	ASSERT_NE(panel, nullptr);
	ASSERT_TRUE(run.Window()->Lock());
	BPoint screen = panel->ConvertToScreen(where);
	run.Window()->Unlock();
	TestDisplay::Click(screen);
	run.Settle();
}


void
ClickUserCell(ControlPanelRun& run, const char* name)
{
	PUserPrefs* panel = UserPanel(run);
	ASSERT_NE(panel, nullptr);
	ASSERT_TRUE(run.Window()->Lock());
	PUserList* strip = panel->Strip();
	int32 index = -1;
	for (int32 i = 0; i < strip->CountUsers(); i++) {
		if (strcmp(strip->UserAt(i), name) == 0)
			index = i;
	}
	BPoint screen;
	if (index >= 0) {
		BRect cell = PUserList::PositionFor(index);
		// Scrolled as a user scrolls it: through the scroll bar.
		BScrollView* scroller = dynamic_cast<BScrollView*>(strip->Parent());
		BScrollBar* bar = scroller->ScrollBar(B_HORIZONTAL);
		float visible = strip->Bounds().Width();
		if (cell.right > strip->Bounds().right || cell.left
				< strip->Bounds().left) {
			float min, max;
			bar->GetRange(&min, &max);
			// Centres the cell, kept within the bar's range. With 300 visible, a cell 80 wide at
			// 500 gives 500 - 110 = 390; one at 40 gives -70, which becomes the minimum.
			bar->SetValue(std::min(max, std::max(min,
				cell.left - (visible - cell.Width()) / 2)));
		}
		// Converted only after scrolling, because the scroll moves the cell on the screen.
		screen = strip->ConvertToScreen(BPoint(
			floorf((cell.left + cell.right) / 2),
			floorf((cell.top + cell.bottom) / 2)));
	}
	run.Window()->Unlock();
	// Checked after Unlock(), since a failing ASSERT returns at once and would leave the window
	// locked.
	ASSERT_GE(index, 0) << name;
	TestDisplay::Click(screen);
	run.Settle();
}


BWindow*
WaitForWindow(const char* title, bigtime_t timeout)
{
	BWindow* found = TestDisplay::WaitForWindow(title, timeout);
	if (found != NULL)
		TestDisplay::WaitForIdle();
	return found;
}


bool
WaitForWindowGone(BWindow* window, bigtime_t timeout)
{
	// Only compares addresses, because the window may already be deleted.
	return WaitFor([&] {
		for (int32 i = 0; BWindow* open = be_app->WindowAt(i); i++) {
			if (open == window)
				return false;
		}
		return true;
	}, timeout);
}


void
SetField(BWindow* window, const char* label, const char* text)
{
	ASSERT_TRUE(window->Lock());
	BTextControl* control = dynamic_cast<BTextControl*>(
		FindLabelled(window->ChildAt(0), label));
	// EXPECT lets a missing control still reach Unlock() below.
	EXPECT_NE(control, nullptr) << label;
	if (control != NULL)
		control->SetText(text);
	window->Unlock();
}


void
ClickLabelled(BWindow* window, const char* label)
{
	ASSERT_TRUE(window->Lock());
	BView* view = FindLabelled(window->ChildAt(0), label);
	window->Unlock();
	ASSERT_NE(view, nullptr) << label;
	TestDisplay::Click(ScreenCenter(view));
	TestDisplay::WaitForIdle();
}


void
CloseAlerts()
{
	while (BPrivate::TestAlerts::CountOpen() > 0) {
		// Without this exit, an alert that cannot be pressed would keep the loop running forever.
		if (BPrivate::TestAlerts::Press(0) != B_OK)
			break;
		TestDisplay::WaitForIdle();
	}
}


std::vector<std::string>
AlertsSince(int32 count)
{
	std::vector<std::string> texts;
	// The count is also the index of the first new alert: with 2 before and 5 now, texts 2, 3 and
	// 4 are returned.
	for (int32 i = count; i < BPrivate::TestAlerts::CountShown(); i++)
		texts.push_back(BPrivate::TestAlerts::ShownText(i).String());
	return texts;
}

}
