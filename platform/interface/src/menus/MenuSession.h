// One time a menu is open: the menus shown (a menu bar or pop-up at the
// root, submenus beside it), the item under the pointer in each, and the
// end, when an item is chosen or the menus are dismissed. The pointer and
// keys reach it from the menus' windows, from the menu bar, and, while the
// button that opened it is still held, from a thread watching the pointer.
// It never locks a window: the menus' views hear from it by messages.
#ifndef _VX_MENU_SESSION_H
#define _VX_MENU_SESSION_H

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <Messenger.h>
#include <OS.h>
#include <Rect.h>

class BMenu;
class BMenuItem;

namespace BPrivate {

class MenuWindow;

// Sent to a menu's window (or to a menu bar): "index" is the item to
// highlight, -1 for none.
const uint32 kMenuSetHighlight = '_MSH';
// Sent to a menu's window: take the menu out and close.
const uint32 kMenuClose = '_MCL';

class MenuSession : public std::enable_shared_from_this<MenuSession> {
public:
	struct Options {
		bool			openAnyway = false;
		bool			hasClickToOpen = false;
		BRect			clickToOpen;
	};
	// Called once every menu window has closed, with the chosen item
	// (NULL when dismissed), in whichever thread closed the last one.
	typedef std::function<void(BMenuItem* chosen)> Completion;

	// A pop-up: the menu at a screen point.
	static	std::shared_ptr<MenuSession> OpenPopUp(BMenu* menu, BPoint where,
									const Options& options,
									Completion completion);
	// From a menu bar (whose window the caller has locked): the submenu of
	// the title at index opens below it.
	static	std::shared_ptr<MenuSession> OpenFromBar(BMenu* bar, int32 index,
									Completion completion);

								~MenuSession();

	// A pointer state in screen coordinates.
			void				Pointer(BPoint where, uint32 buttons);
			void				Key(const char* bytes, int32 numBytes);
			void				Cancel();
			bool				IsDone();

	// From the menus' windows.
			void				WindowDeactivated(MenuWindow* window);
			void				WindowClosed(MenuWindow* window);

private:
	struct Level {
		BMenu*			menu = nullptr;
		MenuWindow*		window = nullptr;
		BMessenger		bar;
		BRect			frame;
		std::vector<BRect> items;
		int32			highlighted = -1;
	};

								MenuSession(const Options& options,
									Completion completion);

			bool				_OpenColumn(BMenu* menu, BPoint where,
									BRect avoid, bool takesFocus);
			void				_OpenSubmenuOf(size_t level, int32 index,
									bool highlightFirst);
			void				_CloseFrom(size_t level);
			void				_Highlight(size_t level, int32 index);
			void				_Hover(size_t level, int32 index);
			void				_Finish(BMenuItem* chosen);
			void				_StartWatchingPointer();
	static	int32				_WatchPointer(void* data);
			int32				_NextSelectable(const Level& level,
									int32 from, int32 step) const;
			bool				_IsChoosable(BMenuItem* item) const;
			bool				_IsWindowOfSession(MenuWindow* window) const;

private:
			std::recursive_mutex fLock;
			Options				fOptions;
			Completion			fCompletion;
			std::vector<Level>	fLevels;
			std::vector<MenuWindow*> fClosing;
			bool				fHasBar;
			bool				fDone;
			bool				fCompleted;
			bool				fSticky;
			bool				fWatching;
			uint32				fButtons;
			BPoint				fStart;
			BPoint				fLastWhere;
			bigtime_t			fOpened;
			BMenuItem*			fChosen;
};

}

#endif
