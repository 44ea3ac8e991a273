/*
 * Shows one icon in the bar and turns presses, drops and menu choices into launches or a removal.
 * The input handlers change the look through SetMode(), which stores the mode and asks for a
 * redraw; Draw() then picks the routine for that mode. A primary press also starts a thread that
 * polls the buttons, so that a release off the item still brings the normal look back. That thread
 * shares fMode and fMouseDown with the window's thread and touches them only while it holds the
 * looper's lock.
 */
#include "LaunchItem.h"

#include "IconFinder.h"
#include "Utilities.h"
#include "WQLSettings.h"
#include "WQLView.h"

#include <Alert.h>
#include <Bitmap.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Roster.h>
#include <Window.h>

namespace {

const int32 kMinIconSize = 16;
const int32 kMaxIconSize = 128;
const int32 kDefaultIconSize = 64;
const bigtime_t kWatchPeriod = 125000;


// Reads index 0 only, so the first of several dragged files decides. On false the ref holds
// nothing usable.
bool
FirstRef(const BMessage* message, entry_ref* ref)
{
	return message != NULL && message->FindRef("refs", 0, ref) == B_OK;
}

}	// namespace


BString
REMOVE_ALERT_STR(const char* name)
{
	BString text("\tWenkQuickLauncher\n\n");
	text << "Are you sure you wish to remove \"" << name << "\"?";
	return text;
}


LaunchItem::LaunchItem(BRect frame, entry_ref* reference,
	WQLSettings* settings, const entry_ref* folderEntry)
	:
	BView(frame, reference != NULL ? reference->name : "", B_FOLLOW_NONE,
		B_WILL_DRAW | B_PULSE_NEEDED),
	fItemMenu(new BPopUpMenu("item_menu", false, false, B_ITEMS_IN_COLUMN)),
	fHasFolderEntry(folderEntry != NULL),
	fEnabled(true),
	fImage(NULL),
	fSettings(settings),
	fParentBar(NULL),
	fIconSize(kDefaultIconSize),
	fRemovalTarget(false),
	fMode(kItemNormal),
	fMouseDown(false)
{
	if (reference != NULL)
		fReference = *reference;
	if (folderEntry != NULL)
		fFolderEntry = *folderEntry;

	// Without settings the size is -1, which fails the range check and leaves the default of 64; a
	// stored 200 ends the same way.
	int32 size = fSettings != NULL ? fSettings->IconSize() : -1;
	if (size >= kMinIconSize && size <= kMaxIconSize)
		fIconSize = size;

	found_icon icon = PIconFinder::FindTrackerIcon(&fReference);
	// The item owns the bitmap from here on and deletes it in the destructor. With no bitmap,
	// Draw() falls back to an outline.
	fImage = icon.bitmap.release();
}


LaunchItem::~LaunchItem()
{
	// The watch function uses this object, so it has to end before the members go.
	fButtonWatch.Stop();
	delete fItemMenu;
	delete fImage;
}


void
LaunchItem::AttachedToWindow()
{
	// NULL under any other kind of parent, hence the checks wherever the bar is used.
	fParentBar = dynamic_cast<PWQLView*>(Parent());
	SetViewColor(255, 100, 100, 255);

	// The menu outlives a detach, so a second attach must not fill it again.
	if (fItemMenu->CountItems() == 0) {
		fItemMenu->AddItem(new BMenuItem("Remove item",
			new BMessage(kRemoveItem)));
		fItemMenu->AddSeparatorItem();
		fItemMenu->AddItem(new BMenuItem("About Launcher",
			new BMessage(kAboutLauncher)));
		fItemMenu->AddItem(new BMenuItem("Settings…",
			new BMessage(kShowSettings)));
		fItemMenu->AddItem(new BMenuItem("Quit",
			new BMessage(B_QUIT_REQUESTED)));
	}
	// The order matters: every item is aimed at the parent first, then the first one back at this
	// view. Reversed, the bar would get kRemoveItem and the question would not be asked here.
	fItemMenu->SetTargetForItems(Parent());
	fItemMenu->ItemAt(0)->SetTarget(this);
}


