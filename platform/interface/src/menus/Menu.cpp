/*
 * Keeps an ordered list of items, places them in a column or a row, draws them, and hands pointer
 * and key input to the session that runs the open menus. Menus form a tree: an item may own a
 * submenu, whose fSuper and fSuperitem point back up, and walks along these links settle
 * shortcuts, searches and enabled state. Changes to items end in _ItemChanged, which marks the
 * layout stale and redoes it at once only if the calling thread holds the window. The highlight is
 * kept as an index in the menu and copied to the items' fSelected before they draw.
 */
#include <Menu.h>

#include <math.h>
#include <string.h>

#include <algorithm>

#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include "controls/ControlLook.h"
#include "menus/MenuLook.h"
#include "menus/MenuSession.h"
#include "menus/MenuWindow.h"

using namespace BPrivate;

namespace {

// Covers the item and everything below it, so a whole branch leaves the window's shortcuts in one
// call. An item without a key is passed over, but its submenu is still walked.
void
RemoveShortcutsOf(BMenuItem* item, BWindow* window)
{
	uint32 modifiers;
	char key = item->Shortcut(&modifiers);
	// The cast through uchar keeps a key above 127 from being sign-extended: where char is signed,
	// 0xE9 would turn into 0xFFFFFFE9. The adding side casts the same way, so both name the same
	// key.
	if (key != 0)
		window->RemoveShortcut((uint32)(uchar)key, modifiers);
	if (BMenu* submenu = item->Submenu()) {
		for (int32 i = 0; BMenuItem* child = submenu->ItemAt(i); i++)
			RemoveShortcutsOf(child, window);
	}
}


// Tells whether the caller already holds the window's lock; it never takes the lock itself. NULL
// gives false, so a detached menu can pass its Window() without a check.
bool
OwnedByThisThread(BWindow* window)
{
	return window != NULL && window->LockingThread() == find_thread(NULL);
}

}


BMenu::BMenu(const char* name, menu_layout layout)
	:
	BView(BRect(0, 0, 10, 10), name, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE)
{
	_InitData(layout);
	fResizeToFit = true;
}


BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode,
	uint32 flags, menu_layout layout, bool resizeToFit)
	:
	BView(frame, name, resizingMode, flags)
{
	// _InitData sets fResizeToFit to true, so the caller's choice has to be stored after it.
	_InitData(layout);
	fResizeToFit = resizeToFit;
}


void
BMenu::_InitData(menu_layout layout)
{
	fSuper = NULL;
	fSuperitem = NULL;
	fLayout = layout;
	fEnabled = true;
	fRadioMode = false;
	fLabelFromMarked = false;
	fTriggersEnabled = true;
	fResizeToFit = true;
	fLayoutValid = false;
	// Zero stands for no limit.
	fMaxContentWidth = 0;
	// -1 stands for no highlighted item.
	fHighlighted = -1;
	fKeepWidth = false;
	fSession = NULL;
	SetViewColor(MenuBackground());
	SetLowColor(MenuBackground());
}


BMenu::~BMenu()
{
	// The session is cancelled while the items still exist. A menu bar clears fSession in its own
	// destructor, which runs first, so this step is skipped for it.
	if (fSession != NULL)
		fSession->Cancel();
	// Deleted by its owner while still showing in a menu's window (the
	// owner's window went away with its menus open): taken out of that
	// window now, as the window closes later on its own thread.
	if (MenuWindow* window = dynamic_cast<MenuWindow*>(Window())) {
		if (window->Lock()) {
			window->ReleaseMenu();
			window->Unlock();
		}
	}
	// Deleting an item deletes its submenu as well, so the whole tree below goes with this menu.
	for (BMenuItem* item : fItems)
		delete item;
}


// #pragma mark - hooks


void
BMenu::AttachedToWindow()
{
	// Text edges blend toward the low color, so it has to follow a view color that was changed
	// after construction.
	SetLowColor(ViewColor());
	_Layout();
	BView::AttachedToWindow();
}


void
BMenu::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}


