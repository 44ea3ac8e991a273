/*
 * Shows a vertical list of rows and handles their layout, selection, keyboard and mouse input, and
 * messages. The rows are kept in fItems with their top edges in the parallel fTops, so a change to
 * the items or their heights has to be followed by _Recalculate() before anything is drawn or
 * hit-tested. Mouse and keys both end in Select(), which changes the items' flags through
 * _Select() and reports through _SelectionDidChange() only if something really changed. fAnchor,
 * the fixed end of a range selection, and fLastClicked are row numbers, adjusted or reset as rows
 * come and go, with -1 for none.
 */
#include <ListView.h>

#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include <List.h>
#include <Message.h>
#include <ScrollView.h>
#include <Window.h>

#include "controls/ControlLook.h"
#include "scroll/ScrollBarsFollow.h"

using namespace BPrivate;

namespace {

// How far the pointer moves with the button down before a drag starts.
const float kDragDistance = 4;

}


// The list starts without a selection message, and no row is anchored, clicked or dragged.
BListView::BListView(BRect frame, const char* name, list_view_type type,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fListType(type),
	fSelectionMessage(NULL),
	fAnchor(-1),
	fLastClicked(-1),
	fDragIndex(-1),
	fDragWasSelected(false),
	fTrackingDrag(false)
{
}


BListView::~BListView()
{
	// The items belong to whoever added them.
	delete fSelectionMessage;
}


// #pragma mark - hooks


void
BListView::AttachedToWindow()
{
	// A target set before attaching is kept; otherwise messages go to the window.
	if (!Messenger().IsValid())
		SetTarget(Window());
	BFont font;
	GetFont(&font);
	// Items are measured before _Recalculate(), because the row tops are sums of their heights.
	for (BListItem* item : fItems)
		item->Update(this, &font);
	_Recalculate();
	SetLowColor(ViewColor());
	BView::AttachedToWindow();
	_UpdateScrollBars();
}


void
BListView::DetachedFromWindow()
{
	// A press that was under way must not turn into a drag after the view is attached again.
	fTrackingDrag = false;
	BView::DetachedFromWindow();
}


void
BListView::_DrawRow(int32 index, BRect rowFrame, bool complete)
{
	fItems[index]->DrawItem(this, rowFrame, complete);
}


// Hook for clicks that belong to a part of the row. Returning true ends MouseDown() before it
// touches the selection.
bool
BListView::_RowClicked(int32, BPoint)
{
	return false;
}


void
BListView::Draw(BRect updateRect)
{
	for (int32 i = 0; i < CountItems(); i++) {
		BRect frame = ItemFrame(i);
		if (frame.bottom < updateRect.top)
			continue;
		// The tops only grow with the index, so no later row can reach the update area either.
		if (frame.top > updateRect.bottom)
			break;
		_DrawRow(i, frame, false);
	}
	// Without a scroll view to highlight, the list marks its focus itself.
	if (IsFocus() && Window() != NULL && Window()->IsActive()
		&& dynamic_cast<BScrollView*>(Parent()) == NULL)
		StrokeFocusFrame(this, Bounds());
}


void
BListView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_SELECT_ALL:
			if (fListType == B_MULTIPLE_SELECTION_LIST)
				Select(0, CountItems() - 1, false);
			break;
		default:
			BView::MessageReceived(message);
	}
}


