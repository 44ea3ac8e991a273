/*
 * Shows the form for a new user's name and password and holds the accepted values for a caller to
 * collect. Input moves in steps: a name that passes its check unlocks the password entries, a
 * matching password is kept privately, and Apply hands it over. UserName and UserPass report how
 * far this has come through their status, so a caller can ask repeatedly. The values they return
 * are guarded by fValueLock, while the controls are used from the view's own message handling.
 */
#include "CreateUserView.h"

#include "UserManager.h"
#include "UserName.h"

#include <Alert.h>
#include <Autolock.h>
#include <Button.h>
#include <CheckBox.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>


static const rgb_color kRed = { 255, 0, 0, 255 };
static const rgb_color kBlack = { 0, 0, 0, 255 };
static const rgb_color kGreen = { 0, 100, 0, 255 };

static const char* const kCancelQuestion
	= "\t\tVornix Multi User\n\nAre you sure you wish to cancel?";


CreateUserView::CreateUserView(BRect rect, LUserManager* man)
	:
	BView(rect, "", B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE),
	manager(man),
	UserNameCon(NULL),
	PassCon1(NULL),
	PassCon2(NULL),
	SavePass(NULL),
	status(NULL),
	Apply(NULL),
	Cancel(NULL),
	Help(NULL),
	QuitNow(false),
	fValueLock("new user form"),
	fNameTaken(false),
	fPasswordTaken(false),
	fSavePassword(false)
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}


CreateUserView::~CreateUserView()
{
}


void
CreateUserView::AttachedToWindow()
{
	// The controls are made here, not in the constructor, because SetTarget(this) needs a view
	// that already belongs to a window. Until then their pointers are NULL.
	BView::AttachedToWindow();

	const float width = Bounds().Width();
	const float height = Bounds().Height();
	const uint32 follow = B_FOLLOW_LEFT | B_FOLLOW_TOP;
	const uint32 flags = B_WILL_DRAW | B_NAVIGABLE;

	UserNameCon = new BTextControl(BRect(5, 10, width - 5, 35), "NewUserCon",
		"New User Name: ", "", new BMessage(L_CHECK_NAME), follow, flags);
	UserNameCon->SetDivider(StringWidth(UserNameCon->Label()) + 2);
	AddChild(UserNameCon);
	// Without an explicit target a control sends its message to the window, and MessageReceived
	// here would not see it.
	UserNameCon->SetTarget(this);
	UserNameCon->MakeFocus(true);

	PassCon1 = new BTextControl(BRect(5, 35, width - 5, 60), "PassCon1",
		"Password: ", "", NULL, follow, flags);
	PassCon1->SetDivider(StringWidth(PassCon1->Label()) + 2);
	PassCon1->TextView()->HideTyping(true);
	AddChild(PassCon1);
	// The password entries and the check box stay disabled until _CheckName accepts a name.
	PassCon1->SetEnabled(false);

	PassCon2 = new BTextControl(BRect(5, 60, width - 5, 85), "PassCon2",
		"      Verify: ", "", new BMessage(L_CHECK_PASSWORD), follow, flags);
	// Both password entries start at the same place.
	PassCon2->SetDivider(StringWidth(PassCon1->Label()) + 2);
	PassCon2->TextView()->HideTyping(true);
	AddChild(PassCon2);
	PassCon2->SetTarget(this);
	PassCon2->SetEnabled(false);

	SavePass = new BCheckBox(BRect(60, 80, 150, 110), "SavePass",
		"Save Password", NULL, follow, flags);
	AddChild(SavePass);
	SavePass->SetEnabled(false);

	// Both buttons are placed from the right edge: in a view 300 wide, Apply spans 210 to 290 and
	// Cancel 110 to 190.
	Apply = new BButton(BRect(width - 90, height - 25, width - 10, height - 5),
		"apply_button", "Apply", new BMessage(L_APPLY), follow, flags);
	AddChild(Apply);
	Apply->SetTarget(this);

	Cancel = new BButton(BRect(width - 190, height - 25, width - 110,
		height - 5), "cancel_button", "Cancel", new BMessage(L_CANCEL), follow,
		flags);
	AddChild(Cancel);
	Cancel->SetTarget(this);

	status = new BStringView(BRect(5, height - 40, width - 5, height - 25),
		"status", "Please choose a login name...", 0, B_WILL_DRAW);
	AddChild(status);
}


