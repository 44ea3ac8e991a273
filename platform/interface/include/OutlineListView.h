// A list whose items nest under superitems. Rows (CountItems, ItemAt,
// IndexOf and the "index" in messages) count only the visible items; the
// FullList calls see collapsed ones too.
#ifndef _OUTLINE_LIST_VIEW_H
#define _OUTLINE_LIST_VIEW_H

#include <ListView.h>

class BOutlineListView : public BListView {
public:
								BOutlineListView(BRect frame,
									const char* name,
									list_view_type type
										= B_SINGLE_SELECTION_LIST,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW
										| B_FRAME_EVENTS | B_NAVIGABLE);
	virtual						~BOutlineListView();

	virtual	void				KeyDown(const char* bytes, int32 numBytes);

	// AddItem places the item before the visible row atIndex (at the end
	// when that is the row count).
	virtual	bool				AddItem(BListItem* item);
	virtual	bool				AddItem(BListItem* item, int32 atIndex);
	// Directly after the superitem, one level below it.
	virtual	bool				AddUnder(BListItem* item,
									BListItem* superitem);
	virtual	bool				AddList(BList* newItems);
	virtual	bool				AddList(BList* newItems, int32 atIndex);
	// An item leaves with its subitems.
	virtual	bool				RemoveItem(BListItem* item);
	virtual	BListItem*			RemoveItem(int32 index);
	virtual	bool				RemoveItems(int32 index, int32 count);
	virtual	void				MakeEmpty();

			bool				FullListHasItem(BListItem* item) const;
			int32				FullListCountItems() const;
			int32				FullListCurrentSelection(
									int32 index = 0) const;
			BListItem*			FullListItemAt(int32 fullListIndex) const;
			int32				FullListIndexOf(BListItem* item) const;
			int32				FullListIndexOf(BPoint point) const;
			BListItem*			FullListFirstItem() const;
			BListItem*			FullListLastItem() const;
			bool				FullListIsEmpty() const;
			BListItem*			RemoveFullListItem(int32 fullListIndex);

			BListItem*			Superitem(const BListItem* item);
			void				Expand(BListItem* item);
			void				Collapse(BListItem* item);
			bool				IsExpanded(int32 fullListIndex);
			int32				CountItemsUnder(BListItem* item,
									bool oneLevelOnly) const;
			BListItem*			ItemUnderAt(BListItem* underItem,
									bool oneLevelOnly, int32 index) const;
			BListItem*			EachItemUnder(BListItem* underItem,
									bool oneLevelOnly,
									BListItem* (*eachFunc)(BListItem*,
										void*),
									void* data);

private:
	virtual	void				_DrawRow(int32 index, BRect rowFrame,
									bool complete);
	virtual	bool				_RowClicked(int32 index, BPoint where);

			int32				_SubtreeEnd(int32 fullIndex) const;
			bool				_IsShown(int32 fullIndex) const;
			void				_Rebuild();
			void				_UpdateParents();
			BRect				_LatchRect(BListItem* item,
									BRect rowFrame) const;

private:
			std::vector<BListItem*> fFullList;
};

#endif