// Handles a click in a fixed order: the row's own controls first, then the enabled check, a double
// click, and finally the selection. A disabled row can therefore still react in _RowClicked(), but
// cannot be selected or invoked here.
void
BListView::MouseDown(BPoint where)
{
	if (!IsFocus())
		MakeFocus(true);

	// Without a current message this counts as a plain single click.
	int32 clicks = 1;
	int32 modifiers = 0;
	BMessage* current = Window() != NULL ? Window()->CurrentMessage() : NULL;
	if (current != NULL) {
		current->FindInt32("clicks", &clicks);
		current->FindInt32("modifiers", &modifiers);
	}

	int32 index = IndexOf(where);
	if (index < 0) {
		// A click outside the rows leaves the selection alone, but breaks a double click in
		// progress.
		fLastClicked = -1;
		return;
	}
	if (_RowClicked(index, where))
		return;
	BListItem* item = ItemAt(index);
	if (!item->IsEnabled())
		return;

	bool wasSelected = item->IsSelected();
	// The second click has to hit the same, still selected row. Two quick clicks on different rows
	// just select one after the other.
	if (clicks >= 2 && index == fLastClicked && wasSelected) {
		Invoke();
		return;
	}
	fLastClicked = index;

	if (fListType == B_MULTIPLE_SELECTION_LIST
		&& (modifiers & B_SHIFT_KEY) != 0 && fAnchor >= 0) {
		// _Select() moves the anchor to the start of the range, so it is put back afterwards. With
		// the anchor at 5 and a click on 2, rows 2 to 5 are selected and fAnchor would be left at
		// 2; a following click on 7 must give 5 to 7.
		int32 anchor = fAnchor;
		Select(std::min(anchor, index), std::max(anchor, index), false);
		fAnchor = anchor;
	} else if (fListType == B_MULTIPLE_SELECTION_LIST
		&& (modifiers & B_COMMAND_KEY) != 0) {
		// The command key toggles one row and leaves the others as they are.
		if (wasSelected)
			Deselect(index);
		else
			Select(index, true);
	} else
		Select(index, false);

	fDragIndex = index;
	fDragStart = where;
	// The state from before this click, since by now the selection has usually changed.
	fDragWasSelected = wasSelected;
	fTrackingDrag = true;
	// Asks for pointer events outside the view too, so the release is noticed wherever it happens.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}


void
BListView::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	// Either axis is enough, and the distance must be exceeded: a move of 4 is still a click, a
	// move of 5 is a drag.
	if (fTrackingDrag && (fabsf(where.x - fDragStart.x) > kDragDistance
			|| fabsf(where.y - fDragStart.y) > kDragDistance)) {
		// Cleared first, so that one press starts at most one drag.
		fTrackingDrag = false;
		// Rows may have been removed since the button went down.
		if (fDragIndex >= 0 && fDragIndex < CountItems())
			InitiateDrag(fDragStart, fDragIndex, fDragWasSelected);
		return;
	}
	BView::MouseMoved(where, transit, dragMessage);
}


void
BListView::MouseUp(BPoint where)
{
	fTrackingDrag = false;
	BView::MouseUp(where);
}


// Hook for starting a drag, given the point and row of the press and whether that row was selected
// before it. This one starts nothing.
bool
BListView::InitiateDrag(BPoint, int32, bool)
{
	return false;
}


// Walks from a row in steps of 1 or -1 to the first enabled one. A start outside the list is
// allowed and gives -1, so callers can pass current - 1 or current + 1 without checking.
int32
BListView::_NextEnabled(int32 from, int32 step) const
{
	for (int32 i = from; i >= 0 && i < CountItems(); i += step) {
		if (fItems[i]->IsEnabled())
			return i;
	}
	return -1;
}


// Turns a key into a target row, then selects it and scrolls to it. Without a target, as with the
// up arrow on the first row, the selection stays as it is.
void
BListView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	int32 modifiers = 0;
	if (Window() != NULL && Window()->CurrentMessage() != NULL)
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	bool extend = fListType == B_MULTIPLE_SELECTION_LIST
		&& (modifiers & B_SHIFT_KEY) != 0;

	// Movement continues from the row last clicked or reached by key, as long as it is still
	// selected. After extending from 3 to 5 this is 5, whereas CurrentSelection() would give 3 and
	// the range could not grow.
	int32 current = fLastClicked >= 0 && fLastClicked < CountItems()
		&& IsItemSelected(fLastClicked) ? fLastClicked : CurrentSelection();
	int32 target = -1;
	switch (bytes[0]) {
		case B_UP_ARROW:
			// With nothing selected, up enters the list from the end and down from the start.
			target = current < 0 ? _NextEnabled(CountItems() - 1, -1)
				: _NextEnabled(current - 1, -1);
			break;
		case B_DOWN_ARROW:
			target = current < 0 ? _NextEnabled(0, 1)
				: _NextEnabled(current + 1, 1);
			break;
		case B_HOME:
			target = _NextEnabled(0, 1);
			break;
		case B_END:
			target = _NextEnabled(CountItems() - 1, -1);
			break;
		case B_PAGE_UP:
		case B_PAGE_DOWN:
		{
			bool up = bytes[0] == B_PAGE_UP;
			float y = current >= 0 ? ItemFrame(current).top : 0;
			// One view height from the top of the current row. With rows 15 apart and a height of
			// 99, page down from row 2 goes from 30 to 129, which is in row 8.
			y += up ? -Bounds().Height() : Bounds().Height();
			// Clamped at 0, because IndexOf() finds no row for a negative position.
			int32 row = IndexOf(BPoint(0, std::max(0.0f, y)));
			if (row < 0)
				row = up ? 0 : CountItems() - 1;
			// If the row found is disabled, the search turns back towards the starting row, so a
			// page never jumps further than asked.
			target = _NextEnabled(row, up ? 1 : -1);
			break;
		}
		case B_ENTER:
			// Enter is used only if there is something to invoke; otherwise BView gets to handle
			// the key.
			if (Message() != NULL && CurrentSelection() >= 0) {
				Invoke();
				return;
			}
			BView::KeyDown(bytes, numBytes);
			return;
		default:
			BView::KeyDown(bytes, numBytes);
			return;
	}
	if (target < 0)
		return;
	if (extend && fAnchor >= 0) {
		// The anchor is kept across Select() as in MouseDown(), so repeated shift and arrow keys
		// move only the other end of the range.
		int32 anchor = fAnchor;
		Select(std::min(anchor, target), std::max(anchor, target), false);
		fAnchor = anchor;
	} else
		Select(target, false);
	fLastClicked = target;
	_ScrollToRow(target);
}