void
CreateUserView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case L_CHECK_NAME:
			_CheckName();
			break;
		case L_CHECK_PASSWORD:
			_CheckPassword();
			break;
		case L_APPLY:
			_Apply();
			break;
		case L_CANCEL:
			_Cancel();
			break;
		default:
			// The form answers its own controls only.
			break;
	}
}


l_complex_t
CreateUserView::UserName()
{
	BAutolock locker(fValueLock);
	return _Result(user_name);
}


l_complex_t
CreateUserView::UserPass()
{
	BAutolock locker(fValueLock);
	return _Result(user_pass);
}


bool
CreateUserView::SavePassword()
{
	// Set together with user_pass under one lock, so the answer counts only once UserPass reports
	// B_OK; before that it is false.
	BAutolock locker(fValueLock);
	return fSavePassword;
}


l_complex_t
CreateUserView::_Result(const BString& value)
{
	l_complex_t result;
	result.value = value.String();
	// Cancelling wins over a value that is already there. Otherwise an empty value means "not
	// yet": after the name is accepted but before Apply, UserName gives B_OK and UserPass B_BUSY.
	if (QuitNow)
		result.status = B_INTERRUPTED;
	else if (value.Length() > 0)
		result.status = B_OK;
	else
		result.status = B_BUSY;
	return result;
}


void
CreateUserView::_SetStatus(const char* text, rgb_color color)
{
	status->SetHighColor(color);
	status->SetText(text);
	// A new high color does not redraw the view by itself.
	status->Invalidate();
}


void
CreateUserView::_CheckName()
{
	const char* name = UserNameCon->Text();
	// An id of 0 or more means the manager already knows a user of that name.
	if (manager->UserInfo(name).id >= 0) {
		_SetStatus("That user name is in use!", kRed);
		UserNameCon->MakeFocus(true);
		return;
	}
	if (name[0] == '\0') {
		_SetStatus("You must supply a user name!", kRed);
		return;
	}
	// The name becomes the name of the user's folder.
	if (!IsValidUserName(name)) {
		_SetStatus("That user name cannot be used!", kRed);
		UserNameCon->MakeFocus(true);
		return;
	}

	{
		BAutolock locker(fValueLock);
		// Once handed out the name stays as it is.
		if (!fNameTaken) {
			user_name = name;
			fNameTaken = true;
		}
	}
	UserNameCon->SetEnabled(false);
	PassCon1->SetEnabled(true);
	PassCon1->MakeFocus(true);
	PassCon2->SetEnabled(true);
	SavePass->SetEnabled(true);
	_SetStatus("Please enter and verify your password!", kBlack);
}


void
CreateUserView::_CheckPassword()
{
	BString password(PassCon1->Text());
	BString verify(PassCon2->Text());
	if (password != verify) {
		_SetStatus("Passwords do not match!", kRed);
		PassCon2->MakeFocus(true);
		return;
	}
	// The entries are equal by now, so testing one for emptiness covers both.
	if (password.Length() == 0) {
		_SetStatus("Please enter a valid password!", kRed);
		PassCon1->MakeFocus(true);
		return;
	}
	priv_user_pass = verify;
	_SetStatus("Press 'Apply' to finish up!", kBlack);
}


void
CreateUserView::_Apply()
{
	// The name check runs second and sets a status text on every path, so its message is the one
	// left showing.
	_CheckPassword();
	_CheckName();

	bool handedOver = false;
	{
		BAutolock locker(fValueLock);
		if (!fPasswordTaken && fNameTaken && priv_user_pass.Length() > 0) {
			// The last password that passed the check, even when the
			// entries changed since.
			user_pass = priv_user_pass;
			fSavePassword = SavePass->Value() == B_CONTROL_ON;
			fPasswordTaken = true;
			handedOver = true;
		}
	}
	if (!handedOver)
		return;

	PassCon1->SetEnabled(false);
	PassCon2->SetEnabled(false);
	SavePass->SetEnabled(false);
	Apply->SetEnabled(false);
	_SetStatus("Please wait, this may take a minute...", kGreen);
}


void
CreateUserView::_Cancel()
{
	BAlert* alert = new BAlert("", kCancelQuestion, "Yes", "No", NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	// Go() waits for the answer and returns the button's index, 0 being "Yes". The lock is taken
	// only afterwards, so callers reading the values are not held up while the question is open.
	if (alert->Go() != 0)
		return;

	BAutolock locker(fValueLock);
	QuitNow = true;
}
