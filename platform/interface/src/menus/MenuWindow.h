// The window a menu shows in while it is open: no border, above other
// windows; it gives the menu back when it closes.
#ifndef _VX_MENU_WINDOW_H
#define _VX_MENU_WINDOW_H

#include <memory>

#include <Window.h>

class BMenu;

namespace BPrivate {

class MenuSession;

class MenuWindow : public BWindow {
public:
								MenuWindow(BRect frame, BMenu* menu,
									std::shared_ptr<MenuSession> session,
									bool takesFocus);
	virtual						~MenuWindow();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				WindowActivated(bool active);
	virtual	bool				QuitRequested();

			BMenu*				Menu() const { return fMenu; }
			// Gives the menu back to its owner now (under this window's
			// lock), as when the menu is deleted while it shows here.
			void				ReleaseMenu();

private:
			BMenu*				fMenu;
			std::shared_ptr<MenuSession> fSession;
};

}

#endif