void
BListView::MakeFocus(bool state)
{
	BView::MakeFocus(state);
	// Inside a scroll view the focus shows on its border. Without one, Draw() strokes the frame,
	// hence the redraw below.
	if (BScrollView* scrollView = dynamic_cast<BScrollView*>(Parent()))
		scrollView->SetBorderHighlighted(state);
	Invalidate();
}


void
BListView::WindowActivated(bool active)
{
	// The focus frame is drawn only in an active window, so it has to come or go now.
	if (IsFocus())
		Invalidate();
	BView::WindowActivated(active);
}


void
BListView::FrameResized(float width, float height)
{
	_UpdateScrollBars();
	// Rows are as wide as the view, so their highlights change with its size.
	Invalidate();
	BView::FrameResized(width, height);
}


void
BListView::TargetedByScrollView(BScrollView* scrollView)
{
	BView::TargetedByScrollView(scrollView);
}


void
BListView::ScrollTo(float x, float y)
{
	BView::ScrollTo(x, y);
}


void
BListView::GetPreferredSize(float* width, float* height)
{
	float widest = 0;
	for (BListItem* item : fItems)
		widest = std::max(widest, item->Width());
	if (width != NULL)
		*width = ceilf(widest);
	if (height != NULL) {
		*height = fItems.empty() ? 0
			: fTops.back() + fItems.back()->Height();
	}
}


// #pragma mark - items


void
BListView::_Recalculate()
{
	fTops.resize(fItems.size());
	float top = 0;
	for (size_t i = 0; i < fItems.size(); i++) {
		fTops[i] = top;
		// A row reaches from its top to top + Height(), both included.
		top += floorf(fItems[i]->Height()) + 1;
	}
}


void
BListView::_UpdateItem(BListItem* item)
{
	BFont font;
	GetFont(&font);
	item->Update(this, &font);
}


// Passes the extent of the content to the scroll bars. It needs up-to-date tops, so it comes after
// _Recalculate().
void
BListView::_UpdateScrollBars()
{
	if (Window() == NULL)
		return;
	// Counted in pixels: three rows of height 14 end at 30 + 14 + 1 = 45.
	float height = fItems.empty() ? 0
		: fTops.back() + floorf(fItems.back()->Height()) + 1;
	// Starts from the view's own width, so narrow items do not report less than is visible.
	float widest = Bounds().Width() + 1;
	for (BListItem* item : fItems)
		widest = std::max(widest, item->Width());
	// One step scrolls by the first row's height, or by 20 in an empty list.
	float step = fItems.empty() ? 20 : floorf(fItems[0]->Height()) + 1;
	SetScrollBarsFor(this, widest, height, step);
}


bool
BListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}


