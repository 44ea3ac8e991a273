/*
 * Shows the user accounts and carries out changes to them. The panel works on fUserMsg, a copy of
 * the user database that is first read when the panel is shown, and caches the selected user's
 * values for Draw. Each change is a function handed to ChangeUsers, which applies it to the
 * database, reports errors and refreshes the cached values and the strip of pictures. Changing a
 * password and removing a user first open a ChgPass window, which calls back into PassChg or
 * RemoveUser from its own thread. Users are tracked by name, because their indices shift when one
 * is removed.
 */
#include "PUserPrefs.h"

#include <Autolock.h>
#include <Bitmap.h>
#include <Entry.h>
#include <Font.h>
#include <PasswordHash.h>
#include <ScrollView.h>
#include <TranslationUtils.h>
#include <UserManager.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

#include "ChgPass.h"
#include "CreateUser.h"
#include "HomeSwitch.h"
#include "PUserList.h"
#include "UserAlerts.h"
#include "UserDatabase.h"
#include "UserData.h"
#include "UserPaths.h"


static const uint32 kFollowTopLeft = B_FOLLOW_TOP | B_FOLLOW_LEFT;
// The account that is selected first, cannot be removed, and whose password confirms the removal
// of others.
static const char* const kBaron = "baron";

// These are button indices, so their order must match the AddButton calls in the constructor;
// ButtonPressed tells the buttons apart by nothing else.
enum {
	kRemoveUserButton = 0,
	kModifyPassButton,
	kModifyAutoLoginButton,
	kNewUserButton
};


// A picture that is missing and one that is invalid both give NULL, so callers have one case to
// test. The caller owns the result.
static BBitmap*
LoadPicture(const char* name)
{
	BBitmap* picture = BTranslationUtils::GetBitmap('PNG ', name);
	if (picture != NULL && !picture->IsValid()) {
		delete picture;
		picture = NULL;
	}
	return picture;
}


PUserPrefs::PUserPrefs(BRect frame, BBitmap*)
	:
	LBitmapView(frame, "UserPrefs", B_FOLLOW_ALL_SIDES, NULL, NULL, NULL),
	fSelected(0),
	fUserCount(0),
	fUserMsg(new BMessage),
	fSavePass(false),
	fAutoLogin(false),
	fRead(false),
	fDisabledMap(LoadPicture("user_ui_disabled.png")),
	fPressedMap(LoadPicture("user_ui_pressed.png")),
	fStrip(NULL)
{
	// Plain pointers to pictures that fDisabledMap and fPressedMap own.
	fBackBMP = fDisabledMap.get();
	fPressedBMP = fPressedMap.get();

	AddButton(BRect(343, 140, 435, 168), "RemoveUser");
	AddButton(BRect(231, 233, 293, 252), "ModifyPass");
	AddButton(BRect(231, 258, 293, 277), "ModifyAutoLogin");
	AddButton(BRect(342, 386, 434, 414), "New User");
}


PUserPrefs::~PUserPrefs()
{
	// Runs before the members are destroyed, so the view lets go of its picture while that picture
	// still exists.
	ClearViewBitmap();
}


// Tries the database, then once more after restoring the backup. If both come up empty, the panel
// goes on with no users.
void
PUserPrefs::_ReadDatabase()
{
	fUserCount = 0;
	BMessage database;
	ReadUserDatabase(kUserDatabase, &database);
	if (database.IsEmpty()) {
		alert("Extremely bad error:\n\n\tUnable to read user data\n\n"
			"Will attempt to restore from recent data backup.", "Ouch!");
		RestoreUserDatabase();
		database.MakeEmpty();
		ReadUserDatabase(kUserDatabase, &database);
		if (database.IsEmpty()) {
			alert("Extremely bad error:\n\n"
				"\tUnable to restore from recent data backup.",
				"Double Ouch!");
		}
	}
	*fUserMsg = database;

	// Loaded only here, so before the first Show it is NULL; Draw and UserSelected test for that.
	fNormalMap.reset(LoadPicture("user_ui_enabled.png"));
	_Refresh();
	printf("There are %li users\n", (long)fUserCount);
}


