// A menu: items in a column (or, for a menu bar, a row), shown in a window
// of its own while open. Chosen by the pointer or the keyboard (arrows,
// Enter, Escape).
#ifndef _MENU_H
#define _MENU_H

#include <Messenger.h>
#include <View.h>

#include <memory>
#include <vector>

class BMenuItem;

namespace BPrivate {
class MenuFieldBar;
class MenuSession;
class MenuWindow;
}

enum menu_layout {
	B_ITEMS_IN_ROW = 0,
	B_ITEMS_IN_COLUMN,
	B_ITEMS_IN_MATRIX
};

// Menus nest through their items: an item owns its submenu, and the submenu points back up through
// fSuper and fSuperitem, so the tree can be walked both ways.
class BMenu : public BView {
public:
								BMenu(const char* name,
									menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual						~BMenu();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				GetPreferredSize(float* width,
									float* height);

	// Items: the menu owns them.
			bool				AddItem(BMenuItem* item);
			bool				AddItem(BMenuItem* item, int32 index);
			// fItems holds only items, so a submenu takes its place through an item and counts in
			// CountItems like any other.
			bool				AddItem(BMenu* submenu);
			bool				AddItem(BMenu* submenu, int32 index);
			bool				AddSeparatorItem();
	// Taken out; the caller owns the item then.
			bool				RemoveItem(BMenuItem* item);
			BMenuItem*			RemoveItem(int32 index);
			// With deleteItems false the items live on and belong to the caller, but no pointers
			// come back, so fetch them with ItemAt first.
			bool				RemoveItems(int32 index, int32 count,
									bool deleteItems = false);
			bool				RemoveItem(BMenu* submenu);

			BMenuItem*			ItemAt(int32 index) const;
			BMenu*				SubmenuAt(int32 index) const;
			int32				CountItems() const;
			int32				IndexOf(BMenuItem* item) const;
			int32				IndexOf(BMenu* submenu) const;
			BMenuItem*			FindItem(const char* label) const;
			// A literal 0 matches both FindItem overloads equally well and doesn't compile; cast
			// it to uint32 to look for command 0.
			BMenuItem*			FindItem(uint32 command) const;
			BMenuItem*			FindMarked();

	// Every item (of submenus too) sends its message there.
	virtual	status_t			SetTargetForItems(BHandler* target);
	// A subclass that overrides just one of the two overloads hides the other from calls made
	// through the subclass.
	virtual	status_t			SetTargetForItems(BMessenger messenger);

	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;
	virtual	void				SetRadioMode(bool flag);
			bool				IsRadioMode() const;
	virtual	void				SetLabelFromMarked(bool flag);
			bool				IsLabelFromMarked();
			void				SetTriggersEnabled(bool enabled);
			bool				AreTriggersEnabled() const;
			void				SetMaxContentWidth(float width);
			float				MaxContentWidth() const;

			BMenu*				Supermenu() const;
			BMenuItem*			Superitem() const;
			menu_layout			Layout() const;

protected:
								// For menus that sit in a parent view, such as a menu bar, and so
								// need a frame and a resizing mode.
								BMenu(BRect frame, const char* name,
									uint32 resizingMode, uint32 flags,
									menu_layout layout, bool resizeToFit);

	// Lays the items out and resizes the menu to fit them.
			void				InvalidateLayout();

private:
	// Friendship isn't inherited, so subclasses that touch private members are named here one by
	// one.
	friend class BMenuItem;
	friend class BMenuBar;
	friend class BMenuField;
	friend class BPopUpMenu;
	friend class BPrivate::MenuSession;
	friend class BPrivate::MenuWindow;
	friend class BPrivate::MenuFieldBar;

			void				_InitData(menu_layout layout);
			void				_Layout();
			void				_ItemMarked(BMenuItem* item);
			void				_ItemChanged();
			void				_SetSuper(BMenu* menu, BMenuItem* item);
			void				_SetHighlight(int32 index);
			int32				_ItemIndexAt(BPoint where) const;
			void				_InvalidateIfOwned();
			void				_AddShortcutsTo(BWindow* window,
									BHandler* target);
			void				_RemoveShortcutsFrom(BWindow* window);
			void				_ForwardPointer(BPoint where);
			BMenu*				_Root();

private:
			// Plain pointers: erasing an entry doesn't delete the item, so ownership has to be
			// settled by hand on each removal.
			std::vector<BMenuItem*> fItems;
			// Points upwards without owning; it must not outlive the menu above.
			BMenu*				fSuper;
			BMenuItem*			fSuperitem;
			menu_layout			fLayout;
			bool				fEnabled;
			bool				fRadioMode;
			bool				fLabelFromMarked;
			bool				fTriggersEnabled;
			bool				fResizeToFit;
			bool				fLayoutValid;
			bool				fKeepWidth;
			float				fMaxContentWidth;
			// An index, not a pointer, so it goes stale when earlier items come or go: with 3
			// held, taking out item 1 moves the highlighted item to 2.
			int32				fHighlighted;
			// Doesn't keep the session alive; a menu bar holds its own share in fActive.
			BPrivate::MenuSession* fSession;
};

#endif
