/*
 * Runs the login dialogue: it turns typed or clicked users into login requests, server replies
 * into notes, and launch notices into a row of pictures. AttachedToWindow() builds the children
 * and starts the note thread, which holds its notes back until ShowFirstNote(). Enter, the button
 * and a click on a user end in _FieldsEntered() or _UserSelected(), which hand the request to the
 * user list or move the focus. Replies come back through MessageReceived() to _LoginReply(), which
 * locks the fields, picks a note and, unless the login is done or still going on, opens the fields
 * again. Once the server has failed to start, these paths only show the failure note.
 */
#include "LoginView.h"

#include "GreeterDefs.h"
#include "GreeterImages.h"
#include "LaunchLog.h"
#include "LoginSound.h"
#include "UserList.h"

#include <ServerProtocol.h>

#include <AppDefs.h>
#include <Application.h>
#include <Bitmap.h>
#include <Font.h>
#include <ScrollView.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>

#include <string.h>
#include <strings.h>


// The rectangles are in this view's own coordinates, not the screen's.
static const BRect kLoginButton(403, 304, 501, 332);
static const BRect kUserStrip(71, 37, 568, 117);
static const BRect kNameField(155, 215, 494, 237);
static const BRect kPasswordField(155, 264, 494, 286);
static const BRect kStatusLine(215, 438, 594, 455);
// Each progress picture gets a slot 63 wide, and a step of 70 leaves a gap of 7. The four possible
// pictures start at 215, 285, 355 and 425, so the last ends at 488.
static const BRect kFirstSlot(215, 342, 278, 405);
static const float kSlotStep = 70;

static const char* const kTrackerSignature = "application/x-vnd.Be-TRAK";
static const char* const kDeskbarSignature = "application/x-vnd.Be-TSKB";
static const char* const kMailSignature = "application/x-vnd.Be-POST";

static const char* const kServerFailedNote
	= "Serious server error: Unable to start";


// The notes for the login replies ("error").
struct LoginNote {
	int32		error;
	const char*	text;
	bool		isError;
};

static const LoginNote kLoginNotes[] = {
	{ 1, "Hrm... that a user??", true },
	{ 2, "Check your password!", true },
	{ 3, "Sorry, you have been locked!", true },
	{ 4, "Long time no see!", false },
	{ 5, "Dentwall\xe2\x84\xa2 reported error with server, correcting...",
		true },
	{ 6, "You need more memory! Buy some, please!", true },
	{ 7, "Your data is corrupted!! Tell qarvick\xe2\x84\xa2", true },
	{ 8, "Sorry, I seem to have amnesia! Tell qarvick\xe2\x84\xa2", true },
	{ 9, "You are on restriction!", true },
	{ 10, "Server confused, retrying...", true },
	{ P_LOGIN_HOME_SWITCH_FAILED, "Your home could not be moved into place!",
		true },
	{ P_LOGIN_IN_PROGRESS, "Logging you in...", false },
};
static const char* const kUnknownReplyNote
	= "I got something! Not sure what, though";


namespace {

// A field whose Enter is handled at once on the window's thread instead of
// being posted: keys typed ahead after the Enter, already waiting in the
// window's queue, then go where the Enter moved the focus (the password
// field), and a login takes the fields as they were at the Enter.
class PEnterField : public BTextControl {
public:
	PEnterField(BRect frame, uint32 command)
		:
		BTextControl(frame, "", NULL, "", new BMessage(command),
			B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE)
	{
	}

	// Runs the target's handler inside this call, so the focus and the fields have already changed
	// when the next queued key is read.
	status_t Invoke(BMessage* message = NULL) override
	{
		BMessage* sent = message != NULL ? message : Message();
		BLooper* looper = NULL;
		BHandler* target = Target(&looper);
		// The direct call needs the target to live in this field's own window and the calling
		// thread to hold that window's lock. In other cases the message is posted the usual way.
		if (sent == NULL || target == NULL || looper == NULL
			|| looper != Looper() || !looper->IsLocked()) {
			return BTextControl::Invoke(message);
		}
		// The handler gets a copy, so the field's own message stays as it is for the next Enter.
		// The copy lacks the time and source that BControl would add, and _FieldsEntered() reads
		// neither.
		BMessage copy(*sent);
		target->MessageReceived(&copy);
		return B_OK;
	}
};

}


PLoginView::PLoginView(BRect frame, const char* background,
	const char* pressed)
	:
	LBitmapView(frame, "", B_FOLLOW_NONE, get_bitmap('PNG ', background),
		NULL, NULL),
	fNote(NULL),
	fNameField(NULL),
	fPasswordField(NULL),
	fUserList(NULL),
	fSlot(0, 0, -1, -1),
	fTrackerShown(false),
	fDeskbarShown(false),
	fMailShown(false),
	fConfigShown(false)
{
	// The image was made for the base; it is the view's to keep.
	fBackground.reset(fBackBMP);
	fPressedName = pressed;

	SetViewColor(kLoginViewColor);
	AddButton(kLoginButton, "Login");
	// Trims one unit at the top and one at the bottom: a frame from 0 to 480 becomes 1 to 479.
	ResizeBy(0, -2);
	MoveBy(0, 1);
}


