// A menu that opens where it is asked to. In radio mode choosing an item
// marks it; with "label from marked" a menu field shows the marked item's
// label (or the menu's name when none is marked).
#ifndef _POP_UP_MENU_H
#define _POP_UP_MENU_H

#include <Menu.h>

class BPopUpMenu : public BMenu {
public:
								BPopUpMenu(const char* name,
									bool radioMode = true,
									bool labelFromMarked = true,
									menu_layout layout = B_ITEMS_IN_COLUMN);
	// Closes the menu first if it is open.
	virtual						~BPopUpMenu();

	// Opens the menu at a screen point. Synchronous: returns the chosen
	// item (NULL when dismissed). With deliversMessage the item's message
	// goes to its target. Asynchronous: returns NULL at once.
			BMenuItem*			Go(BPoint where, bool deliversMessage = false,
									bool openAnyway = false,
									bool async = false);
	// Releasing the button inside clickToOpen (screen coordinates) leaves
	// the menu open.
			BMenuItem*			Go(BPoint where, bool deliversMessage,
									bool openAnyway, BRect clickToOpen,
									bool async = false);

	// An asynchronous menu deletes itself once closed.
			void				SetAsyncAutoDestruct(bool state);
			bool				AsyncAutoDestruct() const;

private:
			BMenuItem*			_Go(BPoint where, bool deliversMessage,
									bool openAnyway, BRect* clickToOpen,
									bool async);
			void				_Chosen(BMenuItem* item,
									bool deliversMessage);

private:
	struct AsyncState;

			std::shared_ptr<BPrivate::MenuSession> fTracking;
			std::shared_ptr<AsyncState> fAsync;
			bool				fAutoDestruct;
};

#endif