bool
BListView::AddItem(BListItem* item, int32 atIndex)
{
	// An index equal to the count is valid and appends.
	if (item == NULL || atIndex < 0 || atIndex > CountItems())
		return false;
	fItems.insert(fItems.begin() + atIndex, item);
	_UpdateItem(item);
	// Rows at or after the insertion move down by one, and the remembered row numbers go with
	// them.
	if (fAnchor >= atIndex)
		fAnchor++;
	if (fLastClicked >= atIndex)
		fLastClicked++;
	_Recalculate();
	_UpdateScrollBars();
	Invalidate();
	// An item may arrive already selected, which changes the selection of the list.
	if (item->IsSelected())
		_SelectionDidChange();
	return true;
}


bool
BListView::AddList(BList* newItems)
{
	return AddList(newItems, CountItems());
}


bool
BListView::AddList(BList* newItems, int32 atIndex)
{
	if (newItems == NULL || atIndex < 0 || atIndex > CountItems())
		return false;
	for (int32 i = 0; i < newItems->CountItems(); i++) {
		// Stops at the first item that cannot be added, such as a NULL entry. Those before it stay
		// in the list.
		if (!AddItem((BListItem*)newItems->ItemAt(i), atIndex + i))
			return false;
	}
	return true;
}


bool
BListView::RemoveItem(BListItem* item)
{
	// An item that is not in the list has index -1, which the other RemoveItem() turns into NULL.
	return RemoveItem(IndexOf(item)) != NULL;
}


// Takes the row out and hands the item back without deleting it.
BListItem*
BListView::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return NULL;
	BListItem* item = fItems[index];
	fItems.erase(fItems.begin() + index);
	// The remembered rows are forgotten if they were this one, or move up if they were below it.
	if (fAnchor == index)
		fAnchor = -1;
	else if (fAnchor > index)
		fAnchor--;
	if (fLastClicked == index)
		fLastClicked = -1;
	else if (fLastClicked > index)
		fLastClicked--;
	_Recalculate();
	_UpdateScrollBars();
	Invalidate();
	// Reported last, so SelectionChanged() sees the list without the row.
	if (item->IsSelected()) {
		item->Deselect();
		_SelectionDidChange();
	}
	return item;
}


bool
BListView::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	// The following rows move up each time, so the same index is removed again: 2 with a count of
	// 3 takes the rows that were at 2, 3 and 4.
	for (int32 i = 0; i < count; i++)
		RemoveItem(index);
	return true;
}


void
BListView::MakeEmpty()
{
	// Noted before the flags are cleared, as there is nothing left to ask afterwards.
	bool hadSelection = CurrentSelection() >= 0;
	for (BListItem* item : fItems)
		item->Deselect();
	fItems.clear();
	fAnchor = fLastClicked = -1;
	_Recalculate();
	_UpdateScrollBars();
	ScrollTo(0, 0);
	Invalidate();
	if (hadSelection)
		_SelectionDidChange();
}


// Replaces all rows at once without reporting a selection change; that is up to the caller. The
// old row numbers mean nothing in the new set, so they are reset.
void
BListView::_SetVisibleItems(const std::vector<BListItem*>& items)
{
	fItems = items;
	fAnchor = fLastClicked = -1;
	_Recalculate();
	_UpdateScrollBars();
	Invalidate();
}


BListItem*
BListView::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return fItems[index];
}


BListItem*
BListView::FirstItem() const
{
	return ItemAt(0);
}


BListItem*
BListView::LastItem() const
{
	return ItemAt(CountItems() - 1);
}


int32
BListView::IndexOf(BListItem* item) const
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1 : (int32)(found - fItems.begin());
}


// Finds the row at a height by binary search; the horizontal position does not matter. With tops
// at 0, 15 and 30 and heights of 14, a y of 20 gives row 1, while 50 lies past the end of row 2 at
// 44 and gives -1.
int32
BListView::IndexOf(BPoint point) const
{
	if (fItems.empty() || point.y < 0)
		return -1;
	// The last row starting at or above the point, if it reaches it.
	auto after = std::upper_bound(fTops.begin(), fTops.end(), point.y);
	int32 index = (int32)(after - fTops.begin()) - 1;
	if (index < 0)
		return -1;
	if (point.y > fTops[index] + floorf(fItems[index]->Height()))
		return -1;
	return index;
}


bool
BListView::HasItem(BListItem* item) const
{
	return IndexOf(item) >= 0;
}


int32
BListView::CountItems() const
{
	return (int32)fItems.size();
}


bool
BListView::IsEmpty() const
{
	return fItems.empty();
}