PLoginView::~PLoginView()
{
	// The view lets go of its bitmap here, before the member destructors free the pictures.
	ClearViewBitmap();
}


void
PLoginView::AttachedToWindow()
{
	LBitmapView::AttachedToWindow();

	fNote = new BStringView(kStatusLine, "", "", B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW);
	fNote->SetViewColor(kLoginViewColor);
	AddChild(fNote);
	fNote->SetDrawingMode(B_OP_ALPHA);
	fNote->SetFont(be_bold_font);
	fScroller.Post("Please login...", kPlainNoteColor);

	// Attaching the strip reads the users and may start an auto-login or
	// set a note in place of the first.
	fUserList = new PUserList(kUserStrip, this);
	fUserList->SetViewColor(ViewColor());
	BScrollView* scrollView = new BScrollView(NULL, fUserList,
		B_FOLLOW_NONE, 0, true, false, B_FANCY_BORDER);
	// The name and password fields are still NULL while the strip attaches, so nothing that runs
	// from this call may reach a handler that uses them.
	AddChild(scrollView);

	fNameField = new PEnterField(kNameField, P_NAME_ENTERED);
	fNameField->SetViewColor(kLoginViewColor);
	fNameField->SetDivider(0);
	AddChild(fNameField);
	fNameField->MakeFocus(true);

	fPasswordField = new PEnterField(kPasswordField, P_PASSWORD_ENTERED);
	fPasswordField->SetViewColor(kLoginViewColor);
	fPasswordField->SetDivider(0);
	AddChild(fPasswordField);

	// The thread keeps using fNote and fBusy until Stop() returns, so both must outlive it.
	fScroller.Start(Window(), fNote, &fBusy);

	// Without this target Enter would go to the window, which handles neither of the two field
	// messages.
	fNameField->SetTarget(this);
	fPasswordField->SetTarget(this);
	fPasswordField->TextView()->HideTyping(true);

	fSlot = kFirstSlot;
	SetDrawingMode(B_OP_ALPHA);

	reset_launch_log();
}


void
PLoginView::DetachedFromWindow()
{
	// No note may slide into a window that is going.
	fScroller.Stop();
	LBitmapView::DetachedFromWindow();
}


void
PLoginView::ShowFirstNote()
{
	fScroller.Release();
}


void
PLoginView::LoadPressedImage()
{
	if (fPressedImage != nullptr)
		return;
	fPressedImage.reset(get_bitmap('PNG ', fPressedName.String()));
	fPressedBMP = fPressedImage.get();
}


void
PLoginView::SetNote(const char* text, bool error)
{
	fScroller.Post(text, error ? kErrorNoteColor : kPlainNoteColor);
}


void
PLoginView::Draw(BRect update)
{
	LBitmapView::Draw(update);
	// The pictures are drawn after the base so that they lie on top of the background. One that
	// could not be read is shown as an outlined slot.
	for (const Progress& progress : fProgress) {
		if (progress.picture != NULL)
			DrawBitmap(progress.picture, progress.picture->Bounds(),
				progress.slot);
		else
			StrokeRect(progress.slot);
	}
}


void
PLoginView::ButtonPressed(int32 index, const char*)
{
	if (_RefuseWhenServerFailed())
		return;
	// Either field's message leads to _FieldsEntered(), which reads both fields, so invoking the
	// name field is enough for the button.
	if (index == 0)
		fNameField->Invoke();
	Invalidate();
}


// Returns true when the caller must stop, having already queued the failure note. Before the strip
// exists there is no failure to report.
bool
PLoginView::_RefuseWhenServerFailed()
{
	if (fUserList == NULL || !fUserList->ServerFailed())
		return false;
	SetServerFailedNote();
	return true;
}


void
PLoginView::SetServerFailedNote()
{
	SetNote(kServerFailedNote, true);
}


void
PLoginView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case P_SERVER_CONNECTED:
		case P_SERVER_USER_INFO:
			fUserList->MessageReceived(message);
			break;
		case P_SERVER_LOGIN:
			_LoginReply(message);
			break;
		case P_NAME_ENTERED:
		case P_PASSWORD_ENTERED:
			_FieldsEntered();
			break;
		case P_USER_SELECTED:
			_UserSelected(message);
			break;
		case B_SOME_APP_LAUNCHED:
			_AppLaunched(message);
			break;
		default:
			break;
	}
}


