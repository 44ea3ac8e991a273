/*
 * Turns the flat list into a tree whose branches can be opened and closed. fFullList holds all
 * items, each followed by its subitems, and their outline levels alone define the tree; the rows
 * of BListView are just the ones currently shown. Changes are made to fFullList or an item's
 * expanded flag, and _Rebuild() then works out the shown rows anew. Plain indices count shown
 * rows, while the FullList methods count all items, so each index has to be converted before it is
 * used on the other list.
 */
#include <OutlineListView.h>

#include <algorithm>

#include <List.h>

#include "controls/ControlLook.h"

using namespace BPrivate;

namespace {

// Each level moves a row right by this much. The latch has a column of its own before the item.
const float kIndent = 12;
const float kLatchSize = 12;

}


BOutlineListView::BOutlineListView(BRect frame, const char* name,
	list_view_type type, uint32 resizingMode, uint32 flags)
	:
	BListView(frame, name, type, resizingMode, flags)
{
}


BOutlineListView::~BOutlineListView()
{
}


// #pragma mark - the tree


int32
BOutlineListView::_SubtreeEnd(int32 fullIndex) const
{
	// The first item after the subitems of the one at fullIndex.
	uint32 level = fFullList[fullIndex]->OutlineLevel();
	int32 end = fullIndex + 1;
	while (end < (int32)fFullList.size()
		&& fFullList[end]->OutlineLevel() > level)
		end++;
	return end;
}


bool
BOutlineListView::_IsShown(int32 fullIndex) const
{
	// Shown when every superitem above it is expanded.
	uint32 level = fFullList[fullIndex]->OutlineLevel();
	// Walks back towards the start. The first item with a lower level is the superitem, and from
	// there the search goes on for the superitem's own. Items on the same or a deeper level are
	// siblings or their subitems and do not matter.
	for (int32 i = fullIndex - 1; i >= 0 && level > 0; i--) {
		BListItem* item = fFullList[i];
		if (item->OutlineLevel() < level) {
			if (!item->IsExpanded())
				return false;
			level = item->OutlineLevel();
		}
	}
	return true;
}


// Looking at the next item is enough, since a subitem comes directly after its superitem. The last
// item has none.
void
BOutlineListView::_UpdateParents()
{
	for (size_t i = 0; i < fFullList.size(); i++) {
		fFullList[i]->fHasSubitems = i + 1 < fFullList.size()
			&& fFullList[i + 1]->OutlineLevel()
				> fFullList[i]->OutlineLevel();
	}
}


// Brings the shown rows in line with fFullList. It has to run after any change to the items or to
// what is expanded.
void
BOutlineListView::_Rebuild()
{
	_UpdateParents();
	std::vector<BListItem*> visible;
	bool selectionLost = false;
	for (int32 i = 0; i < (int32)fFullList.size(); i++) {
		if (_IsShown(i))
			visible.push_back(fFullList[i]);
		else if (fFullList[i]->IsSelected()) {
			// Hidden rows cannot stay selected.
			fFullList[i]->Deselect();
			selectionLost = true;
		}
	}
	// The rows are replaced before the change is reported, so SelectionChanged() already finds the
	// new ones.
	_SetVisibleItems(visible);
	if (selectionLost)
		_SelectionDidChange();
}


bool
BOutlineListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}


// The index counts shown rows, and the item goes in front of the one shown there. With A collapsed
// over B and C, and D after them, index 1 means D, which is 3 in the full list. Where the item
// sits in the tree follows from its own outline level.
bool
BOutlineListView::AddItem(BListItem* item, int32 atIndex)
{
	if (item == NULL || atIndex < 0 || atIndex > CountItems())
		return false;
	int32 fullIndex = atIndex == CountItems() ? FullListCountItems()
		: FullListIndexOf(ItemAt(atIndex));
	fFullList.insert(fFullList.begin() + fullIndex, item);
	_UpdateItem(item);
	_Rebuild();
	return true;
}