void
LaunchItem::DetachedFromWindow()
{
	// The watch thread never outlives the item's place in the window.
	fButtonWatch.Stop();
}


void
LaunchItem::MessageReceived(BMessage* message)
{
	if (message == NULL)
		return;
	// Tested before the code, so a drop is handled as a drop whatever its what value is.
	if (message->WasDropped()) {
		MessageDropped(message);
		return;
	}
	switch (message->what) {
		case kIconSizeFromSettings:
		{
			int32 size = fSettings != NULL ? fSettings->IconSize() : -1;
			if (size != fIconSize && size >= kMinIconSize
				&& size <= kMaxIconSize) {
				SetIconSize(size);
			}
			break;
		}
		case kRemoveItem:
		{
			BAlert* alert = new BAlert("",
				REMOVE_ALERT_STR(fReference.name).String(), "Yes", "No", NULL,
				B_WIDTH_AS_USUAL, B_INFO_ALERT);
			// Go() waits for the answer and returns the button's index, 0 for "Yes". The alert
			// deletes itself.
			if (alert->Go() == 0)
				DeleteSelf();
			break;
		}
		default:
			break;
	}
}


void
LaunchItem::Draw(BRect updateRect)
{
	(void)updateRect;
	SetDrawingMode(B_OP_ALPHA);
	if (fImage == NULL) {
		StrokeRect(IconRect());
		return;
	}
	switch (fMode) {
		case kItemOver:
			DrawOver();
			break;
		case kItemPressed:
			DrawDown();
			break;
		case kItemDisabled:
			DrawDisabled();
			break;
		default:
			DrawNormal();
			break;
	}
}


void
LaunchItem::DrawNormal()
{
	if (fImage != NULL)
		DrawBitmapAsync(fImage, fImage->Bounds(), IconRect());
}


void
LaunchItem::DrawOver()
{
	if (fImage != NULL)
		DrawBitmapAsync(fImage, fImage->Bounds(), IconRect());
	_DrawBackgroundOver();
}


void
LaunchItem::DrawDown()
{
	if (fImage != NULL) {
		BRect icon = IconRect();
		// Two units off each side make the pressed icon look smaller: a 64 wide rectangle shrinks
		// to 60.
		icon.InsetBy(2, 2);
		DrawBitmapAsync(fImage, fImage->Bounds(), icon);
	}
	_DrawBackgroundOver();
}


void
LaunchItem::DrawDisabled()
{
	StrokeRect(IconRect());
}


void
LaunchItem::_DrawBackgroundOver()
{
	if (fParentBar == NULL || fParentBar->BackgroundBitmap() == NULL)
		return;
	SetDrawingMode(B_OP_BLEND);
	// Frame() is in the bar's coordinates and so selects the piece of background behind this item;
	// Bounds() puts it over the icon just drawn. Blending averages the two, which fades the icon.
	DrawBitmapAsync(fParentBar->BackgroundBitmap(), Frame(), Bounds());
	SetDrawingMode(B_OP_ALPHA);
}


void
LaunchItem::MouseDown(BPoint where)
{
	(void)where;
	fMouseDown = false;
	BPoint point;
	uint32 buttons = 0;
	// The hook passes only a point, so the buttons are asked for. The tests below want exact
	// equality: two buttons held together do nothing.
	GetMouse(&point, &buttons, true);
	if (buttons == B_SECONDARY_MOUSE_BUTTON)
		RightMouseClick(where);
	else if (buttons == B_PRIMARY_MOUSE_BUTTON) {
		if (fMode != kItemPressed) {
			SetMode(kItemPressed);
			fMouseDown = true;
		}
		fButtonWatch.Start("me watch that BUTTON!", 5,
			[this]() { MouseButWatch(); });
	}
}


