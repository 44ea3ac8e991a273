/*
 * Lines up launch buttons along one screen edge, fits the window round them and gives it a themed
 * background with a matching outline. Messages, drops and mouse events come in on the window's
 * thread, while loading, dragging and hiding run in threads that take the looper lock before
 * touching the view. A layout change goes through PositionItems(), PositionOnScreen() and
 * UpdateDrawMap() in that order, because each uses sizes the previous one set; the last ends in
 * ShapeWindow(). Outlines are recorded in a second window far off the screen, which lives from
 * attach to detach.
 */
#include "WQLView.h"

#include "LaunchItem.h"
#include "LauncherFolder.h"
#include "ThemeLoader.h"
#include "Utilities.h"
#include "WQLSettings.h"

#include <Alert.h>
#include <Bitmap.h>
#include <BubbleHelper.h>
#include <MenuItem.h>
#include <Message.h>
#include <Picture.h>
#include <PopUpMenu.h>
#include <Screen.h>
#include <TranslationUtils.h>
#include <Window.h>

#include <vector>

const char* const kLauncherSignature = "application/x-vnd.wenk-QuickLauncher";
const char* const kLauncherWindowTitle = "WQL-2";

namespace {

const bigtime_t kHideDelay = 1000000;
// Just a starting frame; PositionItems() gives an item its real place.
const BRect kItemFrame(5, 5, 75, 87);
// Far outside the usual screen area, so the draw host can be shown without being seen.
const BRect kDrawHostFrame(-5000, -5000, -4900, -4900);
const rgb_color kBarColor = { 100, 255, 255, 255 };

const char* const kAboutText = "\t\tWenkQuickLauncher\n\n"
	"The things you start most, one click away. Drop files on the bar to "
	"add them; right-click a button to take it away again.";


// The range test needs the edge codes to be consecutive, with kBottom the lowest and kRight the
// highest. The -1 of a missing setting is rejected.
bool
IsEdge(int32 position)
{
	return position >= kBottom && position <= kRight;
}

}	// namespace


const char*
NameFer(uint32 code)
{
	switch (code) {
		case kVertical: return "VERTICAL";
		case kHorizontal: return "HORIZONTAL";
		case kBottom: return "BOTTOM";
		case kTop: return "TOP";
		case kLeft: return "LEFT";
		case kRight: return "RIGHT";
		default: return "NO IDEA";
	}
}


