// Measures of the menus' look: margins of items in columns and rows, and
// the height of a menu bar.
#ifndef _VX_MENU_LOOK_H
#define _VX_MENU_LOOK_H

#include <GraphicsDefs.h>

class BView;

namespace BPrivate {

// Room left of a column item's label, for the mark.
const float kMenuMarkMargin = 16;
// Room right of the label, before a shortcut or the submenu arrow.
const float kMenuRightMargin = 12;
const float kMenuArrowWidth = 10;
// Padding on each side of a menu bar's title.
const float kMenuBarPadding = 8;
const float kSeparatorHeight = 7;

// Sent by a window's shortcut to the menu bar that holds the item ("item").
const uint32 kMenuShortcut = '_MSC';
// Sent to a menu bar when its menus close ("item": the chosen one).
const uint32 kMenuSessionDone = '_MSD';

float MenuItemHeight(BView* menu);
float MenuBarHeight(BView* menu);
rgb_color MenuBackground();
// "⌘Q", with the other modifiers' signs in front.
void ShortcutText(char shortcut, uint32 modifiers, char* buffer, int32 size);

}

#endif
