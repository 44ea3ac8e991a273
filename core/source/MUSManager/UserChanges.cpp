// Creating, removing and renaming users, and their remember-password flag.
#include "UserManager.h"

#include "CreateUserView.h"
#include "HelperFunctions.h"
#include "HomeSwitch.h"
#include "MUSPaths.h"
#include "PasswordHash.h"
#include "ProgramOutput.h"
#include "UserDatabase.h"
#include "UserName.h"

#include <Alert.h>
#include <Directory.h>
#include <Entry.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>


static const char* const kAlertTitleLine = "\t\tVornix Multi User\n\n";
static const char* const kNewUserArchive = "/etc/new_user_config.zip";
static const char* const kArchiveTool = "unzip";
static const char* const kAbortName = "L_ABORT_USER_CREATION";
static const char* const kNeverLoggedIn = "Never Logged In";
// Where the maker of the system helps users who removed one by mistake.
static const char* const kRemovalHelpContact = "help@vornix.example";

static const bigtime_t kFormPollInterval = 10000;
static const bigtime_t kCreationWaitRetry = 100000;
static const int32 kCreationPriority = 5;


// Shows an alert of this manager; waits for the answer when wait is set
// and returns the button's index, else returns at once.
static int32
ShowAlert(const char* text, const char* button0, const char* button1,
	bool wait)
{
	BString fullText(kAlertTitleLine);
	fullText << text;
	BAlert* alert = new BAlert("", fullText.String(), button0, button1, NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	if (wait)
		return alert->Go();
	alert->Go(NULL);
	return -1;
}


static void
QuitWindow(BWindow* window)
{
	if (window->Lock())
		window->Quit();
}


static BString
UserFolder(const char* user)
{
	BString folder(kUsersFolder);
	folder << "/" << user;
	return folder;
}


status_t
LUserManager::CreateUser(BPoint lWindowPlace)
{
	if (lDataMsg == NULL)
		return B_NO_INIT;

	// A creation cancelled before may still be building its folder from
	// safe_user_name.
	_WaitForCreation();
	safe_user_name = "";

	BRect frame(lWindowPlace.x, lWindowPlace.y, lWindowPlace.x + 250,
		lWindowPlace.y + 140);
	BWindow* window = new BWindow(frame, "New User Creation", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE,
		B_CURRENT_WORKSPACE);
	CreateUserView* form = new CreateUserView(window->Bounds(), this);
	window->AddChild(form);
	window->Show();

	l_complex_t name;
	while ((name = form->UserName()).status == B_BUSY)
		snooze(kFormPollInterval);
	if (name.status != B_OK) {
		QuitWindow(window);
		return B_INTERRUPTED;
	}
	safe_user_name = name.value;
	if (safe_user_name == kAbortName) {
		QuitWindow(window);
		return B_INTERRUPTED;
	}

	// The folder is built while the password is typed.
	percent = 0;
	fCreationStatus = B_OK;
	BString threadName("Creating ");
	threadName << safe_user_name << "...";
	fCreationThread = spawn_thread(CreateUserThread, threadName.String(),
		kCreationPriority, this);
	if (fCreationThread >= 0)
		resume_thread(fCreationThread);

	l_complex_t password;
	while ((password = form->UserPass()).status == B_BUSY)
		snooze(kFormPollInterval);
	if (password.status != B_OK) {
		// The folder being built stays; no entry is made.
		QuitWindow(window);
		return B_INTERRUPTED;
	}

	// A user whose folder was somebody's already is not made: the new
	// user would take over the files in it.
	_WaitForCreation();
	if (fCreationStatus != B_OK) {
		QuitWindow(window);
		return fCreationStatus;
	}

	// Only the password's hash is kept.
	BString hash;
	status_t status = MakePasswordHash(password.value, &hash);
	// A switch that fails takes the lock to undo its login: it ends first.
	_WaitForHomeSwitch();
	UserDatabaseLock lock(kUserDatabasePath);
	if (status == B_OK)
		status = lock.InitCheck();
	if (status == B_OK)
		status = _BeginChange();
	if (status == B_OK && FindUser(safe_user_name.String()) >= 0) {
		// Another program added the name meanwhile.
		status = B_NAME_IN_USE;
	}
	if (status == B_OK) {
		lDataMsg->AddString(L_MUS_USER_NAME, safe_user_name.String());
		lDataMsg->AddString(L_MUS_PASS_MD5, hash.String());
		lDataMsg->AddString(L_CREATION_DATE,
			LStringTime(L_DATE_FORMAT).String());
		lDataMsg->AddString(L_LAST_LOGIN, kNeverLoggedIn);
		lDataMsg->AddBool(L_SAVE_PASS, form->SavePassword());
		status = _SaveChange();
	}

	QuitWindow(window);
	return status;
}


int32
LUserManager::CreateUserThread(void* data)
{
	LUserManager* manager = (LUserManager*)data;
	const char* name = manager->safe_user_name.String();
	if (!IsValidUserName(name))
		return 0;

	BString folder = UserFolder(name);
	BString home(folder);
	home << "/home";
	// Never unpacked into a folder that is there already: it holds another
	// user's files (one removed, or one whose creation was cancelled).
	if (BDirectory().CreateDirectory(folder.String(), NULL) == B_FILE_EXISTS) {
		manager->fCreationStatus = B_FILE_EXISTS;
		return 0;
	}
	BDirectory().CreateDirectory(home.String(), NULL);

	home << "/";
	const char* argv[] = { kArchiveTool, "-o", "-qq", kNewUserArchive, "-d",
		home.String(), NULL };
	// Its output is read only to let it run to its end.
	RunAndReadOutput(6, argv, [](const char*, size_t) {}, NULL);
	return 0;
}


void
LUserManager::_WaitForCreation()
{
	if (fCreationThread < 0)
		return;

	status_t result;
	while (wait_for_thread(fCreationThread, &result) == B_INTERRUPTED)
		snooze(kCreationWaitRetry);
	fCreationThread = -1;
}


// Starts a change of the database from what is on disk, so that what other
// programs saved meanwhile is kept.
status_t
LUserManager::_BeginChange()
{
	if (lDataMsg == NULL)
		return B_NO_INIT;
	_WaitForHomeSwitch();
	status_t status = LoadData();
	// A database that is there but cannot be read is never changed; with
	// none on disk the one in memory is the one to change.
	if (status != B_OK && fSaveRefused)
		return status;
	return B_OK;
}


// Saves the change; when it cannot be saved, the database in memory goes
// back to what is on disk.
status_t
LUserManager::_SaveChange()
{
	status_t status = SaveData();
	if (status != B_OK) {
		LoadData();
		return status;
	}
	LoadData();
	return B_OK;
}


status_t
LUserManager::RemoveUser(const char* user)
{
	if (user == NULL)
		user = "";

	BString question("Are you sure you want to remove ");
	question << user << "?\n\n"
		"Data will be moved to the Trash, but not deleted.\n"
		"Contact " << kRemovalHelpContact << " for instructions on recovering "
		"from accidental user removals.";
	if (ShowAlert(question.String(), "Yes", "No Way!", true) != 0)
		return B_INTERRUPTED;

	// A switch that fails takes the lock to undo its login: it ends first.
	_WaitForHomeSwitch();
	UserDatabaseLock lock(kUserDatabasePath);
	status_t status = lock.InitCheck();
	if (status == B_OK)
		status = _BeginChange();
	if (status != B_OK)
		return status;

	const char* current = NULL;
	if (lDataMsg->FindString(L_CURRENT_USER, &current) == B_OK
		&& current != NULL && strcmp(current, user) == 0) {
		ShowAlert("Sorry, you cannot remove yourself!\n\n"
			"Login as another user first!", "Darn!", NULL, false);
		return B_INTERRUPTED;
	}

	int32 index = FindUser(user);
	if (index < 0) {
		ShowAlert("ERROR!\n\nThe user could not be found to remove!", "Ouch!",
			NULL, false);
		return B_NAME_NOT_FOUND;
	}

	// The folder goes first: a user whose folder stayed among the users'
	// is not removed, or a new user of that name would take it over. A
	// name that is no folder name names no folder to move.
	BString folder = UserFolder(user);
	BString trashed;
	if (IsValidUserName(user) && BEntry(folder.String(), false).Exists()) {
		status = MoveToTrash(folder.String(), kActiveHome, user, &trashed);
		if (status != B_OK)
			return status;
	}

	for (const char* field : { L_MUS_USER_NAME, L_MUS_PASS_MD5,
			L_CREATION_DATE, L_LAST_LOGIN, L_SAVE_PASS }) {
		lDataMsg->RemoveData(field, index);
	}
	status = _SaveChange();
	if (status != B_OK && trashed.Length() > 0) {
		// The user stays, with the folder back in its place.
		BEntry moved(trashed.String(), false);
		moved.Rename(folder.String(), false);
	}
	return status;
}


status_t
LUserManager::ChangeName(const char* o, const char* n)
{
	if (o == NULL || n == NULL)
		return B_BAD_VALUE;

	// A switch that fails takes the lock to undo its login: it ends first.
	_WaitForHomeSwitch();
	UserDatabaseLock lock(kUserDatabasePath);
	status_t status = lock.InitCheck();
	if (status == B_OK)
		status = _BeginChange();
	if (status != B_OK)
		return status;

	int32 index = FindUser(o);
	if (index < 0)
		return B_NAME_NOT_FOUND;
	if (strcmp(o, n) == 0)
		return B_OK;
	// The new name becomes a folder name, and must name one user only.
	if (!IsValidUserName(n))
		return B_BAD_VALUE;
	if (FindUser(n) >= 0)
		return B_NAME_IN_USE;
	BEntry newFolder(UserFolder(n).String(), false);
	if (newFolder.Exists())
		return B_FILE_EXISTS;

	lDataMsg->ReplaceString(L_MUS_USER_NAME, index, n);
	// The logged-in and the auto-login user follow the rename; a name left
	// behind would match nobody at the next login.
	for (const char* field : { L_CURRENT_USER, L_AL_USER }) {
		const char* value = NULL;
		if (lDataMsg->FindString(field, &value) == B_OK && value != NULL
			&& strcmp(value, o) == 0) {
			lDataMsg->ReplaceString(field, n);
		}
	}
	status = _SaveChange();
	if (status != B_OK)
		return status;

	if (IsValidUserName(o)) {
		BEntry folder(UserFolder(o).String(), false);
		if (folder.Exists())
			folder.Rename(UserFolder(n).String(), false);
	}
	return B_OK;
}


status_t
LUserManager::SavePassword(const char* user, bool pb)
{
	// A switch that fails takes the lock to undo its login: it ends first.
	_WaitForHomeSwitch();
	UserDatabaseLock lock(kUserDatabasePath);
	status_t status = lock.InitCheck();
	if (status == B_OK)
		status = _BeginChange();
	if (status != B_OK)
		return status;

	int32 index = FindUser(user);
	if (index < 0)
		return B_NAME_NOT_FOUND;
	status = lDataMsg->ReplaceBool(L_SAVE_PASS, index, pb);
	if (status != B_OK)
		return status;
	return _SaveChange();
}


status_t
LUserManager::ChangePassword(const char* user, BPoint lWindowPlace)
{
	if (FindUser(user) < 0) {
		ShowAlert("ERROR\n\nUser not found to change password!", "Uh oh!",
			NULL, false);
		return B_NAME_NOT_FOUND;
	}

	BRect frame(lWindowPlace.x, lWindowPlace.y, lWindowPlace.x + 200,
		lWindowPlace.y + 200);
	BWindow* window = new BWindow(frame, "Change Password", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE,
		B_CURRENT_WORKSPACE);
	BView* view = new BView(window->Bounds(), NULL, B_FOLLOW_ALL, 0);
	view->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	window->AddChild(view);

	BString text("Change password for ");
	text << user;
	BRect labelFrame = view->Bounds();
	labelFrame.bottom = labelFrame.top + 25;
	BStringView* label = new BStringView(labelFrame, NULL, text.String(), 0,
		B_WILL_DRAW);
	label->SetViewColor(view->ViewColor());
	view->AddChild(label);

	window->Show();
	return B_ERROR;
}
