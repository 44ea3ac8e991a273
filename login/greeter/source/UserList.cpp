/*
 * Reads the user database when the view is attached and draws one cell per user, picture above
 * name, into an off-screen bitmap, with a second bitmap for the pressed state. The scroll view
 * must be known by then, since it sets the least width of the strip and gets its scroll range from
 * it. A pressed cell is reported to the login view. LoginUser() only stores a login until
 * ServerStarted() is called, which then sends it, or else logs in the auto-login user.
 */
#include "UserList.h"

#include "GreeterDefs.h"
#include "GreeterImages.h"
#include "LoginView.h"

#include <ServerProtocol.h>

#include <Bitmap.h>
#include <File.h>
#include <Message.h>
#include <Roster.h>
#include <ScrollBar.h>
#include <ScrollView.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>


static const char* const kDatabasePath = "/boot/beos/etc/WMUS";
static const char* const kBackupPath = "/boot/beos/system/users/backups/WMUS";

static const float kCellStep = 78;
static const float kCellWidth = 68;
static const float kFirstCell = 10;
static const float kNameWidth = 66;


// False both for a file that does not open and for one that does not unflatten; _ReadUsers() opens
// the files itself to tell the two apart.
static bool
read_database(const char* path, BMessage* database)
{
	BFile file(path, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return false;
	return database->Unflatten(&file) == B_OK;
}


PUserList::PUserList(BRect frame, PLoginView* loginView)
	:
	LBitmapView(frame, "", 0, NULL, NULL, NULL),
	fServerFailed(false),
	fScrollView(NULL),
	fCount(0),
	fAutoLogin(-1),
	fServerStarted(false),
	fPendingLogin(false),
	fPendingRemembered(false),
	fLoginView(loginView)
{
}


PUserList::~PUserList()
{
	// The strip's images go with it; nothing shows them afterwards.
	ClearViewBitmap();
}


void
PUserList::MessageReceived(BMessage*)
{
	// The server's answers to connect and user-list requests end here.
}


void
PUserList::TargetedByScrollView(BScrollView* view)
{
	fScrollView = view;
}


void
PUserList::AttachedToWindow()
{
	LBitmapView::AttachedToWindow();

	// Without users there is nothing to draw; the note has been set already.
	if (!_ReadUsers())
		return;

	// The order matters: the bitmap needs the names, and the scroll range needs the bitmap's
	// width.
	GenerateBitmap();
	ChangeImages(fBackPic.get(), fPressedPic.get(), NULL);
	ConfigureScroll();
}


bool
PUserList::_ReadUsers()
{
	// A database that cannot be read is replaced by its backup.
	BMessage database;
	bool opened = BFile(kDatabasePath, B_READ_ONLY).InitCheck() == B_OK;
	if (!read_database(kDatabasePath, &database)) {
		bool backupOpened
			= BFile(kBackupPath, B_READ_ONLY).InitCheck() == B_OK;
		// This note is for two files that do not open. If one opens but no fields come out of
		// either, the note further down is shown instead.
		if (!opened && !backupOpened) {
			fLoginView->SetNote("Cannot read user list, nor backup user list!",
				true);
			return false;
		}
		// Nothing of a failed first read may mix with the backup's fields.
		database.MakeEmpty();
		read_database(kBackupPath, &database);
	}
	if (database.IsEmpty()) {
		fLoginView->SetNote("Error showing user list!", true);
		return false;
	}

	const char* name;
	// fCount is index and result at once: with three names, indexes 0 to 2 are found, 3 is not,
	// and fCount stays 3.
	while (database.FindString(L_MUS_USER_NAME, fCount, &name) == B_OK)
		fCount++;
	fNames.resize(fCount);
	fSaves.resize(fCount);
	for (int32 i = 0; i < fCount; i++) {
		database.FindString(L_MUS_USER_NAME, i, &name);
		fNames[i] = name;
		// A user without this field counts as not remembered.
		bool save = false;
		database.FindBool(L_SAVE_PASS, i, &save);
		fSaves[i] = save;
	}

	// The auto-login user goes in as soon as the server runs, without a
	// password: the server lets the auto-login user in as a remembered
	// login.
	const char* autoLogin;
	if (database.FindString(L_AL_USER, &autoLogin) == B_OK) {
		printf("Will auto login: %s\n", autoLogin);
		// A name that is not in the list leaves fAutoLogin at -1, so nobody is logged in.
		for (int32 i = 0; i < fCount; i++) {
			if (fNames[i] == autoLogin) {
				fAutoLogin = i;
				break;
			}
		}
	}
	return true;
}


void
PUserList::ServerStarted(bool failed)
{
	fServer = BMessenger(P_SERVER_SIGNATURE);
	fServerFailed = failed || !fServer.IsValid();
	// Has to be set before LoginUser() is called below, which would otherwise store the login
	// again.
	fServerStarted = true;

	// Logins asked for while the server was starting go now.
	if (fServerFailed) {
		if (fPendingLogin)
			fLoginView->SetServerFailedNote();
	} else if (fPendingLogin) {
		LoginUser(fPendingUser.String(), fPendingPassword.String(),
			fPendingRemembered);
	} else if (fAutoLogin >= 0)
		LoginUser(fNames[fAutoLogin].String(), NULL, true);
	// Cleared only after LoginUser() has read the strings. A second call then finds nothing to
	// send, and after a failed start the waiting login is dropped.
	fPendingLogin = false;
	fAutoLogin = -1;
	fPendingUser = "";
	fPendingPassword = "";
}


void
PUserList::ButtonPressed(int32 index, const char* name)
{
	printf("%i: %s\n", (int)index, name);

	BMessage selected(P_USER_SELECTED);
	selected.AddInt32("which", index);
	selected.AddString("name", name);
	selected.AddBool("remembered", IsRemembered(name));
	// A direct call, not a posted message: the login view has handled the choice when this
	// returns.
	fLoginView->MessageReceived(&selected);
}


void
PUserList::LoginUser(const char* user, const char* password, bool remembered)
{
	// There is room for one waiting login; a later one replaces it. The strings are copied, as the
	// caller's may be gone by the time the server runs.
	if (!fServerStarted) {
		fPendingLogin = true;
		fPendingUser = user;
		fPendingPassword = password != NULL ? password : "";
		fPendingRemembered = remembered;
		return;
	}

	BMessage connect(P_SERVER_CONNECT);
	fServer.SendMessage(&connect, (BHandler*)NULL);

	BMessage login(P_SERVER_LOGIN);
	login.AddString(P_FIELD_USER, user);
	if (remembered)
		login.AddBool(P_FIELD_REMEMBERED, true);
	else
		login.AddString(P_FIELD_PASSWORD, password != NULL ? password : "");
	fServer.SendMessage(&login, (BHandler*)NULL);

	BMessage disconnect(P_SERVER_DISCONNECT);
	fServer.SendMessage(&disconnect, (BHandler*)NULL);
}


bool
PUserList::IsRemembered(const char* user) const
{
	if (user == NULL)
		return false;
	for (int32 i = 0; i < fCount; i++) {
		if (fNames[i] == user)
			return fSaves[i];
	}
	return false;
}


// User 2 gets left = 10 + 78 * 2 = 166 and right = 166 + 68 = 234, ten short of user 3 at 244. A
// negative index counts as 0, which ConfigureScroll() relies on when the list is empty.
BRect
PUserList::PositionFor(int32 index)
{
	if (index < 0)
		index = 0;
	float left = kFirstCell + kCellStep * index;
	return BRect(left, 3, left + kCellWidth, 76);
}


void
PUserList::GenerateBitmap()
{
	// Three users give 78 * 3 + 9 = 243, nine past the right edge of the last cell at 234.
	float width = kCellStep * fCount + 9;
	if (fScrollView != NULL) {
		BRect bounds = fScrollView->Bounds();
		width = std::max(width, bounds.right - bounds.left);
	}
	BRect bounds(0, 0, width, Bounds().bottom - Bounds().top);
	printf("Generate for %i users\n", (int)fCount);

	fBackPic.reset(new BBitmap(bounds, B_RGBA32, true));
	BView* drawView = new BView(bounds, "", 0, B_WILL_DRAW);
	fBackPic->AddChild(drawView);
	fBackPic->Lock();
	// Transparent parts of a picture let the view colour filled in below show through.
	drawView->SetDrawingMode(B_OP_ALPHA);
	drawView->SetHighColor(ViewColor());
	drawView->FillRect(bounds);
	drawView->SetHighColor(0, 0, 0, 255);
	for (int32 k = 0; k < fCount; k++) {
		BRect cell = PositionFor(k);
		std::unique_ptr<BBitmap> picture(
			get_user_bitmap(fNames[k].String()));
		if (picture != NULL) {
			// The whole picture, whatever its size, as 64 by 64 pixels.
			drawView->DrawBitmap(picture.get(), picture->Bounds(),
				BRect(cell.left + 2, 2, cell.left + 65, 65));
		}
		// Only this copy is shortened. The button keeps the full name, which IsRemembered()
		// compares with the database.
		BString name(fNames[k]);
		drawView->TruncateString(&name, B_TRUNCATE_END, kNameWidth);
		drawView->MovePenTo(cell.left + 2, 76);
		drawView->DrawString(name.String());
		AddButton(cell, fNames[k].String());
	}
	// Drawing is buffered: it must have reached the bitmap before the view is taken out and the
	// bitmap is used as a source below.
	drawView->Sync();
	fBackPic->RemoveChild(drawView);
	fBackPic->Unlock();

	// Pressed: every pixel halfway to the view colour.
	fPressedPic.reset(new BBitmap(bounds, B_RGBA32, true));
	fPressedPic->AddChild(drawView);
	fPressedPic->Lock();
	drawView->SetDrawingMode(B_OP_COPY);
	drawView->DrawBitmap(fBackPic.get(), BPoint(0, 0));
	drawView->SetHighColor(ViewColor());
	// Blending averages the two colours: a channel of 0 over a view colour of 200 becomes 100.
	drawView->SetDrawingMode(B_OP_BLEND);
	drawView->FillRect(bounds);
	drawView->Sync();
	fPressedPic->RemoveChild(drawView);
	fPressedPic->Unlock();
	// Removed from both bitmaps, the view belongs to nobody else.
	delete drawView;
}


void
PUserList::ConfigureScroll()
{
	if (fScrollView == NULL || fBackPic == NULL)
		return;
	BScrollBar* bar = fScrollView->ScrollBar(B_HORIZONTAL);
	if (bar == NULL)
		return;
	BRect last = PositionFor(fCount - 1);
	BRect frame = fScrollView->Frame();
	// Ten users make a bitmap with its right edge at 789; in a frame 400 wide the range is 389 and
	// the proportion 400 / 790, about 0.51. A strip that fits gets range 0.
	float range = fBackPic->Bounds().right - floorf(frame.Width());
	bar->SetRange(0, std::max(range, 0.0f));
	bar->SetProportion(std::min(frame.Width() / (last.right + 10), 1.0f));
	// Half a cell for a small step, a whole cell for a big one.
	bar->SetSteps(39, 78);
}