// Makes the item the first subitem of superitem, whatever level it had. Adding X and then Y under
// the same one therefore gives Y before X. If superitem is collapsed, the item is added but not
// shown.
bool
BOutlineListView::AddUnder(BListItem* item, BListItem* superitem)
{
	int32 superIndex = FullListIndexOf(superitem);
	if (item == NULL || superIndex < 0)
		return false;
	item->fLevel = superitem->OutlineLevel() + 1;
	fFullList.insert(fFullList.begin() + superIndex + 1, item);
	_UpdateItem(item);
	_Rebuild();
	return true;
}


bool
BOutlineListView::AddList(BList* newItems)
{
	return AddList(newItems, CountItems());
}


// Unlike the plain list, this skips NULL entries and carries on. The rows are rebuilt once at the
// end instead of for each item.
bool
BOutlineListView::AddList(BList* newItems, int32 atIndex)
{
	if (newItems == NULL || atIndex < 0 || atIndex > CountItems())
		return false;
	int32 fullIndex = atIndex == CountItems() ? FullListCountItems()
		: FullListIndexOf(ItemAt(atIndex));
	for (int32 i = 0; i < newItems->CountItems(); i++) {
		BListItem* item = (BListItem*)newItems->ItemAt(i);
		if (item == NULL)
			continue;
		// Moving the index along keeps the order of the new items.
		fFullList.insert(fFullList.begin() + fullIndex++, item);
		_UpdateItem(item);
	}
	_Rebuild();
	return true;
}


// Removes an item with everything below it, but returns just the item itself. A caller that wants
// to delete the subitems has to collect them beforehand.
BListItem*
BOutlineListView::RemoveFullListItem(int32 fullListIndex)
{
	if (fullListIndex < 0 || fullListIndex >= FullListCountItems())
		return NULL;
	BListItem* item = fFullList[fullListIndex];
	int32 end = _SubtreeEnd(fullListIndex);
	bool selectionLost = false;
	for (int32 i = fullListIndex; i < end; i++) {
		// Deselected while still in the list, so removed items do not keep the flag.
		if (fFullList[i]->IsSelected()) {
			fFullList[i]->Deselect();
			selectionLost = true;
		}
	}
	// The subitems go with their superitem; the caller owns them all.
	fFullList.erase(fFullList.begin() + fullListIndex,
		fFullList.begin() + end);
	_Rebuild();
	if (selectionLost)
		_SelectionDidChange();
	return item;
}


bool
BOutlineListView::RemoveItem(BListItem* item)
{
	// Works for hidden items too, as the search covers the full list.
	return RemoveFullListItem(FullListIndexOf(item)) != NULL;
}


BListItem*
BOutlineListView::RemoveItem(int32 index)
{
	BListItem* item = ItemAt(index);
	if (item == NULL)
		return NULL;
	return RemoveFullListItem(FullListIndexOf(item));
}


bool
BOutlineListView::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	// Collected first, because each removal renumbers the rows.
	std::vector<BListItem*> doomed;
	for (int32 i = index; i < index + count; i++)
		doomed.push_back(ItemAt(i));
	for (BListItem* item : doomed) {
		// An item may have gone already with a superitem from the same range.
		if (FullListHasItem(item))
			RemoveItem(item);
	}
	return true;
}


void
BOutlineListView::MakeEmpty()
{
	// The full list goes first, so a SelectionChanged() called from the base class finds both
	// lists empty.
	fFullList.clear();
	BListView::MakeEmpty();
}


// #pragma mark - full list


bool
BOutlineListView::FullListHasItem(BListItem* item) const
{
	return FullListIndexOf(item) >= 0;
}


int32
BOutlineListView::FullListCountItems() const
{
	return (int32)fFullList.size();
}


// Counts selected items as CurrentSelection() does, but the result is an index into the full list.
int32
BOutlineListView::FullListCurrentSelection(int32 index) const
{
	for (int32 i = 0; i < FullListCountItems(); i++) {
		if (fFullList[i]->IsSelected() && index-- == 0)
			return i;
	}
	return -1;
}


