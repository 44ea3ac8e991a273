// A menu bar: the titles of its menus in a row at the top of a window. A
// click opens a title's menu below it; the items' shortcuts work in the
// window.
#ifndef _MENU_BAR_H
#define _MENU_BAR_H

#include <Menu.h>

enum menu_bar_border {
	B_BORDER_FRAME,
	B_BORDER_CONTENTS,
	B_BORDER_EACH_ITEM
};

class BMenuBar : public BMenu {
public:
	// With resizeToFit the bar takes the height its font needs; a bar
	// following both sides of its parent keeps its width.
								BMenuBar(BRect frame, const char* title,
									uint32 resizingMode
										= B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
									menu_layout layout = B_ITEMS_IN_ROW,
									bool resizeToFit = true);
	virtual						~BMenuBar();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				MessageReceived(BMessage* message);

	virtual	void				SetBorder(menu_bar_border border);
			menu_bar_border		Border() const;

protected:
	// Opens the menu of the title at index, as a click on it does.
			void				StartMenuBar(int32 index);

private:
	friend class BMenu;

			bool				_Contains(BMenuItem* item) const;

private:
			menu_bar_border		fBorder;
			bool				fShortcutsAdded;
			std::shared_ptr<BPrivate::MenuSession> fActive;
};

#endif