void
BListView::DoForEach(bool (*func)(BListItem* item))
{
	// Runs over a copy of the pointers, so func may add or remove rows without upsetting the loop.
	// It stops when func returns true.
	for (BListItem* item : std::vector<BListItem*>(fItems)) {
		if (func(item))
			break;
	}
}


void
BListView::DoForEach(bool (*func)(BListItem* item, void* data), void* data)
{
	for (BListItem* item : std::vector<BListItem*>(fItems)) {
		if (func(item, data))
			break;
	}
}


// Points into the list's own storage, so it is good only until items are added or removed. The end
// is not marked; use CountItems().
const BListItem**
BListView::Items() const
{
	return const_cast<const BListItem**>(fItems.data());
}


void
BListView::SortItems(int (*compare)(const void*, const void*))
{
	// The comparison gets pointers to the item pointers, as qsort gives.
	std::stable_sort(fItems.begin(), fItems.end(),
		[compare](BListItem* a, BListItem* b) {
			// The comparison has to dereference twice to reach an item. Items that compare equal
			// keep their order.
			return compare(&a, &b) < 0;
		});
	fAnchor = fLastClicked = -1;
	_Recalculate();
	Invalidate();
}


bool
BListView::SwapItems(int32 a, int32 b)
{
	if (a < 0 || b < 0 || a >= CountItems() || b >= CountItems())
		return false;
	std::swap(fItems[a], fItems[b]);
	// The two items may differ in height, which shifts the rows between them.
	_Recalculate();
	Invalidate();
	return true;
}


bool
BListView::MoveItem(int32 from, int32 to)
{
	if (from < 0 || to < 0 || from >= CountItems() || to >= CountItems())
		return false;
	BListItem* item = fItems[from];
	fItems.erase(fItems.begin() + from);
	// The target index counts after the removal. Moving 0 to 2 in A B C D leaves B C D, then gives
	// B C A D, so the item does end up at row 2.
	fItems.insert(fItems.begin() + to, item);
	_Recalculate();
	Invalidate();
	return true;
}


// Puts another item in the row. The old one is neither deleted nor returned, so its owner must
// still have a pointer to it.
bool
BListView::ReplaceItem(int32 index, BListItem* item)
{
	if (item == NULL || index < 0 || index >= CountItems())
		return false;
	bool wasSelected = fItems[index]->IsSelected();
	fItems[index] = item;
	_UpdateItem(item);
	_Recalculate();
	_UpdateScrollBars();
	Invalidate();
	if (wasSelected != item->IsSelected())
		_SelectionDidChange();
	return true;
}


void
BListView::InvalidateItem(int32 index)
{
	if (index >= 0 && index < CountItems())
		Invalidate(ItemFrame(index));
}


// The row's rectangle in view coordinates, across the visible width. Both edges are included, so a
// row with top 15 and height 14 ends at 29 and the next starts at 30.
BRect
BListView::ItemFrame(int32 index)
{
	if (index < 0 || index >= CountItems())
		return BRect();
	BRect bounds = Bounds();
	return BRect(bounds.left, fTops[index], bounds.right,
		fTops[index] + floorf(fItems[index]->Height()));
}


// #pragma mark - messages


void
BListView::SetSelectionMessage(BMessage* message)
{
	// Setting the same message again must not delete it. The list owns the message from here on.
	if (message == fSelectionMessage)
		return;
	delete fSelectionMessage;
	fSelectionMessage = message;
}


void
BListView::SetInvocationMessage(BMessage* message)
{
	SetMessage(message);
}


BMessage*
BListView::SelectionMessage() const
{
	return fSelectionMessage;
}


uint32
BListView::SelectionCommand() const
{
	return fSelectionMessage != NULL ? fSelectionMessage->what : 0;
}


BMessage*
BListView::InvocationMessage() const
{
	return Message();
}


uint32
BListView::InvocationCommand() const
{
	return Command();
}


// Sends a message, by default the invocation message, with the time, the list and the selected
// rows added. With rows 1 and 4 selected, "index" holds 1 and 4 in that order.
status_t
BListView::Invoke(BMessage* message)
{
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	// The fields go into a copy, otherwise each call would pile more of them onto the stored
	// message.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	for (int32 i = 0; i < CountItems(); i++) {
		if (fItems[i]->IsSelected())
			copy.AddInt32("index", i);
	}
	return BInvoker::Invoke(&copy);
}


// #pragma mark - selection