void
BMenu::Draw(BRect)
{
	// A change made without holding the window only marked the layout stale; it is caught up here,
	// before the item frames are used.
	if (!fLayoutValid)
		_Layout();
	BRect bounds = Bounds();
	rgb_color base = ViewColor();
	if (fLayout == B_ITEMS_IN_COLUMN) {
		// A raised panel with a dark outline.
		PushState();
		SetHighColor(tint_color(base, B_DARKEN_4_TINT));
		StrokeRect(bounds);
		PopState();
		StrokeBevel(this, bounds.InsetByCopy(1, 1),
			tint_color(base, B_LIGHTEN_MAX_TINT),
			tint_color(base, B_DARKEN_1_TINT));
	} else {
		StrokeBevel(this, bounds, tint_color(base, B_LIGHTEN_MAX_TINT),
			tint_color(base, B_DARKEN_2_TINT));
	}
	for (size_t i = 0; i < fItems.size(); i++) {
		// fHighlighted decides. Inserting or removing items shifts the indices, so the flag is set
		// afresh for each item before it draws.
		fItems[i]->fSelected = (int32)i == fHighlighted;
		fItems[i]->Draw();
	}
}


// Passes the position in screen coordinates, with the buttons of the message being handled.
// Without such a message the buttons count as 0, and without a session nothing happens.
void
BMenu::_ForwardPointer(BPoint where)
{
	if (fSession == NULL)
		return;
	int32 buttons = 0;
	if (Window() != NULL && Window()->CurrentMessage() != NULL)
		Window()->CurrentMessage()->FindInt32("buttons", &buttons);
	fSession->Pointer(ConvertToScreen(where), (uint32)buttons);
}


void
BMenu::MouseDown(BPoint where)
{
	_ForwardPointer(where);
}


void
BMenu::MouseUp(BPoint where)
{
	_ForwardPointer(where);
}


void
BMenu::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	_ForwardPointer(where);
	BView::MouseMoved(where, transit, dragMessage);
}


void
BMenu::KeyDown(const char* bytes, int32 numBytes)
{
	// A running session takes every key, so none of them reaches BView's own key handling.
	if (fSession != NULL) {
		fSession->Key(bytes, numBytes);
		return;
	}
	BView::KeyDown(bytes, numBytes);
}


void
BMenu::MessageReceived(BMessage* message)
{
	switch (message->what) {
		// Arriving as a message, the change is made on the window's thread, where _SetHighlight
		// may redraw.
		case kMenuSetHighlight:
		{
			int32 index = -1;
			message->FindInt32("index", &index);
			_SetHighlight(index);
			break;
		}
		default:
			BView::MessageReceived(message);
	}
}


// Lays the menu out and reports the resulting bounds. With fResizeToFit set, asking for the size
// therefore resizes the view; without it, the answer is the current size.
void
BMenu::GetPreferredSize(float* width, float* height)
{
	_Layout();
	if (width != NULL)
		*width = Bounds().Width();
	if (height != NULL)
		*height = Bounds().Height();
}


// #pragma mark - items


bool
BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}


bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	// An item can sit in one menu only, so one that still has a menu is refused. An index equal to
	// CountItems() appends. On false the item stays with the caller.
	if (item == NULL || index < 0 || index > CountItems()
		|| item->fMenu != NULL)
		return false;
	fItems.insert(fItems.begin() + index, item);
	// Until its menu is set, a plain item measures 0 wide, so this has to come before any layout.
	item->_SetMenu(this);
	// An item marked before it was added is treated like a fresh mark: in radio mode it unmarks
	// the others.
	if (item->IsMarked())
		_ItemMarked(item);
	// An item added to an open window's menu bar brings its shortcuts.
	BMenu* root = _Root();
	if (BMenuBar* bar = dynamic_cast<BMenuBar*>(root)) {
		// Before the bar is attached nothing is registered here, because AttachedToWindow walks
		// the whole tree later; doing both would register the keys twice.
		if (OwnedByThisThread(bar->Window()) && bar->fShortcutsAdded) {
			BMenu* holder = item->Submenu();
			uint32 modifiers;
			char key = item->Shortcut(&modifiers);
			if (key != 0) {
				BMessage* message = new BMessage(kMenuShortcut);
				message->AddPointer("item", item);
				bar->Window()->AddShortcut((uint32)(uchar)key, modifiers,
					message, bar);
			}
			if (holder != NULL)
				holder->_AddShortcutsTo(bar->Window(), bar);
		}
	}
	_ItemChanged();
	return true;
}


bool
BMenu::AddItem(BMenu* submenu)
{
	return AddItem(submenu, CountItems());
}


