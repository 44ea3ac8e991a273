// The codes by which the launcher's coded preference store names its
// preferences; names, value types and defaults are in U::NameFor,
// U::TypeFor and U::DefaultFor.
#ifndef _WQL_PREFERENCE_CODES_H
#define _WQL_PREFERENCE_CODES_H

enum {
	P_ANIMATE_NONE = 1,
	P_ANIMATE_ALL,
	P_ANIMATE_MOUSE_OVER,
	P_ANIMATE_MOUSE_DOWN,
	P_ANIMATE_MOUSE_UP,
	P_ANIMATE_WINDOW,
	P_ANIMATE_APPS_STATS,
	P_ANIMATE_MENUS,
	P_SHOW_BE_MENU,
	P_SHOW_APPS,
	P_SHOW_APPS_MEMORY,
	P_SHOW_APPS_CPU,
	P_SHOW_ON_BOOT,
	P_SHOW_ALL_WORKSPACES,
	P_SHOW_ON_TOP,
	P_SHOW_AUTO_HIDE,
	P_LOCK_POSITION,
	P_LOCK_THEME,
	P_WINDOW_SHAPED,
	P_ICON_SIZE,
	// Marks the end of the range; it names no preference.
	P_END_OF_CODES
};

#endif
