/*
 * Asks for a password in a small window and, once it is confirmed, has the users panel carry out
 * the change. AttachedToWindow builds the fields, and the Okay button leads through _Okay to
 * _Check and then to PassChg or RemoveUser on the panel. The panel lives in another window, so it
 * is reached through a messenger and called only while its looper is locked.
 */
#include "ChgPass.h"

#include <Button.h>
#include <InterfaceDefs.h>
#include <PasswordHash.h>
#include <TextControl.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

#include "PUserPrefs.h"
#include "UserAlerts.h"


// The controls stay NULL until AttachedToWindow makes them; fNewPassword and fConfirm stay NULL
// for good unless change is true.
ChgPass::ChgPass(BRect frame, const char* name, PUserPrefs* owner,
	const char* user, const char* checked, bool change, bool removal,
	bool savePass, int32 index)
	:
	BView(frame, name, B_FOLLOW_ALL_SIDES, 0),
	fPassword(NULL),
	fNewPassword(NULL),
	fConfirm(NULL),
	fCancel(NULL),
	fOkay(NULL),
	fRemoval(removal),
	fIndex(index),
	fSavePass(savePass),
	fChange(change),
	fOwner(owner),
	fUser(user),
	fChecked(checked)
{
}


ChgPass::~ChgPass()
{
}


void
ChgPass::AttachedToWindow()
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

	BRect bounds = Bounds();
	BRect row(10, 10, bounds.Width() - 10, 30);
	fPassword = new BTextControl(row, NULL,
		fRemoval ? "baron Passowrd:" : "Password: ", "", NULL,
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	fPassword->TextView()->HideTyping(true);
	fPassword->SetDivider(fRemoval ? 80 : 50);
	AddChild(fPassword);

	if (fChange) {
		row.OffsetBy(0, row.Height() + 10);
		fNewPassword = new BTextControl(row, NULL, "New Password: ", "", NULL,
			B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
		fNewPassword->TextView()->HideTyping(true);
		fNewPassword->SetDivider(75);
		AddChild(fNewPassword);

		row.OffsetBy(0, 30);
		fConfirm = new BTextControl(row, NULL, "     Confirm: ", "", NULL,
			B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
		fConfirm->TextView()->HideTyping(true);
		fConfirm->SetDivider(75);
		AddChild(fConfirm);
	}

	// The button row sits 30 below the last field: at 40 with one field, at 100 with three. In a
	// view 200 wide, Okay spans 110 to 190 and Cancel 20 to 100.
	row.OffsetBy(0, 30);
	row.left = row.right - 80;
	fOkay = new BButton(row, NULL, "Okay", new BMessage(kChgPassOkay));
	AddChild(fOkay);
	// A control's message goes to its window by default; MessageReceived of this view is what
	// handles it.
	fOkay->SetTarget(this);
	Window()->SetDefaultButton(fOkay);

	row.OffsetBy(-90, 0);
	fCancel = new BButton(row, NULL, "Cancel", new BMessage(kChgPassCancel));
	AddChild(fCancel);
	fCancel->SetTarget(this);

	fPassword->MakeFocus(true);
}


void
ChgPass::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kChgPassCancel:
			_Close();
			break;
		case kChgPassOkay:
			_Okay();
			break;
		default:
			break;
	}
}


void
ChgPass::_Okay()
{
	const char* typed = fPassword->Text();
	if (typed[0] == '\0') {
		alert("You must enter your password to continue!", "That would help");
		return;
	}

	// The panel's window is locked by the panel's own calls; this window
	// stays locked meanwhile, so nothing here changes under them.
	PUserPrefs* owner = NULL;
	BLooper* looper = NULL;
	// LockTarget fails when the panel is gone; looper then stays NULL and the window just closes.
	// Once it succeeds, each way out below must unlock looper.
	if (fOwner.LockTarget())
		owner = dynamic_cast<PUserPrefs*>(fOwner.Target(&looper));
	if (owner == NULL) {
		if (looper != NULL)
			looper->Unlock();
		_Close();
		return;
	}
	// A failed check leaves this window open, so the user can correct the entry and press Okay
	// again.
	if (!_Check(owner, typed)) {
		looper->Unlock();
		return;
	}

	// A new password keeps the remember setting as it was. The last case stores the same password
	// again with the setting inverted: fSavePass false is saved as true.
	if (fChange) {
		printf("PassCfrm/Chg: MOD\n");
		owner->PassChg(fUser.String(), fNewPassword->Text(), fSavePass);
	} else if (fRemoval) {
		owner->RemoveUser(fUser.String(), fIndex, true);
	} else
		owner->PassChg(fUser.String(), typed, !fSavePass);
	looper->Unlock();
	_Close();
}


// The typed password against the one the user database holds now (it may
// have changed since the window opened), then the new password twice.
bool
ChgPass::_Check(PUserPrefs* owner, const char* typed)
{
	BString expected;
	status_t status = owner->StoredPassword(fChecked.String(), &expected);
	if (status != B_OK && status != B_NAME_NOT_FOUND) {
		BString text("Unable to read the user data: ");
		text << strerror(status) << "\n\nACTION: Aborted";
		alert(text.String(), "Oh no!");
		return false;
	}
	// A user without a stored password gets the same answer as a wrong password; other read errors
	// were reported above.
	if (status != B_OK || !CheckPassword(typed, expected.String())) {
		alert("The password you entered was not correct.", "Grr, Typo!");
		return false;
	}

	// The two new fields exist only for a change, so they must not be touched otherwise.
	if (fChange) {
		const char* newPassword = fNewPassword->Text();
		if (newPassword[0] == '\0'
			|| strcmp(newPassword, fConfirm->Text()) != 0) {
			alert("You must enter and confirm your new password.", "Okay");
			return false;
		}
	}
	return true;
}


void
ChgPass::_Close()
{
	// Posted rather than quitting directly, because quitting deletes this view while its own
	// method is still running.
	Window()->PostMessage(B_QUIT_REQUESTED);
}