// Derives the cached values from fUserMsg and must run after each change to it.
void
PUserPrefs::_Refresh()
{
	const char* value;
	fALUser = fUserMsg->FindString(L_AL_USER, &value) == B_OK ? value : "";
	fUserCount = CountUsers(*fUserMsg);
	fCurUser = fUserMsg->FindString(L_CURRENT_USER, &value) == B_OK
		? value : "";
	// The name is kept and the index looked up again: when user 1 is removed, a selected user at
	// index 3 moves to 2. A name that is not found gives an index past the last user.
	if (fSelectedUser.Length() > 0)
		fSelected = FindUserIndex(*fUserMsg, fSelectedUser.String());
}


void
PUserPrefs::AttachedToWindow()
{
	fStrip = new PUserList(BRect(20, 19, 433, 113), fUserMsg.get(),
		fDisabledMap.get());
	// The strip reaches this panel as its parent's parent, so exactly one view, the scroller, may
	// stand between them.
	BScrollView* scroller = new BScrollView("", fStrip, 0, 0, true, false,
		B_FANCY_BORDER);
	LBitmapView::AddChild(scroller);

	LBitmapView::AttachedToWindow();
	SetFont(be_bold_font);
	SetFontSize(14);
}


void
PUserPrefs::DetachedFromWindow()
{
}


void
PUserPrefs::_ShowPicture(BBitmap* picture)
{
	ClearViewBitmap();
	if (picture != NULL)
		SetViewBitmap(picture, kFollowTopLeft, B_TILE_BITMAP);
}


void
PUserPrefs::Show()
{
	// The database is read when the panel is first shown, so that its
	// alerts about unreadable user data come with the panel and not with
	// every start of the control panel.
	if (!fRead) {
		// Set before reading, so a failed read is not repeated, with its alerts, at each later
		// Show.
		fRead = true;
		_ReadDatabase();
		UpdateData();
	}
	LBitmapView::Show();
	if (fStrip != NULL)
		fStrip->Show();
	// The disabled picture is the starting state; UserSelected below replaces it with the enabled
	// one.
	_ShowPicture(fDisabledMap.get());
	Invalidate();

	// "baron" is shown first; where there is no such user, nobody is
	// selected until a picture is clicked.
	if (FindUserIndex(*fUserMsg, kBaron) < fUserCount)
		UserSelected(kBaron);
	else {
		fSelectedUser = "";
		// One past the last index stands for nobody, so lookups in the user arrays at fSelected
		// find nothing.
		fSelected = fUserCount;
	}
}


// Gathers what Draw shows, so that drawing needs no lookups. Values the database lacks become
// empty texts, and a missing remember setting counts as "No". Also called by the strip when a
// picture is clicked.
void
PUserPrefs::UserSelected(const char* name)
{
	fSelectedUser = name != NULL ? name : "";
	fAutoLogin = fSelectedUser == fALUser;
	fSelected = FindUserIndex(*fUserMsg, fSelectedUser.String());

	const char* value;
	fCreated = fUserMsg->FindString(L_CREATION_DATE, fSelected, &value) == B_OK
		? value : "";
	fLastLogin = fUserMsg->FindString(L_LAST_LOGIN, fSelected, &value) == B_OK
		? value : "";
	bool save;
	fSavePass = fUserMsg->FindBool(L_SAVE_PASS, fSelected, &save) == B_OK
		&& save;

	if (fNormalMap != NULL) {
		_ShowPicture(fNormalMap.get());
		Invalidate();
	}
}


void
PUserPrefs::Draw(BRect update)
{
	// Alpha drawing is needed for the half-transparent shadow in DrawFancyString.
	SetDrawingMode(B_OP_ALPHA);
	if (fSelectedUser.Length() > 0 && fNormalMap != NULL)
		DrawBitmap(fNormalMap.get(), BPoint(0, 0));
	LBitmapView::Draw(update);

	if (fSelectedUser.Length() == 0)
		return;
	DrawFancyString(fSelectedUser.String(), BPoint(50, 160));
	DrawFancyString(fCreated.String(), BPoint(190, 198));
	DrawFancyString(fLastLogin.String(), BPoint(190, 225));
	DrawFancyString(fSavePass ? "Yes" : "No", BPoint(190, 250));
	DrawFancyString(fAutoLogin ? "Yes" : "No", BPoint(190, 275));
}