BListItem*
BOutlineListView::FullListItemAt(int32 fullListIndex) const
{
	if (fullListIndex < 0 || fullListIndex >= FullListCountItems())
		return NULL;
	return fFullList[fullListIndex];
}


int32
BOutlineListView::FullListIndexOf(BListItem* item) const
{
	auto found = std::find(fFullList.begin(), fFullList.end(), item);
	return found == fFullList.end() ? -1
		: (int32)(found - fFullList.begin());
}


int32
BOutlineListView::FullListIndexOf(BPoint point) const
{
	// Only shown rows have a position. A point outside them gives -1, which ItemAt() turns into
	// NULL.
	BListItem* item = ItemAt(IndexOf(point));
	return item != NULL ? FullListIndexOf(item) : -1;
}


BListItem*
BOutlineListView::FullListFirstItem() const
{
	return FullListItemAt(0);
}


BListItem*
BOutlineListView::FullListLastItem() const
{
	return FullListItemAt(FullListCountItems() - 1);
}


bool
BOutlineListView::FullListIsEmpty() const
{
	return fFullList.empty();
}


// The nearest item above with a lower level. Items on level 0 have none, as no level is lower.
BListItem*
BOutlineListView::Superitem(const BListItem* item)
{
	int32 index = FullListIndexOf(const_cast<BListItem*>(item));
	if (index < 0)
		return NULL;
	uint32 level = item->OutlineLevel();
	for (int32 i = index - 1; i >= 0; i--) {
		if (fFullList[i]->OutlineLevel() < level)
			return fFullList[i];
	}
	return NULL;
}


// Shows the item's subitems. Calling SetExpanded() on the item would change just the flag and
// leave the rows as they were.
void
BOutlineListView::Expand(BListItem* item)
{
	if (item == NULL || item->IsExpanded() || !FullListHasItem(item))
		return;
	item->SetExpanded(true);
	_Rebuild();
}


void
BOutlineListView::Collapse(BListItem* item)
{
	if (item == NULL || !item->IsExpanded() || !FullListHasItem(item))
		return;
	// Subitems keep their own flags, so opening the item again shows its branches as they were.
	item->SetExpanded(false);
	_Rebuild();
}


bool
BOutlineListView::IsExpanded(int32 fullListIndex)
{
	BListItem* item = FullListItemAt(fullListIndex);
	return item != NULL && item->IsExpanded();
}


// Counts the whole subtree or just the direct subitems. Under the first of levels 0, 1, 2, 1 there
// are 3 in all and 2 on the next level.
int32
BOutlineListView::CountItemsUnder(BListItem* item, bool oneLevelOnly) const
{
	int32 index = FullListIndexOf(item);
	if (index < 0)
		return 0;
	int32 count = 0;
	int32 end = _SubtreeEnd(index);
	for (int32 i = index + 1; i < end; i++) {
		if (!oneLevelOnly
			|| fFullList[i]->OutlineLevel() == item->OutlineLevel() + 1)
			count++;
	}
	return count;
}


BListItem*
BOutlineListView::ItemUnderAt(BListItem* underItem, bool oneLevelOnly,
	int32 index) const
{
	int32 start = FullListIndexOf(underItem);
	if (start < 0 || index < 0)
		return NULL;
	int32 end = _SubtreeEnd(start);
	for (int32 i = start + 1; i < end; i++) {
		// The same filter as in CountItemsUnder(), so indices below that count find an item.
		if (oneLevelOnly
			&& fFullList[i]->OutlineLevel() != underItem->OutlineLevel() + 1)
			continue;
		if (index-- == 0)
			return fFullList[i];
	}
	return NULL;
}


