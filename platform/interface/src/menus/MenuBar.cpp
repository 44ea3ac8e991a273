/*
 * Runs the menus that open from a row of titles, one session at a time, and registers the
 * shortcuts of its whole tree while it is attached to a window. StartMenuBar keeps the session in
 * fActive; when the session ends, its callback sends kMenuSessionDone to the bar, which then drops
 * the session and invokes the chosen item. Shortcuts arrive as messages too and invoke their item
 * without a session.
 */
#include <MenuBar.h>

#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include "menus/MenuLook.h"
#include "menus/MenuSession.h"

using namespace BPrivate;


BMenuBar::BMenuBar(BRect frame, const char* title, uint32 resizingMode,
	menu_layout layout, bool resizeToFit)
	:
	BMenu(frame, title, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout,
		resizeToFit),
	fBorder(B_BORDER_FRAME),
	fShortcutsAdded(false)
{
	// B_FOLLOW_LEFT alone shares bits with the mask, so all of them are compared. This must
	// precede _Layout, which would otherwise shrink a still empty bar that resizes to fit to a
	// width of 3.
	fKeepWidth = (resizingMode & B_FOLLOW_LEFT_RIGHT) == B_FOLLOW_LEFT_RIGHT;
	_Layout();
}


BMenuBar::~BMenuBar()
{
	if (fActive != nullptr)
		fActive->Cancel();
	// The session goes with fActive before BMenu's destructor looks at it.
	fSession = NULL;
}


void
BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	_AddShortcutsTo(Window(), this);
	// From here on, AddItem and RemoveItem keep the window's shortcuts up to date.
	fShortcutsAdded = true;
}


void
BMenuBar::DetachedFromWindow()
{
	if (fShortcutsAdded) {
		// The window is still reachable in this hook, so the shortcuts are taken back now.
		_RemoveShortcutsFrom(Window());
		fShortcutsAdded = false;
	}
	if (fActive != nullptr) {
		fActive->Cancel();
		fActive.reset();
		// Its done message will not be handled: the session may be gone.
		fSession = NULL;
	}
	BMenu::DetachedFromWindow();
}


// Does nothing if a session is running, the bar is detached or disabled, or the index names no
// enabled item. A click beside the titles arrives here as -1.
void
BMenuBar::StartMenuBar(int32 index)
{
	if (fActive != nullptr || Window() == NULL || !IsEnabled())
		return;
	BMenuItem* item = ItemAt(index);
	if (item == NULL || !item->IsEnabled())
		return;
	Window()->MenusBeginning();
	// The callback holds a messenger instead of the bar itself: if the bar is gone by then,
	// sending just fails. It also brings the rest of the work to the window's thread.
	BMessenger bar(this);
	fActive = MenuSession::OpenFromBar(this, index,
		[bar](BMenuItem* chosen) {
			BMessage done(kMenuSessionDone);
			done.AddPointer("item", chosen);
			bar.SendMessage(&done);
		});
}


void
BMenuBar::MouseDown(BPoint where)
{
	if (fActive != nullptr) {
		// A click on the bar while its menus are open closes them.
		fActive->Cancel();
		return;
	}
	StartMenuBar(_ItemIndexAt(where));
}


void
BMenuBar::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	// With the menus open and no button held, moving along the bar
	// switches from title to title.
	if (fSession != NULL) {
		int32 buttons = 0;
		if (Window()->CurrentMessage() != NULL)
			Window()->CurrentMessage()->FindInt32("buttons", &buttons);
		if (buttons == 0)
			fSession->Pointer(ConvertToScreen(where), 0);
	}
	BView::MouseMoved(where, transit, dragMessage);
}


bool
BMenuBar::_Contains(BMenuItem* item) const
{
	for (BMenu* menu = item != NULL ? item->Menu() : NULL; menu != NULL;
			menu = menu->Supermenu()) {
		if (menu == this)
			return true;
	}
	return false;
}


void
BMenuBar::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMenuSessionDone:
		{
			// Dropped before the item is invoked, since StartMenuBar refuses to open while fActive
			// is set.
			fActive.reset();
			fSession = NULL;
			_SetHighlight(-1);
			BMenuItem* item = NULL;
			message->FindPointer("item", (void**)&item);
			if (item != NULL && _Contains(item)) {
				if (item->Menu()->IsRadioMode())
					item->SetMarked(true);
				// An item without a valid target of its own reports to the window.
				if (!item->Messenger().IsValid())
					item->SetTarget(Window());
				item->Invoke();
			}
			Window()->MenusEnded();
			break;
		}
		case kMenuShortcut:
		{
			BMenuItem* item = NULL;
			message->FindPointer("item", (void**)&item);
			// Disabling an item leaves its shortcut registered, so its state is checked when the
			// key arrives.
			if (item == NULL || !_Contains(item) || !item->IsEnabled())
				break;
			if (item->Menu()->IsRadioMode())
				item->SetMarked(true);
			if (!item->Messenger().IsValid())
				item->SetTarget(Window());
			item->Invoke();
			break;
		}
		default:
			BMenu::MessageReceived(message);
	}
}


void
BMenuBar::SetBorder(menu_bar_border border)
{
	fBorder = border;
	Invalidate();
}


menu_bar_border
BMenuBar::Border() const
{
	return fBorder;
}
