/*
 * Shows one column of an open menu and passes its window's events to the session. The session
 * answers by message: one moves the highlight, the other gives the menu back, quits the window and
 * reports the closing, which may run the completion.
 */
#include "menus/MenuWindow.h"

#include <Menu.h>
#include <Message.h>

#include "menus/MenuSession.h"

namespace BPrivate {

MenuWindow::MenuWindow(BRect frame, BMenu* menu,
	std::shared_ptr<MenuSession> session, bool takesFocus)
	:
	BWindow(frame, menu->Name() != NULL ? menu->Name() : "menu",
		B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
		B_NOT_MOVABLE | B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE
			| B_NOT_MINIMIZABLE | B_WILL_ACCEPT_FIRST_CLICK
			| (takesFocus ? 0 : B_AVOID_FOCUS)),
	fMenu(menu),
	fSession(std::move(session))
{
	fMenu->MoveTo(0, 0);
	AddChild(fMenu);
	// The keys go to the menu.
	fMenu->MakeFocus(true);
}


MenuWindow::~MenuWindow()
{
	// The menu belongs to its owner, not to this window.
	ReleaseMenu();
}


void
MenuWindow::ReleaseMenu()
{
	// Runs on closing and again from the destructor; a NULL fMenu tells that the menu was already
	// given back.
	if (fMenu == NULL)
		return;
	fMenu->_SetHighlight(-1);
	RemoveChild(fMenu);
	fMenu->fSession = NULL;
	fMenu = NULL;
}


void
MenuWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMenuSetHighlight:
		{
			int32 index = -1;
			message->FindInt32("index", &index);
			if (fMenu != NULL)
				fMenu->_SetHighlight(index);
			break;
		}
		case kMenuClose:
		{
			ReleaseMenu();
			// Quitting may take fSession away with the window, so a local reference keeps the
			// session for the report. WindowClosed only compares the window's pointer.
			std::shared_ptr<MenuSession> session = fSession;
			Quit();
			session->WindowClosed(this);
			break;
		}
		default:
			BWindow::MessageReceived(message);
	}
}


void
MenuWindow::WindowActivated(bool active)
{
	if (!active && fMenu != NULL)
		fSession->WindowDeactivated(this);
	BWindow::WindowActivated(active);
}


bool
MenuWindow::QuitRequested()
{
	// Closing a menu's window dismisses the menus; the session closes it.
	fSession->Cancel();
	return false;
}

}