// Draws the text twice: a faint grey copy one pixel up and to the left, then black on top. Text at
// (50, 160) has its shadow at (49, 159).
void
PUserPrefs::DrawFancyString(const char* text, BPoint where)
{
	SetHighColor(128, 128, 128, 90);
	DrawString(text, BPoint(where.x - 1, where.y - 1));
	SetHighColor(0, 0, 0, 255);
	DrawString(text, where);
}


void
PUserPrefs::ButtonPressed(int32 index, const char*)
{
	switch (index) {
		case kRemoveUserButton:
			RemoveUser("", -1, false);
			break;
		case kModifyPassButton:
			ChangePass();
			break;
		case kModifyAutoLoginButton:
			ToggleAL();
			break;
		case kNewUserButton:
			CreateNewUser();
			break;
		default:
			break;
	}
}


void
PUserPrefs::ChangePass()
{
	if (fSelectedUser.Length() == 0)
		return;

	// The answer is the button's index. "Save" and "Don't Save" open the window only when they
	// differ from the present setting, because ChgPass inverts the setting instead of being told a
	// value.
	int32 answer = AskUser("You have chosen to modify your password settings."
		"\n\nWhat would you like to do?", "Change Password", "Save",
		"Don't Save");
	if (answer == 0)
		LaunchChgPass(true, false);
	else if (answer == 1 && !fSavePass)
		LaunchChgPass(false, false);
	else if (answer == 2 && fSavePass)
		LaunchChgPass(false, false);
}


// Opens the password window for one of three jobs: a new password (change), removing the user
// (removal), or switching the remember setting (neither).
void
PUserPrefs::LaunchChgPass(bool change, bool removal)
{
	// The "baron" password as it is now: it may have been changed since
	// "baron" was selected.
	BString baronHash;
	if (removal && (StoredPassword(kBaron, &baronHash) != B_OK
			|| baronHash.Length() == 0)) {
		alert("\"baron\" password unrecoverable!  Strongly suggest checking "
			"on that!", "Not good");
		return;
	}

	BPoint mouse;
	uint32 buttons;
	GetMouse(&mouse, &buttons, false);

	const char* stored;
	// Only tests that the selected user has a password entry; the value itself is not used. It
	// also stops here when fSelected is past the last user.
	if (fUserMsg->FindString(L_MUS_PASS_MD5, fSelected, &stored) != B_OK) {
		alert("ERROR: Read For (L_MUS_USER_PASS_MD5) failure.\n\n"
			"ACTION:  Aborted\n\n"
			"Suggest restoring previous version of WMUS from backup.",
			"Oh no!");
		return;
	}

	BRect frame = change ? BRect(0, 0, 250, 150) : BRect(0, 0, 200, 75);
	BWindow* window = new BWindow(frame, change ? "Change Password" : "Confirm",
		B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE,
		B_CURRENT_WORKSPACE);
	window->MoveTo(ConvertToScreen(mouse));

	ChgPass* view;
	// For a removal the user to act on and the user whose password is asked for differ: the
	// selected user goes, "baron" confirms. Otherwise both are the selected user.
	if (removal) {
		printf("RmcConstr\n");
		view = new ChgPass(window->Bounds(), "PassCfrm:Rmv", this,
			fSelectedUser.String(), kBaron, false, true, false, fSelected);
	} else {
		view = new ChgPass(window->Bounds(), "chgPass", this,
			fSelectedUser.String(), fSelectedUser.String(), change, false,
			fSavePass, fSelected);
	}
	window->AddChild(view);
	window->Show();
}


// The one path by which this panel changes the database. The function given makes the change and
// returns B_OK; it returns B_CANCELED after showing its own alert, so that no second one follows.
// Any other error is reported here, worded by the step that failed.
status_t
PUserPrefs::ChangeUsers(
	const std::function<status_t(BMessage& database)>& change)
{
	// ChgPass calls in from its own window's thread with this looper already locked; looper locks
	// nest, so locking again is fine.
	BAutolock locker(Looper());

	user_data_step step = kUserDataChange;
	bool backupFailed = false;
	status_t status = ChangeUserDatabase(fUserMsg.get(), change, &step,
		&backupFailed);
	if (status != B_OK) {
		// A change that failed on its own terms has told the user why.
		if (step == kUserDataChange && status == B_CANCELED)
			return status;
		BString text;
		switch (step) {
			case kUserDataLock:
				text = "Unable to lock the user data: ";
				break;
			case kUserDataRead:
				text = "Unable to read the user data: ";
				break;
			case kUserDataChange:
				text = "Unable to change the user data: ";
				break;
			default:
				text = "Unable to save the user data: ";
				break;
		}
		text << strerror(status) << "\n\nACTION: Aborted";
		alert(text.String(), "Oh no!");
		return status;
	}
	// A missing backup does not undo the change, so the user is warned and the call still
	// succeeds.
	if (backupFailed) {
		alert("Unable to make a backup of the user data.\n\n"
			"The change was saved all the same.", "Okay");
	}

	_Refresh();
	UpdateData();
	return B_OK;
}