void
LaunchItem::RightMouseClick(BPoint where)
{
	// The menu opens at screen coordinates and runs asynchronously, so the window's thread is not
	// held up; the chosen item sends its own message to its target.
	fItemMenu->Go(ConvertToScreen(where), true, false, true);
}


void
LaunchItem::MouseUp(BPoint where)
{
	if (fMode != kItemNormal)
		SetMode(kItemNormal);
	// The release comes here even off the item: only one on it launches.
	if (fMouseDown && Bounds().Contains(where))
		Launch();
	fMouseDown = false;
}


void
LaunchItem::MouseButWatch()
{
	if (!fButtonWatch.LockLooperOf(this))
		return;
	// Copied under the lock, since the final test compares the pointer with the size at the start
	// of the press.
	float width = Bounds().Width();
	float height = Bounds().Height();
	BPoint where;
	uint32 buttons = 0;
	GetMouse(&where, &buttons, true);
	UnlockLooper();

	// The lock is held just for each reading, about eight times a second, so the window can handle
	// its messages in between. A failed sleep or lock ends the thread with nothing left to unlock.
	do {
		if (!fButtonWatch.Sleep(kWatchPeriod)
			|| !fButtonWatch.LockLooperOf(this)) {
			return;
		}
		GetMouse(&where, &buttons, true);
		UnlockLooper();
	} while (buttons == B_PRIMARY_MOUSE_BUTTON);

	if (!fButtonWatch.LockLooperOf(this))
		return;
	// A release on the item is the mouse-up's to handle (it launches); one
	// off the item only brings the look back.
	if (!(where.x >= 0 && where.x <= width && where.y >= 0
			&& where.y <= height)) {
		fMouseDown = false;
		SetMode(kItemNormal);
	}
	UnlockLooper();
}


void
LaunchItem::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	(void)where;
	if (dragMessage != NULL) {
		entry_ref dragged;
		if (!FirstRef(dragMessage, &dragged))
			return;
		// The pressed look marks a drag the item reacts to: a text file over an application that
		// supports it gets this look, over one that does not it gets the kItemOver look.
		if (U::IsApp(&dragged) || !U::IsApp(&fReference)
			|| U::AppSupports(&fReference, &dragged)) {
			if (fMode != kItemPressed)
				SetMode(kItemPressed);
			return;
		}
		if (fMode != kItemOver)
			SetMode(kItemOver);
	}

	BPoint point;
	uint32 buttons = 0;
	GetMouse(&point, &buttons, true);
	// Movement without the primary button alone cancels the pending press, so a later mouse-up
	// does not launch.
	if (buttons != B_PRIMARY_MOUSE_BUTTON)
		fMouseDown = false;
	// While a button is held, the look belongs to the press handling and not to the pointer's
	// position.
	if (buttons == B_PRIMARY_MOUSE_BUTTON
		|| buttons == B_SECONDARY_MOUSE_BUTTON) {
		return;
	}
	if (buttons == B_TERTIARY_MOUSE_BUTTON && dragMessage == NULL)
		return;

	switch (transit) {
		case B_ENTERED_VIEW:
			SetMode(kItemOver);
			break;
		case B_INSIDE_VIEW:
			if (fMode != kItemOver)
				SetMode(kItemOver);
			break;
		case B_EXITED_VIEW:
		case B_OUTSIDE_VIEW:
			if (fMode != kItemNormal)
				SetMode(kItemNormal);
			break;
	}
}


void
LaunchItem::MessageDropped(BMessage* message)
{
	entry_ref dropped;
	if (!FirstRef(message, &dropped))
		return;
	// Only a document the application supports is opened here. Everything else goes to the bar
	// with the whole message, not just the first ref.
	if (!U::IsApp(&dropped) && U::IsApp(&fReference)
		&& U::AppSupports(&fReference, &dropped)) {
		U::Launch(&fReference, &dropped);
		SetMode(kItemNormal);
		return;
	}
	if (fParentBar != NULL)
		fParentBar->MessageDropped(message);
}