PWQLView::PWQLView(BRect frame)
	:
	BView(frame, "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_PULSE_NEEDED),
	fOrientation(kHorizontal),
	fPosition(kBottom),
	fDrawHost(NULL),
	fCutter(NULL),
	fHidden(false),
	fHideDelay(kHideDelay),
	fLastActivity(0),
	fInnerRect(0, 0, -1, -1),
	fBackground(NULL),
	fBarMenu(NULL),
	fLoadPending(false),
	fLoadWaitsForSettings(false),
	fLoaderRunning(false),
	fLoaded(false),
	fIsUpdating(false),
	fIsShaping(false)
{
	Init();
}


PWQLView::~PWQLView()
{
	// The threads go first, since they work on this object.
	fTimer.Stop();
	fMover.Stop();
	fLoader.Stop();
	fToolTips.reset();
	// Removed items are no longer children, so the base class would not delete them.
	_DiscardRemovedItems();
	// The views let go of the background before it is deleted below.
	for (int32 i = 0; i < CountChildren(); i++)
		ChildAt(i)->ClearViewBitmap();
	ClearViewBitmap();
	delete fBackground;
	delete fBarMenu;
}


void
PWQLView::Init()
{
	fBackground = NULL;
	// A shared pointer is required, because Show() hands the settings view a share of the object.
	fSettings = std::make_shared<WQLSettings>(this);
	fHidden = false;
	fHideDelay = kHideDelay;
	fLastActivity = system_time();

	fTheme.reset(new ThemeLoader);
	// The theme takes the bitmap over. Without one, GenerateBitmap() returns NULL and
	// ShapeWindow() builds the outline from rectangles instead.
	fTheme->SetImage(BTranslationUtils::GetBitmap('PNG ', "look.png"));

	fBarMenu = new BPopUpMenu("Mircha acha menu acha!", false, false,
		B_ITEMS_IN_COLUMN);
	GetSettings();
	fToolTips.reset();
}


void
PWQLView::GetSettings()
{
	fSettings->ReadPrefs();
	int32 position = fSettings->Position();
	// A position that names no edge puts the bar where a new one goes.
	if (!IsEdge(position))
		position = kBottom;
	fPosition = position;
	// The orientation is not stored but follows from the edge, so the two cannot disagree after
	// loading.
	fOrientation = fPosition == kLeft || fPosition == kRight
		? kVertical : kHorizontal;
}


void
PWQLView::AttachedToWindow()
{
	fDrawHost = new BWindow(kDrawHostFrame, "6h", B_UNTYPED_WINDOW, 0,
		B_CURRENT_WORKSPACE);
	// From here on the draw host runs in its own thread and has to be locked before use.
	fDrawHost->Show();
	fDrawHostMessenger = BMessenger(NULL, fDrawHost);
	rename_thread(fDrawHost->Thread(), "External Draw Host");
	rename_thread(Window()->Thread(), "Launcher");

	fCutter = new BView(fDrawHost->Bounds(), "VX:QK: cutter-view",
		B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	if (_LockDrawHost()) {
		fDrawHost->SetFeel(B_FLOATING_APP_WINDOW_FEEL);
		fDrawHost->AddChild(fCutter);
		fDrawHost->Unlock();
	}

	SetViewColor(kBarColor);

	// The menu outlives a detach, so its items are added on the first attach and not repeated.
	if (fBarMenu->CountItems() == 0) {
		fBarMenu->AddItem(new BMenuItem("About Launcher",
			new BMessage(kAboutLauncher)));
		fBarMenu->AddItem(new BMenuItem("Settings…",
			new BMessage(kShowSettings)));
		fBarMenu->AddItem(new BMenuItem("Quit",
			new BMessage(B_QUIT_REQUESTED)));
	}
	// Reaches just the items already in the menu, so it has to follow the additions.
	fBarMenu->SetTargetForItems(this);

	// The folder is read in a thread of its own, so attaching does not wait for it.
	_RequestLoad(false);
	fTimer.Start("I have watch!", 5, [this]() { TimerThread(); });
}


void
PWQLView::DetachedFromWindow()
{
	// The edge may have changed by dragging, which alters the setting in memory; this is where it
	// reaches the file.
	fSettings->SetPosition(fPosition);
	fSettings->SavePrefs();

	// The threads are asked to stop and waited for: they lock in short
	// tries, so they see the request while this thread holds the lock.
	fTimer.Stop();
	fMover.Stop();
	fLoader.Stop();
	fToolTips.reset();
	fSettings->CloseWindow();

	// Quit() needs the lock and deletes the window together with its child fCutter, so the
	// pointers and the messenger are cleared right after.
	if (_LockDrawHost())
		fDrawHost->Quit();
	fDrawHost = NULL;
	fDrawHostMessenger = BMessenger();
	fCutter = NULL;
}


void
PWQLView::Draw(BRect updateRect)
{
	// The background is the view bitmap.
	(void)updateRect;
}


void
PWQLView::Pulse()
{
}


status_t
PWQLView::GetToolTipInfo(BPoint where, BRect* frame, BToolTipInfo* info)
{
	(void)where;
	(void)frame;
	(void)info;
	return B_OK;
}


void
PWQLView::UpdateToolTips(bool starting)
{
	(void)starting;
}


// #pragma mark - messages


void
PWQLView::MessageReceived(BMessage* message)
{
	if (message == NULL)
		return;
	// Tested before the code of the message, so a drop is treated as files whatever its code is.
	if (message->WasDropped()) {
		MessageDropped(message);
		return;
	}
	switch (message->what) {
		case B_QUIT_REQUESTED:
			// The window's flag ends the program once it has closed.
			Window()->PostMessage(B_QUIT_REQUESTED);
			break;
		case kShowSettings:
			fSettings->Show();
			break;
		case kAboutLauncher:
		{
			BAlert* alert = new BAlert("", kAboutText, "Uh huh... moron", NULL,
				NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
			// Without an invoker to wait for, Go(NULL) returns at once and the alert deletes
			// itself when closed.
			alert->Go(NULL);
			break;
		}
		case kIconSizeChanged:
		{
			// The first item stands for all of them. StoreControls() sends this message after any
			// change, so an equal size is normal and ends the work here.
			LaunchItem* first = dynamic_cast<LaunchItem*>(ChildAt(0));
			if (first == NULL || first->IconSize() == fSettings->IconSize())
				break;
			int32 size = fSettings->IconSize();
			for (int32 i = 0; i < CountChildren(); i++) {
				LaunchItem* item = dynamic_cast<LaunchItem*>(ChildAt(i));
				if (item != NULL)
					item->SetIconSize(size);
			}
			PositionItems();
			Resize();
			PositionOnScreen();
			UpdateDrawMap();
			ShapeWindow();
			ShapeWindow();
			break;
		}
		case kDiscardRemoved:
			_DiscardRemovedItems();
			break;
		default:
			// Nothing else is the bar's.
			break;
	}
}


void
PWQLView::MessageDropped(BMessage* message)
{
	int32 count = 0;
	entry_ref ref;
	// The loop ends when FindRef() finds no further entry. A failed link is logged and still
	// counted, so the bar is reloaded in that case too.
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++) {
		status_t status = LinkIntoLauncherFolder(ref);
		if (status != B_OK)
			DPrint("PWQLView: no link for %s (%ld)\n", ref.name, (long)status);
		count++;
	}
	// The links are there at once; the items are rebuilt by the loading
	// thread once the settings window has closed, without this thread
	// waiting for it.
	if (count > 0)
		_RequestLoad(true);
}


// #pragma mark - loading


void
PWQLView::_RequestLoad(bool waitForSettings)
{
	// The load flags are used with the looper locked, here and in LoadThread(). Requests merge:
	// while a loader runs, setting the flag is enough to get one more pass, however many drops
	// arrive. A wish to wait for the settings window is not undone by a later request without it.
	fLoadPending = true;
	fLoadWaitsForSettings = fLoadWaitsForSettings || waitForSettings;
	if (fLoaderRunning)
		return;
	fLoaderRunning = true;
	// When no thread starts, the flag is taken back so that the next request can try again.
	if (fLoader.Start("Loading…", 10, [this]() { LoadThread(); }) != B_OK)
		fLoaderRunning = false;
}


void
PWQLView::LoadThread()
{
	while (fLoader.LockLooperOf(this)) {
		// The test and the clearing of fLoaderRunning share one lock. A new request therefore
		// either is seen here or finds no loader and starts one.
		if (!fLoadPending) {
			fLoaderRunning = false;
			UnlockLooper();
			return;
		}
		// Polls with the lock released, so the bar stays usable while the settings window is open.
		if (fLoadWaitsForSettings && !fSettings->WindowClosed()) {
			UnlockLooper();
			if (!fLoader.Sleep(10000))
				return;
			continue;
		}
		fLoadPending = false;
		fLoadWaitsForSettings = false;

		// The whole rebuild happens under one lock, so no other thread that takes the lock sees a
		// half-filled bar.
		_RemoveItems();
		CreateItems();
		PositionItems();
		Resize();
		PositionOnScreen();
		UpdateDrawMap();
		fLoaded = true;
		UnlockLooper();
	}
}


void
PWQLView::_RemoveItems()
{
	// Runs backwards, because removing a child shifts the indices after it. RemoveChild() does not
	// delete, and the help text is withdrawn while the child still exists.
	for (int32 i = CountChildren() - 1; i >= 0; i--) {
		BView* child = ChildAt(i);
		if (fToolTips != NULL)
			fToolTips->SetHelp(child, NULL);
		child->ClearViewBitmap();
		RemoveChild(child);
		delete child;
	}
}


// Deletes what NotifyOfRemoval() set aside. It must not run while one of those items is still
// handling a message.
void
PWQLView::_DiscardRemovedItems()
{
	for (LaunchItem* item : fRemovedItems)
		delete item;
	fRemovedItems.clear();
}


void
PWQLView::CreateItems()
{
	std::vector<launcher_entry> entries = ReadLauncherFolder();
	// An empty folder leaves the bar without items; PositionItems(), Resize() and ShapeWindow()
	// then return early.
	if (entries.empty())
		return;

	for (launcher_entry& entry : entries) {
		LaunchItem* item = new LaunchItem(kItemFrame, &entry.target,
			fSettings.get(), &entry.entry);
		AddChild(item);
	}

	// Only one helper may exist at a time: the old one goes first.
	fToolTips.reset();
	fToolTips.reset(new LBubbleHelper);
	for (int32 i = 0; i < CountChildren(); i++) {
		LaunchItem* item = dynamic_cast<LaunchItem*>(ChildAt(i));
		if (item != NULL && item->UseToolTip())
			fToolTips->SetHelp(item, item->Name());
	}
}


// #pragma mark - layout


void
PWQLView::PositionItems()
{
	int32 count = CountChildren();
	if (count == 0)
		return;
	LaunchItem* first = dynamic_cast<LaunchItem*>(ChildAt(0));
	if (first == NULL)
		return;

	bool horizontal = fOrientation == kHorizontal;
	// The coordinate across the bar, shared by the items: y for a horizontal bar, x for a vertical
	// one.
	float fixed;
	if (horizontal) {
		fixed = first->HeightNeeded() + 16
			+ (fPosition == kBottom ? 2.5f : 2.0f);
	} else
		fixed = fPosition == kLeft ? 19.5f : 17.0f;

	BView* previous = NULL;
	for (int32 i = 0; i < count; i++) {
		LaunchItem* item = dynamic_cast<LaunchItem*>(ChildAt(i));
		if (item == NULL)
			continue;
		// Such an item is not moved, but the next one is still placed after it.
		if (item->RemovalTarget()) {
			previous = item;
			continue;
		}
		BRect rect;
		if (horizontal) {
			// The row starts at 17 and leaves 5 between items: after an item whose right edge is
			// 81 the next x is 86.
			float x = previous == NULL ? 17 : 5 + previous->Frame().right;
			rect = item->NormalRect(x, fixed, false);
		} else {
			float y = previous == NULL ? 17 : 5 + previous->Frame().bottom;
			rect = item->NormalRect(fixed, y, true);
		}
		item->SetFrame(rect, false);
		if (i > 0)
			Resize();
		previous = item;
	}
}


uint32
PWQLView::_CountPlacedItems() const
{
	uint32 count = 0;
	for (int32 i = 0; i < CountChildren(); i++) {
		LaunchItem* item = dynamic_cast<LaunchItem*>(ChildAt(i));
		if (item != NULL && !item->RemovalTarget())
			count++;
	}
	return count;
}


void
PWQLView::Resize()
{
	uint32 count = _CountPlacedItems();
	if (count == 0)
		return;
	// The first child's width stands for every item. Four items of width 64 give 4 * 69 + 25 = 301
	// by 100 on a horizontal bar, and 100 by 4 * 69 + 31 = 307 on a vertical one.
	float side = ChildAt(0)->Frame().Width();
	float width = 0;
	float height = 0;
	if (fPosition == kBottom || fPosition == kTop) {
		width = count * (side + 5) + 25;
		height = side + 36;
	} else if (fPosition == kLeft || fPosition == kRight) {
		width = side + 36;
		height = count * (side + 5) + 31;
	}
	Window()->ResizeTo(width, height);
	// The draw host keeps the bar's size, because the outline is a fill of the recording view's
	// bounds and that view follows the draw host.
	_ResizeDrawHost(width, height);
}


// Goes through the messenger, which fails when the window is gone. After true the caller has to
// call Unlock() or Quit().
bool
PWQLView::_LockDrawHost()
{
	return fDrawHost != NULL && fDrawHostMessenger.LockTarget();
}


void
PWQLView::_ResizeDrawHost(float width, float height)
{
	if (_LockDrawHost()) {
		fDrawHost->ResizeTo(width, height);
		fDrawHost->Unlock();
	}
}


void
PWQLView::PositionOnScreen()
{
	// Sized first, so that the bar is centred by the size it ends with.
	Resize();

	BRect screen = BScreen(Window()).Frame();
	float W = screen.Width();
	float H = screen.Height();
	BRect bounds = Bounds();
	float w = bounds.Width();
	float h = bounds.Height();

	float left;
	float top;
	if (fOrientation == kHorizontal) {
		// On a 1024 by 768 screen a bar of 301 by 100 lands at left 511.5 - 150.5 = 361 and, at
		// the bottom, top 767 - 100 = 667.
		left = W * 0.5f - w * 0.5f;
		top = fPosition == kBottom ? screen.bottom - h : 0;
	} else {
		top = H * 0.5f - h * 0.5f;
		left = fPosition == kLeft ? 0 : screen.right - w;
	}
	Window()->MoveTo(left, top);
	Window()->ResizeTo(w, h);
	_ResizeDrawHost(w, h);
	// The bar now sits at its edge in full, so a slide out made earlier no longer counts.
	fHidden = false;
}


// Makes the background anew for the present size and edge and hands it to the bar and its
// children. Call it after the window has its final size.
void
PWQLView::UpdateDrawMap()
{
	ClearViewBitmap();
	if (fIsUpdating)
		return;
	fIsUpdating = true;

	// Both the children and the bar show this bitmap, so it is taken from them before it is
	// deleted.
	if (fBackground != NULL) {
		for (int32 i = 0; i < CountChildren(); i++)
			ChildAt(i)->ClearViewBitmap();
		ClearViewBitmap();
		delete fBackground;
		fBackground = NULL;
	}

	fTheme->SetSize(Bounds());
	// The edge code serves directly as the theme's side number, so the two sets of numbers have to
	// agree.
	fTheme->SetSide(fPosition);
	fBackground = fTheme->GenerateBitmap();

	if (fBackground != NULL) {
		SetViewBitmap(fBackground, B_FOLLOW_LEFT | B_FOLLOW_TOP,
			B_TILE_BITMAP);
		for (int32 i = 0; i < CountChildren(); i++) {
			BView* child = ChildAt(i);
			// A child shows the part of the background under its own frame, so the skin runs on
			// unbroken beneath the buttons.
			child->SetViewBitmap(fBackground, child->Frame(), child->Bounds(),
				B_FOLLOW_LEFT | B_FOLLOW_TOP, B_TILE_BITMAP);
			child->Invalidate();
		}
	}
	Invalidate();
	fIsUpdating = false;
	// Comes last, because the outline is read from the pixels of the new background.
	ShapeWindow();
}


void
PWQLView::ShapeWindow()
{
	if (!fSettings->ShapeWindow() || fIsShaping)
		return;
	fIsShaping = true;

	int32 count = CountChildren();
	if (count <= 0) {
		fIsShaping = false;
		return;
	}
	// One slot more than there are children, for the strip of the bar itself; it counts only when
	// there is no background.
	std::vector<BRect> rects(count + 1, BRect(0, 0, -1, -1));
	for (int32 i = 0; i < count; i++)
		rects[i] = ChildAt(i)->Frame();
	int32 used = count;
	if (fBackground == NULL) {
		rects[count] = AdjustBarToInnerEdge();
		used = count + 1;
	}

	// The pictures are recorded in the draw host, held meanwhile.
	BPicture* picture = NULL;
	if (_LockDrawHost()) {
		// With a background the theme ignores the rectangles and cuts by pixel; without one they
		// are rounded with a radius of 5.
		picture = fTheme->GeneratePicture(fCutter, fBackground, rects.data(),
			used, 5, 5);
		fDrawHost->Unlock();
	}
	// When no picture could be recorded, the window keeps the outline it has.
	if (picture != NULL)
		Window()->ClipWindowToPicture(picture, BPoint(0, 0), 0);
	delete picture;
	fIsShaping = false;
}


// Pushes the strip 10 past the window on the docked side, so the rounding there falls outside and
// the edge looks straight. An inner rectangle 42 high gives dh = 40: with a window bottom of 100
// the strip runs from 60 to 110, and at the top edge from -10 to 40.
BRect
PWQLView::AdjustBarToInnerEdge()
{
	BRect r = fInnerRect;
	float dw = r.right - r.left - 2;
	float dh = r.bottom - r.top - 2;
	BRect bounds = Bounds();
	switch (fPosition) {
		case kBottom:
			r.bottom = bounds.bottom + 10;
			r.top = r.bottom - dh - 10;
			break;
		case kTop:
			r.top = -10;
			r.bottom = dh;
			break;
		case kLeft:
			r.left = -10;
			r.right = dw;
			break;
		case kRight:
			r.right = bounds.right + 10;
			r.left = r.right - dw - 10;
			break;
	}
	return r;
}


// #pragma mark - items and the pointer


void
PWQLView::NotifyOfRemoval(LaunchItem* item)
{
	fLastActivity = system_time();
	if (item == NULL)
		return;
	// The helper is told while the item is still valid, as it was registered by its pointer.
	if (fToolTips != NULL)
		fToolTips->SetHelp(item, NULL);
	item->ClearViewBitmap();
	RemoveChild(item);
	// The item is still handling the message that removed it.
	fRemovedItems.push_back(item);
	// A posted message is handled after the current one, when the item has finished. Without a
	// looper the item waits for the destructor.
	if (Looper() != NULL)
		Looper()->PostMessage(kDiscardRemoved, this);
	PositionItems();
	PositionOnScreen();
	// The skin and the shape follow the shorter bar.
	UpdateDrawMap();
}


void
PWQLView::ShowLaunchItemMenu(LaunchItem* item, BPoint where)
{
	(void)item;
	(void)where;
	fLastActivity = system_time();
}


void
PWQLView::MouseDown(BPoint where)
{
	fLastActivity = system_time();
	// Set before the mover starts, since that thread takes it as its first point of comparison.
	fPressPoint = where;
	// No mover starts while the position is locked, the settings window is open or an earlier
	// mover still runs.
	if (!fSettings->LockPosition() && fSettings->WindowClosed()
		&& !fMover.IsActive()) {
		// Started for any button; the thread ends by itself unless the primary button alone is
		// held.
		fMover.Start("KaboomJiggyWangBamBong", 10, [this]() { MoverThread(); });
	}

	BPoint point;
	uint32 buttons = 0;
	GetMouse(&point, &buttons, true);
	// The last argument makes the menu asynchronous, so the window's thread is not held up. The
	// chosen item's message goes to this view, its target.
	if (buttons == B_SECONDARY_MOUSE_BUTTON)
		fBarMenu->Go(ConvertToScreen(point), true, false, true);
}


void
PWQLView::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	(void)where;
	(void)transit;
	fLastActivity = system_time();
	// During a drag the items keep their modes.
	if (dragMessage != NULL)
		return;
	for (int32 i = 0; i < CountChildren(); i++) {
		LaunchItem* item = dynamic_cast<LaunchItem*>(ChildAt(i));
		// A pressed item is left as it is; NeedsToHide() relies on that mode to keep the bar in
		// place.
		if (item != NULL && item->Mode() != kItemNormal
			&& item->Mode() != kItemPressed) {
			item->SetMode(kItemNormal);
		}
	}
}