// Answers from the panel's copy of the database, under the lock because ChgPass asks from another
// thread.
status_t
PUserPrefs::StoredPassword(const char* user, BString* hash)
{
	BAutolock locker(Looper());
	return StoredPasswordHash(*fUserMsg, user, hash);
}


void
PUserPrefs::UpdateData()
{
	// fStrip is NULL until the panel is attached to a window; the strip then starts from fUserMsg.
	BAutolock locker(Looper());
	if (fStrip != NULL)
		fStrip->Update(fUserMsg.get());
	Invalidate();
}


void
PUserPrefs::PassChg(const char* user, const char* password, bool savePass)
{
	// Hashed before the database is touched, so a failure here needs nothing undone.
	BString hash;
	status_t status = MakePasswordHash(password, &hash);
	if (status != B_OK) {
		BString text("Unable to store the password: ");
		text << strerror(status) << "\n\nACTION: Aborted";
		alert(text.String(), "Oh no!");
		return;
	}

	status = ChangeUsers([&](BMessage& database) -> status_t {
		// Looked up by name in the database being changed, since fSelected belongs to the panel's
		// earlier copy and may point at someone else.
		int32 index = FindUserIndex(database, user);
		if (index >= CountUsers(database)) {
			alert("Unable to match user!\n\nACTION: Aborted", "What tha?!?");
			return B_CANCELED;
		}
		status_t result = database.ReplaceString(L_MUS_PASS_MD5, index,
			hash.String());
		if (result == B_OK)
			result = database.ReplaceBool(L_SAVE_PASS, index, savePass);
		return result;
	});
	if (status != B_OK)
		return;

	BAutolock locker(Looper());
	// _Refresh does not update fSavePass, so it is set here, and only if that user is still the
	// one on display.
	if (fSelectedUser == user) {
		fSavePass = savePass;
		Invalidate();
	}
}


void
PUserPrefs::ToggleAL()
{
	if (fSelectedUser.Length() == 0)
		return;

	// A copy, so the question and the change both concern the user selected when the button was
	// pressed.
	BString selected(fSelectedUser);
	if (fAutoLogin) {
		if (AskUser("Would you like to disable auto-login?", "Yes", "No")
				!= 0) {
			return;
		}
		if (ChangeUsers([](BMessage& database) -> status_t {
				database.RemoveName(L_AL_USER);
				return B_OK;
			}) == B_OK) {
			fALUser = "";
			fAutoLogin = false;
		}
		return;
	}

	BString question;
	if (fALUser.Length() == 0) {
		question << "Are you sure you want to set " << selected
			<< " for auto-login ?";
	} else {
		question << fALUser << " is currently set for auto-login, do\n"
			"you wish to replace " << fALUser << " " << " with " << selected
			<< " ?";
	}
	if (AskUser(question.String(), "Yes", "No") != 0)
		return;

	status_t status = ChangeUsers([&](BMessage& database) -> status_t {
		// Only a user of the database can log in by itself.
		if (FindUserIndex(database, selected.String())
				>= CountUsers(database)) {
			alert("Unable to match user!\n\nACTION: Aborted", "What tha?!?");
			return B_CANCELED;
		}
		// Removed first because AddString appends: otherwise the former user would stay at index
		// 0, which is the value _Refresh reads.
		database.RemoveName(L_AL_USER);
		return database.AddString(L_AL_USER, selected.String());
	});
	if (status == B_OK) {
		// ChangeUsers has refreshed fALUser by now, so the comparison uses the saved value.
		fAutoLogin = fSelectedUser == fALUser;
		Invalidate();
	}
}