void
PLoginView::_LoginReply(BMessage* message)
{
	if (_RefuseWhenServerFailed())
		return;
	_SetFieldsEnabled(false);

	int32 error = P_LOGIN_UNKNOWN_USER;
	message->FindInt32(P_FIELD_ERROR, &error);
	if (error == P_LOGIN_OK) {
		// The fields stay disabled: the program ends.
		play_login_sound();
		snooze(10000);
		be_app->PostMessage(B_QUIT_REQUESTED);
		return;
	}

	// A code without an entry in the table keeps this text and the error colour.
	const char* text = kUnknownReplyNote;
	bool isError = true;
	for (const LoginNote& note : kLoginNotes) {
		if (note.error == error) {
			text = note.text;
			isError = note.isError;
			break;
		}
	}
	SetNote(text, isError);
	// While the login is in progress the fields stay disabled until a later reply decides. Any
	// other reply that gets here opens them for another try.
	if (error != P_LOGIN_IN_PROGRESS) {
		_SetFieldsEnabled(true);
		// Disabling the fields took the focus away: the refused password
		// goes and the field takes the keyboard for the next try.
		fPasswordField->SetText("");
		fPasswordField->MakeFocus(true);
	}
}


void
PLoginView::_FieldsEntered()
{
	if (_RefuseWhenServerFailed())
		return;
	const char* name = fNameField->Text();
	const char* password = fPasswordField->Text();
	// A typed password wins over a remembered one. With a name and no password, a remembered user
	// is logged in at once, and for others the focus moves to the password field.
	if (name[0] != '\0' && password[0] != '\0') {
		fUserList->LoginUser(name, password, false);
		return;
	}
	// A user whose password is remembered needs none typed.
	if (name[0] != '\0' && fUserList->IsRemembered(name)) {
		fUserList->LoginUser(name, NULL, true);
		return;
	}
	if (name[0] == '\0')
		fNameField->MakeFocus(true);
	if (password[0] == '\0')
		fPasswordField->MakeFocus(true);
}


void
PLoginView::_UserSelected(BMessage* message)
{
	if (_RefuseWhenServerFailed())
		return;
	const char* name = "";
	message->FindString("name", &name);
	bool remembered = false;
	message->FindBool("remembered", &remembered);

	fNameField->SetText(name);
	// A password left from an earlier try would be sent with the new name, and would also keep the
	// remembered login from being used.
	fPasswordField->SetText("");
	if (remembered) {
		// With the password empty, Enter in the name field takes the remembered path of
		// _FieldsEntered().
		fNameField->MakeFocus(true);
		SetNote("You may login with this user, or choose another\xe2\x80\xa6",
			false);
	} else {
		fPasswordField->MakeFocus(true);
		SetNote("Please enter your password...", false);
	}
}


void
PLoginView::_AppLaunched(BMessage* message)
{
	const char* signature = "";
	message->FindString("be:signature", &signature);
	// The login server is this program's own, started once the window
	// shows; the log is of what the login starts.
	if (strcasecmp(signature, P_SERVER_SIGNATURE) == 0)
		return;
	log_launch(signature);

	bool tracker = strcmp(signature, kTrackerSignature) == 0;
	bool deskbar = strcmp(signature, kDeskbarSignature) == 0;
	bool mail = strcmp(signature, kMailSignature) == 0;
	// The first of these three launches reads all four pictures, so the configuration picture is
	// at hand before its turn comes. One that could not be read is tried again at the next such
	// launch.
	if (tracker || deskbar || mail) {
		if (fTrackerPic == NULL)
			fTrackerPic.reset(get_bitmap('PNG ', "system-tracker.png"));
		if (fDeskbarPic == NULL)
			fDeskbarPic.reset(get_bitmap('PNG ', "system-deskbar.png"));
		if (fMailPic == NULL)
			fMailPic.reset(get_bitmap('PNG ', "app-bemail.png"));
		if (fConfigPic == NULL)
			fConfigPic.reset(get_bitmap('PNG ', "special-config.png"));
	}

	// The configuration picture follows the desktop, one launch late.
	if (fTrackerShown && !fConfigShown) {
		_DrawProgress(fConfigPic.get());
		fConfigShown = true;
	}
	if (tracker && !fTrackerShown) {
		_DrawProgress(fTrackerPic.get());
		fTrackerShown = true;
	}
	if (deskbar && !fDeskbarShown) {
		_DrawProgress(fDeskbarPic.get());
		fDeskbarShown = true;
	}
	if (mail && !fMailShown) {
		_DrawProgress(fMailPic.get());
		fMailShown = true;
	}
}


void
PLoginView::_DrawProgress(const BBitmap* picture)
{
	// Only records the picture and asks for a redraw; Draw() paints it. The entry borrows the
	// pointer, so the picture must stay with its owner as long as the view can draw.
	fProgress.push_back({ picture, fSlot });
	Invalidate(fSlot);
	fSlot.OffsetBy(kSlotStep, 0);
}


void
PLoginView::_SetFieldsEnabled(bool enabled)
{
	fNameField->SetEnabled(enabled);
	fPasswordField->SetEnabled(enabled);
}
