// The rows of list views: an item knows its height, width, selection,
// whether it is enabled, and its outline level; it draws itself.
#ifndef _LIST_ITEM_H
#define _LIST_ITEM_H

#include <Archivable.h>
#include <Font.h>
#include <Rect.h>

class BOutlineListView;
class BView;

class BListItem : public BArchivable {
public:
								BListItem(uint32 outlineLevel = 0,
									bool expanded = true);
	virtual						~BListItem();

			float				Height() const;
			float				Width() const;
			bool				IsSelected() const;
			void				Select();
			void				Deselect();

	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;

			void				SetHeight(float height);
			void				SetWidth(float width);

	// frame is the item's row in the owner; "complete" asks for the
	// background to be drawn even when not selected.
	virtual	void				DrawItem(BView* owner, BRect frame,
									bool complete = false) = 0;
	// Called when the item joins a list and when the list's font changes.
	virtual	void				Update(BView* owner, const BFont* font);

			bool				IsExpanded() const;
			void				SetExpanded(bool expanded);
			uint32				OutlineLevel() const;

private:
	friend class BOutlineListView;

			bool				fSelected;
			bool				fEnabled;
			bool				fExpanded;
			bool				fHasSubitems;
			uint32				fLevel;
			float				fWidth;
			float				fHeight;
};

class BStringItem : public BListItem {
public:
								BStringItem(const char* text,
									uint32 outlineLevel = 0,
									bool expanded = true);
	virtual						~BStringItem();

	virtual	void				DrawItem(BView* owner, BRect frame,
									bool complete = false);
	virtual	void				SetText(const char* text);
			const char*			Text() const;
	virtual	void				Update(BView* owner, const BFont* font);

private:
			char*				fText;
			float				fBaselineOffset;
};

#endif
