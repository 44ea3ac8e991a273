// A root with users for the user options tests: the user database written
// through the core library (passwords as its salted hashes), user folders
// with homes, pictures, and helpers to reach the running panel.
#ifndef _USER_TEST_SUPPORT_H
#define _USER_TEST_SUPPORT_H

#include "ControlPanelTestSupport.h"

#include <Message.h>

#include <string>
#include <vector>

class PUserPrefs;

namespace cptest {

struct TestUser {
	std::string name;
	std::string password;
	bool savePass = false;
	// A picture of this colour as the user's "UserIcon"; none when alpha
	// is 0.
	rgb_color picture = { 0, 0, 0, 0 };
};

// The database for these users (hashes made by the core library).
BMessage MakeUserDatabase(const std::vector<TestUser>& users,
	const char* currentUser);
// Written as the core library writes it.
void WriteUserDatabaseFile(const BMessage& database);
// The database as the file holds it now (empty when it does not read).
BMessage ReadUserDatabaseFile();
// Each user's folder with a home, and the picture when it has one.
void MakeUserFolders(const std::vector<TestUser>& users);
// A PNG of one colour at a platform path.
void WritePicture(const char* path, BRect bounds, rgb_color color);

// The users' names in the database, in order.
std::vector<std::string> UserNames(const BMessage& database);
// A per-user field's string at the user's index ("" when missing).
std::string UserField(const BMessage& database, const char* user,
	const char* field);
// A single field's string ("" when missing).
std::string StringField(const BMessage& database, const char* field);
bool UserSavePass(const BMessage& database, const char* user);

// The user options panel of a running control panel.
PUserPrefs* UserPanel(ControlPanelRun& run);
// Clicks a point given in the panel's coordinates.
void ClickInPanel(ControlPanelRun& run, BPoint where);
// Clicks the user's cell in the strip (scrolling it into view first).
void ClickUserCell(ControlPanelRun& run, const char* name);
// A window of this program by its title, once it is shown; NULL when none
// comes within the time.
BWindow* WaitForWindow(const char* title, bigtime_t timeout = 10000000);
bool WaitForWindowGone(BWindow* window, bigtime_t timeout = 10000000);
// Sets a text control's text in a window, found by its label.
void SetField(BWindow* window, const char* label, const char* text);
// Clicks a control in a window, found by its label, and waits for what it
// caused.
void ClickLabelled(BWindow* window, const char* label);

// Answers the open alerts with their first button, as a user closes
// notices that would otherwise cover the windows.
void CloseAlerts();

// The alerts shown since count alerts had been shown.
std::vector<std::string> AlertsSince(int32 count);

}

#endif
