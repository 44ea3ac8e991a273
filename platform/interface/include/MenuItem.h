// An item of a menu: a label with a message (sent with "when", "source"
// and the item's "index" when it is chosen), a shortcut, a mark, or a
// submenu.
#ifndef _MENU_ITEM_H
#define _MENU_ITEM_H

#include <Archivable.h>
#include <Invoker.h>
#include <Message.h>
#include <Rect.h>

class BMenu;
class BMessage;

namespace BPrivate {
class MenuFieldBar;
class MenuSession;
}

class BMenuItem : public BArchivable, public BInvoker {
public:
								BMenuItem(const char* label,
									BMessage* message, char shortcut = 0,
									uint32 modifiers = 0);
	// The item owns the submenu; its label is the submenu's name.
								BMenuItem(BMenu* submenu,
									BMessage* message = NULL);
	virtual						~BMenuItem();

	virtual	void				SetLabel(const char* label);
			const char*			Label() const;
	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;
	// In a radio-mode menu, marking an item unmarks the others.
	virtual	void				SetMarked(bool marked);
			bool				IsMarked() const;
	virtual	void				SetTrigger(char trigger);
			char				Trigger() const;
	// The shortcut works with the command key (and any modifiers given).
	virtual	void				SetShortcut(char shortcut, uint32 modifiers);
			char				Shortcut(uint32* modifiers = NULL) const;

			BMenu*				Submenu() const;
			BMenu*				Menu() const;
			BRect				Frame() const;

	// The sent copy carries "when", "source" (this item) and "index".
	virtual	status_t			Invoke(BMessage* message = NULL);

protected:
	virtual	void				GetContentSize(float* width, float* height);
	virtual	void				TruncateLabel(float maxWidth, char* newLabel);
	virtual	void				DrawContent();
	virtual	void				Draw();
	virtual	void				Highlight(bool on);
			bool				IsSelected() const;
			BPoint				ContentLocation() const;

private:
	friend class BMenu;
	friend class BPrivate::MenuSession;
	friend class BPrivate::MenuFieldBar;

			void				_SetMenu(BMenu* menu);

private:
			char*				fLabel;
			BMenu*				fSubmenu;
			BMenu*				fMenu;
			BRect				fFrame;
			uint32				fModifiers;
			char				fShortcut;
			char				fTrigger;
			bool				fEnabled;
			bool				fMarked;
			bool				fSelected;
};

class BSeparatorItem : public BMenuItem {
public:
								BSeparatorItem();
	virtual						~BSeparatorItem();

	virtual	void				SetEnabled(bool enabled);

protected:
	virtual	void				GetContentSize(float* width, float* height);
	virtual	void				Draw();
};

#endif