// Wraps the submenu in a new item labelled with its name. On success the menu owns the item and,
// through it, the submenu.
bool
BMenu::AddItem(BMenu* submenu, int32 index)
{
	if (submenu == NULL)
		return false;
	BMenuItem* item = new BMenuItem(submenu);
	if (!AddItem(item, index)) {
		// The submenu stays with the caller.
		item->fSubmenu = NULL;
		delete item;
		return false;
	}
	return true;
}


bool
BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem());
}


bool
BMenu::RemoveItem(BMenuItem* item)
{
	// A pointer that is not in the list gives index -1, which the other overload refuses. The item
	// is not deleted but goes back to the caller.
	return RemoveItem(IndexOf(item)) != NULL;
}


// Takes the item out without deleting it; the caller owns it from here, submenu included.
BMenuItem*
BMenu::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return NULL;
	BMenuItem* item = fItems[index];
	BMenu* root = _Root();
	if (BMenuBar* bar = dynamic_cast<BMenuBar*>(root)) {
		if (OwnedByThisThread(bar->Window()) && bar->fShortcutsAdded)
			RemoveShortcutsOf(item, bar->Window());
	}
	fItems.erase(fItems.begin() + index);
	item->_SetMenu(NULL);
	// Keeps the highlight on the same item: with 3 highlighted, removing 1 makes it 2, removing 3
	// clears it, and removing 5 leaves it alone.
	if (fHighlighted == index)
		fHighlighted = -1;
	else if (fHighlighted > index)
		fHighlighted--;
	_ItemChanged();
	return item;
}


bool
BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	// The range is checked as a whole first, so a bad one removes nothing.
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	for (int32 i = 0; i < count; i++) {
		// The index stays the same because each removal moves the next item into its place: two
		// items at 1 from A B C D are B, then C.
		BMenuItem* item = RemoveItem(index);
		if (deleteItems)
			delete item;
	}
	return true;
}


bool
BMenu::RemoveItem(BMenu* submenu)
{
	int32 index = IndexOf(submenu);
	if (index < 0)
		return false;
	BMenuItem* item = RemoveItem(index);
	// The submenu goes back to the caller.
	item->fSubmenu = NULL;
	// RemoveItem has already cleared fSuper through _SetMenu, but fSuperitem still points to the
	// item deleted next.
	submenu->_SetSuper(NULL, NULL);
	delete item;
	return true;
}


BMenuItem*
BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return fItems[index];
}


BMenu*
BMenu::SubmenuAt(int32 index) const
{
	BMenuItem* item = ItemAt(index);
	return item != NULL ? item->Submenu() : NULL;
}


int32
BMenu::CountItems() const
{
	return (int32)fItems.size();
}


int32
BMenu::IndexOf(BMenuItem* item) const
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1 : (int32)(found - fItems.begin());
}


int32
BMenu::IndexOf(BMenu* submenu) const
{
	for (size_t i = 0; i < fItems.size(); i++) {
		if (fItems[i]->Submenu() == submenu)
			return (int32)i;
	}
	return -1;
}


// Searches depth first in item order, comparing the exact text. An item is tested before its own
// submenu, and a match inside an early submenu wins over a later item at this level.
BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == NULL)
		return NULL;
	for (BMenuItem* item : fItems) {
		if (item->Label() != NULL && strcmp(item->Label(), label) == 0)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
		}
	}
	return NULL;
}


// Uses the same order as the label search. An item without a message can't match, but its submenu
// is still searched.
BMenuItem*
BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		if (item->Message() != NULL && item->Message()->what == command)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
		}
	}
	return NULL;
}


// Looks at this level only; marks inside submenus don't count.
BMenuItem*
BMenu::FindMarked()
{
	for (BMenuItem* item : fItems) {
		if (item->IsMarked())
			return item;
	}
	return NULL;
}


// Goes on after a failure, so each item is given the target, and returns the last error met. Items
// in submenus are not touched.
status_t
BMenu::SetTargetForItems(BHandler* target)
{
	status_t result = B_OK;
	for (BMenuItem* item : fItems) {
		status_t status = item->SetTarget(target);
		if (status != B_OK)
			result = status;
	}
	return result;
}


status_t
BMenu::SetTargetForItems(BMessenger messenger)
{
	for (BMenuItem* item : fItems)
		item->SetTarget(messenger);
	return B_OK;
}