void
PUserPrefs::CreateNewUser()
{
	// The window's form owns the holder; a new one for every press.
	new CreateUser(this, fUserMsg.get());
}


// Runs in two rounds. The button calls it unconfirmed, which checks the selection, asks the user
// and opens the "baron" password window. ChgPass then calls it confirmed with the name, and only
// that round removes anything. The user is found by name; index is not used.
void
PUserPrefs::RemoveUser(const char* name, int32 index, bool confirmed)
{
	if (!confirmed) {
		if (fSelectedUser.Length() == 0)
			return;
		if (fSelectedUser == kBaron) {
			alert("Removal of the \"baron\" account is not permitted.\n\n"
				"If your from the Windows world: 'baron' == 'Administrator'."
				"\n\nIn unix 'baron' == 'root'.", "I see");
			return;
		}
		if (fCurUser.Length() == 0) {
			alert("ERROR: Unable to determine who is currently logged in!\n\n"
				"ACTION: Continue with caution!!!!", "Whoa no good!");
		}
		if (fUserCount < 2) {
			alert("You may not remove the only user!", "Only logical");
			return;
		}
		if (fSelectedUser == fCurUser) {
			alert("The current user's data cannot be removed.\n"
				"Login with another user to remove this user.", "Okay");
			return;
		}
		BString question("ARE YOU SURE YOU WISH TO REMOVE \"");
		question << fSelectedUser << "\" ?\n\n"
			"Remember, that a user's data can be retrieved from the Trash!";
		if (AskUser(question.String(), "Remove", "Never mind") == 0)
			LaunchChgPass(false, true);
		return;
	}

	if (name == NULL)
		return;
	printf("RemoveUser: selected index %li\n", (long)fSelected);

	// Worked out before the change because the undo at the end needs it too. With an empty path
	// the move to the Trash is skipped.
	BString folder = UserFolder(name);
	// Filled in by MoveToTrash inside the change; the undo at the end takes the folder back from
	// there.
	BString trashed;
	status_t status = ChangeUsers([&](BMessage& database) -> status_t {
		int32 found = FindUserIndex(database, name);
		if (found >= CountUsers(database)) {
			alert("Internal Data Error!  Unable to locate the user you wish "
				"to remove!", "Huh?!");
			return B_CANCELED;
		}
		// Who is logged in now, not when the panel last read the file.
		const char* current;
		if (database.FindString(L_CURRENT_USER, &current) == B_OK
			&& strcmp(current, name) == 0) {
			alert("The current user's data cannot be removed.\n"
				"Login with another user to remove this user.", "Okay");
			return B_CANCELED;
		}

		// The folder goes first: a folder left among the users' would be
		// taken over by the next user of that name.
		if (folder.Length() > 0 && BEntry(folder.String(), false).Exists()) {
			status_t moved = MoveToTrash(folder.String(), kActiveHome, name,
				&trashed);
			if (moved != B_OK) {
				BString text("Unable to move the user's folder to the Trash: ");
				text << strerror(moved) << "\n\nACTION: Aborted";
				alert(text.String(), "Oh no!");
				return B_CANCELED;
			}
		}

		// These arrays run in parallel, so each must lose the same index. Removing user 1 of three
		// moves user 2 to index 1 in each; leaving one array out would pair later users with
		// another user's data.
		for (const char* field : { L_MUS_USER_NAME, L_MUS_PASS_MD5,
				L_CREATION_DATE, L_SAVE_PASS, L_LAST_LOGIN }) {
			database.RemoveData(field, found);
		}
		const char* autoLogin;
		// Without this the auto-login setting would go on naming a user who no longer exists.
		if (database.FindString(L_AL_USER, &autoLogin) == B_OK
			&& strcmp(autoLogin, name) == 0) {
			database.RemoveName(L_AL_USER);
		}
		printf("RemoveUser: %s (%li)\n", name, (long)found);
		return B_OK;
	});

	// Reached when the folder was moved but a later step, such as saving, failed. The rename does
	// not replace anything that has meanwhile taken the old path.
	if (status != B_OK && trashed.Length() > 0) {
		// The user stays, and so does the folder.
		BEntry(trashed.String(), false).Rename(folder.String(), false);
	}
	(void)index;
}