// Calls eachFunc for the items in order until it returns something other than NULL, which becomes
// the result. The count is taken once at the start.
BListItem*
BOutlineListView::EachItemUnder(BListItem* underItem, bool oneLevelOnly,
	BListItem* (*eachFunc)(BListItem*, void*), void* data)
{
	int32 count = CountItemsUnder(underItem, oneLevelOnly);
	for (int32 i = 0; i < count; i++) {
		BListItem* item = ItemUnderAt(underItem, oneLevelOnly, i);
		BListItem* result = eachFunc(item, data);
		if (result != NULL)
			return result;
	}
	return NULL;
}


// #pragma mark - drawing and input


BRect
BOutlineListView::_LatchRect(BListItem* item, BRect rowFrame) const
{
	float left = rowFrame.left + item->OutlineLevel() * kIndent;
	float top = rowFrame.top
		+ floorf((rowFrame.Height() + 1 - kLatchSize) / 2);
	return BRect(left, top, left + kLatchSize - 1, top + kLatchSize - 1);
}


void
BOutlineListView::_DrawRow(int32 index, BRect rowFrame, bool complete)
{
	BListItem* item = ItemAt(index);
	BRect itemFrame = rowFrame;
	// Room for the latch is left on all rows, so items on one level line up whether they have
	// subitems or not.
	itemFrame.left += item->OutlineLevel() * kIndent + kLatchSize;

	if (item->IsSelected() || complete) {
		// The indent takes the row's background too.
		PushState();
		SetHighColor(item->IsSelected()
			? tint_color(ViewColor(), B_HIGHLIGHT_BACKGROUND_TINT)
			: ViewColor());
		FillRect(BRect(rowFrame.left, rowFrame.top, itemFrame.left - 1,
			rowFrame.bottom));
		PopState();
	}
	// The item paints only its own frame, which begins right of the latch.
	item->DrawItem(this, itemFrame, complete);

	if (!item->fHasSubitems)
		return;
	// The latch: pointing right when collapsed, down when expanded.
	BRect latch = _LatchRect(item, rowFrame);
	BPoint center(floorf((latch.left + latch.right) / 2),
		floorf((latch.top + latch.bottom) / 2));
	PushState();
	SetHighColor(tint_color(ViewColor(), B_DARKEN_4_TINT));
	if (item->IsExpanded()) {
		FillTriangle(BPoint(center.x - 4, center.y - 2),
			BPoint(center.x + 4, center.y - 2), BPoint(center.x, center.y + 2));
	} else {
		FillTriangle(BPoint(center.x - 2, center.y - 4),
			BPoint(center.x - 2, center.y + 4), BPoint(center.x + 2, center.y));
	}
	PopState();
}


bool
BOutlineListView::_RowClicked(int32 index, BPoint where)
{
	BListItem* item = ItemAt(index);
	if (item == NULL || !item->fHasSubitems)
		return false;
	BRect latch = _LatchRect(item, ItemFrame(index));
	// A click beside the latch is passed on and selects the row as usual.
	if (!latch.Contains(where))
		return false;
	if (item->IsExpanded())
		Collapse(item);
	else
		Expand(item);
	// Tells MouseDown() to stop, since the row numbers may have changed and the selection should
	// not follow the latch.
	return true;
}


void
BOutlineListView::KeyDown(const char* bytes, int32 numBytes)
{
	// Right opens the selected row, left closes it (or goes to its
	// superitem).
	if (numBytes == 1 && (bytes[0] == B_RIGHT_ARROW
			|| bytes[0] == B_LEFT_ARROW)) {
		BListItem* item = ItemAt(CurrentSelection());
		if (item == NULL)
			return;
		if (bytes[0] == B_RIGHT_ARROW) {
			// Without subitems there is nothing to open, and the key has no effect.
			if (item->fHasSubitems)
				Expand(item);
		} else if (item->fHasSubitems && item->IsExpanded())
			Collapse(item);
		else if (BListItem* super = Superitem(item)) {
			// The superitem of a shown row is shown as well, so it has a row to select.
			Select(IndexOf(super));
			ScrollToSelection();
		}
		return;
	}
	BListView::KeyDown(bytes, numBytes);
}
