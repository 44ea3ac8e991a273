// A list of items in rows: selected by a click or the arrow keys (the
// selection message goes out on every change), invoked by a double click
// or Enter. Messages carry the selected rows in "index".
#ifndef _LIST_VIEW_H
#define _LIST_VIEW_H

#include <Invoker.h>
#include <Message.h>
#include <ListItem.h>
#include <View.h>

#include <vector>

class BList;
class BScrollView;

enum list_view_type {
	B_SINGLE_SELECTION_LIST,
	B_MULTIPLE_SELECTION_LIST
};

class BListView : public BView, public BInvoker {
public:
								BListView(BRect frame, const char* name,
									list_view_type type
										= B_SINGLE_SELECTION_LIST,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW
										| B_FRAME_EVENTS | B_NAVIGABLE);
	virtual						~BListView();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				MakeFocus(bool state = true);
	virtual	void				WindowActivated(bool active);
	virtual	void				FrameResized(float width, float height);
	virtual	void				TargetedByScrollView(BScrollView* scrollView);
	virtual	void				ScrollTo(float x, float y);
	virtual	void				GetPreferredSize(float* width,
									float* height);

	// Items
	virtual	bool				AddItem(BListItem* item);
	virtual	bool				AddItem(BListItem* item, int32 atIndex);
	virtual	bool				AddList(BList* newItems);
	virtual	bool				AddList(BList* newItems, int32 atIndex);
	virtual	bool				RemoveItem(BListItem* item);
	virtual	BListItem*			RemoveItem(int32 index);
	virtual	bool				RemoveItems(int32 index, int32 count);
	virtual	void				MakeEmpty();

			BListItem*			ItemAt(int32 index) const;
			BListItem*			FirstItem() const;
			BListItem*			LastItem() const;
			int32				IndexOf(BListItem* item) const;
			int32				IndexOf(BPoint point) const;
			bool				HasItem(BListItem* item) const;
			int32				CountItems() const;
			bool				IsEmpty() const;
			void				DoForEach(bool (*func)(BListItem* item));
			void				DoForEach(bool (*func)(BListItem* item,
									void* data), void* data);
			const BListItem**	Items() const;
			void				SortItems(int (*compare)(const void*,
									const void*));
			bool				SwapItems(int32 a, int32 b);
			bool				MoveItem(int32 from, int32 to);
			bool				ReplaceItem(int32 index, BListItem* item);
			void				InvalidateItem(int32 index);
			BRect				ItemFrame(int32 index);

	// Messages and targets
	virtual	void				SetSelectionMessage(BMessage* message);
	virtual	void				SetInvocationMessage(BMessage* message);
			BMessage*			SelectionMessage() const;
			uint32				SelectionCommand() const;
			BMessage*			InvocationMessage() const;
			uint32				InvocationCommand() const;
	// The sent copy carries "when", "source" and each selected "index".
	virtual	status_t			Invoke(BMessage* message = NULL);

	// Selection
	virtual	void				SetListType(list_view_type type);
			list_view_type		ListType() const;
			void				Select(int32 index, bool extend = false);
			void				Select(int32 from, int32 to,
									bool extend = false);
			bool				IsItemSelected(int32 index) const;
	// The index-th selected row (-1 when there are fewer).
			int32				CurrentSelection(int32 index = 0) const;
			void				DeselectAll();
			void				DeselectExcept(int32 exceptFrom,
									int32 exceptTo);
			void				Deselect(int32 index);
	virtual	void				SelectionChanged();
			void				ScrollToSelection();

protected:
	// A drag started on a row; return true when a drag began.
	virtual	bool				InitiateDrag(BPoint where, int32 index,
									bool wasSelected);

private:
	friend class BOutlineListView;

	// The outline list draws its latches and indents.
	virtual	void				_DrawRow(int32 index, BRect rowFrame,
									bool complete);
	// True when the click was taken (an outline latch).
	virtual	bool				_RowClicked(int32 index, BPoint where);

			void				_Recalculate();
			void				_UpdateItem(BListItem* item);
			void				_UpdateScrollBars();
			bool				_Select(int32 from, int32 to, bool extend);
			bool				_DeselectExcept(int32 from, int32 to);
			void				_SelectionDidChange();
			void				_SetVisibleItems(
									const std::vector<BListItem*>& items);
			int32				_NextEnabled(int32 from, int32 step) const;
			void				_ScrollToRow(int32 index);

private:
			std::vector<BListItem*> fItems;
			std::vector<float>	fTops;
			list_view_type		fListType;
			BMessage*			fSelectionMessage;
			int32				fAnchor;
			int32				fLastClicked;
			int32				fDragIndex;
			BPoint				fDragStart;
			bool				fDragWasSelected;
			bool				fTrackingDrag;
};

#endif