// #pragma mark - state


void
BMenu::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	// Menu and superitem keep each other in step. fEnabled is stored before this call because the
	// item calls back here, and that second call must find nothing left to change.
	if (fSuperitem != NULL && fSuperitem->fEnabled != enabled)
		fSuperitem->SetEnabled(enabled);
	_InvalidateIfOwned();
}


bool
BMenu::IsEnabled() const
{
	if (!fEnabled)
		return false;
	// A disabled menu anywhere above makes this one count as disabled, whatever its own flag says.
	return fSuper == NULL || fSuper->IsEnabled();
}


void
BMenu::SetRadioMode(bool flag)
{
	fRadioMode = flag;
	// A label taken from the marked item relies on radio mode, so it is dropped with it;
	// SetLabelFromMarked turns radio mode on for the same reason.
	if (!flag)
		fLabelFromMarked = false;
}


bool
BMenu::IsRadioMode() const
{
	return fRadioMode;
}


void
BMenu::SetLabelFromMarked(bool flag)
{
	fLabelFromMarked = flag;
	if (flag)
		fRadioMode = true;
}


bool
BMenu::IsLabelFromMarked()
{
	return fLabelFromMarked;
}


void
BMenu::SetTriggersEnabled(bool enabled)
{
	fTriggersEnabled = enabled;
}


bool
BMenu::AreTriggersEnabled() const
{
	return fTriggersEnabled;
}


void
BMenu::SetMaxContentWidth(float width)
{
	// Limits the label part of a column only; a row ignores it.
	fMaxContentWidth = width;
	_ItemChanged();
}


float
BMenu::MaxContentWidth() const
{
	return fMaxContentWidth;
}


BMenu*
BMenu::Supermenu() const
{
	return fSuper;
}


BMenuItem*
BMenu::Superitem() const
{
	return fSuperitem;
}


menu_layout
BMenu::Layout() const
{
	return fLayout;
}


// Lays out at once instead of waiting for Draw, so an attached menu needs its window locked by the
// caller.
void
BMenu::InvalidateLayout()
{
	fLayoutValid = false;
	_Layout();
	_InvalidateIfOwned();
}


// #pragma mark - private


BMenu*
BMenu::_Root()
{
	// A menu without a supermenu is its own root. Callers cast the result to BMenuBar to learn
	// whether they hang below a bar.
	BMenu* menu = this;
	while (menu->fSuper != NULL)
		menu = menu->fSuper;
	return menu;
}


// The menu may be NULL while the item is not: that is a submenu whose item has not been added
// anywhere yet.
void
BMenu::_SetSuper(BMenu* menu, BMenuItem* item)
{
	fSuper = menu;
	fSuperitem = item;
}


void
BMenu::_InvalidateIfOwned()
{
	// Only the thread holding the window may draw into it; a closed menu
	// is drawn afresh when it opens.
	if (OwnedByThisThread(Window()))
		Invalidate();
}


// With no item marked, a title that follows the mark falls back to this menu's name. The
// comparison with the current label saves the supermenu a needless new layout, as SetLabel always
// causes one there.
void
BMenu::_ItemChanged()
{
	fLayoutValid = false;
	if (OwnedByThisThread(Window())) {
		_Layout();
		Invalidate();
	}
	// A label taken from the marked item follows it.
	if (fLabelFromMarked && fSuperitem != NULL && FindMarked() == NULL
		&& Name() != NULL
		&& (fSuperitem->Label() == NULL
			|| strcmp(fSuperitem->Label(), Name()) != 0))
		fSuperitem->SetLabel(Name());
}


void
BMenu::_ItemMarked(BMenuItem* item)
{
	if (fRadioMode) {
		for (BMenuItem* other : fItems) {
			// The field is cleared directly, since SetMarked(false) would run _ItemChanged once
			// for each item; one call at the end covers them all.
			if (other != item && other->fMarked)
				other->fMarked = false;
		}
	}
	if (fLabelFromMarked && fSuperitem != NULL)
		fSuperitem->SetLabel(item->Label());
	_ItemChanged();
}


// An index that matches no item, such as -1, leaves nothing selected.
void
BMenu::_SetHighlight(int32 index)
{
	if (index == fHighlighted)
		return;
	fHighlighted = index;
	for (size_t i = 0; i < fItems.size(); i++)
		fItems[i]->fSelected = (int32)i == index;
	_InvalidateIfOwned();
}


