/*
 * Keeps the preferences in one BMessage and answers questions about single fields from it under a
 * recursive lock. Setters change the copy in memory; the file is written by SavePrefs() and
 * whenever the defaults are put in place. The bar and the settings window talk through messengers:
 * Show(), CloseWindow() and StoreControls() pick one under the lock and send after releasing it.
 * The object has to be held by a shared pointer before Show() is called, as the settings view
 * receives a share of it.
 */
#include "WQLSettings.h"

#include "SettingsWindow.h"
#include "Utilities.h"

#include <File.h>
#include <FileOperations.h>
#include <Message.h>
#include <View.h>


const char* const kWQLSettingsPath = "/boot/home/config/settings/WQLSettings";

// These names are the file's format: under a changed name, a value stored earlier is no longer
// found.
const char* const kCreditField = "TheWenkIs";
const char* const kAutoHideField = "LauncherAutoHide";
const char* const kIconSizeField = "LaunchItemIconSize";
const char* const kShapeWindowField = "LauncherShapeWindow";
const char* const kLockPositionField = "LockPosition";
const char* const kPositionField = "LauncherPosition";
const char* const kSetWinFrameField = "SetWinFrame";

namespace {

const char* const kCredit = "WenkQuickLauncher: a bar of the things you start "
	"most, one click away.";
const BRect kSetWinFrame(100, 100, 400, 350);

}	// namespace


// The window counts as closed from the start, so defaults written by ReadPrefs() do not send a
// message to a settings view that does not exist yet.
WQLSettings::WQLSettings(BView* bar)
	:
	fBar(bar),
	fWindowClosed(true)
{
	ReadPrefs();
}


WQLSettings::~WQLSettings()
{
}


// A file that cannot be opened, cannot be unflattened or holds nothing leads to the defaults,
// which are saved at once. A file that merely lacks a field is kept as it is.
void
WQLSettings::ReadPrefs()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	BFile file(kWQLSettingsPath, B_READ_ONLY);
	if (file.InitCheck() != B_OK) {
		_SetDefaultsLocked();
		return;
	}
	fPrefs.reset(new BMessage);
	// A failed read may leave some fields behind; emptying the message sends it down the same path
	// as an empty file.
	if (fPrefs->Unflatten(&file) != B_OK)
		fPrefs->MakeEmpty();
	if (fPrefs->IsEmpty())
		_SetDefaultsLocked();
}


void
WQLSettings::SetDefaults()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	_SetDefaultsLocked();
}


// The caller holds fLock. The whole message is replaced, so a stored settings window frame is
// dropped as well.
void
WQLSettings::_SetDefaultsLocked()
{
	fPrefs.reset(new BMessage);
	fPrefs->AddString(kCreditField, kCredit);
	fPrefs->AddBool(kAutoHideField, true);
	fPrefs->AddInt32(kIconSizeField, 64);
	fPrefs->AddBool(kShapeWindowField, true);
	fPrefs->AddBool(kLockPositionField, false);
	fPrefs->AddInt32(kPositionField, 2);
	_SaveLocked();
	if (!fWindowClosed)
		fSetView.SendMessage(kRefreshSettings);
}


void
WQLSettings::SavePrefs()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	_SaveLocked();
}


// The caller holds fLock. A failure is logged and the values in memory stay in force.
void
WQLSettings::_SaveLocked()
{
	if (fPrefs == NULL)
		return;
	// Written beside and renamed over, so that the file is always whole.
	status_t status = ReplaceFile(kWQLSettingsPath, [this](BFile& file) {
		return fPrefs->Flatten(&file);
	});
	if (status != B_OK)
		DPrint("WQLSettings: cannot replace %s\n", kWQLSettingsPath);
}


void
WQLSettings::Show()
{
	BMessenger view;
	{
		std::lock_guard<std::recursive_mutex> guard(fLock);
		// Renewed on each call while the bar has a looper, because CloseWindow() clears it.
		if (fBar != NULL && fBar->Looper() != NULL)
			fBarMessenger = BMessenger(fBar);
		// The second test covers a window that has gone although the flag does not say so.
		if (fWindowClosed || !fSetView.IsValid()) {
			SetWin* window = new SetWin(kSetWinFrame, "Settings",
				B_TITLED_WINDOW, B_NOT_RESIZABLE);
			WQLSetView* setView = new WQLSetView(window->Bounds(),
				shared_from_this());
			window->AddChild(setView);
			// Both messengers are made before Show() starts the window's own thread; from then on
			// the window may close and delete itself at any time.
			fSetView = BMessenger(setView);
			fSetWindow = BMessenger(NULL, window);
			window->Show();
		}
		view = fSetView;
	}
	// The window brings itself forward and shows the values in its own
	// thread: the caller may hold the bar's lock, which the settings
	// window must never wait for.
	view.SendMessage(kRefreshSettings);
}