void
LaunchItem::SetMode(uint32 mode)
{
	// Invalidate() only requests the redraw and needs the looper locked, which is why
	// MouseButWatch() calls this before unlocking.
	fMode = mode;
	Invalidate();
}


uint32
LaunchItem::Mode()
{
	return fMode;
}


bool
LaunchItem::UseToolTip()
{
	return true;
}


bool
LaunchItem::RemovalTarget()
{
	return fRemovalTarget;
}


void
LaunchItem::SetIconSize(int32 size)
{
	if (size < kMinIconSize || size > kMaxIconSize)
		return;
	fIconSize = size;
	Invalidate();
}


void
LaunchItem::SetFrame(BRect frame, bool ignore)
{
	if (ignore)
		return;
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}


void
LaunchItem::DeleteSelf()
{
	// Set before the bar is told, so RemovalTarget() already answers true inside
	// NotifyOfRemoval().
	fRemovalTarget = true;

	// Only the folder's own entry for this item goes, and only while it
	// still stands for the item's entry: never another entry that merely
	// carries the same name.
	BEntry entry;
	// Not following links keeps the entry on the link itself, so that Remove() deletes the link
	// and not the application behind it.
	if (fHasFolderEntry)
		entry.SetTo(&fFolderEntry, false);
	else {
		BString path(U::kQuickLaunchFolder);
		path << "/" << fReference.name;
		entry.SetTo(path.String(), false);
	}
	entry_ref target;
	BEntry followed;
	if (entry.InitCheck() == B_OK && entry.Exists()) {
		entry_ref own;
		entry.GetRef(&own);
		// The entry matches if it leads to the item's reference or is that reference itself. A
		// link of the same name that leads elsewhere matches neither and stays.
		if (followed.SetTo(&own, true) == B_OK && followed.GetRef(&target)
				== B_OK && (target == fReference || own == fReference)) {
			if (entry.Remove() != B_OK)
				DPrint("LaunchItem: cannot remove %s\n", own.name);
		}
	}

	// The bar is told even if no entry was removed. This comes last, and no member is used after
	// it.
	if (fParentBar != NULL)
		fParentBar->NotifyOfRemoval(this);
}


bool
LaunchItem::IsValid()
{
	return false;
}


float
LaunchItem::HeightNeeded()
{
	// Three units of margin on both sides of the icon, as IconRect() lays it out: 64 needs 70.
	return fIconSize + 6;
}


float
LaunchItem::WidthNeeded()
{
	return fIconSize + 6;
}


BRect
LaunchItem::NormalRect(float x, float y, bool vertical)
{
	// In a vertical bar y is the top edge, otherwise the bottom one. With size 64, x 10 and y 100
	// this gives (10, 100, 80, 170) or (10, 30, 80, 100).
	float side = fIconSize + 6;
	if (vertical)
		return BRect(x, y, x + side, y + side);
	return BRect(x, y - side, x + side, y);
}


BRect
LaunchItem::IconRect()
{
	// The width follows the view, the height follows fIconSize: bounds of 0 to 70 with size 64
	// give (3, 3, 67, 67).
	BRect bounds = Bounds();
	return BRect(bounds.left + 3, bounds.top + 3, bounds.right - 3,
		bounds.top + 3 + fIconSize);
}


void
LaunchItem::Launch()
{
	// A failed launch is only logged; the caller learns nothing of it.
	status_t status = be_roster->Launch(&fReference, (BMessage*)NULL, NULL);
	DPrint("LaunchItem: launch %s (%ld)\n", fReference.name, (long)status);
}


void
LaunchItem::SetMouseDown(bool down)
{
	fMouseDown = down;
}


bool
LaunchItem::SetTo(entry_ref* reference)
{
	// NULL keeps the old reference. The icon stays the one found at construction.
	if (reference != NULL)
		fReference = *reference;
	return false;
}


void
LaunchItem::SetEnabled(bool enabled, bool ignored)
{
	(void)ignored;
	fEnabled = enabled;
}