// Expects the menu's own coordinates and relies on the frames of the last layout. Separators and
// disabled items are found too, so callers check for those; outside all items the result is -1.
int32
BMenu::_ItemIndexAt(BPoint where) const
{
	for (size_t i = 0; i < fItems.size(); i++) {
		if (fItems[i]->Frame().Contains(where))
			return (int32)i;
	}
	return -1;
}


// Gives each item its frame and, with fResizeToFit, sizes the view to match. Frame edges are
// inclusive, hence the -1s: an item 18 pixels high at top 2 reaches from 2 to 19.
void
BMenu::_Layout()
{
	BRect bounds = Bounds();
	if (fLayout == B_ITEMS_IN_COLUMN) {
		float content = 0;
		float shortcut = 0;
		bool anySubmenu = false;
		for (BMenuItem* item : fItems) {
			float width = 0;
			item->GetContentSize(&width, NULL);
			content = std::max(content, width);
			char shortcutKey;
			uint32 modifiers;
			if ((shortcutKey = item->Shortcut(&modifiers)) != 0) {
				char text[32];
				ShortcutText(shortcutKey, modifiers, text, sizeof(text));
				shortcut = std::max(shortcut, ceilf(StringWidth(text)));
			}
			if (item->Submenu() != NULL)
				anySubmenu = true;
		}
		if (fMaxContentWidth > 0)
			content = std::min(content, fMaxContentWidth);
		// The widest label and the widest shortcut are added even if they belong to different
		// items, so the shortcuts get a column of their own.
		float width = kMenuMarkMargin + content + kMenuRightMargin
			+ (shortcut > 0 ? shortcut + 6 : 0)
			+ (anySubmenu ? kMenuArrowWidth : 0);
		if (fResizeToFit)
			width = std::max(width, 60.0f);
		else
			width = bounds.Width() - 1;
		float top = 2;
		for (BMenuItem* item : fItems) {
			float height;
			item->GetContentSize(NULL, &height);
			// A separator keeps its own height. Other items get 4 pixels of air and at least the
			// standard row height.
			if (dynamic_cast<BSeparatorItem*>(item) == NULL)
				height = std::max(height + 4, MenuItemHeight(this));
			item->fFrame = BRect(2, top, 2 + width - 1, top + height - 1);
			top += height;
		}
		// Leaves two pixels for the outline and bevel on each side: with a width of 100 the items
		// span 2 to 101, and the view, resized to 103, has 102 and 103 left.
		if (fResizeToFit)
			ResizeTo(width + 3, std::max(top + 1, 8.0f));
	} else {
		float left = 2;
		float bottom = fResizeToFit ? MenuBarHeight(this) - 1
			: bounds.Height();
		for (BMenuItem* item : fItems) {
			float width = 0;
			item->GetContentSize(&width, NULL);
			width += 2 * kMenuBarPadding;
			item->fFrame = BRect(left, 1, left + width - 1, bottom - 1);
			// Neighbours touch without overlapping: an item 40 wide at 2 ends at 41, and the next
			// starts at 42.
			left += width;
		}
		// With fKeepWidth only the height is fitted, as the window's edges set the width.
		if (fResizeToFit)
			ResizeTo(fKeepWidth ? bounds.Width() : left + 1, bottom);
	}
	fLayoutValid = true;
}


// Registers this menu and its submenus at all depths. Each message holds a plain pointer to its
// item, so an item must lose its shortcut before it is deleted; RemoveItem sees to that on the
// window's thread.
void
BMenu::_AddShortcutsTo(BWindow* window, BHandler* target)
{
	for (BMenuItem* item : fItems) {
		uint32 modifiers;
		char key = item->Shortcut(&modifiers);
		if (key != 0) {
			BMessage* message = new BMessage(kMenuShortcut);
			message->AddPointer("item", item);
			window->AddShortcut((uint32)(uchar)key, modifiers, message,
				target);
		}
		if (item->Submenu() != NULL)
			item->Submenu()->_AddShortcutsTo(window, target);
	}
}


void
BMenu::_RemoveShortcutsFrom(BWindow* window)
{
	for (BMenuItem* item : fItems)
		RemoveShortcutsOf(item, window);
}