void
BListView::SetListType(list_view_type type)
{
	if (type == fListType)
		return;
	fListType = type;
	// A single selection list may have one selected row at most, so only the first is kept.
	if (type == B_SINGLE_SELECTION_LIST) {
		int32 first = CurrentSelection();
		if (first >= 0 && _DeselectExcept(first, first))
			_SelectionDidChange();
	}
}


list_view_type
BListView::ListType() const
{
	return fListType;
}


// Deselects all rows outside the range and tells whether any changed. Reporting is left to the
// caller, so that a larger change is reported once.
bool
BListView::_DeselectExcept(int32 from, int32 to)
{
	bool changed = false;
	for (int32 i = 0; i < CountItems(); i++) {
		if ((i < from || i > to) && fItems[i]->IsSelected()) {
			fItems[i]->Deselect();
			InvalidateItem(i);
			changed = true;
		}
	}
	return changed;
}


// Does the work for both forms of Select(), which check the range first, as the rows are used here
// without a test. It returns false if the selection was already as requested, so clicking the only
// selected row again sends nothing.
bool
BListView::_Select(int32 from, int32 to, bool extend)
{
	if (fListType == B_SINGLE_SELECTION_LIST) {
		to = from;
		extend = false;
	}
	bool changed = false;
	if (!extend)
		changed = _DeselectExcept(from, to);
	for (int32 i = from; i <= to; i++) {
		if (!fItems[i]->IsSelected()) {
			fItems[i]->Select();
			InvalidateItem(i);
			changed = true;
		}
	}
	fAnchor = from;
	return changed;
}


void
BListView::_SelectionDidChange()
{
	// The hook runs before the message goes out.
	SelectionChanged();
	if (fSelectionMessage != NULL)
		Invoke(fSelectionMessage);
}


void
BListView::Select(int32 index, bool extend)
{
	if (index < 0 || index >= CountItems()) {
		// Selecting a row that does not exist clears the selection, unless it was meant to extend
		// it.
		if (!extend)
			DeselectAll();
		return;
	}
	if (_Select(index, index, extend))
		_SelectionDidChange();
}


void
BListView::Select(int32 from, int32 to, bool extend)
{
	// The range is cut to the existing rows: -2 to 100 in a list of five becomes 0 to 4. In an
	// empty list the end is -1, and nothing happens.
	from = std::max(from, (int32)0);
	to = std::min(to, CountItems() - 1);
	if (from > to)
		return;
	if (_Select(from, to, extend))
		_SelectionDidChange();
}


bool
BListView::IsItemSelected(int32 index) const
{
	BListItem* item = ItemAt(index);
	return item != NULL && item->IsSelected();
}


// Finds the selected row with the given position among the selected ones. With rows 2, 5 and 7
// selected, 1 gives 5 and 3 gives -1.
int32
BListView::CurrentSelection(int32 index) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		// The index counts down only on selected rows, because && skips it for the others.
		if (fItems[i]->IsSelected() && index-- == 0)
			return i;
	}
	return -1;
}


void
BListView::DeselectAll()
{
	// The range from 0 to -1 is empty, so no row is excepted.
	if (_DeselectExcept(0, -1))
		_SelectionDidChange();
	fAnchor = -1;
}


void
BListView::DeselectExcept(int32 exceptFrom, int32 exceptTo)
{
	if (_DeselectExcept(exceptFrom, exceptTo))
		_SelectionDidChange();
}


void
BListView::Deselect(int32 index)
{
	BListItem* item = ItemAt(index);
	if (item == NULL || !item->IsSelected())
		return;
	item->Deselect();
	InvalidateItem(index);
	_SelectionDidChange();
}


void
BListView::SelectionChanged()
{
}


// Scrolls just far enough to show the row. If the view shows 0 to 99 and the row ends at 134, it
// scrolls to 35, which puts the row at the lower edge.
void
BListView::_ScrollToRow(int32 index)
{
	if (index < 0 || index >= CountItems())
		return;
	BRect frame = ItemFrame(index);
	BRect bounds = Bounds();
	if (frame.top < bounds.top)
		ScrollTo(bounds.left, frame.top);
	else if (frame.bottom > bounds.bottom)
		ScrollTo(bounds.left, frame.bottom - bounds.Height());
}


void
BListView::ScrollToSelection()
{
	_ScrollToRow(CurrentSelection());
}