// The bar's pointer and messenger are dropped first, so a later Show() or StoreControls() cannot
// reach a view that is going away. The window is asked to quit and not waited for.
void
WQLSettings::CloseWindow()
{
	BMessenger window;
	{
		std::lock_guard<std::recursive_mutex> guard(fLock);
		window = fSetWindow;
		fBarMessenger = BMessenger();
		fBar = NULL;
	}
	if (!fWindowClosed)
		window.SendMessage(B_QUIT_REQUESTED);
}


void
WQLSettings::SetWindowClosed(bool closed)
{
	// Atomic, so the bar's loading thread can poll it without taking fLock.
	fWindowClosed = closed;
}


// The fallback applies when there is no message at all. With a message that lacks the field the
// answer is false, whatever the fallback: _Bool(kAutoHideField, true) then returns false.
bool
WQLSettings::_Bool(const char* name, bool fallback)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (fPrefs == NULL)
		return fallback;
	if (fPrefs->IsEmpty())
		_SetDefaultsLocked();
	bool value;
	if (fPrefs->FindBool(name, &value) != B_OK)
		return false;
	return value;
}


// Works like _Bool(), but a missing field gives -1. The bar's GetSettings() turns a position that
// names no edge into kBottom.
int32
WQLSettings::_Int32(const char* name, int32 fallback)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (fPrefs == NULL)
		return fallback;
	if (fPrefs->IsEmpty())
		_SetDefaultsLocked();
	int32 value;
	if (fPrefs->FindInt32(name, &value) != B_OK)
		return -1;
	return value;
}


void
WQLSettings::_SetBool(const char* name, bool value)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (fPrefs == NULL)
		fPrefs.reset(new BMessage);
	// Adding to an existing name appends a second value, and FindBool() returns the first, so
	// without the removal the old value would stay in force.
	fPrefs->RemoveName(name);
	fPrefs->AddBool(name, value);
}


void
WQLSettings::_SetInt32(const char* name, int32 value)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (fPrefs == NULL)
		fPrefs.reset(new BMessage);
	fPrefs->RemoveName(name);
	fPrefs->AddInt32(name, value);
}


bool
WQLSettings::AutoHide()
{
	return _Bool(kAutoHideField, true);
}


bool
WQLSettings::LockPosition()
{
	return _Bool(kLockPositionField, false);
}


int32
WQLSettings::IconSize()
{
	return _Int32(kIconSizeField, -1);
}


int32
WQLSettings::Position()
{
	return _Int32(kPositionField, -1);
}


bool
WQLSettings::ShapeWindow()
{
	return true;
}


void
WQLSettings::SetAutoHide(bool autoHide)
{
	_SetBool(kAutoHideField, autoHide);
}


void
WQLSettings::SetLockPosition(bool lock)
{
	_SetBool(kLockPositionField, lock);
}


void
WQLSettings::SetShapeWindow(bool shape)
{
	_SetBool(kShapeWindowField, shape);
}


void
WQLSettings::SetIconSize(int32 size)
{
	_SetInt32(kIconSizeField, size);
}


void
WQLSettings::SetPosition(int32 position)
{
	_SetInt32(kPositionField, position);
}


bool
WQLSettings::GetSetWinFrame(BRect* frame)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	return fPrefs != NULL && fPrefs->FindRect(kSetWinFrameField, frame) == B_OK;
}


void
WQLSettings::SetSetWinFrame(BRect frame)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (fPrefs == NULL)
		fPrefs.reset(new BMessage);
	fPrefs->RemoveName(kSetWinFrameField);
	fPrefs->AddRect(kSetWinFrameField, frame);
}


// The lock spans all four changes, so no other thread can read a field between them; the setters
// take it again, which needs the recursive mutex. Nothing is written to the file here.
void
WQLSettings::StoreControls(int32 iconSize, bool autoHide, bool shapeWindow,
	bool lockPosition)
{
	BMessenger bar;
	{
		std::lock_guard<std::recursive_mutex> guard(fLock);
		_SetInt32(kIconSizeField, iconSize);
		_SetBool(kAutoHideField, autoHide);
		_SetBool(kShapeWindowField, shapeWindow);
		_SetBool(kLockPositionField, lockPosition);
		bar = fBarMessenger;
	}
	// Sent even when the size is unchanged; the bar compares it with its first item before doing
	// any work.
	bar.SendMessage(kIconSizeChanged);
}
