/*
 * Runs one opening of a menu, from its first column to the completion call. fLevels is the stack
 * of open columns, root first; pointer, keys and window events take fLock, change the stack and
 * tell the views by message. _Finish marks the end and empties the stack; the windows then close
 * in their own threads, and the last to report to WindowClosed runs the completion. A session has
 * to live in a shared_ptr, because its windows and the pointer thread take references through
 * shared_from_this().
 */
#include "menus/MenuSession.h"

#include <math.h>

#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <Screen.h>
#include <Window.h>

#include "menus/MenuWindow.h"

namespace BPrivate {

namespace {

// How often the pointer is looked at while the opening button is held.
const bigtime_t kPointerInterval = 10000;
// A release this soon after opening, or this close to where the menu
// opened, leaves the menus open for a second click.
const bigtime_t kClickTime = 300000;
const float kClickDistance = 4;


BRect
ScreenFrame()
{
	BScreen screen;
	return screen.Frame();
}

}


MenuSession::MenuSession(const Options& options, Completion completion)
	:
	fOptions(options),
	fCompletion(std::move(completion)),
	fHasBar(false),
	fDone(false),
	fCompleted(false),
	fSticky(false),
	fWatching(false),
	fButtons(0),
	fOpened(system_time()),
	fChosen(NULL)
{
	// Starting from the buttons held now lets Pointer see the coming release as a change; starting
	// from 0, the held button would look like a new press.
	get_mouse(&fStart, &fButtons);
	fLastWhere = fStart;
}


MenuSession::~MenuSession()
{
}


std::shared_ptr<MenuSession>
MenuSession::OpenPopUp(BMenu* menu, BPoint where, const Options& options,
	Completion completion)
{
	std::shared_ptr<MenuSession> session(
		new MenuSession(options, std::move(completion)));
	// Held until the return, so a window that is already showing cannot change the session while
	// it is being set up.
	std::lock_guard<std::recursive_mutex> guard(session->fLock);
	if (!session->_OpenColumn(menu, where, BRect(), true)) {
		// The completion is not called for a menu that could not open; the caller learns it from
		// the null result.
		session->fDone = true;
		session->fCompleted = true;
		return nullptr;
	}
	session->_StartWatchingPointer();
	return session;
}


std::shared_ptr<MenuSession>
MenuSession::OpenFromBar(BMenu* bar, int32 index, Completion completion)
{
	std::shared_ptr<MenuSession> session(
		new MenuSession(Options(), std::move(completion)));
	std::lock_guard<std::recursive_mutex> guard(session->fLock);
	session->fHasBar = true;

	// The bar is level 0 and has no MenuWindow. Its titles' frames are stored in screen
	// coordinates, so later hit tests need not ask the bar's view.
	Level level;
	level.menu = bar;
	level.bar = BMessenger(bar);
	level.frame = bar->ConvertToScreen(bar->Bounds());
	for (BMenuItem* item : bar->fItems)
		level.items.push_back(bar->ConvertToScreen(item->Frame()));
	session->fLevels.push_back(level);
	bar->fSession = session.get();

	// A title that is disabled or has no submenu still gives a session, holding just the bar's
	// level.
	session->_Hover(0, index);
	session->_StartWatchingPointer();
	return session;
}


// #pragma mark - opening and closing


bool
MenuSession::_OpenColumn(BMenu* menu, BPoint where, BRect avoid,
	bool takesFocus)
{
	// A menu that already sits in a window cannot be added to another one.
	if (menu == NULL || menu->Window() != NULL)
		return false;
	// The layout comes first, as the bounds and the item frames read below depend on it.
	menu->_Layout();
	BRect bounds = menu->Bounds();
	BRect screen = ScreenFrame();
	BRect frame(where.x, where.y, where.x + bounds.Width(),
		where.y + bounds.Height());
	// Kept on the screen: a submenu that does not fit on the right opens
	// on the left of its item, a menu too low moves up.
	if (frame.right > screen.right) {
		// For an item from 300 to 399 and a menu of width 120 placed at 400, the shift is 400 -
		// 300 + 120 + 1 = 221: the menu spans 179 to 299 and ends just left of the item. Without
		// an item to avoid, it moves only as far as it sticks out.
		float shift = avoid.IsValid() ? frame.left - avoid.left
			+ bounds.Width() + 1 : frame.right - screen.right;
		frame.OffsetBy(-shift, 0);
	}
	if (frame.bottom > screen.bottom)
		frame.OffsetBy(0, screen.bottom - frame.bottom);
	// Left and top are corrected last, so a menu larger than the screen shows its beginning.
	if (frame.left < screen.left)
		frame.OffsetBy(screen.left - frame.left, 0);
	if (frame.top < screen.top)
		frame.OffsetBy(0, screen.top - frame.top);

	Level level;
	level.menu = menu;
	level.frame = frame;
	for (BMenuItem* item : menu->fItems)
		level.items.push_back(item->Frame().OffsetByCopy(frame.LeftTop()));
	menu->fSession = this;
	menu->fHighlighted = -1;
	// The window holds a reference to the session, which therefore outlives its open columns.
	level.window = new MenuWindow(frame, menu, shared_from_this(),
		takesFocus);
	fLevels.push_back(level);
	level.window->Show();
	return true;
}


void
MenuSession::_OpenSubmenuOf(size_t level, int32 index, bool highlightFirst)
{
	BMenuItem* item = fLevels[level].menu->ItemAt(index);
	if (item == NULL || item->Submenu() == NULL || !item->IsEnabled())
		return;
	BRect itemFrame = fLevels[level].items[index];
	BPoint where;
	BRect avoid;
	bool takesFocus;
	// Here avoid stays invalid, so a menu at the right edge slides left under the bar instead of
	// jumping to the other side of the title.
	if (fHasBar && level == 0) {
		// Below the menu bar's title; this one takes the keyboard.
		where = BPoint(itemFrame.left, fLevels[0].frame.bottom + 1);
		takesFocus = true;
	} else {
		where = BPoint(itemFrame.right + 1, itemFrame.top - 1);
		avoid = itemFrame;
		takesFocus = false;
	}
	// Opening a column can reallocate fLevels, so levels are passed by index and looked up again
	// afterwards.
	if (!_OpenColumn(item->Submenu(), where, avoid, takesFocus))
		return;
	// A menu showing its marked item (a menu field's) opens on it.
	BMenu* submenu = item->Submenu();
	BMenuItem* marked = submenu->IsLabelFromMarked()
		? submenu->FindMarked() : NULL;
	if (marked != NULL && marked->IsEnabled())
		_Highlight(level + 1, submenu->IndexOf(marked));
	else if (highlightFirst)
		_Highlight(level + 1, _NextSelectable(fLevels[level + 1], -1, 1));
}


void
MenuSession::_CloseFrom(size_t level)
{
	// Columns close from the deepest up. A window stays in fClosing until it reports back, which
	// is what delays the completion; the bar has nothing to close and just loses its highlight.
	while (fLevels.size() > level) {
		Level& last = fLevels.back();
		if (last.window != NULL) {
			fClosing.push_back(last.window);
			last.window->PostMessage(kMenuClose);
		} else if (last.bar.IsValid()) {
			BMessage highlight(kMenuSetHighlight);
			highlight.AddInt32("index", -1);
			last.bar.SendMessage(&highlight);
		}
		fLevels.pop_back();
	}
}


void
MenuSession::_Highlight(size_t level, int32 index)
{
	Level& target = fLevels[level];
	// The pointer is reported many times over the same item; only a change is worth a message.
	if (target.highlighted == index)
		return;
	target.highlighted = index;
	BMessage highlight(kMenuSetHighlight);
	highlight.AddInt32("index", index);
	if (target.window != NULL)
		target.window->PostMessage(&highlight);
	else
		target.bar.SendMessage(&highlight);
}


bool
MenuSession::_IsChoosable(BMenuItem* item) const
{
	return item != NULL && item->IsEnabled() && item->Submenu() == NULL
		&& dynamic_cast<BSeparatorItem*>(item) == NULL;
}


int32
MenuSession::_NextSelectable(const Level& level, int32 from, int32 step) const
{
	int32 count = level.menu->CountItems();
	for (int32 i = 1; i <= count; i++) {
		// The remainder is brought back into range for negative steps: from 0 by -1 with 5 items
		// gives (-1 + 5) % 5 = 4. The last round returns to the starting item, so a lone
		// selectable one is found again, and an empty menu never reaches the division.
		int32 index = ((from + step * i) % count + count) % count;
		BMenuItem* item = level.menu->ItemAt(index);
		if (item->IsEnabled() && dynamic_cast<BSeparatorItem*>(item) == NULL)
			return index;
	}
	return -1;
}


void
MenuSession::_Hover(size_t level, int32 index)
{
	// Over a column's edge, between items, the highlight and open submenus stay as they are.
	if (index < 0)
		return;
	BMenuItem* item = fLevels[level].menu->ItemAt(index);
	if (item == NULL)
		return;
	// A disabled item or separator still closes the submenus of its neighbor, but clears the
	// highlight instead of taking it.
	bool selectable = item->IsEnabled()
		&& dynamic_cast<BSeparatorItem*>(item) == NULL;
	// Moving onto another item closes the submenus of the one before.
	if (fLevels.size() > level + 1
		&& fLevels[level + 1].menu != item->Submenu())
		_CloseFrom(level + 1);
	_Highlight(level, selectable ? index : -1);
	// The size test keeps a submenu that is already open from opening twice when the pointer comes
	// back to its item.
	if (selectable && item->Submenu() != NULL && fLevels.size() == level + 1)
		_OpenSubmenuOf(level, index, false);
}


// #pragma mark - input


void
MenuSession::Pointer(BPoint where, uint32 buttons)
{
	std::unique_lock<std::recursive_mutex> guard(fLock);
	if (fDone)
		return;

	int32 level = -1;
	int32 index = -1;
	// The deepest column is tried first, because a submenu pushed back onto the screen may cover
	// its parent. The first column hit ends the search even if no item is under the pointer.
	for (int32 i = (int32)fLevels.size() - 1; i >= 0; i--) {
		if (!fLevels[i].frame.Contains(where))
			continue;
		level = i;
		for (size_t j = 0; j < fLevels[i].items.size(); j++) {
			if (fLevels[i].items[j].Contains(where)) {
				index = (int32)j;
				break;
			}
		}
		break;
	}

	// Presses and releases are derived from the previous state, under the lock. If the watching
	// thread and a window both report one release, the second report finds no change.
	bool pressed = buttons != 0 && fButtons == 0;
	bool released = buttons == 0 && fButtons != 0;
	bool moved = where != fLastWhere;
	fButtons = buttons;
	fLastWhere = where;

	// A pointer that stays put leaves what the keyboard chose alone.
	if (level >= 0 && (moved || pressed))
		_Hover(level, index);

	if (released) {
		BMenuItem* item = level >= 0 && index >= 0
			? fLevels[level].menu->ItemAt(index) : NULL;
		if (_IsChoosable(item)) {
			_Finish(item);
			return;
		}
		// Releasing on a title, a separator or an item with a submenu keeps the menus open. Once
		// fSticky is set, a release outside no longer dismisses them, though a new press outside
		// does.
		if (level >= 0 || fSticky) {
			fSticky = true;
			return;
		}
		// Released outside the menus: a click leaves them open.
		bool click = system_time() - fOpened < kClickTime
			|| (fabsf(where.x - fStart.x) <= kClickDistance
				&& fabsf(where.y - fStart.y) <= kClickDistance);
		if (fOptions.openAnyway || click || (fOptions.hasClickToOpen
				&& fOptions.clickToOpen.Contains(where))) {
			fSticky = true;
			return;
		}
		_Finish(NULL);
		return;
	}
	if (pressed && level < 0)
		_Finish(NULL);
}


void
MenuSession::Key(const char* bytes, int32 numBytes)
{
	std::unique_lock<std::recursive_mutex> guard(fLock);
	if (fDone || numBytes != 1 || fLevels.empty())
		return;
	// Using the keyboard keeps the menus open when the opening button is later released outside
	// them.
	fSticky = true;
	size_t deepest = fLevels.size() - 1;
	Level& level = fLevels[deepest];
	bool deepestIsBar = fHasBar && deepest == 0;
	BMenuItem* current = level.menu->ItemAt(level.highlighted);

	// Closing the columns can remove the entry that level refers to, so the cases below leave the
	// switch right after this step.
	auto barStep = [&](int32 step) {
		int32 next = _NextSelectable(fLevels[0], fLevels[0].highlighted,
			step);
		if (next < 0)
			return;
		_CloseFrom(1);
		_Highlight(0, next);
		_OpenSubmenuOf(0, next, true);
	};

	switch (bytes[0]) {
		case B_UP_ARROW:
		case B_DOWN_ARROW:
			if (deepestIsBar)
				_OpenSubmenuOf(0, level.highlighted, true);
			else {
				// Up with nothing highlighted counts from 0, which wraps to the last item.
				// Counting from -1 would give (-2 + 5) % 5 = 3 of 5 items and skip the last one.
				_Highlight(deepest, _NextSelectable(level, level.highlighted
					< 0 && bytes[0] == B_UP_ARROW ? 0 : level.highlighted,
					bytes[0] == B_UP_ARROW ? -1 : 1));
			}
			break;
		case B_RIGHT_ARROW:
			if (deepestIsBar)
				barStep(1);
			else if (current != NULL && current->Submenu() != NULL
				&& current->IsEnabled())
				_OpenSubmenuOf(deepest, level.highlighted, true);
			else if (fHasBar)
				barStep(1);
			break;
		case B_LEFT_ARROW:
			// From the first column below the bar, left goes to the previous title; from a deeper
			// one it closes just that column.
			if (deepestIsBar || (fHasBar && deepest == 1))
				barStep(-1);
			else if (deepest > 0)
				_CloseFrom(deepest);
			break;
		case B_ENTER:
		case B_SPACE:
			if (_IsChoosable(current))
				_Finish(current);
			else if (current != NULL && current->Submenu() != NULL)
				_OpenSubmenuOf(deepest, level.highlighted, true);
			break;
		case B_ESCAPE:
			// Escape steps back one submenu at a time, but a root pop-up or the bar's first column
			// ends the whole session.
			if (deepest > 0 && !(fHasBar && deepest == 1))
				_CloseFrom(deepest);
			else
				_Finish(NULL);
			break;
	}
}


void
MenuSession::Cancel()
{
	std::unique_lock<std::recursive_mutex> guard(fLock);
	if (!fDone)
		_Finish(NULL);
}


bool
MenuSession::IsDone()
{
	std::unique_lock<std::recursive_mutex> guard(fLock);
	return fDone;
}


bool
MenuSession::_IsWindowOfSession(MenuWindow* window) const
{
	for (const Level& level : fLevels) {
		if (level.window == window)
			return true;
	}
	return false;
}


void
MenuSession::WindowDeactivated(MenuWindow* window)
{
	std::unique_lock<std::recursive_mutex> guard(fLock);
	// A window that _CloseFrom has already taken off the stack is ignored: a submenu losing focus
	// as it closes must not dismiss its parents.
	if (fDone || !_IsWindowOfSession(window))
		return;
	// Another of the session's menus took the keyboard: still open.
	for (const Level& level : fLevels) {
		if (level.window != NULL && level.window->IsActive())
			return;
	}
	// Something outside the menus was clicked or activated.
	_Finish(NULL);
}


void
MenuSession::WindowClosed(MenuWindow* window)
{
	Completion completion;
	BMenuItem* chosen = NULL;
	{
		std::unique_lock<std::recursive_mutex> guard(fLock);
		for (size_t i = 0; i < fClosing.size(); i++) {
			if (fClosing[i] == window) {
				fClosing.erase(fClosing.begin() + i);
				break;
			}
		}
		// Submenus also close while the session goes on; their windows only leave the list. The
		// completion needs both the end of the session and an empty list.
		if (!fDone || !fClosing.empty() || fCompleted)
			return;
		fCompleted = true;
		completion = std::move(fCompletion);
		chosen = fChosen;
	}
	// Called after fLock is released, since the completion may take locks of its own or delete the
	// menu.
	if (completion)
		completion(chosen);
}


void
MenuSession::_Finish(BMenuItem* chosen)
{
	fDone = true;
	fChosen = chosen;
	_CloseFrom(0);
	// With windows still closing, WindowClosed completes later. Only a bar with no column open or
	// closing goes on from here.
	if (!fClosing.empty() || fCompleted)
		return;
	// Nothing to wait for: complete now, outside the lock's users.
	fCompleted = true;
	Completion completion = std::move(fCompletion);
	if (completion)
		completion(chosen);
}


// #pragma mark - the pointer while the opening button is held


void
MenuSession::_StartWatchingPointer()
{
	// With no button held there is no release to wait for, and the windows report the pointer
	// themselves.
	if (fButtons == 0 || fWatching)
		return;
	fWatching = true;
	// The thread gets its own reference through a heap copy, which it deletes itself, or which is
	// deleted here if it does not start.
	std::shared_ptr<MenuSession>* self
		= new std::shared_ptr<MenuSession>(shared_from_this());
	thread_id thread = spawn_thread(_WatchPointer, "menu pointer",
		B_DISPLAY_PRIORITY, self);
	if (thread < 0 || resume_thread(thread) != B_OK) {
		delete self;
		fWatching = false;
	}
}


int32
MenuSession::_WatchPointer(void* data)
{
	std::shared_ptr<MenuSession> session
		= *(std::shared_ptr<MenuSession>*)data;
	delete (std::shared_ptr<MenuSession>*)data;
	// The press that opened the menus went to another window, which gets
	// the moves and the release: they are read from the pointer itself
	// until the button comes up.
	while (!session->IsDone()) {
		BPoint where;
		uint32 buttons;
		get_mouse(&where, &buttons);
		// The state is passed on before the loop ends, so the release itself reaches the session.
		session->Pointer(where, buttons);
		if (buttons == 0)
			break;
		snooze(kPointerInterval);
	}
	// Declared after session, the guard unlocks before the last reference can go and take the lock
	// with it.
	std::unique_lock<std::recursive_mutex> guard(session->fLock);
	session->fWatching = false;
	return 0;
}

}
